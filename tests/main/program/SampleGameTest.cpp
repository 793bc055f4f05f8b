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
    const int s_yardX = 150;
    const int s_yardY = 300;
    // In the yard: the Drop button, and the first crate at rest on the floor.
    const int s_dropX = 200;
    const int s_dropY = 430;
    const int s_restingCrateX = 320;
    const int s_restingCrateY = 333;
    // The hill: its earth below its flat top (at y 300), and the turf laid
    // across that top.
    const int s_hillX = 505;
    const int s_hillEarthY = 345;
    const int s_hillTurfY = 303;
    // The yard's floor of tiles: its band from y 350 to 390 between x 30
    // and 610, with a lip at each end; clear of where crates fall.
    const int s_floorX = 60;
    const int s_floorY = 370;
    const int s_aboveFloorY = 335;
    const int s_lipX = 40;
    const int s_lipY = 343;

    // A spot of the menu with nothing on it, and where the yard's smoke rises.
    const int s_clearX = 560;
    const int s_clearY = 200;
    const int s_smokeX = 580;
    const int s_smokeY = 300;

    // Where the menu puts its words: the title at twice the font's height of
    // 16, the paragraph under it, 600 pixels wide from x 20.
    const int s_textLeft = 20;
    const int s_textRight = 620;
    const int s_titleTop = 12;
    const int s_paragraphTop = 56;
    const int s_lineHeight = 16;
    // The row of the text the player types, under the hint.
    const int s_typedTop = 408;
    // The paragraph's window frame: 8 pixels thick, 4 pixels round the text.
    const int s_frameLeft = 8;
    const int s_frameTop = 44;

    class SampleGame
        : public Program
    {
    protected:
        // Whether any pixel of the rows from top to bottom and the columns
        // from left to right is white, as the font's glyphs are (the
        // backdrop is dark and the outline black).
        static bool anyWhite( XImage * _shot, int _left, int _right, int _top, int _bottom )
        {
            for( int y = _top; y < _bottom; ++y )
            {
                for( int x = _left; x < _right; ++x )
                {
                    const unsigned long pixel = XGetPixel( _shot, x, y );
                    if( ( pixel & 0xFF ) >= 0xE0 && ( ( pixel >> 8 ) & 0xFF ) >= 0xE0 && ( ( pixel >> 16 ) & 0xFF ) >= 0xE0 )
                    {
                        return true;
                    }
                }
            }
            return false;
        }

        struct Rgb
        {
            int r;
            int g;
            int b;
        };

        static Rgb pixelOf( XImage * _shot, int _x, int _y )
        {
            const unsigned long pixel = XGetPixel( _shot, _x, _y );
            return Rgb{ int( ( pixel >> 16 ) & 0xFF ), int( ( pixel >> 8 ) & 0xFF ), int( pixel & 0xFF ) };
        }

        // The frame's gold, the floor's grey stone and the dark blue backdrop.
        static bool isGold( const Rgb & _c )
        {
            return _c.r > 150 && _c.g > 90 && _c.b < 90 && _c.r > _c.b + 100;
        }

        static bool isStone( const Rgb & _c )
        {
            return _c.r > 90 && _c.g > 90 && _c.b > 110 && _c.b - _c.r < 40;
        }

        static bool isBackdrop( const Rgb & _c )
        {
            return _c.r < 80 && _c.b > _c.r;
        }

        // Whether the window comes to show what the test says within 10 s.
        bool comesToShow( Display * _display, Window _window, const std::function<bool( XImage * )> & _test )
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 10 );
            do
            {
                XImage * shot = XGetImage( _display, _window, 0, 0, 640, 480, AllPlanes, ZPixmap );
                if( shot != nullptr )
                {
                    const bool shown = _test( shot );
                    XDestroyImage( shot );
                    if( shown )
                    {
                        return true;
                    }
                }
                std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
            } while( std::chrono::steady_clock::now() < deadline );
            return false;
        }

        // Whether the row of text at the top comes to show glyphs, or none,
        // within 10 s.
        bool rowComesToShow( Display * _display, Window _window, int _top, bool _glyphs )
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 10 );
            do
            {
                XImage * shot = XGetImage( _display, _window, 0, 0, 640, 480, AllPlanes, ZPixmap );
                if( shot != nullptr )
                {
                    const bool glyphs = anyWhite( shot, s_textLeft, s_textRight, _top, _top + s_lineHeight );
                    XDestroyImage( shot );
                    if( glyphs == _glyphs )
                    {
                        return true;
                    }
                }
                std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
            } while( std::chrono::steady_clock::now() < deadline );
            return false;
        }

        // The game's window once its menu is shown, with the pointer in its
        // corner and the focus on it; 0 (and the failure) when it does not
        // come.
        Window openMenu( Display * _display, ProgramRun & _run )
        {
            const Window window = waitForGameWindow( _display, _run );
            EXPECT_NE( 0ul, window ) << s_read( errors );
            if( window == 0 || logShows( _run, "Tovik sample: in the menu\n" ) == false )
            {
                ADD_FAILURE() << "no menu\n" << s_read( folder + "/Tovik.log" );
                return 0;
            }
            pointAt( _display, window, 10, 10 );
            XSetInputFocus( _display, window, RevertToParent, CurrentTime );
            return window;
        }

        // A copy of the window's square of that half size around the point.
        static std::vector<unsigned long> square( Display * _display, Window _window, int _x, int _y, int _half )
        {
            std::vector<unsigned long> pixels;
            XImage * shot = XGetImage( _display, _window, _x - _half, _y - _half, 2 * _half, 2 * _half, AllPlanes, ZPixmap );
            if( shot == nullptr )
            {
                return pixels;
            }
            for( int y = 0; y != 2 * _half; ++y )
            {
                for( int x = 0; x != 2 * _half; ++x )
                {
                    pixels.push_back( XGetPixel( shot, x, y ) & 0xFFFFFF );
                }
            }
            XDestroyImage( shot );
            return pixels;
        }

        // Whether some pixel of the two differs by more than a little in a channel.
        static bool differ( const std::vector<unsigned long> & _a, const std::vector<unsigned long> & _b )
        {
            if( _a.size() != _b.size() || _a.empty() == true )
            {
                return false;
            }
            for( size_t i = 0; i != _a.size(); ++i )
            {
                for( int shift : { 0, 8, 16 } )
                {
                    const long a = long( ( _a[i] >> shift ) & 0xFF );
                    const long b = long( ( _b[i] >> shift ) & 0xFF );
                    if( a - b > 40 || b - a > 40 )
                    {
                        return true;
                    }
                }
            }
            return false;
        }

        // Whether the window's square comes to differ from the one given
        // within 5 s.
        bool squareComesToDiffer( Display * _display, Window _window, int _x, int _y, int _half, const std::vector<unsigned long> & _from )
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 5 );
            do
            {
                if( differ( square( _display, _window, _x, _y, _half ), _from ) == true )
                {
                    return true;
                }
                std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
            } while( std::chrono::steady_clock::now() < deadline );
            return false;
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
            const Window window = openMenu( display, run );
            ASSERT_NE( 0ul, window );

            // Over the Play button, whose hot spot the cursor enters; a click
            // there changes the scene.
            pointAt( display, window, s_playX, s_playY );
            EXPECT_TRUE( logShows( run, "Tovik sample: the cursor is over Play\n" ) );
            click( display );
            EXPECT_TRUE( logShows( run, "Tovik sample: playing\n" ) );
            // The button's click sounds and ends.
            EXPECT_TRUE( logShows( run, "Tovik sample: the click has played\n" ) );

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
            // The last click ends too (one pressed while the one before
            // still sounds goes on with it); the music has come up meanwhile.
            EXPECT_TRUE( logShows( run, "Tovik sample: the click has played\n", 2 ) ) << s_read( folder + "/Tovik.log" );
            EXPECT_TRUE( logShows( run, "Tovik sample: the music has faded in after " ) );

            // Alt+Enter: full screen, which the account keeps.
            XSetInputFocus( display, window, RevertToParent, CurrentTime );
            const KeyCode alt = XKeysymToKeycode( display, XK_Alt_L );
            key( display, alt, true );
            press( display, XK_Return );
            key( display, alt, false );
            EXPECT_TRUE( logShows( run, "Tovik sample: FullScreen is 1\n" ) ) << s_read( folder + "/Tovik.log" );

            ASSERT_TRUE( s_closeAndEnd( display, window, run ) );
        }

        // What the scripts saw, in order: the account made at this first
        // start, the music, the scene changes, the hot spots' events.
        const std::string first = s_read( folder + "/Tovik.log" );
        std::string missing;
        EXPECT_TRUE( inOrder( first, {
            "Tovik sample: made the account Player\n", "Tovik sample: visit 1 of Player\n",
            "Tovik sample: music SampleMusic of 2 tracks\n", "set current scene \"Menu\"\n", "Tovik sample: in the menu\n",
            "Tovik sample: the cursor is over Play\n", "Tovik sample: clicked Play\n",
            "set current scene \"Play\"\n", "Tovik sample: playing\n", "Tovik sample: the cursor left Play\n",
            "Tovik sample: the cursor is over Back\n", "Tovik sample: clicked Back\n",
            "set current scene \"Menu\"\n", "Tovik sample: in the menu\n",
            "Tovik sample: clicked Play\n", "Tovik sample: playing\n",
            "Tovik sample: Escape pressed\n", "set current scene \"Menu\"\n", "Tovik sample: in the menu\n" }, missing ) )
            << "missing: " << missing << "\n" << first;
        EXPECT_EQ( std::string::npos, first.find( "Traceback" ) ) << first;
        // Normal play warns of nothing.
        EXPECT_EQ( std::string::npos, first.find( "Warning" ) ) << first;
        EXPECT_EQ( std::string::npos, first.find( "does not exist" ) ) << first;

        // The account's files in the user data folder.
        EXPECT_EQ( "[ACCOUNTS]\nAccountName = Player\nDefaultAccountName = Player\n", s_read( userFolder() + "/Accounts.ini" ) );
        EXPECT_EQ( "[SETTINGS]\nFullScreen\t= 1\nVisits\t= 1\n", s_read( userFolder() + "/Player/settings.ini" ) );

        // The next start reads the account back, and opens in full screen.
        {
            ProgramRun run( folder, { "-verbose", "-console" }, errors );
            ASSERT_TRUE( whileWindowOpen( run, [&]() {
                EXPECT_TRUE( logShows( run, "Tovik sample: in the menu\n" ) );
                Display * display = openDisplay();
                ASSERT_NE( nullptr, display );
                XWindowAttributes attributes{};
                XGetWindowAttributes( display, findWindow( display ), &attributes );
                EXPECT_EQ( 1024, attributes.width );
                EXPECT_EQ( 768, attributes.height );
                XCloseDisplay( display );
            } ) ) << s_read( errors );
            ASSERT_TRUE( run.wait( 20 ) );
            EXPECT_TRUE( run.exitedWithZero() );
        }
        const std::string second = s_read( folder + "/Tovik.log" );
        EXPECT_TRUE( inOrder( second, { "Tovik sample: FullScreen is 1\n", "Tovik sample: Visits is 1\n", "Tovik sample: hello at ",
                                        "Tovik sample: visit 2 of Player\n", "Tovik sample: in the menu\n" }, missing ) )
            << "missing: " << missing << "\n" << second;
        EXPECT_EQ( std::string::npos, second.find( "made the account" ) ) << second;
        EXPECT_EQ( "[SETTINGS]\nFullScreen\t= 1\nVisits\t= 2\n", s_read( userFolder() + "/Player/settings.ini" ) );
    }

    TEST_F( SampleGame, TheMenuShowsTheTitleAndTheWrappedParagraphOfTheTextPack )
    {
        ProgramRun run( folder, { "-verbose", "-console" }, errors );
        Display * display = openDisplay();
        ASSERT_NE( nullptr, display );
        const Window window = waitForGameWindow( display, run );
        ASSERT_NE( 0ul, window ) << s_read( errors );
        // The cursor follows the pointer: it stays clear of the words.
        pointAt( display, window, 630, 470 );
        XSetInputFocus( display, window, RevertToParent, CurrentTime );

        // What the menu's script read back from its fields: the pack's texts,
        // the paragraph wrapped into five lines.
        ASSERT_TRUE( logShows( run, "Tovik sample: in the menu\n" ) ) << s_read( folder + "/Tovik.log" );
        EXPECT_TRUE( logShows( run, "Tovik sample: the title is Tovik, the paragraph 5 lines\n" ) ) << s_read( folder + "/Tovik.log" );

        // The frame shows them: glyphs in the title's rows and in each of
        // the paragraph's lines, none in the row of lines after them, and
        // none right of the paragraph's width. The first frames of the menu
        // may still be on their way.
        std::string bands;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 10 );
        do
        {
            XImage * shot = XGetImage( display, window, 0, 0, 640, 480, AllPlanes, ZPixmap );
            ASSERT_NE( nullptr, shot );
            bands = anyWhite( shot, s_textLeft, s_textRight, s_titleTop, s_titleTop + 2 * s_lineHeight ) ? "T" : "-";
            for( int line = 0; line != 6; ++line )
            {
                const int top = s_paragraphTop + line * s_lineHeight;
                bands += anyWhite( shot, s_textLeft, s_textRight, top, top + s_lineHeight ) ? "P" : "-";
            }
            bands += anyWhite( shot, s_textRight, 640, s_titleTop, s_paragraphTop + 6 * s_lineHeight ) ? "R" : "-";
            XDestroyImage( shot );
            if( bands == "TPPPPP--" )
            {
                break;
            }
            std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
        } while( std::chrono::steady_clock::now() < deadline && run.ended() == false );
        EXPECT_EQ( bands, "TPPPPP--" );

        // The script fitted the window frame round the paragraph's five
        // lines: its gold pieces left of and above the text, its translucent
        // background under it.
        EXPECT_TRUE( logShows( run, "Tovik sample: the paragraph's frame is " ) );
        EXPECT_TRUE( comesToShow( display, window, [&]( XImage * _shot ) {
            return isGold( pixelOf( _shot, s_frameLeft + 3, s_paragraphTop + 2 * s_lineHeight ) )
                && isGold( pixelOf( _shot, s_textLeft + 100, s_frameTop + 3 ) )
                && isGold( pixelOf( _shot, s_frameLeft + 2, s_frameTop + 2 ) )
                && isGold( pixelOf( _shot, s_textLeft + 100, s_paragraphTop + 5 * s_lineHeight + 8 ) )
                && isGold( pixelOf( _shot, s_frameLeft - 3, s_paragraphTop + 2 * s_lineHeight ) ) == false
                && isGold( pixelOf( _shot, s_textRight - 320, s_frameTop - 3 ) ) == false;
        } ) );

        ASSERT_TRUE( s_closeAndEnd( display, window, run ) );

        // No word was missing from the pack or the font.
        const std::string log = s_read( folder + "/Tovik.log" );
        EXPECT_EQ( std::string::npos, log.find( "TextManager" ) ) << log;
        EXPECT_EQ( std::string::npos, log.find( "TextField" ) ) << log;
        EXPECT_EQ( std::string::npos, log.find( "Traceback" ) ) << log;
    }

    TEST_F( SampleGame, CollectsTypedTextUntilEnterAndArrowKeysPushTheBallWhileHeld )
    {
        // A key types an e with an acute accent on its shifted level; the map
        // is changed before the program reads it.
        Display * display = openDisplay();
        ASSERT_NE( nullptr, display );
        shiftedTo( display, XK_e, XK_eacute );

        ProgramRun run( folder, { "-verbose", "-console" }, errors );
        const Window window = waitForGameWindow( display, run );
        ASSERT_NE( 0ul, window ) << s_read( errors );
        ASSERT_TRUE( logShows( run, "Tovik sample: in the menu\n" ) ) << s_read( folder + "/Tovik.log" );
        pointAt( display, window, 10, 10 );
        XSetInputFocus( display, window, RevertToParent, CurrentTime );

        // "Cafx", Backspace, shift and the accented key: the menu shows the
        // text under its hint; Enter writes it to the log and clears it.
        EXPECT_TRUE( rowComesToShow( display, window, s_typedTop, false ) );
        const KeyCode shift = XKeysymToKeycode( display, XK_Shift_L );
        for( KeySym letter : { XK_C, XK_a, XK_f, XK_x, XK_BackSpace } )
        {
            if( letter == XK_C )
            {
                key( display, shift, true );
            }
            press( display, letter );
            key( display, shift, false );
        }
        key( display, shift, true );
        press( display, XK_e );
        key( display, shift, false );
        EXPECT_TRUE( rowComesToShow( display, window, s_typedTop, true ) );
        press( display, XK_Return );
        EXPECT_TRUE( logShows( run, "Tovik sample: typed 'Caf\xC3\xA9'\n" ) ) << s_read( folder + "/Tovik.log" );
        EXPECT_TRUE( rowComesToShow( display, window, s_typedTop, false ) );

        // In the play field, a held arrow key pushes the ball.
        pointAt( display, window, s_playX, s_playY );
        EXPECT_TRUE( logShows( run, "Tovik sample: the cursor is over Play\n" ) );
        click( display );
        EXPECT_TRUE( logShows( run, "Tovik sample: playing\n" ) );
        const KeyCode right = XKeysymToKeycode( display, XK_Right );
        key( display, right, true );
        EXPECT_TRUE( logShows( run, "Tovik sample: pushing the ball right\n" ) ) << s_read( folder + "/Tovik.log" );
        key( display, right, false );

        ASSERT_TRUE( s_closeAndEnd( display, window, run ) );
        const std::string log = s_read( folder + "/Tovik.log" );
        EXPECT_EQ( std::string::npos, log.find( "Traceback" ) ) << log;
        EXPECT_EQ( std::string::npos, log.find( "typed 'Cafx" ) ) << log;
        EXPECT_EQ( std::string::npos, log.find( "TextField" ) ) << log;
    }

    TEST_F( SampleGame, InTheYardCratesFallOntoTheFloorAndTheMouseDragsThem )
    {
        ProgramRun run( folder, { "-verbose", "-console" }, errors );
        Display * display = openDisplay();
        ASSERT_NE( nullptr, display );
        const Window window = openMenu( display, run );
        ASSERT_NE( 0ul, window );

        pointAt( display, window, s_yardX, s_yardY );
        EXPECT_TRUE( logShows( run, "Tovik sample: the cursor is over Yard\n" ) );
        click( display );
        EXPECT_TRUE( logShows( run, "Tovik sample: in the yard\n" ) );

        // The floor is a tile map: its tiles drawn, and the crate of the
        // scene's description falls onto its collision child.
        EXPECT_TRUE( comesToShow( display, window, []( XImage * _shot ) {
            return isStone( pixelOf( _shot, s_floorX, s_floorY ) ) && isStone( pixelOf( _shot, s_lipX, s_lipY ) )
                && isBackdrop( pixelOf( _shot, s_floorX, s_aboveFloorY ) ) && isBackdrop( pixelOf( _shot, s_floorX, s_floorY + 25 ) );
        } ) );
        EXPECT_TRUE( logShows( run, "Tovik sample: Crate1 landed on WorldPhysObject\n" ) ) << s_read( folder + "/Tovik.log" );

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

        ASSERT_TRUE( s_closeAndEnd( display, window, run ) );

        const std::string log = s_read( folder + "/Tovik.log" );
        std::string missing;
        EXPECT_TRUE( inOrder( log, {
            "register entity type \"Crate\"\n", "successful\n", "set current scene \"Yard\"\n", "Tovik sample: in the yard\n",
            "Tovik sample: Crate1 landed on WorldPhysObject\n", "Tovik sample: holding Crate1\n", "Tovik sample: let go of Crate1\n",
            "Tovik sample: dropped Crate2\n", "Tovik sample: Crate2 landed on ", "Tovik sample: in the menu\n" }, missing ) )
            << "missing: " << missing << "\n" << log;
        EXPECT_EQ( std::string::npos, log.find( "Traceback" ) ) << log;
        EXPECT_EQ( std::string::npos, log.find( "Warning: destroyJoint" ) ) << log;
    }

    TEST_F( SampleGame, InTheYardACrateComesToRestOnTheHill )
    {
        ProgramRun run( folder, { "-verbose", "-console" }, errors );
        Display * display = openDisplay();
        ASSERT_NE( nullptr, display );
        const Window window = openMenu( display, run );
        ASSERT_NE( 0ul, window );

        pointAt( display, window, s_yardX, s_yardY );
        EXPECT_TRUE( logShows( run, "Tovik sample: the cursor is over Yard\n" ) );
        click( display );
        EXPECT_TRUE( logShows( run, "Tovik sample: in the yard\n" ) );

        // The crate above the hill lands on it and stays on its flat top.
        EXPECT_TRUE( logShows( run, "Tovik sample: HillCrate landed on Hill\n" ) ) << s_read( folder + "/Tovik.log" );
        EXPECT_TRUE( logShows( run, "Tovik sample: HillCrate rests on Hill\n" ) ) << s_read( folder + "/Tovik.log" );

        // The hill shows its earth inside and its turf along the top.
        EXPECT_TRUE( waitForPixel( display, window, s_hillX, s_hillEarthY, []( unsigned long _pixel ) {
            const unsigned long r = ( _pixel >> 16 ) & 0xFF, g = ( _pixel >> 8 ) & 0xFF, b = _pixel & 0xFF;
            return r > g && g > b && r > 0x60;
        } ) );
        EXPECT_TRUE( waitForPixel( display, window, s_hillX, s_hillTurfY, []( unsigned long _pixel ) {
            const unsigned long r = ( _pixel >> 16 ) & 0xFF, g = ( _pixel >> 8 ) & 0xFF, b = _pixel & 0xFF;
            return g > r && g > b && g > 0x60;
        } ) );

        press( display, XK_Escape );
        EXPECT_TRUE( logShows( run, "Tovik sample: in the menu\n", 2 ) );
        ASSERT_TRUE( s_closeAndEnd( display, window, run ) );

        const std::string log = s_read( folder + "/Tovik.log" );
        EXPECT_EQ( std::string::npos, log.find( "Traceback" ) ) << log;
        EXPECT_EQ( std::string::npos, log.find( "TilePolygon compile error" ) ) << log;
        EXPECT_EQ( std::string::npos, log.find( "can't triangulate polygon" ) ) << log;
    }

    TEST_F( SampleGame, AClickInTheMenuSendsSparksFlyingThatBurnOutAndSmokeRisesInTheYard )
    {
        ProgramRun run( folder, { "-verbose", "-console" }, errors );
        Display * display = openDisplay();
        ASSERT_NE( nullptr, display );
        const Window window = openMenu( display, run );
        ASSERT_NE( 0ul, window );

        // The frame around the spot once the cursor stands on it; the
        // cursor lies right of and below the pointer, the square left of
        // and above it.
        pointAt( display, window, s_clearX, s_clearY );
        std::this_thread::sleep_for( std::chrono::milliseconds( 300 ) );
        const int half = 16;
        const std::vector<unsigned long> before = square( display, window, s_clearX - half, s_clearY - half, half );
        ASSERT_FALSE( before.empty() );

        click( display );
        EXPECT_TRUE( squareComesToDiffer( display, window, s_clearX - half, s_clearY - half, half, before ) );
        EXPECT_TRUE( logShows( run, "Tovik sample: sparks at 560, 200\n" ) ) << s_read( folder + "/Tovik.log" );
        // The one-shot effect ends by itself, and the frame is as before.
        EXPECT_TRUE( logShows( run, "Tovik sample: the sparks have burnt out\n" ) ) << s_read( folder + "/Tovik.log" );
        std::this_thread::sleep_for( std::chrono::milliseconds( 200 ) );
        EXPECT_FALSE( differ( square( display, window, s_clearX - half, s_clearY - half, half ), before ) );

        // In the yard the smoke rises and moves on.
        pointAt( display, window, s_yardX, s_yardY );
        EXPECT_TRUE( logShows( run, "Tovik sample: the cursor is over Yard\n" ) );
        click( display );
        EXPECT_TRUE( logShows( run, "Tovik sample: in the yard\n" ) );
        pointAt( display, window, 10, 10 );
        std::this_thread::sleep_for( std::chrono::milliseconds( 300 ) );
        EXPECT_TRUE( squareComesToDiffer( display, window, s_smokeX, s_smokeY, half, square( display, window, s_smokeX, s_smokeY, half ) ) );

        ASSERT_TRUE( s_closeAndEnd( display, window, run ) );
        const std::string log = s_read( folder + "/Tovik.log" );
        EXPECT_EQ( std::string::npos, log.find( "Traceback" ) ) << log;
        EXPECT_EQ( std::string::npos, log.find( "Emitter can't" ) ) << log;
        EXPECT_EQ( std::string::npos, log.find( "Image can't" ) ) << log;
    }
}
