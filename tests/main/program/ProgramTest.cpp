// The program's start-up, shut-down and single-instance lock, its game file
// and personality module, in copies of the sample game folder.

#include "tests/main/program/ProgramFixture.h"

#include "platform/win32/NamedMutex.h"

#include <memory>

using namespace TovikTest;

namespace
{
    const std::vector<std::string> s_startUpLines = {
        "LogSystem initialized successfully\n",
        "Verbose logging mode enabled\n",
        "Date: ",
        "OS: Linux ",
        "Memory: ",
        "SVN Revision: 1983\n",
        "Initializing Ostrel...\n",
        "Inititalizing File System...\n",
        "Starting log to Tovik.log\n",
        "Initializing Input System...\n",
        "Initializing Particle System...\n",
        "Inititalizing Physics2D System...\n",
        "Initializing Render System...\n",
        "Initializing Sound System...\n",
        "Creating Object Factory...\n",
        "Creating Resource Factory...\n",
        "Initializing Xml Engine...\n",
        "Initializing Script Engine...\n",
        "Inititalizing Codecs...\n",
        "Create game file \"Game.ini\"\n",
        "Enumarating monitors...\n",
        "Creating Render Window...\n",
    };

    // Start-up ends at the render window while no game gives it a size (or
    // no render system exists): one of the two render boxes, then exit 0.
    bool s_endedAtTheRenderWindow( const std::string & _text )
    {
        return _text.find( "Crititcal Error: Failed to initialize Render System" ) != std::string::npos ||
               _text.find( "Critical Error: Failed to create render window" ) != std::string::npos;
    }
}

TEST_F( Program, StartsInOrderRunsAndShutsDownOnClose )
{
    // An old log is emptied, not appended to.
    { std::ofstream( folder + "/Tovik.log" ) << "old run\n"; }

    ProgramRun run( folder, { "-verbose", "-console" }, errors );

    Display * display = XOpenDisplay( server.displayName().c_str() );
    ASSERT_NE( nullptr, display );
    // The window may go while it is being looked at.
    XSetErrorHandler( []( Display *, XErrorEvent * ) { return 0; } );

    // Either the window comes up, or start-up ends by itself (the render
    // system is missing), which the exit status reports.
    const Window window = waitForGameWindow( display, run );

    if( window != 0 && s_read( errors ).find( "Initializing Game data...\n" ) != std::string::npos )
    {
        // Frames run: the sample game draws its menu over the black.
        XWindowAttributes attributes;
        ASSERT_TRUE( XGetWindowAttributes( display, window, &attributes ) );
        EXPECT_GT( attributes.width, 0 );
        EXPECT_GT( attributes.height, 0 );
        EXPECT_TRUE( waitForPixel( display, window, 100, 150, []( unsigned long _pixel ) { return _pixel != 0; } ) );

        // The user closes the window.
        s_closeWindow( display, window );
    }
    XCloseDisplay( display );

    ASSERT_TRUE( run.wait( 20 ) );
    EXPECT_EQ( window != 0, run.exitedWithZero() );

    const std::string text = s_read( errors );
    std::string missing;
    EXPECT_TRUE( inOrder( text, s_startUpLines, missing ) ) << "missing: " << missing << "\n" << text;

    const std::string log = s_read( folder + "/Tovik.log" );
    EXPECT_EQ( 0u, log.find( "Starting log to Tovik.log\n" ) ) << log;
    EXPECT_EQ( std::string::npos, log.find( "old run" ) );
    // The lines before the log file opened reach only the console.
    EXPECT_EQ( std::string::npos, log.find( "Initializing Ostrel..." ) );

    if( window == 0 )
    {
        EXPECT_TRUE( s_endedAtTheRenderWindow( text ) ) << text;
    }
}

