// The sample game as players start it on their own desktops: screens of
// other sizes than the game's, in a window and in full screen, no display at
// all, the end asked by a signal, and a script fault of every frame.

#include "tests/main/program/ProgramFixture.h"

using namespace TovikTest;

namespace
{
    // Replaces the game file's line that starts with _key.
    void s_setGameValue( const std::string & _folder, const std::string & _key, const std::string & _value )
    {
        std::string game = s_read( _folder + "/Game.ini" );
        const size_t at = game.find( "\n" + _key + "=" );
        ASSERT_NE( std::string::npos, at ) << _key;
        const size_t end = game.find( '\n', at + 1 );
        game.replace( at + 1, end - at - 1, _key + "=" + _value );
        std::ofstream( _folder + "/Game.ini" ) << game;
    }

    size_t s_count( const std::string & _text, const std::string & _part )
    {
        size_t count = 0;
        for( size_t at = _text.find( _part ); at != std::string::npos; at = _text.find( _part, at + _part.size() ) )
        {
            ++count;
        }
        return count;
    }
}

TEST_F( Program, TheSampleGameStartsOnDesktopsOfEverySizeInAWindowAndInFullScreen )
{
    struct Case
    {
        int width, height;
        bool fullscreen;
    };
    const Case cases[] = {
        { 1280, 1024, false }, { 1280, 1024, true },
        { 1920, 1080, false }, { 1920, 1080, true },
        { 1366, 768, false }, { 1366, 768, true },
    };
    for( const Case & c : cases )
    {
        SCOPED_TRACE( std::to_string( c.width ) + "x" + std::to_string( c.height ) + ( c.fullscreen ? " full screen" : " window" ) );
        server.stop();
        ASSERT_TRUE( server.start( c.width, c.height ) );
        setenv( "DISPLAY", server.displayName().c_str(), 1 );
        s_setGameValue( folder, "Fullscreen", c.fullscreen ? "1" : "0" );
        // A new player: an account keeps the mode its player chose last.
        std::system( ( "rm -rf '" + userFolder() + "'" ).c_str() );

        ProgramRun run( folder, { "-verbose", "-console" }, errors );
        Display * display = openDisplay();
        ASSERT_NE( nullptr, display );
        const Window window = waitForGameWindow( display, run );
        ASSERT_NE( 0ul, window ) << s_read( errors );
        ASSERT_FALSE( run.ended() ) << s_read( errors );
        // Without a window manager the focus follows the pointer, and the
        // game runs its frames only while it has the focus.
        XWarpPointer( display, 0, window, 0, 0, 0, 0, 10, 10 );
        XSync( display, False );

        XWindowAttributes attributes;
        ASSERT_TRUE( XGetWindowAttributes( display, window, &attributes ) );
        const int width = c.fullscreen ? c.width : 640;
        const int height = c.fullscreen ? c.height : 480;
        EXPECT_EQ( width, attributes.width );
        EXPECT_EQ( height, attributes.height );

        // Frames draw the menu over paint of our own, in the middle of the window.
        GC gc = XCreateGC( display, window, 0, nullptr );
        XSetForeground( display, gc, WhitePixel( display, DefaultScreen( display ) ) );
        XFillRectangle( display, window, gc, 0, 0, unsigned( width ), unsigned( height ) );
        XFreeGC( display, gc );
        XSync( display, False );
        EXPECT_TRUE( waitForPixel( display, window, width / 2, height / 2,
                                   []( unsigned long _pixel ) { return _pixel != 0 && _pixel != 0xFFFFFF; } ) );

        ASSERT_TRUE( s_closeAndEnd( display, window, run ) );

        const std::string text = s_read( errors );
        EXPECT_NE( std::string::npos, text.find( "Mode: " + std::to_string( width ) + " x " + std::to_string( height ) + " x " ) ) << text;
        EXPECT_EQ( std::string::npos, text.find( "Can't find appropriate full screen video mode" ) ) << text;
        EXPECT_EQ( std::string::npos, text.find( "Crititcal Error" ) ) << text;
    }
}

