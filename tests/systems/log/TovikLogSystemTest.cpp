/*
 * Checks that a log system passes a message to its registered outputs in registration order,
 * flushing each output before the next is written, and drops messages above the verbose level. Two
 * kinds of output observe it: a memory stream, for tests that only need the resulting text, and a
 * journal stream, for tests where the order across several outputs matters. The fixture gives each
 * of its tests a fresh system, so levels and registrations don't carry over. Outputs are locals of
 * the test body and are gone before TearDown releases the system, so release must not reach into
 * outputs that are still registered.
 */
#include "systems/log/TovikLogSystem.h"

#include "tests/support/MemoryOutStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
    // Records the calls of several outputs in one shared journal, so that
    // the order across outputs shows.
    class JournalOutStream final
        : public Tovik::OutStreamInterface
    {
    public:
        // Keeps a reference to the journal, so the vector must be declared before the streams that
        // share it and outlive them.
        JournalOutStream( std::vector<std::string> & _journal, const std::string & _name )
            : m_journal( _journal )
            , m_name( _name )
        {
        }

        // The expected journals hold only text writes and flushes, so a system that sent its text
        // through this overload would fail the comparison.
        bool write( const void * _data, int _count ) override
        {
            // The length is passed explicitly because the bytes need not end in a null.
            m_journal.push_back( m_name + " bytes " + std::string( static_cast<const char *>( _data ), _count ) );
            return true;
        }
        void write( const std::string & _text ) override
        {
            // Noted before the hook runs, so whatever the hook causes appears after this write in
            // the journal.
            m_journal.push_back( m_name + " write " + _text );
            if( onWrite )
            {
                // A copy: the hook may clear itself, or log and so come back here.
                std::function<void()> hook = onWrite;
                if( hookEveryWrite == false )
                {
                    // Cleared before the call, not after: a hook that led back into this write
                    // would otherwise run again, and a hook set from inside the call would be
                    // lost.
                    onWrite = nullptr;
                }
                hook();
            }
        }
        void write( int ) override
        {
            m_journal.push_back( m_name + " int" );
        }
        void write( float ) override
        {
            m_journal.push_back( m_name + " float" );
        }
        void flush() override
        {
            m_journal.push_back( m_name + " flush" );
        }

        // Runs inside the next write (every write when hookEveryWrite is
        // set), after it is noted.
        std::function<void()> onWrite;
        bool hookEveryWrite = false;

    private:
        std::vector<std::string> & m_journal;
        std::string m_name;
    };

    struct LogSystemFixture
        : testing::Test
    {
        void SetUp() override
        {
            // A failed assertion here skips the test body, but TearDown still runs; system is then
            // still null if nothing was created, and releasing null is allowed.
            ASSERT_TRUE( initInterfaceSystem( &system ) );
            ASSERT_NE( system, nullptr );
        }

        void TearDown() override
        {
            releaseInterfaceSystem( system );
        }

        Tovik::LogSystemInterface * system = nullptr;
    };
}

TEST_F( LogSystemFixture, FiltersByTheVerboseLevel )
{
    TovikTest::MemoryOutStream out;
    ASSERT_TRUE( system->registerLogger( &out ) );

    // A message is written when its level is not above the verbose level: with 4, level 4 passes
    // and level 5 is dropped. A negative verbose level silences even level 0, as the -3 cases
    // show.
    struct Case { int verbose; int level; bool written; };
    const Case cases[] = {
        { 0, 0, true }, { 0, 2, false }, { 0, -1, true },
        { 4, 2, true }, { 4, 4, true }, { 4, 5, false },
        { -3, 0, false }, { -3, -3, true },
    };
    for( const Case & c : cases )
    {
        out.clear();
        system->setVerboseLevel( c.verbose );
        system->logMessage( "line\n", c.level );
        EXPECT_EQ( out.text(), c.written ? "line\n" : "" ) << c.verbose << " " << c.level;
        // Holds for dropped messages too, where both texts are empty.
        EXPECT_EQ( out.flushedText(), out.text() ) << c.verbose << " " << c.level;
    }
}