TEST_F( Program, ASecondCopyOfTheSameGameIsRefused )
{
    ProgramRun first( folder, { "-verbose", "-console" }, errors );

    // While the first copy runs the second is refused; when the first has
    // already ended at the render window, the test holds the game's lock.
    std::unique_ptr<win32::NamedMutex> lock;
    // The lock is taken before the game data are read.
    waitForLine( first, errors, "Initializing Game data...\n" );
    if( first.ended() )
    {
        ASSERT_TRUE( s_endedAtTheRenderWindow( s_read( errors ) ) );
        // Without a game the title is empty.
        lock.reset( new win32::NamedMutex( "TovikMutex_" ) );
        ASSERT_TRUE( lock->isHeld() );
    }

    const std::string secondErrors = folder + "/second.txt";
    ProgramRun second( folder, { "-console" }, secondErrors );
    ASSERT_TRUE( second.wait( 20 ) );
    EXPECT_TRUE( second.exitedWithFailure() );

    const std::string text = s_read( secondErrors );
    const size_t at = text.find( "Another instance of " );
    ASSERT_NE( std::string::npos, at ) << text;
    EXPECT_NE( std::string::npos, text.find( " is already running", at ) ) << text;
}

TEST_F( Program, MissingOrMalformedApplicationFileEndsWithABox )
{
    const struct { const char * name; const char * content; } cases[] = {
        { "missing", nullptr },
        { "malformed", "<Application><BaseDir Value=\".\"" },
    };
    for( const auto & c : cases )
    {
        SCOPED_TRACE( c.name );
        std::remove( ( folder + "/application.xml" ).c_str() );
        if( c.content != nullptr )
        {
            std::ofstream( folder + "/application.xml" ) << c.content;
        }

        ProgramRun run( folder, { "-console" }, errors );
        ASSERT_TRUE( run.wait( 20 ) );
        EXPECT_TRUE( run.exitedWithFailure() );

        const std::string text = s_read( errors );
        EXPECT_NE( std::string::npos, text.find( "parse application xml failed \"application.xml\"\n" ) ) << text;
        EXPECT_NE( std::string::npos, text.find( "Critical Error: Application files missing or corrupt" ) ) << text;
        EXPECT_EQ( std::string::npos, text.find( "Creating Render Window" ) ) << text;
    }
}

TEST_F( Program, TheSampleGameOpensItsWindowRunsFramesAndEndsOnClose )
{
    ProgramRun run( folder, { "-verbose", "-console" }, errors );

    Display * display = XOpenDisplay( server.displayName().c_str() );
    ASSERT_NE( nullptr, display );
    XSetErrorHandler( []( Display *, XErrorEvent * ) { return 0; } );

    const Window window = waitForGameWindow( display, run );
    ASSERT_NE( 0ul, window ) << s_read( errors );
    ASSERT_FALSE( run.ended() ) << s_read( errors );

    // The game file's size, and its title as the text pack gives it.
    XWindowAttributes attributes;
    ASSERT_TRUE( XGetWindowAttributes( display, window, &attributes ) );
    EXPECT_EQ( 640, attributes.width );
    EXPECT_EQ( 480, attributes.height );
    char * name = nullptr;
    ASSERT_TRUE( XFetchName( display, window, &name ) );
    EXPECT_EQ( title, name );
    XFree( name );

    // Frames keep running and draw the menu's backdrop: white paint of our
    // own (which makes no expose event) is drawn over.
    GC gc = XCreateGC( display, window, 0, nullptr );
    XSetForeground( display, gc, WhitePixel( display, DefaultScreen( display ) ) );
    XFillRectangle( display, window, gc, 0, 0, 640, 480 );
    XFreeGC( display, gc );
    XSync( display, False );
    for( const auto & point : { std::make_pair( 5, 5 ), std::make_pair( 100, 150 ) } )
    {
        EXPECT_TRUE( waitForPixel( display, window, point.first, point.second,
                                   []( unsigned long _pixel ) { return _pixel != 0 && _pixel != 0xFFFFFF; } ) );
    }
    EXPECT_FALSE( run.ended() );

    ASSERT_TRUE( s_closeAndEnd( display, window, run ) );

    // The game was read and its personality module greets and runs; it
    // says goodbye after the console has gone, into the log file.
    const std::string text = s_read( errors );
    std::string missing;
    EXPECT_TRUE( inOrder( text, { "Create game file \"Game.ini\"", "import module \"Personality\"",
                                  "Creating Render Window...", "Initializing Game data...",
                                  "Tovik sample: hello at " }, missing ) )
        << "missing: " << missing << "\n" << text;
    EXPECT_EQ( std::string::npos, text.find( "Invalid game file" ) );
    const std::string log = s_read( folder + "/Tovik.log" );
    EXPECT_TRUE( inOrder( log, { "Tovik sample: hello at ", "Tovik sample: made the account Player\n",
                                 "Tovik sample: visit 1 of Player\n", "Tovik sample: music SampleMusic of 2 tracks\n",
                                 "Tovik sample: in the menu\n",
                                 "Tovik sample: goodbye after " }, missing ) )
        << "missing: " << missing << "\n" << log;
    EXPECT_EQ( std::string::npos, log.find( "Traceback" ) ) << log;
    // Its resource list, text pack and pack were read.
    EXPECT_EQ( std::string::npos, text.find( "Invalid resource file" ) ) << text;
    EXPECT_EQ( std::string::npos, text.find( "Problems parsing" ) ) << text;
    EXPECT_EQ( std::string::npos, text.find( "TextManager" ) ) << text;
}

