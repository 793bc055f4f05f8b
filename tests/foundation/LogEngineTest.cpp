/*
 * Checks that the log engine hands text and verbosity on to the log system it was given, and copes
 * with having none. A recording system stands behind the engine and keeps what arrives; for the
 * order of output, several streams write into one shared journal.
 */
#include "foundation/LogEngine.h"

#include "tests/support/RecordingLogSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // Notes every call of every output into one journal, so that the order
    // across outputs shows.
    class JournalOutStream
        : public Tovik::OutStreamInterface
    {
    public:
        JournalOutStream( const std::string & _name, std::vector<std::string> & _journal )
            : m_name( _name )
            , m_journal( _journal )
        {
        }

        bool write( const void *, int ) override { m_journal.push_back( m_name + ":bytes" ); return true; }
        void write( const std::string & _text ) override { m_journal.push_back( m_name + ":" + _text ); }
        void write( int ) override { m_journal.push_back( m_name + ":int" ); }
        void write( float ) override { m_journal.push_back( m_name + ":float" ); }
        void flush() override { m_journal.push_back( m_name + ":flush" ); }

    private:
        std::string m_name;
        // Held by reference, so the journal must be declared before the streams and outlive them.
        std::vector<std::string> & m_journal;
    };
}

TEST( LogEngine, ForwardsTextUnchangedAndKeepsItsSystem )
{
    TovikTest::RecordingLogSystem system;
    Tovik::LogEngine engine( &system );

    EXPECT_EQ( engine.getInterface(), &system );

    // Script output arrives in pieces, without a newline of its own.
    engine.logMessage( "print from a script", 0 );
    // The percent sign would be taken for a format if the text were ever passed on as one.
    engine.logMessage( "50%s", 0 );

    // ASSERT ends the test here, because the lines below index into the list.
    ASSERT_EQ( system.written().size(), 2u );
    EXPECT_EQ( system.written()[0].text, "print from a script" );
    EXPECT_EQ( system.written()[1].text, "50%s" );

    engine.setVerboseLevel( 4 );
    EXPECT_EQ( system.verboseLevel(), 4 );

    // Level 2 is written only because the verbose level was raised to 4 just before.
    engine.logMessage( "Verbose logging mode enabled\n", 2 );
    ASSERT_EQ( system.written().size(), 3u );
    EXPECT_EQ( system.written()[2].level, 2 );
}

TEST( LogEngine, WithoutSystemIgnoresCalls )
{
    Tovik::LogEngine engine( nullptr );

    engine.logMessage( "lost", 0 );
    engine.setVerboseLevel( 4 );

    EXPECT_EQ( engine.getInterface(), nullptr );
}

TEST( LogEngine, OutputsReceiveTextThenFlushInRegistrationOrder )
{
    std::vector<std::string> journal;
    JournalOutStream console( "console", journal );
    JournalOutStream file( "file", journal );
    JournalOutStream stranger( "stranger", journal );

    TovikTest::RecordingLogSystem system;
    Tovik::LogEngine engine( &system );

    EXPECT_TRUE( system.registerLogger( &console ) );
    EXPECT_TRUE( system.registerLogger( &file ) );
    // A repeated registration is refused; otherwise the console would receive the line twice.
    // Removing a stream that was never registered has no effect.
    EXPECT_FALSE( system.registerLogger( &console ) );
    system.unregisterLogger( &stranger );

    engine.logMessage( "line\n", 0 );

    // Each output is flushed before the next one gets the text, so a line is out on the first even
    // if a later one fails.
    const std::vector<std::string> expected = { "console:line\n", "console:flush", "file:line\n", "file:flush" };
    EXPECT_EQ( journal, expected );

    journal.clear();
    system.unregisterLogger( &console );
    engine.logMessage( "next\n", 0 );

    const std::vector<std::string> afterUnregister = { "file:next\n", "file:flush" };
    EXPECT_EQ( journal, afterUnregister );
}