TEST_F( LogSystemFixture, StartsAtLevelZero )
{
    TovikTest::MemoryOutStream out;
    system->registerLogger( &out );
    system->logMessage( "progress\n", 2 );
    system->logMessage( "error\n", 0 );
    EXPECT_EQ( out.text(), "error\n" );
}

TEST_F( LogSystemFixture, EachOutputIsWrittenAndFlushedInTurn )
{
    std::vector<std::string> journal;
    JournalOutStream a( journal, "a" );
    JournalOutStream b( journal, "b" );
    JournalOutStream c( journal, "c" );
    EXPECT_TRUE( system->registerLogger( &a ) );
    EXPECT_TRUE( system->registerLogger( &b ) );
    EXPECT_TRUE( system->registerLogger( &c ) );

    // The text has no line end, yet it is written and flushed at once: the system doesn't wait for
    // a whole line.
    system->logMessage( "Version: ", 0 );
    const std::vector<std::string> expected = {
        "a write Version: ", "a flush", "b write Version: ", "b flush", "c write Version: ", "c flush" };
    EXPECT_EQ( journal, expected );

    journal.clear();
    // Removing the middle output must leave the other two in their order.
    system->unregisterLogger( &b );
    system->logMessage( "x", 0 );
    EXPECT_EQ( journal, ( std::vector<std::string>{ "a write x", "a flush", "c write x", "c flush" } ) );
}

TEST_F( LogSystemFixture, OutputsMayRegisterUnregisterOrLogWhileTheyAreServed )
{
    struct Case
    {
        const char * what;
        // What a does inside its write of "m"; d is registered by nobody.
        std::function<void( Tovik::LogSystemInterface *, JournalOutStream &, JournalOutStream &, JournalOutStream &, JournalOutStream & )> act;
        // The journal for "m", during which the hook runs, and then for "n", when the hook has
        // been used up and only its effect on the registrations remains.
        std::vector<std::string> first;
        std::vector<std::string> next;
    };
    typedef JournalOutStream J;
    // An output that leaves during its own write is not flushed afterwards, hence no "a flush" in
    // the first journal. One that is added, or leaves and returns, goes to the end of the order
    // and gets nothing more of the current message; it is served from "n" on.
    const Case cases[] = {
        { "a leaves", []( Tovik::LogSystemInterface * _s, J & _a, J &, J &, J & ) { _s->unregisterLogger( &_a ); },
          { "a write m", "b write m", "b flush", "c write m", "c flush" },
          { "b write n", "b flush", "c write n", "c flush" } },
        // b may be deleted right after: it must not be touched again.
        { "a removes b", []( Tovik::LogSystemInterface * _s, J &, J & _b, J &, J & ) { _s->unregisterLogger( &_b ); },
          { "a write m", "a flush", "c write m", "c flush" },
          { "a write n", "a flush", "c write n", "c flush" } },
        { "a adds d", []( Tovik::LogSystemInterface * _s, J &, J &, J &, J & _d ) { EXPECT_TRUE( _s->registerLogger( &_d ) ); },
          { "a write m", "a flush", "b write m", "b flush", "c write m", "c flush" },
          { "a write n", "a flush", "b write n", "b flush", "c write n", "c flush", "d write n", "d flush" } },
        { "a leaves and comes back", []( Tovik::LogSystemInterface * _s, J & _a, J &, J &, J & ) {
              // Has to come first, since registering an output that is still registered is
              // refused.
              _s->unregisterLogger( &_a );
              EXPECT_TRUE( _s->registerLogger( &_a ) ); },
          { "a write m", "b write m", "b flush", "c write m", "c flush" },
          { "b write n", "b flush", "c write n", "c flush", "a write n", "a flush" } },
        // The nested line reaches the others at once, never its writer.
        { "a logs", []( Tovik::LogSystemInterface * _s, J &, J &, J &, J & ) { _s->logMessage( "x", 0 ); },
          { "a write m", "b write x", "b flush", "c write x", "c flush", "a flush", "b write m", "b flush", "c write m", "c flush" },
          { "a write n", "a flush", "b write n", "b flush", "c write n", "c flush" } },
    };

    for( const Case & c : cases )
    {
        // Each case has its own system, because the hooks change who is registered.
        Tovik::LogSystemInterface * logs = nullptr;
        ASSERT_TRUE( initInterfaceSystem( &logs ) );
        std::vector<std::string> journal;
        J a( journal, "a" ), b( journal, "b" ), cc( journal, "c" ), d( journal, "d" );
        logs->registerLogger( &a );
        logs->registerLogger( &b );
        logs->registerLogger( &cc );
        a.onWrite = [&]() { c.act( logs, a, b, cc, d ); };

        logs->logMessage( "m", 0 );
        EXPECT_EQ( journal, c.first ) << c.what;
        journal.clear();
        logs->logMessage( "n", 0 );
        EXPECT_EQ( journal, c.next ) << c.what;
        releaseInterfaceSystem( logs );
    }

    // Outputs that log from every write end: each nested line skips the
    // outputs still writing.
    std::vector<std::string> journal;
    J a( journal, "a" ), b( journal, "b" );
    system->registerLogger( &a );
    system->registerLogger( &b );
    a.onWrite = [&]() { system->logMessage( "from a", 0 ); };
    b.onWrite = [&]() { system->logMessage( "from b", 0 ); };
    a.hookEveryWrite = true;
    b.hookEveryWrite = true;
    system->logMessage( "m", 0 );
    // While a writes "m", "from a" reaches b, whose own "from b" finds both outputs busy and goes
    // nowhere. Then b writes "m" and the same happens with the roles swapped, which ends the
    // recursion after eight entries.
    EXPECT_EQ( journal, ( std::vector<std::string>{ "a write m", "b write from a", "b flush", "a flush", "b write m", "a write from b", "a flush", "b flush" } ) );
}