TEST_F( Program, AMissingGameFileIsReportedAndStartUpGoesOn )
{
    ASSERT_EQ( 0, std::remove( ( folder + "/Game.ini" ).c_str() ) );

    ProgramRun run( folder, { "-verbose", "-console" }, errors );
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 20 );
    while( s_read( errors ).find( "Enumarating monitors..." ) == std::string::npos
        && run.ended() == false && std::chrono::steady_clock::now() < deadline )
    {
        std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
    }

    const std::string text = s_read( errors );
    std::string missing;
    EXPECT_TRUE( inOrder( text, { "Invalid game file \"Game.ini\"", "Application files missing or corrupt",
                                  "Enumarating monitors..." }, missing ) )
        << "missing: " << missing << "\n" << text;
}

TEST_F( Program, AltEnterFromTheKeyboardSwitchesToFullScreenAndBack )
{
    // A title of its own, so no other run holds this game's lock.
    const std::string title = "TovikAltEnter" + std::to_string( getpid() );
    std::string game = s_read( folder + "/Game.ini" );
    const size_t at = game.find( "Title=TovikSample" );
    ASSERT_NE( std::string::npos, at );
    game.replace( at, std::string( "Title=TovikSample" ).size(), "Title=" + title );
    { std::ofstream( folder + "/Game.ini" ) << game; }

    ProgramRun run( folder, { "-verbose", "-console" }, errors );

    Display * display = openDisplay();
    ASSERT_NE( nullptr, display );

    const Window window = waitForGameWindow( display, run );
    ASSERT_NE( 0ul, window ) << s_read( errors );
    XSetInputFocus( display, window, RevertToParent, CurrentTime );

    const KeyCode alt = XKeysymToKeycode( display, XK_Alt_L );
    const KeyCode enter = XKeysymToKeycode( display, XK_Return );
    auto altEnter = [&]() {
        XTestFakeKeyEvent( display, alt, True, CurrentTime );
        XTestFakeKeyEvent( display, enter, True, CurrentTime );
        XTestFakeKeyEvent( display, enter, False, CurrentTime );
        XTestFakeKeyEvent( display, alt, False, CurrentTime );
        XSync( display, False );
    };
    auto waitForWidth = [&]( int _width ) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 10 );
        XWindowAttributes attributes{};
        while( std::chrono::steady_clock::now() < deadline && run.ended() == false )
        {
            XGetWindowAttributes( display, window, &attributes );
            if( attributes.width == _width )
            {
                return true;
            }
            std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
        }
        return false;
    };
    // Whether the input system holds the pointer: then no other client can
    // grab it.
    auto pointerHeld = [&]() {
        const int result = XGrabPointer( display, DefaultRootWindow( display ), False, ButtonPressMask, GrabModeAsync,
                                         GrabModeAsync, 0, 0, CurrentTime );
        XUngrabPointer( display, CurrentTime );
        XSync( display, False );
        return result == AlreadyGrabbed;
    };
    auto waitForPointerHeld = [&]( bool _held ) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 10 );
        while( std::chrono::steady_clock::now() < deadline && run.ended() == false )
        {
            if( pointerHeld() == _held )
            {
                return true;
            }
            std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
        }
        return false;
    };

    // The key goes through the input system to the shell: full screen, with
    // the mouse bound to the input system.
    EXPECT_FALSE( pointerHeld() );
    altEnter();
    EXPECT_TRUE( waitForWidth( 1024 ) ) << s_read( errors );
    EXPECT_TRUE( waitForPointerHeld( true ) );

    // And back into the window, where the window has the mouse again.
    altEnter();
    EXPECT_TRUE( waitForWidth( 640 ) ) << s_read( errors );
    EXPECT_TRUE( waitForPointerHeld( false ) );

    ASSERT_TRUE( s_closeAndEnd( display, window, run ) );
    EXPECT_EQ( std::string::npos, s_read( errors ).find( "input system" ) ) << s_read( errors );
}