TEST_F( Program, WithoutADisplayTheStartFailsWithALineAndAStatus )
{
    struct Case
    {
        const char * display;    // null: DISPLAY is not set
        const char * line;
    };
    const Case cases[] = {
        { nullptr, "Error: can't open display \"\"\n" },
        { ":4711", "Error: can't open display \":4711\"\n" },
    };
    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.display != nullptr ? c.display : "unset" );
        if( c.display != nullptr )
        {
            setenv( "DISPLAY", c.display, 1 );
        }
        else
        {
            unsetenv( "DISPLAY" );
        }
        ProgramRun run( folder, { "-console" }, errors );
        setenv( "DISPLAY", server.displayName().c_str(), 1 );

        ASSERT_TRUE( run.wait( 20 ) );
        EXPECT_TRUE( run.exitedWithFailure() );
        const std::string log = s_read( folder + "/Tovik.log" );
        EXPECT_EQ( 1u, s_count( log, c.line ) ) << log;
        // Nothing of the game ran past its start, and its end warns of nothing.
        EXPECT_EQ( std::string::npos, log.find( "Tovik sample: in the menu" ) ) << log;
        EXPECT_EQ( std::string::npos, log.find( "Warning" ) ) << log;
    }
}

TEST_F( Program, SigtermAndSigintEndTheGameAsClosingItsWindowDoes )
{
    for( int signal : { SIGTERM, SIGINT } )
    {
        SCOPED_TRACE( signal );
        // The line looked for is this run's, not the last one's.
        std::remove( ( folder + "/Tovik.log" ).c_str() );
        ProgramRun run( folder, { "-console" }, errors );
        ASSERT_TRUE( waitForLine( run, folder + "/Tovik.log", "Tovik sample: in the menu\n" ) ) << s_read( folder + "/Tovik.log" );
        run.signal( signal );
        ASSERT_TRUE( run.wait( 20 ) );
        EXPECT_TRUE( run.exitedWithZero() );

        // The game's finalize function ran and its account was saved.
        const std::string log = s_read( folder + "/Tovik.log" );
        EXPECT_NE( std::string::npos, log.find( "Tovik sample: goodbye after " ) ) << log;
        const std::string settings = s_read( userFolder() + "/Player/settings.ini" );
        EXPECT_NE( std::string::npos, settings.find( "Visits" ) ) << settings;
    }
}

TEST_F( Program, AScriptErrorOfEveryFrameIsLoggedThreeTimesAndCounted )
{
    // The menu's scene raises in every update for two seconds.
    std::ofstream( folder + "/Scripts/Personality.py", std::ios::app )
        << "\n_faulty = 0\n"
           "_onUpdate = onUpdate\n"
           "def onUpdate(timing):\n"
           "    global _faulty\n"
           "    _onUpdate(timing)\n"
           "    _faulty += timing\n"
           "    if _faulty < 2000.0:\n"
           "        undefined_in_every_frame()\n"
           "    elif _faulty < 4000.0:\n"
           "        print('Tovik sample: faults over')\n"
           "        _faulty = 4000.0\n";

    ProgramRun run( folder, { "-verbose", "-console" }, errors );
    ASSERT_TRUE( whileWindowOpen( run, [&]() {
        EXPECT_TRUE( waitForLine( run, folder + "/Tovik.log", "Tovik sample: faults over\n" ) );
    } ) ) << s_read( errors );
    ASSERT_TRUE( run.wait( 20 ) );
    EXPECT_TRUE( run.exitedWithZero() );

    // The first tracebacks whole, then the counts, one about every second.
    const std::string log = s_read( folder + "/Tovik.log" );
    EXPECT_EQ( 3u, s_count( log, "Traceback (most recent call last):\n" ) ) << log;
    EXPECT_EQ( 3u, s_count( log, "\nNameError: name 'undefined_in_every_frame' is not defined\n" ) ) << log;
    const size_t summaries = s_count( log, "more times in " );
    EXPECT_GE( summaries, 1u ) << log;
    EXPECT_LE( summaries, 4u ) << log;
    EXPECT_NE( std::string::npos, log.find( ": NameError: name 'undefined_in_every_frame' is not defined\n" ) ) << log;
}

TEST_F( Program, TheCursorStandsWhereThePointerIsFromTheFirstFrame )
{
    // The pointer rests over where the menu's Play button will be (the
    // 640 x 480 window is centred on the 1024 x 768 screen) and never moves.
    Display * display = openDisplay();
    ASSERT_NE( nullptr, display );
    XWarpPointer( display, 0, DefaultRootWindow( display ), 0, 0, 0, 0, 192 + 320, 144 + 210 );
    XSync( display, False );

    ProgramRun run( folder, { "-verbose", "-console" }, errors );
    EXPECT_TRUE( waitForLine( run, folder + "/Tovik.log", "Tovik sample: the cursor is over Play\n" ) ) << s_read( folder + "/Tovik.log" );
    const Window window = waitForGameWindow( display, run );
    ASSERT_NE( 0ul, window );
    ASSERT_TRUE( s_closeAndEnd( display, window, run ) );
}