TEST_F( LogSystemFixture, RegistersEachOutputOnce )
{
    TovikTest::MemoryOutStream out;
    TovikTest::MemoryOutStream other;
    // Before any output is registered a line goes nowhere.
    system->logMessage( "nobody hears this\n", 0 );
    EXPECT_TRUE( system->registerLogger( &out ) );
    EXPECT_FALSE( system->registerLogger( &out ) );
    EXPECT_FALSE( system->registerLogger( nullptr ) );

    // Not registered: ignored.
    system->unregisterLogger( &other );
    system->unregisterLogger( nullptr );

    system->logMessage( "Version: ", 0 );
    system->logMessage( "1.0\n", 0 );
    EXPECT_EQ( out.text(), "Version: 1.0\n" );
    // One flush for each of the two messages; the refused second registration has not doubled
    // anything.
    EXPECT_EQ( out.flushCount(), 2 );
    EXPECT_EQ( other.text(), "" );

    system->unregisterLogger( &out );
    system->logMessage( "dropped\n", 0 );
    EXPECT_EQ( out.text(), "Version: 1.0\n" );

    // Registering again after removal is allowed.
    EXPECT_TRUE( system->registerLogger( &out ) );
}

TEST( LogSystemEntry, NullArgumentsDoNothing )
{
    EXPECT_FALSE( initInterfaceSystem( static_cast<Tovik::LogSystemInterface **>( nullptr ) ) );
    releaseInterfaceSystem( static_cast<Tovik::LogSystemInterface *>( nullptr ) );

    // Releasing leaves the outputs alone.
    TovikTest::MemoryOutStream out;
    Tovik::LogSystemInterface * system = nullptr;
    ASSERT_TRUE( initInterfaceSystem( &system ) );
    system->registerLogger( &out );
    system->logMessage( "kept", 0 );
    releaseInterfaceSystem( system );
    // Read after the release on purpose: the output was still registered then, and must stay
    // usable with its text intact because the system doesn't own it.
    EXPECT_EQ( out.text(), "kept" );
}