TEST_F( Program, SoundStartsOnTheNullDriverAndWithoutADeviceTheGameRunsSilent )
{
    struct Case
    {
        const char * driver;
        bool opened;
    };
    const Case cases[] = { { "null", true }, { "tovik-no-such-driver", false } };
    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.driver );
        // A title of its own, so no other run holds the game's lock.
        std::ofstream( folder + "/Game.ini" ) << "[GAME]\nTitle=TovikSoundStart" << getpid() << "\nResourceResolutionWidth=320\n"
                                                 "ResourceResolutionHeight=240\nWidth=320\nHeight=240\nFullscreen=0\n"
                                                 "DefaultArrow=Default\nResourceFile=Resources.xml\n";
        setenv( "ALSOFT_DRIVERS", c.driver, 1 );
        ProgramRun run( folder, { "-verbose", "-console" }, errors );
        setenv( "ALSOFT_DRIVERS", "null", 1 );

        Display * display = XOpenDisplay( server.displayName().c_str() );
        ASSERT_NE( nullptr, display );
        XSetErrorHandler( []( Display *, XErrorEvent * ) { return 0; } );
        const Window window = waitForGameWindow( display, run );
        ASSERT_NE( 0ul, window ) << s_read( errors );
        EXPECT_FALSE( run.ended() );
        ASSERT_TRUE( s_closeAndEnd( display, window, run ) );

        const std::string text = s_read( errors );
        std::string missing;
        const std::vector<std::string> lines = c.opened
            ? std::vector<std::string>{ "Initializing Sound System...\n", "Starting OpenAL Sound System...\n",
                                        "OpenAL driver properties\n", "Version: ", "Creating Object Factory...\n" }
            : std::vector<std::string>{ "Initializing Sound System...\n", "Starting OpenAL Sound System...\n",
                                        "OALSoundSystem: Failed to open default sound device\n", "Creating Object Factory...\n" };
        EXPECT_TRUE( inOrder( text, lines, missing ) ) << "missing: " << missing << "\n" << text;
        EXPECT_EQ( c.opened, text.find( "Failed to open default sound device" ) == std::string::npos ) << text;
    }
}

