// The program itself, started as the user starts it: in a copy of the sample
// game folder, on a private X server.

#include "tests/platform/win32/display/XvfbServer.h"

#include "platform/win32/NamedMutex.h"

#include <gtest/gtest.h>

// After the test framework: Xlib defines None, Bool and Status as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{
    std::string s_read( const std::string & _path )
    {
        std::ifstream file( _path );
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // What the window manager sends when the user closes the window.
    void s_closeWindow( Display * _display, Window _window )
    {
        XEvent close = {};
        close.xclient.type = ClientMessage;
        close.xclient.window = _window;
        close.xclient.message_type = XInternAtom( _display, "WM_PROTOCOLS", False );
        close.xclient.format = 32;
        close.xclient.data.l[0] = long( XInternAtom( _display, "WM_DELETE_WINDOW", False ) );
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent( _display, _window, False, NoEventMask, &close );
        XFlush( _display );
    }

    // One run of tovik in a folder, its standard error kept in a file.
    class ProgramRun
    {
    public:
        ProgramRun( const std::string & _folder, const std::vector<std::string> & _arguments, const std::string & _errors )
        {
            m_pid = fork();
            if( m_pid == 0 )
            {
                if( chdir( _folder.c_str() ) != 0 )
                {
                    _exit( 126 );
                }
                const int errors = open( _errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644 );
                dup2( errors, STDERR_FILENO );
                const int quiet = open( "/dev/null", O_WRONLY );
                dup2( quiet, STDOUT_FILENO );
                std::vector<char *> argv;
                argv.push_back( const_cast<char *>( "tovik" ) );
                for( const std::string & argument : _arguments )
                {
                    argv.push_back( const_cast<char *>( argument.c_str() ) );
                }
                argv.push_back( nullptr );
                execv( TOVIK_PROGRAM, argv.data() );
                _exit( 127 );
            }
        }

        ~ProgramRun()
        {
            if( m_pid > 0 && m_done == false )
            {
                kill( m_pid, SIGKILL );
                waitpid( m_pid, nullptr, 0 );
            }
        }

        // Whether it ended within the time; its status then.
        bool wait( int _seconds )
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( _seconds );
            while( std::chrono::steady_clock::now() < deadline )
            {
                if( this->ended() )
                {
                    return true;
                }
                std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
            }
            return false;
        }

        bool ended()
        {
            if( m_done )
            {
                return true;
            }
            if( waitpid( m_pid, &m_status, WNOHANG ) == m_pid )
            {
                m_done = true;
            }
            return m_done;
        }

        bool exitedWithZero() const
        {
            return m_done && WIFEXITED( m_status ) && WEXITSTATUS( m_status ) == 0;
        }

    private:
        pid_t m_pid = -1;
        int m_status = 0;
        bool m_done = false;
    };

    class Program
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if( XvfbServer::isInstalled() == false )
            {
                GTEST_SKIP() << "Xvfb is not installed";
            }
            ASSERT_TRUE( server.start( 1024, 768 ) );
            setenv( "DISPLAY", server.displayName().c_str(), 1 );

            char pattern[] = "/tmp/tovik-program-XXXXXX";
            ASSERT_NE( nullptr, mkdtemp( pattern ) );
            folder = pattern;
            ASSERT_EQ( 0, std::system( ( "cp -r '" TOVIK_EXAMPLES "'/. '" + folder + "'" ).c_str() ) );
            errors = folder + "/stderr.txt";

            // A title of the test's own: the single-instance lock is named
            // after it, and other runs of the sample game may hold theirs.
            // The game file's title is a key of the text pack, whose text is
            // the title the window and the lock take.
            const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
            const std::string key = "TovikSample" + test;
            title = "Tovik Sample " + test;
            ASSERT_EQ( 0, std::system( ( "sed -i 's/^Title=.*/Title=" + key + "/' '" + folder + "/Game.ini'" ).c_str() ) );
            ASSERT_EQ( 0, std::system( ( "sed -i 's/Key=\"TovikSample\" Value=\"Tovik Sample\"/Key=\"" + key + "\" Value=\"" + title
                + "\"/' '" + folder + "/Data/Texts.xml'" ).c_str() ) );
        }

        void TearDown() override
        {
            if( folder.empty() == false )
            {
                std::system( ( "rm -rf '" + folder + "'" ).c_str() );
            }
        }

        // The positions of the lines in the text, in order; -1 for a line
        // that does not follow the previous one.
        static bool inOrder( const std::string & _text, const std::vector<std::string> & _lines, std::string & _missing )
        {
            size_t at = 0;
            for( const std::string & line : _lines )
            {
                const size_t found = _text.find( line, at );
                if( found == std::string::npos )
                {
                    _missing = line;
                    return false;
                }
                at = found + line.size();
            }
            return true;
        }

        // The program's window once start-up has reached the game data (the
        // window comes first); what findWindow gives when the run ends
        // first or after 20 s.
        Window waitForGameWindow( Display * _display, ProgramRun & _run )
        {
            Window window = 0;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 20 );
            while( ( window == 0 || s_read( errors ).find( "Initializing Game data...\n" ) == std::string::npos )
                && _run.ended() == false && std::chrono::steady_clock::now() < deadline )
            {
                window = findWindow( _display );
                std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
            }
            return window;
        }

        // Runs _during while the game's window is up, the pointer inside it
        // (without a window manager the focus follows the pointer, and the
        // game runs its frames only while it has the focus), then closes
        // the window as the user does. False when no window came up.
        bool whileWindowOpen( ProgramRun & _run, const std::function<void ()> & _during )
        {
            Display * display = XOpenDisplay( server.displayName().c_str() );
            if( display == nullptr )
            {
                return false;
            }
            XSetErrorHandler( []( Display *, XErrorEvent * ) { return 0; } );
            const Window window = waitForGameWindow( display, _run );
            if( window != 0 )
            {
                XWarpPointer( display, 0, window, 0, 0, 0, 0, 10, 10 );
                XFlush( display );
                _during();
                s_closeWindow( display, window );
            }
            XCloseDisplay( display );
            return window != 0;
        }

        // The program's top-level window, by its class; 0 when none.
        static Window findWindow( Display * _display )
        {
            Window root = DefaultRootWindow( _display );
            Window parent = 0;
            Window * children = nullptr;
            unsigned int count = 0;
            Window found = 0;
            if( XQueryTree( _display, root, &root, &parent, &children, &count ) )
            {
                for( unsigned int index = 0; index < count && found == 0; ++index )
                {
                    XClassHint hint;
                    if( XGetClassHint( _display, children[index], &hint ) )
                    {
                        if( std::string( hint.res_class ) == "TovikWnd" )
                        {
                            found = children[index];
                        }
                        XFree( hint.res_name );
                        XFree( hint.res_class );
                    }
                }
                XFree( children );
            }
            return found;
        }

        XvfbServer server;
        std::string folder;
        std::string errors;
        std::string title;
    };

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
    // system is missing): both end with exit code 0.
    const Window window = waitForGameWindow( display, run );

    if( window != 0 && s_read( errors ).find( "Initializing Game data...\n" ) != std::string::npos )
    {
        // Frames run: the client area is black until there is a game.
        std::this_thread::sleep_for( std::chrono::milliseconds( 300 ) );
        XWindowAttributes attributes;
        ASSERT_TRUE( XGetWindowAttributes( display, window, &attributes ) );
        EXPECT_GT( attributes.width, 0 );
        EXPECT_GT( attributes.height, 0 );
        XImage * shot = XGetImage( display, window, 0, 0, unsigned( attributes.width ), unsigned( attributes.height ), AllPlanes, ZPixmap );
        ASSERT_NE( nullptr, shot );
        EXPECT_EQ( 0ul, XGetPixel( shot, attributes.width / 2, attributes.height / 2 ) & 0xFFFFFF );
        XDestroyImage( shot );

        // The user closes the window.
        s_closeWindow( display, window );
    }
    XCloseDisplay( display );

    ASSERT_TRUE( run.wait( 20 ) );
    EXPECT_TRUE( run.exitedWithZero() );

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
    first.wait( 3 );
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
    EXPECT_TRUE( second.exitedWithZero() );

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
        EXPECT_TRUE( run.exitedWithZero() );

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

    // Frames keep running, and without a scene they are black: white paint
    // of our own (which makes no expose event) is drawn over.
    GC gc = XCreateGC( display, window, 0, nullptr );
    XSetForeground( display, gc, WhitePixel( display, DefaultScreen( display ) ) );
    XFillRectangle( display, window, gc, 0, 0, 640, 480 );
    XFreeGC( display, gc );
    XSync( display, False );
    std::this_thread::sleep_for( std::chrono::milliseconds( 500 ) );
    EXPECT_FALSE( run.ended() );
    XImage * shot = XGetImage( display, window, 0, 0, 640, 480, AllPlanes, ZPixmap );
    ASSERT_NE( nullptr, shot );
    EXPECT_EQ( 0ul, XGetPixel( shot, 320, 240 ) & 0xFFFFFF );
    EXPECT_EQ( 0ul, XGetPixel( shot, 5, 5 ) & 0xFFFFFF );
    XDestroyImage( shot );

    s_closeWindow( display, window );
    XCloseDisplay( display );

    ASSERT_TRUE( run.wait( 20 ) );
    EXPECT_TRUE( run.exitedWithZero() );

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
    EXPECT_TRUE( inOrder( log, { "Tovik sample: hello at ", "Tovik sample: goodbye after " }, missing ) )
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

    Display * display = XOpenDisplay( server.displayName().c_str() );
    ASSERT_NE( nullptr, display );
    XSetErrorHandler( []( Display *, XErrorEvent * ) { return 0; } );
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    ASSERT_TRUE( XTestQueryExtension( display, &eventBase, &errorBase, &major, &minor ) );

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

    s_closeWindow( display, window );
    XCloseDisplay( display );
    ASSERT_TRUE( run.wait( 20 ) );
    EXPECT_TRUE( run.exitedWithZero() );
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
                                                 "ResourceResolutionHeight=240\nWidth=320\nHeight=240\nFullscreen=0\n";
        setenv( "ALSOFT_DRIVERS", c.driver, 1 );
        setenv( "ALSOFT_CONF", "/dev/null", 1 );
        ProgramRun run( folder, { "-verbose", "-console" }, errors );
        unsetenv( "ALSOFT_DRIVERS" );
        unsetenv( "ALSOFT_CONF" );

        Display * display = XOpenDisplay( server.displayName().c_str() );
        ASSERT_NE( nullptr, display );
        XSetErrorHandler( []( Display *, XErrorEvent * ) { return 0; } );
        const Window window = waitForGameWindow( display, run );
        ASSERT_NE( 0ul, window ) << s_read( errors );
        EXPECT_FALSE( run.ended() );
        s_closeWindow( display, window );
        XCloseDisplay( display );

        ASSERT_TRUE( run.wait( 20 ) );
        EXPECT_TRUE( run.exitedWithZero() );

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
    // A small game of its own in the test's folder: its title, a resource
    // list that declares the scripts folder, and one personality module.
    void s_writePersonalityGame( const std::string & _folder, const std::string & _title, const std::string & _module,
                                 const std::string & _source )
    {
        std::ofstream( _folder + "/Game.ini" )
            << "[GAME]\nTitle=" << _title << "\nResourceResolutionWidth=320\nResourceResolutionHeight=240\n"
            << "Width=320\nHeight=240\nBits=32\nFullscreen=0\nPersonalityModule=" << _module << "\n"
            << "InitFunction=onInit\nUpdateFunction=onUpdate\nFinilizeFunction=onFinalize\nResourceFile=Resources.xml\n";
        std::ofstream( _folder + "/Resources.xml" ) << "<Resources><Scripts Path=\"Scripts\"/></Resources>\n";
        std::system( ( "rm -rf '" + _folder + "/Scripts' && mkdir '" + _folder + "/Scripts'" ).c_str() );
        std::ofstream( _folder + "/Scripts/Personality.py" ) << _source;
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

        // A game that does not start ends by itself, with exit code 0.
        ProgramRun run( folder, { "-verbose", "-console" }, errors );
        if( c.runs )
        {
            ASSERT_TRUE( whileWindowOpen( run, [&]() {
                std::this_thread::sleep_for( std::chrono::milliseconds( 200 ) );
                EXPECT_FALSE( run.ended() );
            } ) ) << s_read( errors );
        }
        ASSERT_TRUE( run.wait( 20 ) );
        EXPECT_TRUE( run.exitedWithZero() );

        const std::string log = s_read( folder + "/Tovik.log" );
        std::string missing;
        EXPECT_TRUE( inOrder( log, c.lines, missing ) ) << "missing: " << missing << "\n" << log;
    }
}

