// Repeated log messages: written once, counted, summarised once a second and
// when they stop; lines are never broken apart.

#include "systems/log/LogRepeatFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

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

namespace
{
    size_t s_count( const std::string & _text, const std::string & _part )
    {
        size_t count = 0;
        for( size_t at = _text.find( _part ); at != std::string::npos; at = _text.find( _part, at + _part.size() ) )
        {
            ++count;
        }
        return count;
    }

    // The counts the summaries in the text tell, in order.
    std::vector<unsigned> s_summaries( const std::string & _text, const std::string & _quote )
    {
        std::vector<unsigned> counts;
        std::istringstream lines( _text );
        std::string line;
        while( std::getline( lines, line ) )
        {
            unsigned count = 0;
            char rest[256] = {};
            if( std::sscanf( line.c_str(), "Repeated %u more time%*[s] in %*f s: %255[^\n]", &count, rest ) == 2 ||
                std::sscanf( line.c_str(), "Repeated %u more time in %*f s: %255[^\n]", &count, rest ) == 2 )
            {
                if( _quote == rest )
                {
                    counts.push_back( count );
                }
            }
        }
        return counts;
    }
}

TEST_F( LogRepeatFilterTest, AnErrorOfEveryFrameIsWrittenThreeTimesThenCountedOnceASecond )
{
    std::string written;
    // 60 frames a second for three seconds.
    for( int frame = 0; frame != 180; ++frame )
    {
        written += admit( s_traceback, 1000 + std::uint64_t( frame ) * 1000 / 60 );
    }
    EXPECT_EQ( 3u, s_count( written, s_traceback ) ) << written;
    // Counted once a second: twice in the three seconds, each about a
    // second's frames.
    const std::vector<unsigned> running = s_summaries( written, "NameError: name 'foo' is not defined" );
    ASSERT_EQ( 2u, running.size() ) << written;
    EXPECT_EQ( 60u, running[0] );
    EXPECT_EQ( 60u, running[1] );

    // It stops: the rest is told with the next message, which is new.
    const std::string after = admit( "back to normal\n", 5500 );
    const std::vector<unsigned> rest = s_summaries( after, "NameError: name 'foo' is not defined" );
    ASSERT_EQ( 1u, rest.size() ) << after;
    EXPECT_EQ( 177u, running[0] + running[1] + rest[0] );
    EXPECT_EQ( "back to normal\n", after.substr( after.size() - 15 ) );
    // After a quiet second it is new again.
    EXPECT_EQ( s_traceback, admit( s_traceback, 6000 ) );
}

TEST_F( LogRepeatFilterTest, InterleavedMessagesAreCountedEachOnTheirOwn )
{
    std::string written;
    for( std::uint64_t t = 0; t < 1000; t += 10 )
    {
        written += admit( "Main Layer is NULL\n", t );
        written += admit( s_traceback, t + 1 );
    }
    EXPECT_EQ( 3u, s_count( written, "Main Layer is NULL\n" ) );
    EXPECT_EQ( 3u, s_count( written, s_traceback ) );
    std::vector<LogRepeatFilter::Line> drained;
    filter.drain( drained );
    std::string rest;
    for( const LogRepeatFilter::Line & line : drained )
    {
        rest += line.text;
    }
    EXPECT_EQ( std::vector<unsigned>{ 97u }, s_summaries( written + rest, "Main Layer is NULL" ) ) << rest;
    EXPECT_EQ( std::vector<unsigned>{ 97u }, s_summaries( written + rest, "NameError: name 'foo' is not defined" ) ) << rest;
}

TEST_F( LogRepeatFilterTest, PiecesOfALineAndBlankLinesAlwaysPass )
{
    struct Case
    {
        std::string message;
        std::string written;
    };
    // A line logged in pieces, four times, then its blank line four times.
    std::vector<Case> cases;
    for( int i = 0; i != 4; ++i )
    {
        cases.push_back( { "Version: ", "Version: " } );
        cases.push_back( { "1.1\n", "1.1\n" } );
    }
    for( int i = 0; i != 4; ++i )
    {
        cases.push_back( { "\n", "\n" } );
    }
    // A whole line: three times whole, then counted.
    for( int i = 0; i != 4; ++i )
    {
        cases.push_back( { "done\n", i < 3 ? "done\n" : "" } );
    }
    std::uint64_t at = 0;
    for( const Case & c : cases )
    {
        EXPECT_EQ( c.written, admit( c.message, at++ ) ) << c.message;
    }
}

TEST_F( LogRepeatFilterTest, TheSameTextAtAnotherLevelIsAnotherMessage )
{
    for( std::uint64_t t = 0; t != 3; ++t )
    {
        EXPECT_EQ( "same\n", admit( "same\n", t, 0 ) );
    }
    EXPECT_EQ( "same\n", admit( "same\n", 3, 2 ) );
    EXPECT_EQ( "", admit( "same\n", 4, 0 ) );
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