namespace
{
    // A small game of its own in the test's folder: its title (with this
    // run's process id, since other builds' runs may hold theirs), a resource
    // list that declares the scripts folder and a cursor, and one
    // personality module.
    void s_writePersonalityGame( const std::string & _folder, const std::string & _title, const std::string & _module,
                                 const std::string & _source )
    {
        std::ofstream( _folder + "/Game.ini" )
            << "[GAME]\nTitle=" << _title << getpid() << "\nResourceResolutionWidth=320\nResourceResolutionHeight=240\n"
            << "Width=320\nHeight=240\nBits=32\nFullscreen=0\nPersonalityModule=" << _module << "\n"
            << "InitFunction=onInit\nUpdateFunction=onUpdate\nFinilizeFunction=onFinalize\nResourceFile=Resources.xml\n"
            << "DefaultArrow=Default\n";
        std::ofstream( _folder + "/Resources.xml" ) << "<Resources><Scripts Path=\"Scripts\"/><Arrows Path=\"Arrows\"><Default/></Arrows></Resources>\n";
        std::system( ( "rm -rf '" + _folder + "/Scripts' && mkdir '" + _folder + "/Scripts'" ).c_str() );
        std::ofstream( _folder + "/Scripts/Personality.py" ) << _source;
        // The plain cursor a game must have.
        std::system( ( "rm -rf '" + _folder + "/Arrows' && mkdir -p '" + _folder + "/Arrows/Default'" ).c_str() );
        std::ofstream( _folder + "/Arrows/Default/Arrow.py" ) << "import Tovik\nclass Arrow(Tovik.Arrow):\n    pass\n";
        std::ofstream( _folder + "/Arrows/Default/Arrow.xml" ) << "<Arrow/>\n";
    }

    size_t s_count( const std::string & _text, const std::string & _line )
    {
        size_t count = 0;
        for( size_t at = _text.find( _line ); at != std::string::npos; at = _text.find( _line, at + _line.size() ) )
        {
            ++count;
        }
        return count;
    }

    const char * const s_runningPersonality =
        "frames = 0\n"
        "def onInit():\n"
        "    print('personality init')\n"
        "    return True\n"
        "def onUpdate(timing):\n"
        "    global frames\n"
        "    frames += 1\n"
        "    if frames == 1:\n"
        "        print('first update', timing)\n"
        "    if frames == 3:\n"
        "        1 / 0\n"
        "    if frames == 10:\n"
        "        print('ten frames')\n"
        "def onFinalize():\n"
        "    print('personality finalize', frames >= 10)\n";
}

TEST_F( Program, APersonalityModuleStartsTheGameRunsEveryFrameAndEndsWithIt )
{
    s_writePersonalityGame( folder, "TovikScriptPersonalityRuns", "Personality", s_runningPersonality );

    ProgramRun run( folder, { "-verbose", "-console" }, errors );
    // Frames go on past the error of the third.
    ASSERT_TRUE( whileWindowOpen( run, [&]() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 20 );
        while( s_read( folder + "/Tovik.log" ).find( "ten frames\n" ) == std::string::npos
            && run.ended() == false && std::chrono::steady_clock::now() < deadline )
        {
            std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
        }
        EXPECT_FALSE( run.ended() ) << s_read( errors );
    } ) ) << s_read( errors );
    ASSERT_TRUE( run.wait( 20 ) );
    EXPECT_TRUE( run.exitedWithZero() );

    // The first update is the start-up's own, of no time; print output and
    // the traceback are log lines.
    const std::string log = s_read( folder + "/Tovik.log" );
    std::string missing;
    EXPECT_TRUE( inOrder( log, { "personality init\n", "first update 0.0\n", "Traceback (most recent call last):\n",
                                 "ZeroDivisionError: division by zero\n", "ten frames\n", "personality finalize True\n" }, missing ) )
        << "missing: " << missing << "\n" << log;
    EXPECT_EQ( 1u, s_count( log, "personality init\n" ) ) << log;
    EXPECT_EQ( 1u, s_count( log, "personality finalize" ) ) << log;
    EXPECT_EQ( std::string::npos, log.find( "Exception ignored" ) ) << log;
}

