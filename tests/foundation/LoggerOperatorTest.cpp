/*
 * Checks the object that formats a log line and sends it on: it is built with a source name and a
 * level, then called like printf. It finds the engine through Holder, and the engine passes the
 * line to a recording system, which filters by level and feeds the registered outputs. The fixture
 * wires this chain up before each test and unhooks it afterwards.
 */
#include "foundation/LoggerOperator.h"

#include "foundation/Holder.h"
#include "foundation/LogEngine.h"

#include "tests/support/MemoryOutStream.h"
#include "tests/support/RecordingLogSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    class LoggerOperatorTest
        : public ::testing::Test
    {
    protected:
        LoggerOperatorTest()
            : m_engine( &m_system )
        {
            Tovik::Holder<Tovik::LogEngine>::set( &m_engine );
        }

        // This body runs before the members are destroyed, so Holder never points at a dead
        // engine.
        ~LoggerOperatorTest() override
        {
            Tovik::Holder<Tovik::LogEngine>::clear();
        }

        // The engine is built with the address of this system. Members are constructed in the
        // order of declaration and destroyed in reverse, so the system must stay above the engine.
        TovikTest::RecordingLogSystem m_system;
        Tovik::LogEngine m_engine;
    };
}

TEST_F( LoggerOperatorTest, FormatsOneLineEndingInOneNewlineWithoutTheFileName )
{
    Tovik::LoggerOperator( "SomeSource.cpp", 0 )( "Error: can't open %s (%d)", "Scene.xml", 3 );

    ASSERT_EQ( m_system.written().size(), 1u );
    EXPECT_EQ( m_system.written()[0].text, "Error: can't open Scene.xml (3)\n" );
    EXPECT_EQ( m_system.written()[0].level, 0 );
}

TEST_F( LoggerOperatorTest, PercentSignsInArgumentsArriveUnchanged )
{
    // The argument is formatted once; a second pass over the finished line would read its percent
    // signs as placeholders.
    Tovik::LoggerOperator( __FILE__, 0 )( "%s", "100% done %s %d" );

    ASSERT_EQ( m_system.written().size(), 1u );
    EXPECT_EQ( m_system.written()[0].text, "100% done %s %d\n" );
}

TEST_F( LoggerOperatorTest, LinesAreCutAt1023Characters )
{
    struct Case
    {
        std::string::size_type length;
        std::string::size_type expectedText;
    };

    // The limit counts the text without the newline, which is still added to a cut line: 1024
    // characters become 1023 plus the newline. An empty text yields the newline alone.
    const Case cases[] = {
        { 0, 0 },
        { 1022, 1022 },
        { 1023, 1023 },
        { 1024, 1023 },
        { 5000, 1023 },
    };

    for( const Case & c : cases )
    {
        // The fixture lives through the whole loop, so lines from the previous row must go before
        // counting.
        m_system.clear();

        std::string text( c.length, 'x' );
        Tovik::LoggerOperator( __FILE__, 0 )( "%s", text.c_str() );

        ASSERT_EQ( m_system.written().size(), 1u ) << c.length;
        EXPECT_EQ( m_system.written()[0].text, std::string( c.expectedText, 'x' ) + "\n" ) << c.length;
    }
}

TEST_F( LoggerOperatorTest, LevelIsFilteredAgainstTheVerboseLevel )
{
    struct Case
    {
        Tovik::EMessageLevel verbose;
        Tovik::EMessageLevel level;
        bool written;
    };

    // A line is written when its level is not above the verbose level: 2 passes at 4, but 5 does
    // not.
    const Case cases[] = {
        { 0, 0, true },
        { 0, 2, false },
        { 4, 2, true },
        { 4, 0, true },
        { 4, 5, false },
        // Signed comparison: a negative level is always below the default.
        { 0, -1, true },
    };

    for( const Case & c : cases )
    {
        m_system.clear();
        m_engine.setVerboseLevel( c.verbose );

        Tovik::LoggerOperator( __FILE__, c.level )( "line" );

        // The line reaches the system in each case; filtering happens there, so only the written
        // list differs.
        EXPECT_EQ( m_system.received().size(), 1u );
        EXPECT_EQ( m_system.written().size(), c.written ? 1u : 0u ) << c.verbose << " " << c.level;
    }
}

TEST_F( LoggerOperatorTest, WrittenLinesReachEveryOutputAndFilteredOnesNone )
{
    TovikTest::MemoryOutStream first;
    TovikTest::MemoryOutStream second;
    ASSERT_TRUE( m_system.registerLogger( &first ) );
    ASSERT_TRUE( m_system.registerLogger( &second ) );

    // No verbose level is set here, so level 2 is filtered out. The single flush below shows that
    // it did not touch the outputs at all.
    Tovik::LoggerOperator( __FILE__, 2 )( "Initializing Xml Engine..." );
    Tovik::LoggerOperator( __FILE__, 0 )( "LogSystem initialized successfully" );

    for( const TovikTest::MemoryOutStream * out : { &first, &second } )
    {
        EXPECT_EQ( out->text(), "LogSystem initialized successfully\n" );
        EXPECT_EQ( out->flushedText(), out->text() );
        EXPECT_EQ( out->flushCount(), 1 );
    }
}

// Stands outside the fixture, whose constructor would register an engine.
TEST( LoggerOperatorWithoutEngine, DoesNothing )
{
    TovikTest::RecordingLogSystem system;
    Tovik::LogEngine engine( &system );
    // An engine exists but is not registered, so the operator has no way to reach it and the
    // system receives nothing.
    Tovik::Holder<Tovik::LogEngine>::clear();

    Tovik::LoggerOperator( __FILE__, 0 )( "nobody hears %s", "this" );

    EXPECT_TRUE( system.received().empty() );
}