TEST_F( Program, ScriptsPlayEachOpponentAgainstItselfAndTheirRefusalsAreAnswered )
{
    // The personality plays one whole game a frame and checks each answer
    // by the game's rules; a broken rule leaves a traceback.
    s_writePersonalityGame( folder, "TovikScriptOpponents" + std::to_string( getpid() ), "Personality",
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
        "opponents: done\n",
        "opponents: finalize\n" }, missing ) )
        << "missing: " << missing << "\n" << log;
    EXPECT_EQ( std::string::npos, log.find( "Traceback" ) ) << log;
}

TEST_F( Program, F2InTheSampleGameSavesWhatTheWindowShowsAsAPng )
{
    // -dev: the user data folder is the game folder's "User".
    ProgramRun run( folder, { "-verbose", "-console", "-dev" }, errors );

    Display * display = XOpenDisplay( server.displayName().c_str() );
    ASSERT_NE( nullptr, display );
    XSetErrorHandler( []( Display *, XErrorEvent * ) { return 0; } );
    const Window window = waitForGameWindow( display, run );
    ASSERT_NE( 0ul, window ) << s_read( errors );
    XWarpPointer( display, 0, window, 0, 0, 0, 0, 10, 10 );
    XSetInputFocus( display, window, RevertToParent, CurrentTime );

    const KeyCode f2 = XKeysymToKeycode( display, XK_F2 );
    XTestFakeKeyEvent( display, f2, True, CurrentTime );
    XTestFakeKeyEvent( display, f2, False, CurrentTime );
    XSync( display, False );

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 20 );
    while( s_read( folder + "/Tovik.log" ).find( "Tovik sample: screenshot saved\n" ) == std::string::npos
        && run.ended() == false && std::chrono::steady_clock::now() < deadline )
    {
        std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
    }
    s_closeWindow( display, window );
    XCloseDisplay( display );
    ASSERT_TRUE( run.wait( 20 ) );
    EXPECT_TRUE( run.exitedWithZero() );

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
