// The sample game played as a player plays it: the pointer and the keys go
// to its window through the X server, and the log and the user data folder
// show what its scripts saw and kept.

#include "tests/main/program/ProgramFixture.h"

using namespace TovikTest;

namespace
{
    // Where the sample's scenes put their buttons, in window pixels.
    const int s_playX = 320;
    const int s_playY = 210;
    const int s_backX = 320;
    const int s_backY = 430;
    // Off the line the yard's first crate falls along.
    const int s_yardX = 250;
    const int s_yardY = 300;
    // In the yard: the Drop button, and the first crate at rest on the floor.
    const int s_dropX = 200;
    const int s_dropY = 430;
    const int s_restingCrateX = 320;
    const int s_restingCrateY = 344;

    class SampleGame
        : public Program
    {
    protected:
        // Moves the pointer to the window's pixel, as a mouse does.
        void pointAt( Display * _display, Window _window, int _x, int _y )
        {
            int rootX = 0;
            int rootY = 0;
            Window child = 0;
            XTranslateCoordinates( _display, _window, DefaultRootWindow( _display ), _x, _y, &rootX, &rootY, &child );
            XTestFakeMotionEvent( _display, -1, rootX, rootY, CurrentTime );
            XSync( _display, False );
        }

        void click( Display * _display )
        {
            holdButton( _display, true );
            holdButton( _display, false );
        }

        void holdButton( Display * _display, bool _pressed )
        {
            XTestFakeButtonEvent( _display, 1, _pressed ? True : False, CurrentTime );
            XSync( _display, False );
        }

        void press( Display * _display, KeySym _key )
        {
            const KeyCode code = XKeysymToKeycode( _display, _key );
            XTestFakeKeyEvent( _display, code, True, CurrentTime );
            XTestFakeKeyEvent( _display, code, False, CurrentTime );
            XSync( _display, False );
        }

        // Whether the log comes to hold the line that many times.
        bool logShows( ProgramRun & _run, const std::string & _line, size_t _times = 1 )
        {
            return waitForCount_( _run, _line, _times );
        }

    private:
        bool waitForCount_( ProgramRun & _run, const std::string & _line, size_t _times )
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 20 );
            do
            {
                const std::string log = s_read( folder + "/Tovik.log" );
                size_t count = 0;
                for( size_t at = log.find( _line ); at != std::string::npos; at = log.find( _line, at + _line.size() ) )
                {
                    ++count;
                }
                if( count >= _times )
                {
                    return true;
                }
                std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
            } while( _run.ended() == false && std::chrono::steady_clock::now() < deadline );
            return false;
        }
    };

    TEST_F( SampleGame, IsPlayedWithTheMouseAndTheKeysAndKeepsItsAccountForTheNextStart )
    {
        {
            ProgramRun run( folder, { "-verbose", "-console" }, errors );
            Display * display = openDisplay();
            ASSERT_NE( nullptr, display );

            const Window window = waitForGameWindow( display, run );
            ASSERT_NE( 0ul, window ) << s_read( errors );
            ASSERT_TRUE( logShows( run, "Tovik sample: in the menu\n" ) ) << s_read( folder + "/Tovik.log" );
            pointAt( display, window, 10, 10 );
            XSetInputFocus( display, window, RevertToParent, CurrentTime );

            // Over the Play button, whose hot spot the cursor enters; a click
            // there changes the scene.
            pointAt( display, window, s_playX, s_playY );
            EXPECT_TRUE( logShows( run, "Tovik sample: the cursor is over Play\n" ) );
            click( display );
            EXPECT_TRUE( logShows( run, "Tovik sample: playing\n" ) );

            // The Back button leads back to the menu, and so does Escape.
            pointAt( display, window, s_backX, s_backY );
            EXPECT_TRUE( logShows( run, "Tovik sample: the cursor is over Back\n" ) );
            click( display );
            EXPECT_TRUE( logShows( run, "Tovik sample: in the menu\n", 2 ) );
            pointAt( display, window, s_playX, s_playY );
            EXPECT_TRUE( logShows( run, "Tovik sample: the cursor is over Play\n", 2 ) );
            click( display );
            EXPECT_TRUE( logShows( run, "Tovik sample: playing\n", 2 ) );
            press( display, XK_Escape );
            EXPECT_TRUE( logShows( run, "Tovik sample: in the menu\n", 3 ) );

            s_closeWindow( display, window );
            XCloseDisplay( display );
            ASSERT_TRUE( run.wait( 20 ) );
            EXPECT_TRUE( run.exitedWithZero() );
        }

        // What the scripts saw, in order: the account made at this first
        // start, the scene changes, the hot spots' events.
        const std::string first = s_read( folder + "/Tovik.log" );
        std::string missing;
        EXPECT_TRUE( inOrder( first, {
            "Tovik sample: made the account Player\n", "Tovik sample: visit 1 of Player\n",
            "set current scene \"Menu\"\n", "Tovik sample: in the menu\n",
            "Tovik sample: the cursor is over Play\n", "Tovik sample: clicked Play\n",
            "set current scene \"Play\"\n", "Tovik sample: playing\n", "Tovik sample: the cursor left Play\n",
            "Tovik sample: the cursor is over Back\n", "Tovik sample: clicked Back\n",
            "set current scene \"Menu\"\n", "Tovik sample: in the menu\n",
            "Tovik sample: clicked Play\n", "Tovik sample: playing\n",
            "Tovik sample: Escape pressed\n", "set current scene \"Menu\"\n", "Tovik sample: in the menu\n" }, missing ) )
            << "missing: " << missing << "\n" << first;
        EXPECT_EQ( std::string::npos, first.find( "Traceback" ) ) << first;

        // The account's files in the user data folder.
        EXPECT_EQ( "[ACCOUNTS]\nAccountName = Player\nDefaultAccountName = Player\n", s_read( userFolder() + "/Accounts.ini" ) );
        EXPECT_EQ( "[SETTINGS]\nVisits\t= 1\n", s_read( userFolder() + "/Player/settings.ini" ) );

        // The next start reads the account back.
        {
            ProgramRun run( folder, { "-verbose", "-console" }, errors );
            ASSERT_TRUE( whileWindowOpen( run, [&]() { EXPECT_TRUE( logShows( run, "Tovik sample: in the menu\n" ) ); } ) )
                << s_read( errors );
            ASSERT_TRUE( run.wait( 20 ) );
            EXPECT_TRUE( run.exitedWithZero() );
        }
        const std::string second = s_read( folder + "/Tovik.log" );
        EXPECT_TRUE( inOrder( second, { "Tovik sample: Visits is 1\n", "Tovik sample: hello at ",
                                        "Tovik sample: visit 2 of Player\n", "Tovik sample: in the menu\n" }, missing ) )
            << "missing: " << missing << "\n" << second;
        EXPECT_EQ( std::string::npos, second.find( "made the account" ) ) << second;
        EXPECT_EQ( "[SETTINGS]\nVisits\t= 2\n", s_read( userFolder() + "/Player/settings.ini" ) );
    }

    TEST_F( SampleGame, InTheYardCratesFallOntoTheFloorAndTheMouseDragsThem )
    {
        ProgramRun run( folder, { "-verbose", "-console" }, errors );
        Display * display = openDisplay();
        ASSERT_NE( nullptr, display );

        const Window window = waitForGameWindow( display, run );
        ASSERT_NE( 0ul, window ) << s_read( errors );
        ASSERT_TRUE( logShows( run, "Tovik sample: in the menu\n" ) ) << s_read( folder + "/Tovik.log" );
        pointAt( display, window, 10, 10 );
        XSetInputFocus( display, window, RevertToParent, CurrentTime );

        pointAt( display, window, s_yardX, s_yardY );
        EXPECT_TRUE( logShows( run, "Tovik sample: the cursor is over Yard\n" ) );
        click( display );
        EXPECT_TRUE( logShows( run, "Tovik sample: in the yard\n" ) );

        // The crate of the scene's description falls onto the floor.
        EXPECT_TRUE( logShows( run, "Tovik sample: Crate1 landed on Floor\n" ) ) << s_read( folder + "/Tovik.log" );

        // Pressed, the mouse holds it until the button is let go.
        pointAt( display, window, s_restingCrateX, s_restingCrateY );
        EXPECT_TRUE( logShows( run, "Tovik sample: the cursor is over Crate1\n" ) );
        holdButton( display, true );
        EXPECT_TRUE( logShows( run, "Tovik sample: holding Crate1\n" ) );
        pointAt( display, window, s_restingCrateX, s_restingCrateY - 100 );
        holdButton( display, false );
        EXPECT_TRUE( logShows( run, "Tovik sample: let go of Crate1\n" ) );

        // Drop makes one more crate, which falls too.
        pointAt( display, window, s_dropX, s_dropY );
        EXPECT_TRUE( logShows( run, "Tovik sample: the cursor is over Drop\n" ) );
        click( display );
        EXPECT_TRUE( logShows( run, "Tovik sample: dropped Crate2\n" ) );
        EXPECT_TRUE( logShows( run, "Tovik sample: Crate2 landed on " ) );

        press( display, XK_Escape );
        EXPECT_TRUE( logShows( run, "Tovik sample: in the menu\n", 2 ) );

        s_closeWindow( display, window );
        XCloseDisplay( display );
        ASSERT_TRUE( run.wait( 20 ) );
        EXPECT_TRUE( run.exitedWithZero() );

        const std::string log = s_read( folder + "/Tovik.log" );
        std::string missing;
        EXPECT_TRUE( inOrder( log, {
            "register entity type \"Crate\"\n", "successful\n", "set current scene \"Yard\"\n", "Tovik sample: in the yard\n",
            "Tovik sample: Crate1 landed on Floor\n", "Tovik sample: holding Crate1\n", "Tovik sample: let go of Crate1\n",
            "Tovik sample: dropped Crate2\n", "Tovik sample: Crate2 landed on ", "Tovik sample: in the menu\n" }, missing ) )
            << "missing: " << missing << "\n" << log;
        EXPECT_EQ( std::string::npos, log.find( "Traceback" ) ) << log;
        EXPECT_EQ( std::string::npos, log.find( "Warning: destroyJoint" ) ) << log;
    }
}