TEST_F( Program, ABadPersonalityIsLoggedAndTheProgramEndsOrGoesOnWithoutIt )
{
    const struct
    {
        const char * name;
        const char * module;
        const char * source;
        // What the log shows, in order.
        std::vector<std::string> lines;
        // Whether the game runs (without a personality) or start-up ends.
        bool runs;
    } cases[] = {
        { "init answers None", "Personality", "def onInit():\n    print('asked')\n",
          { "asked\n", "Error: script value is not a bool value\n" }, false },
        { "init raises", "Personality", "def onInit():\n    raise RuntimeError('no start')\n",
          { "RuntimeError: no start\n", "Error: script value is not a bool value\n" }, false },
        { "syntax error", "Personality", "def onInit(:\n    return True\n", { "SyntaxError" }, true },
        { "missing module", "Missing", "def onInit():\n    return True\n",
          { "ModuleNotFoundError: No module named 'Missing'\n" }, true },
    };
    int index = 0;
    for( const auto & c : cases )
    {
        SCOPED_TRACE( c.name );
        s_writePersonalityGame( folder, "TovikScriptBadPersonality" + std::to_string( index++ ), c.module, c.source );

        // A game that does not start ends by itself, and says so by its
        // exit status.
        ProgramRun run( folder, { "-verbose", "-console" }, errors );
        if( c.runs )
        {
            ASSERT_TRUE( whileWindowOpen( run, [&]() {
                EXPECT_FALSE( run.wait( 2 ) );
            } ) ) << s_read( errors );
        }
        ASSERT_TRUE( run.wait( 20 ) );
        EXPECT_EQ( c.runs, run.exitedWithZero() );
        EXPECT_EQ( !c.runs, run.exitedWithFailure() );

        const std::string log = s_read( folder + "/Tovik.log" );
        std::string missing;
        EXPECT_TRUE( inOrder( log, c.lines, missing ) ) << "missing: " << missing << "\n" << log;
    }
}

namespace
{
    // A game of music and a click: the playlist names a track that is not
    // there, fades in from silence, and every mouse press plays the click;
    // the scripts print what they see of both. The blow callable it leaves
    // set goes with the engine at the end.
    const char * const s_soundPersonality =
        "import Tovik\n"
        "seen = {'faded': False, 'moved': False}\n"
        "class Click(Tovik.SoundEmitter):\n"
        "    def onStopped(self, node):\n"
        "        print('click stopped, playing', self.isPlaying())\n"
        "click = None\n"
        "def onInit():\n"
        "    global click\n"
        "    print('blow', Tovik.setBlow(True))\n"
        "    Tovik.setBlowCallback(lambda strength: print('blown', strength))\n"
        "    Tovik.musicSetVolume(0.0)\n"
        "    Tovik.musicPlayList('CheckMusic')\n"
        "    Tovik.musicVolumeTo(500.0, 1.0)\n"
        "    print('music', Tovik.musicGetPlaying(), Tovik.musicGetNumTracks(), Tovik.musicGetVolume())\n"
        "    click = Click()\n"
        "    click.setListener(click)\n"
        "    click.setSoundResource('CheckClick')\n"
        "    click.activate()\n"
        "    print('click ready', click.isCompile())\n"
        "    return True\n"
        "def onHandleMouseButtonEvent(button, pressed):\n"
        "    if pressed:\n"
        "        click.play()\n"
        "        print('click pressed, playing', click.isPlaying())\n"
        "    return True\n"
        "def onUpdate(timing):\n"
        "    if not seen['faded'] and Tovik.musicGetVolume() >= 1.0:\n"
        "        seen['faded'] = True\n"
        "        print('music faded in')\n"
        "    if not seen['moved'] and Tovik.musicGetPosMs() > 0.0:\n"
        "        seen['moved'] = True\n"
        "        print('music moves')\n"
        "def onFinalize():\n"
        "    click.destroy()\n"
        "    Tovik.musicStop()\n"
        "    print('music stopped', Tovik.musicGetPosMs())\n";
}

