// The sample game's special layers on screen: the menu shows the badge, a
// scene of its own nested in it as a layer, whose hot spot the cursor finds;
// the play field's hills scroll round for ever in a looping layer.

#include "tests/main/program/ProgramFixture.h"

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace TovikTest;

namespace
{
    // The menu's Play button, and the badge's star (16 pixels three times
    // over from (496, 180)) with its hot spot, in window pixels.
    const int s_playX = 320;
    const int s_playY = 210;
    const int s_badgeX = 520;
    const int s_badgeY = 204;

    // The hills: a picture 640 wide and 96 high from y 300 of the play
    // field, the height of its top over its bottom at x as
    // tools/make-sample-images.py draws it.
    const int s_hillsTop = 300;
    const int s_hillsHeight = 96;
    const int s_period = 640;

    double s_hillAt( double _x )
    {
        const double t = 2.0 * M_PI * _x / 640.0;
        return 50.0 + 22.0 * std::sin( t ) + 12.0 * std::sin( 3.0 * t + 1.0 ) + 6.0 * std::sin( 7.0 * t + 2.0 );
    }

    // Whether the pixel is the hills' green over the dark backdrop (more
    // than half of it covered).
    bool s_green( unsigned long _pixel )
    {
        const int r = static_cast<int>( ( _pixel >> 16 ) & 0xFF );
        const int g = static_cast<int>( ( _pixel >> 8 ) & 0xFF );
        const int b = static_cast<int>( _pixel & 0xFF );
        return g > 100 && g - r > 40 && g - b > 40;
    }

    class SampleGameLayers
        : public Program
    {
    protected:
        bool logShows( ProgramRun & _run, const std::string & _line )
        {
            return waitForLine( _run, folder + "/Tovik.log", _line );
        }

        // The first green row of each column of the window, -1 for none.
        static std::vector<int> hillTops( XImage * _shot )
        {
            std::vector<int> tops( s_period, -1 );
            for( int x = 0; x != s_period; ++x )
            {
                for( int y = s_hillsTop - 4; y < s_hillsTop + s_hillsHeight + 4 && tops[x] < 0; ++y )
                {
                    if( s_green( XGetPixel( _shot, x, y ) ) == true )
                    {
                        tops[x] = y;
                    }
                }
            }
            return tops;
        }

        // How far the hills' picture lies to the right of the window's left
        // edge (from 0 to 639), and in how many columns the window differs
        // from it placed there and again a period to the left: the copy
        // across the wrap fills the columns left of that place.
        static std::pair<int, int> fitHills( const std::vector<int> & _tops )
        {
            std::vector<int> expected( s_period );
            for( int column = 0; column != s_period; ++column )
            {
                expected[column] = s_hillsTop + static_cast<int>( std::ceil( s_hillsHeight - s_hillAt( column + 0.5 ) - 0.46 ) );
            }
            std::pair<int, int> best( -1, s_period + 1 );
            for( int shift = 0; shift != s_period; ++shift )
            {
                int misses = 0;
                for( int x = 0; x != s_period; ++x )
                {
                    const int column = ( ( x - shift ) % s_period + s_period ) % s_period;
                    misses += _tops[x] < 0 || std::abs( _tops[x] - expected[column] ) > 2 ? 1 : 0;
                }
                if( misses < best.second )
                {
                    best = std::make_pair( shift, misses );
                }
            }
            return best;
        }

        // Where the hills lie once the window shows them whole (within 10
        // s); the ball may hide some columns.
        std::pair<int, int> hillsOnScreen( Display * _display, Window _window, ProgramRun & _run )
        {
            std::pair<int, int> fit( -1, s_period + 1 );
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 10 );
            do
            {
                XImage * shot = XGetImage( _display, _window, 0, 0, 640, 480, AllPlanes, ZPixmap );
                if( shot != nullptr )
                {
                    fit = fitHills( hillTops( shot ) );
                    XDestroyImage( shot );
                    if( fit.second <= s_allowedMisses )
                    {
                        break;
                    }
                }
                std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
            } while( std::chrono::steady_clock::now() < deadline && _run.ended() == false );
            return fit;
        }

        // The ball's width and then some.
        static constexpr int s_allowedMisses = 48;
    };

    TEST_F( SampleGameLayers, TheMenuShowsItsNestedBadgeAndThePlayFieldsHillsScrollRound )
    {
        ProgramRun run( folder, { "-verbose", "-console" }, errors );
        Display * display = openDisplay();
        ASSERT_NE( nullptr, display );
        const Window window = waitForGameWindow( display, run );
        ASSERT_NE( 0ul, window ) << s_read( errors );
        ASSERT_TRUE( logShows( run, "Tovik sample: in the menu\n" ) ) << s_read( folder + "/Tovik.log" );
        pointAt( display, window, 10, 10 );
        XSetInputFocus( display, window, RevertToParent, CurrentTime );

        // The badge's scene was told it is nested, and its star, dimmed, is
        // drawn over the menu.
        EXPECT_TRUE( logShows( run, "Tovik sample: the badge is nested in Menu\n" ) );
        EXPECT_TRUE( waitForPixel( display, window, s_badgeX, s_badgeY, []( unsigned long _pixel ) {
            return ( ( _pixel >> 16 ) & 0xFF ) > 120 && ( ( _pixel >> 8 ) & 0xFF ) > 100 && ( _pixel & 0xFF ) < 60;
        } ) );

        // The mouse picker finds its hot spot, which takes the click.
        pointAt( display, window, s_badgeX, s_badgeY );
        EXPECT_TRUE( logShows( run, "Tovik sample: the cursor is over the badge\n" ) );
        click( display );
        EXPECT_TRUE( logShows( run, "Tovik sample: clicked the badge\n" ) );

        pointAt( display, window, s_playX, s_playY );
        EXPECT_TRUE( logShows( run, "Tovik sample: the cursor is over Play\n" ) );
        click( display );
        ASSERT_TRUE( logShows( run, "Tovik sample: playing\n" ) ) << s_read( folder + "/Tovik.log" );

        // The hills fill the window: from where they lie to the right edge,
        // and through their copy a period to the left, from the left edge to
        // there. A second later they lie further left.
        const std::pair<int, int> first = hillsOnScreen( display, window, run );
        EXPECT_LE( first.second, s_allowedMisses ) << "hills at " << first.first;
        std::this_thread::sleep_for( std::chrono::seconds( 1 ) );
        const std::pair<int, int> second = hillsOnScreen( display, window, run );
        EXPECT_LE( second.second, s_allowedMisses ) << "hills at " << second.first;
        EXPECT_NE( first.first, second.first );
        // Their layer brought them back into its period as they left it.
        EXPECT_TRUE( logShows( run, "Tovik sample: the hills came round\n" ) );

        ASSERT_TRUE( s_closeAndEnd( display, window, run ) );
        const std::string log = s_read( folder + "/Tovik.log" );
        EXPECT_EQ( std::string::npos, log.find( "Traceback" ) ) << log;
        EXPECT_EQ( std::string::npos, log.find( "Layer2DLoop" ) ) << log;
        EXPECT_EQ( std::string::npos, log.find( "LayerScene" ) ) << log;
    }
}
