#include "systems/log/TovikLogSystem.h"

#include "tests/support/MemoryOutStream.h"

#include <gtest/gtest.h>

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
        JournalOutStream( std::vector<std::string> & _journal, const std::string & _name )
            : m_journal( _journal )
            , m_name( _name )
        {
        }

        bool write( const void * _data, int _count ) override
        {
            m_journal.push_back( m_name + " bytes " + std::string( static_cast<const char *>( _data ), _count ) );
            return true;
        }
        void write( const std::string & _text ) override
        {
            m_journal.push_back( m_name + " write " + _text );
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

    private:
        std::vector<std::string> & m_journal;
        std::string m_name;
    };

    struct LogSystemFixture
        : testing::Test
    {
        void SetUp() override
        {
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

    system->logMessage( "Version: ", 0 );
    const std::vector<std::string> expected = {
        "a write Version: ", "a flush", "b write Version: ", "b flush", "c write Version: ", "c flush" };
    EXPECT_EQ( journal, expected );

    journal.clear();
    system->unregisterLogger( &b );
    system->logMessage( "x", 0 );
    EXPECT_EQ( journal, ( std::vector<std::string>{ "a write x", "a flush", "c write x", "c flush" } ) );
}

TEST_F( LogSystemFixture, RegistersEachOutputOnce )
{
    TovikTest::MemoryOutStream out;
    TovikTest::MemoryOutStream other;
    EXPECT_TRUE( system->registerLogger( &out ) );
    EXPECT_FALSE( system->registerLogger( &out ) );
    EXPECT_FALSE( system->registerLogger( nullptr ) );

    // Not registered: ignored.
    system->unregisterLogger( &other );
    system->unregisterLogger( nullptr );

    system->logMessage( "Version: ", 0 );
    system->logMessage( "1.0\n", 0 );
    EXPECT_EQ( out.text(), "Version: 1.0\n" );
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
    EXPECT_EQ( out.text(), "kept" );
}
