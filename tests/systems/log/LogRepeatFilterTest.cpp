// Repeated log messages: written once, counted, summarised once a second and
// when they stop; lines are never broken apart.

#include "systems/log/LogRepeatFilter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
    class LogRepeatFilterTest
        : public ::testing::Test
    {
    protected:
        // What the filter lets through for the message at the time.
        std::string admit( const std::string & _message, std::uint64_t _at, int _level = 0 )
        {
            now = _at;
            std::vector<LogRepeatFilter::Line> lines;
            filter.admit( _message, _level, lines );
            std::string text;
            for( const LogRepeatFilter::Line & line : lines )
            {
                text += line.text;
            }
            return text;
        }

        std::uint64_t now = 0;
        LogRepeatFilter filter{ [this]() { return now; } };
    };

    const std::string s_traceback =
        "Traceback (most recent call last):\n"
        "  File \"Scripts/Personality.py\", line 3, in onUpdate\n"
        "NameError: name 'foo' is not defined\n";
}

TEST_F( LogRepeatFilterTest, AnErrorOfEveryFrameIsWrittenOnceThenCountedOnceASecond )
{
    EXPECT_EQ( s_traceback, admit( s_traceback, 1000 ) );
    std::string written;
    // 60 frames a second for three seconds.
    for( int frame = 1; frame != 180; ++frame )
    {
        written += admit( s_traceback, 1000 + std::uint64_t( frame ) * 1000 / 60 );
    }
    EXPECT_EQ( "Repeated 60 more times in 1.0 s: NameError: name 'foo' is not defined\n"
               "Repeated 60 more times in 1.0 s: NameError: name 'foo' is not defined\n", written );

    // It stops: the rest is told with the next message, which is new.
    EXPECT_EQ( "Repeated 59 more times in 1.0 s: NameError: name 'foo' is not defined\nback to normal\n",
               admit( "back to normal\n", 5500 ) );
    // After a quiet second it is new again.
    EXPECT_EQ( s_traceback, admit( s_traceback, 6000 ) );
}

TEST_F( LogRepeatFilterTest, InterleavedMessagesAreCountedEachOnTheirOwn )
{
    EXPECT_EQ( "Main Layer is NULL\n", admit( "Main Layer is NULL\n", 0 ) );
    EXPECT_EQ( s_traceback, admit( s_traceback, 1 ) );
    for( std::uint64_t t = 10; t < 1000; t += 10 )
    {
        EXPECT_EQ( "", admit( "Main Layer is NULL\n", t ) );
        EXPECT_EQ( "", admit( s_traceback, t + 1 ) );
    }
    EXPECT_EQ( "Repeated 100 more times in 1.0 s: Main Layer is NULL\n", admit( "Main Layer is NULL\n", 1000 ) );
    std::vector<LogRepeatFilter::Line> rest;
    filter.drain( rest );
    ASSERT_EQ( 1u, rest.size() );
    EXPECT_EQ( "Repeated 99 more times in 1.0 s: NameError: name 'foo' is not defined\n", rest[0].text );
}

TEST_F( LogRepeatFilterTest, PiecesOfALineAndBlankLinesAlwaysPass )
{
    struct Case
    {
        std::string message;
        std::string written;
    };
    // A line logged in pieces, twice, then its blank line twice.
    const Case cases[] = {
        { "Version: ", "Version: " }, { "1.1\n", "1.1\n" },
        { "Version: ", "Version: " }, { "1.1\n", "1.1\n" },
        { "\n", "\n" }, { "\n", "\n" },
        { "done\n", "done\n" }, { "done\n", "" },
    };
    std::uint64_t at = 0;
    for( const Case & c : cases )
    {
        EXPECT_EQ( c.written, admit( c.message, at++ ) ) << c.message;
    }
}

TEST_F( LogRepeatFilterTest, TheSameTextAtAnotherLevelIsAnotherMessage )
{
    EXPECT_EQ( "same\n", admit( "same\n", 0, 0 ) );
    EXPECT_EQ( "same\n", admit( "same\n", 1, 2 ) );
    EXPECT_EQ( "", admit( "same\n", 2, 2 ) );
}

TEST_F( LogRepeatFilterTest, ManyDistinctMessagesAreAllWrittenAndTheFilterStaysSmall )
{
    std::string written;
    for( int i = 0; i != 1000; ++i )
    {
        written += admit( "frame " + std::to_string( i ) + "\n", std::uint64_t( i ) );
    }
    EXPECT_EQ( 1000u, static_cast<size_t>( std::count( written.begin(), written.end(), '\n' ) ) );
    // An evicted message is new when it comes again.
    EXPECT_EQ( "frame 0\n", admit( "frame 0\n", 1000 ) );
}
