// The sample game's intro as a player meets it: the clip shows in the middle
// of the window with its sound before the menu, and a click or Escape skips
// it.

#include "tests/main/program/ProgramFixture.h"

using namespace TovikTest;

namespace
{
    // A point of the clip's field in the window: the clip lies at (160, 120)
    // and its field is red for the first second, then blue.
    const int s_fieldX = 170;
    const int s_fieldY = 130;

    bool s_red( unsigned long _pixel )
    {
        const unsigned long red = ( _pixel >> 16 ) & 0xFF;
        const unsigned long green = ( _pixel >> 8 ) & 0xFF;
        const unsigned long blue = _pixel & 0xFF;
        return red > 150 && green < 100 && blue < 100;
    }

    bool s_blue( unsigned long _pixel )
    {
        const unsigned long red = ( _pixel >> 16 ) & 0xFF;
        const unsigned long green = ( _pixel >> 8 ) & 0xFF;
        const unsigned long blue = _pixel & 0xFF;
        return blue > 150 && red < 100 && green < 120;
    }

    class SampleIntro
        : public Program
    {
    protected:
        bool logShows( ProgramRun & _run, const std::string & _line )
        {
            return waitForLine( _run, folder + "/Tovik.log", _line );
        }

        // The game's window once its intro plays; 0 when it does not come.
        Window openIntro( Display * _display, ProgramRun & _run )
        {
            const Window window = waitForGameWindow( _display, _run );
            if( window == 0 || logShows( _run, "Tovik sample: the intro plays\n" ) == false )
            {
                ADD_FAILURE() << "no intro\n" << s_read( errors ) << s_read( folder + "/Tovik.log" );
                return 0;
            }
            return window;
        }

        void quit( ProgramRun & _run, Display * _display, Window _window )
        {
            s_closeWindow( _display, _window );
            XCloseDisplay( _display );
            ASSERT_TRUE( _run.wait( 20 ) );
            EXPECT_TRUE( _run.exitedWithZero() );
        }
    };

    TEST_F( SampleIntro, PlaysItsFramesWithItsSoundThenTheMenu )
    {
        ProgramRun run( folder, { "-verbose", "-console" }, errors );
        Display * display = openDisplay();
        ASSERT_NE( nullptr, display );
        const Window window = openIntro( display, run );
        ASSERT_NE( 0ul, window );

        // Its pictures on screen: the red second, then the blue one.
        EXPECT_TRUE( waitForPixel( display, window, s_fieldX, s_fieldY, &s_red ) );
        EXPECT_TRUE( waitForPixel( display, window, s_fieldX, s_fieldY, &s_blue ) );
        EXPECT_TRUE( logShows( run, "Tovik sample: in the menu\n" ) );
        quit( run, display, window );

        const std::string log = s_read( folder + "/Tovik.log" );
        std::string missing;
        EXPECT_TRUE( inOrder( log, {
            "set current scene \"Intro\"\n", "Opening file: \"Data/Videos/Intro.ogv\"\n", "Tovik sample: the intro plays\n",
            "Tovik sample: the intro ended\n", "Tovik sample: music SampleMusic of 2 tracks\n",
            "set current scene \"Menu\"\n", "Tovik sample: in the menu\n" }, missing ) )
            << "missing: " << missing << "\n" << log;
        // The sound came from the same file, and nothing failed.
        EXPECT_EQ( std::string::npos, log.find( "video failed to compile sound" ) ) << log;
        EXPECT_EQ( std::string::npos, log.find( "Theora" ) ) << log;
        EXPECT_EQ( std::string::npos, log.find( "Traceback" ) ) << log;
    }

    TEST_F( SampleIntro, AClickOrEscapeSkipsIt )
    {
        struct Case
        {
            const char * how;
            bool click;
        };
        const Case cases[] = { { "a click", true }, { "Escape", false } };

        for( const Case & c : cases )
        {
            ProgramRun run( folder, { "-verbose", "-console" }, errors );
            Display * display = openDisplay();
            ASSERT_NE( nullptr, display );
            const Window window = openIntro( display, run );
            ASSERT_NE( 0ul, window );
            EXPECT_TRUE( waitForPixel( display, window, s_fieldX, s_fieldY, &s_red ) ) << c.how;

            if( c.click == true )
            {
                pointAt( display, window, 320, 400 );
                click( display );
            }
            else
            {
                XSetInputFocus( display, window, RevertToParent, CurrentTime );
                press( display, XK_Escape );
            }
            EXPECT_TRUE( logShows( run, std::string( "Tovik sample: the intro skipped by " ) + c.how + "\n" ) ) << c.how;
            EXPECT_TRUE( logShows( run, "Tovik sample: in the menu\n" ) ) << c.how;
            quit( run, display, window );

            // The menu came at once, before the clip would have turned blue.
            const std::string log = s_read( folder + "/Tovik.log" );
            std::string missing;
            EXPECT_TRUE( inOrder( log, { "Tovik sample: the intro plays\n", std::string( "Tovik sample: the intro skipped by " ) + c.how + "\n",
                "Tovik sample: the intro ended\n", "set current scene \"Menu\"\n", "Tovik sample: in the menu\n" }, missing ) )
                << c.how << " missing: " << missing << "\n" << log;
        }
    }
}