TEST_F( Program, MusicFadesInAndAClickSoundsOnTheNullDriverAndSilentlyWithoutADevice )
{
    struct Case
    {
        const char * driver;
        bool device;
    };
    const Case cases[] = { { "null", true }, { "tovik-no-such-driver", false } };
    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.driver );
        s_writePersonalityGame( folder, std::string( "TovikSoundCheck" ) + ( c.device ? "Device" : "NoDevice" ),
                                "Personality", s_soundPersonality );
        std::ofstream( folder + "/Resources.xml" )
            << "<Resources><Scripts Path=\"Scripts\"/><Arrows Path=\"Arrows\"><Default/></Arrows>"
               "<Resource Path=\"Data/Packs\"><SoundCheck/></Resource></Resources>\n";
        std::ofstream( folder + "/Data/Packs/SoundCheck.resource" )
            << "<DataBlock>"
               "<Resource Name=\"CheckMusic\" Type=\"ResourcePlaylist\"><File Path=\"Music/Check.xml\"/></Resource>"
               "<Resource Name=\"CheckClick\" Type=\"ResourceSound\"><File Path=\"Sounds/Click.ogg\"/></Resource>"
               "</DataBlock>\n";
        std::ofstream( folder + "/Data/Music/Check.xml" )
            << "<Playlist><Tracks><Track File=\"Music/Theme1.ogg\"/><Track File=\"Music/Missing.ogg\"/>"
               "<Track File=\"Music/Theme2.ogg\"/></Tracks></Playlist>\n";

        setenv( "ALSOFT_DRIVERS", c.driver, 1 );
        ProgramRun run( folder, { "-verbose", "-console" }, errors );
        setenv( "ALSOFT_DRIVERS", "null", 1 );

        const std::string log = folder + "/Tovik.log";
        ASSERT_TRUE( whileWindowOpen( run, [&]() {
            EXPECT_TRUE( waitForLine( run, log, "music faded in\n" ) ) << s_read( log );
            Display * peer = XOpenDisplay( server.displayName().c_str() );
            ASSERT_NE( nullptr, peer );
            XTestFakeButtonEvent( peer, 1, True, CurrentTime );
            XTestFakeButtonEvent( peer, 1, False, CurrentTime );
            XSync( peer, False );
            XCloseDisplay( peer );
            EXPECT_TRUE( waitForLine( run, log, "click stopped, playing False\n" ) ) << s_read( log );
            if( c.device )
            {
                EXPECT_TRUE( waitForLine( run, log, "music moves\n" ) ) << s_read( log );
            }
        } ) ) << s_read( errors );
        ASSERT_TRUE( run.wait( 20 ) );
        EXPECT_TRUE( run.exitedWithZero() );

        // Without a device the sound system says so once, and the game
        // plays on in silence: the music has no position to move.
        const std::string text = s_read( log );
        std::string missing;
        EXPECT_TRUE( inOrder( text, { "blow False\n", "ResourcePlaylist : \"Music/Missing.ogg\" not exist\n",
                                      "music CheckMusic 2 0.0\n", "click ready True\n", "music faded in\n",
                                      "click pressed, playing True\n", "click stopped, playing False\n",
                                      "music stopped 0.0\n" }, missing ) )
            << "missing: " << missing << "\n" << text;
        EXPECT_EQ( c.device, text.find( "OALSoundSystem: Failed to open default sound device\n" ) == std::string::npos ) << text;
        EXPECT_EQ( c.device, text.find( "music moves\n" ) != std::string::npos ) << text;
        EXPECT_EQ( std::string::npos, text.find( "Traceback" ) ) << text;
    }
}

