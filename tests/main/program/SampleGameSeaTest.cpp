// The sample game's 3-D layer as a player sees it: behind the menu a
// textured wave surface turns, a round every 8 s, between the backdrop and
// the buttons.

#include "tests/main/program/ProgramFixture.h"

using namespace TovikTest;

namespace
{
    // Rows between the paragraph and the hint, where the sea lies.
    const int s_seaTop = 240;
    const int s_seaBottom = 330;

    class SampleGameSea
        : public Program
    {
    protected:
        // The pixels of the rows that show the sea's colours (far greener
        // and bluer than the backdrop can be), one flag each.
        static std::vector<bool> sea( Display * _display, Window _window )
        {
            std::vector<bool> flags;
            XImage * shot = XGetImage( _display, _window, 0, s_seaTop, 640, s_seaBottom - s_seaTop, AllPlanes, ZPixmap );
            if( shot == nullptr )
            {
                return flags;
            }
            for( int y = 0; y < s_seaBottom - s_seaTop; ++y )
            {
                for( int x = 0; x < 640; ++x )
                {
                    const unsigned long pixel = XGetPixel( shot, x, y );
                    const unsigned long g = ( pixel >> 8 ) & 0xFF, b = pixel & 0xFF, r = ( pixel >> 16 ) & 0xFF;
                    flags.push_back( g > 110 && b > 130 && r < 60 );
                }
            }
            XDestroyImage( shot );
            return flags;
        }

        static size_t count( const std::vector<bool> & _flags )
        {
            return static_cast<size_t>( std::count( _flags.begin(), _flags.end(), true ) );
        }
    };

    TEST_F( SampleGameSea, BehindTheMenuATexturedSeaTurnsAndItsScriptHearsEachRound )
    {
        ProgramRun run( folder, { "-verbose", "-console" }, errors );
        Display * display = openDisplay();
        ASSERT_NE( nullptr, display );
        const Window window = waitForGameWindow( display, run );
        ASSERT_NE( 0ul, window ) << s_read( errors );
        pointAt( display, window, 630, 470 );
        ASSERT_TRUE( waitForLine( run, folder + "/Tovik.log", "Tovik sample: the sea turns\n" ) ) << s_read( folder + "/Tovik.log" );

        // The sea fills a good part of those rows, and moves: half a second
        // later many of its pixels are elsewhere.
        std::vector<bool> first;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 10 );
        do
        {
            first = sea( display, window );
            std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
        } while( count( first ) < 5000 && std::chrono::steady_clock::now() < deadline && run.ended() == false );
        EXPECT_GE( count( first ), 5000u );
        std::this_thread::sleep_for( std::chrono::milliseconds( 500 ) );
        const std::vector<bool> second = sea( display, window );
        ASSERT_EQ( first.size(), second.size() );
        size_t moved = 0;
        for( size_t i = 0; i != first.size(); ++i )
        {
            moved += first[i] != second[i];
        }
        EXPECT_GE( moved, 500u );
        // The buttons lie over it: the Play button's middle is its own brown.
        XImage * shot = XGetImage( display, window, 320, 210, 1, 1, AllPlanes, ZPixmap );
        ASSERT_NE( nullptr, shot );
        const unsigned long button = XGetPixel( shot, 0, 0 );
        XDestroyImage( shot );
        EXPECT_GT( ( button >> 16 ) & 0xFF, button & 0xFF ) << std::hex << button;

        // A whole round ends with its event, and the next begins.
        EXPECT_TRUE( waitForLine( run, folder + "/Tovik.log", "Tovik sample: the sea turned 1 times\n" ) ) << s_read( folder + "/Tovik.log" );

        ASSERT_TRUE( s_closeAndEnd( display, window, run ) );
        const std::string log = s_read( folder + "/Tovik.log" );
        EXPECT_EQ( std::string::npos, log.find( "Traceback" ) ) << log;
        EXPECT_EQ( std::string::npos, log.find( "Can't find mesh resource" ) ) << log;
    }
}