TEST_F( Program, ScriptsPlayEachOpponentAgainstItselfAndTheirRefusalsAreAnswered )
{
    // The personality plays one whole game a frame and checks each answer
    // by the game's rules; a broken rule leaves a traceback.
    s_writePersonalityGame( folder, "TovikScriptOpponents", "Personality",
                            s_read( TOVIK_MAIN_FIXTURES "/OpponentsPersonality.py" ) );

    ProgramRun run( folder, { "-verbose", "-console" }, errors );
    ASSERT_TRUE( whileWindowOpen( run, [&]() {
        // A guard against a hang only: the sanitizer builds run slowly.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 180 );
        auto going = [&]() {
            const std::string log = s_read( folder + "/Tovik.log" );
            return log.find( "opponents: done\n" ) == std::string::npos && log.find( "Traceback" ) == std::string::npos;
        };
        while( going() && run.ended() == false && std::chrono::steady_clock::now() < deadline )
        {
            std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
        }
        EXPECT_FALSE( run.ended() ) << s_read( errors );
    } ) ) << s_read( errors );
    ASSERT_TRUE( run.wait( 20 ) );
    EXPECT_TRUE( run.exitedWithZero() );

    const std::string refusal = "refused (invalid argument: the script value does not convert to the engine type)";
    const std::string log = s_read( folder + "/Tovik.log" );
    std::string missing;
    EXPECT_TRUE( inOrder( log, {
        "opponents: start\n",
        "opponents: reversi whole game: ok, ",
        "opponents: corners whole game: ok, won by side ",
        "opponents: connect whole game on 7x6: ok, ",
        "opponents: connect whole game on 4x3: ok, ",
        "opponents: c4 without a game: False 0\n",
        "opponents: c4 new game over a game: [True, True, True, True, False]\n",
        "opponents: c4 levels 0 -5 21 1000: [True, True, True, True]\n",
        "opponents: c4 outputs: accepted | " + refusal + " | accepted | " + refusal + " | " + refusal + "\n",
        "opponents: c4 drops after the refusals: 4\n",
        "opponents: c4 dropped during a game\n",
        "opponents: reversi marks off the board: True\n",
        "opponents: reversi depths 0 -3 1000 and end game 1000: [True, True, True, True] True\n",
        "opponents: reversi depth 0 from the start: True\n",
        "opponents: corners depths 0 -4 -2147483648 after moves off the board: [True, True, True]\n",
        "opponents: corners without a move: [0, 0] 0\n",
        "opponents: done\n",
        "opponents: finalize\n" }, missing ) )
        << "missing: " << missing << "\n" << log;
    EXPECT_EQ( std::string::npos, log.find( "Traceback" ) ) << log;
}

TEST_F( Program, F2InTheSampleGameSavesWhatTheWindowShowsAsAPng )
{
    // -dev: the user data folder is the game folder's "User".
    ProgramRun run( folder, { "-verbose", "-console", "-dev" }, errors );

    Display * display = openDisplay();
    ASSERT_NE( nullptr, display );
    const Window window = waitForGameWindow( display, run );
    ASSERT_NE( 0ul, window ) << s_read( errors );
    // The key goes in once the menu shows: the window is then on the screen
    // and can take the pointer and the focus.
    const std::string logFile = folder + "/Tovik.log";
    EXPECT_TRUE( waitForLine( run, logFile, "Tovik sample: in the menu\n" ) ) << s_read( logFile );
    XWarpPointer( display, 0, window, 0, 0, 0, 0, 10, 10 );
    XSetInputFocus( display, window, RevertToParent, CurrentTime );

    const KeyCode f2 = XKeysymToKeycode( display, XK_F2 );
    XTestFakeKeyEvent( display, f2, True, CurrentTime );
    XTestFakeKeyEvent( display, f2, False, CurrentTime );
    XSync( display, False );

    waitForLine( run, logFile, "Tovik sample: screenshot saved\n" );
    ASSERT_TRUE( s_closeAndEnd( display, window, run ) );

    const std::string log = s_read( folder + "/Tovik.log" );
    EXPECT_EQ( 1u, s_count( log, "Tovik sample: screenshot saved\n" ) ) << log;

    // A PNG of the whole content, 640 x 480 (its header's width and height,
    // big-endian after the signature and the chunk's length and type).
    const std::string png = s_read( folder + "/User/screenshot.png" );
    ASSERT_GT( png.size(), 24u ) << log;
    EXPECT_EQ( png.substr( 1, 3 ), "PNG" );
    auto be32 = [&png]( size_t _at ) {
        return ( unsigned( static_cast<unsigned char>( png[_at] ) ) << 24 ) | ( unsigned( static_cast<unsigned char>( png[_at + 1] ) ) << 16 )
            | ( unsigned( static_cast<unsigned char>( png[_at + 2] ) ) << 8 ) | unsigned( static_cast<unsigned char>( png[_at + 3] ) );
    };
    EXPECT_EQ( 640u, be32( 16 ) );
    EXPECT_EQ( 480u, be32( 20 ) );

    // The shot's own cache file went with its resource at shut-down.
    EXPECT_FALSE( std::ifstream( folder + "/User/cache_Screenshot.png" ).good() );
}
