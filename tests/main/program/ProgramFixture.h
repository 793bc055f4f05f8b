#pragma once

// The program itself, started as the user starts it: in a copy of the sample
// game folder, on a private X server.

#include "tests/platform/win32/display/XvfbServer.h"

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
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

namespace TovikTest
{
    inline std::string s_read( const std::string & _path )
    {
        std::ifstream file( _path );
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // What the window manager sends when the user closes the window.
    inline void s_closeWindow( Display * _display, Window _window )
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

        // A start-up that failed: the process ended by itself with a status
        // other than 0 (not killed by a signal).
        bool exitedWithFailure() const
        {
            return m_done && WIFEXITED( m_status ) && WEXITSTATUS( m_status ) != 0;
        }

        // Sends the signal to the running program.
        void signal( int _signal ) const
        {
            if( m_pid > 0 && m_done == false )
            {
                kill( m_pid, _signal );
            }
        }

    private:
        pid_t m_pid = -1;
        int m_status = 0;
        bool m_done = false;
    };

    // The player closes the window and the test lets go of its display: the
    // game ends by itself within 20 s, with status 0.
    inline ::testing::AssertionResult s_closeAndEnd( Display * _display, Window _window, ProgramRun & _run )
    {
        s_closeWindow( _display, _window );
        XCloseDisplay( _display );
        if( _run.wait( 20 ) == false )
        {
            return ::testing::AssertionFailure() << "the game did not end within 20 s of its window closing";
        }
        if( _run.exitedWithZero() == false )
        {
            return ::testing::AssertionFailure() << "the game ended with a status other than 0";
        }
        return ::testing::AssertionSuccess();
    }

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
            // The user data folder (accounts and settings) lies in the test's
            // folder, never in the user's own.
            setenv( "XDG_DATA_HOME", ( folder + "/xdg" ).c_str(), 1 );
            // Sound plays on openal-soft's null driver whatever the machine
            // has or its settings say; a test of the devices sets its own.
            setenv( "ALSOFT_DRIVERS", "null", 1 );
            setenv( "ALSOFT_CONF", "/dev/null", 1 );

            // A title of the test's and this run's own: the single-instance
            // lock is named after it, and other runs of the sample game, this
            // test's among them in other builds, may hold theirs. The game
            // file's title is a key of the text pack, whose text is the title
            // the window and the lock take.
            const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
            const std::string run = std::to_string( getpid() );
            const std::string key = "TovikSample" + test + run;
            title = "Tovik Sample " + test + " " + run;
            ASSERT_EQ( 0, std::system( ( "sed -i 's/^Title=.*/Title=" + key + "/' '" + folder + "/Game.ini'" ).c_str() ) );
            ASSERT_EQ( 0, std::system( ( "sed -i 's/Key=\"TovikSample\" Value=\"Tovik Sample\"/Key=\"" + key + "\" Value=\"" + title
                + "\"/' '" + folder + "/Data/Texts.xml'" ).c_str() ) );
        }

        void TearDown() override
        {
            unsetenv( "XDG_DATA_HOME" );
            unsetenv( "ALSOFT_DRIVERS" );
            unsetenv( "ALSOFT_CONF" );
            if( folder.empty() == false )
            {
                std::system( ( "rm -rf '" + folder + "'" ).c_str() );
            }
        }

        // The game's user data folder, named after its title.
        std::string userFolder() const
        {
            return folder + "/xdg/Tovik/" + title;
        }

        // Whether the line reaches the file before the run ends or 20 s pass.
        static bool waitForLine( ProgramRun & _run, const std::string & _file, const std::string & _line )
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 20 );
            while( std::chrono::steady_clock::now() < deadline )
            {
                if( s_read( _file ).find( _line ) != std::string::npos )
                {
                    return true;
                }
                if( _run.ended() )
                {
                    return s_read( _file ).find( _line ) != std::string::npos;
                }
                std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
            }
            return false;
        }

        // Whether the window's pixel comes to pass the test within 10 s.
        static bool waitForPixel( Display * _display, Window _window, int _x, int _y, const std::function<bool ( unsigned long )> & _test )
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 10 );
            while( std::chrono::steady_clock::now() < deadline )
            {
                XImage * shot = XGetImage( _display, _window, _x, _y, 1, 1, AllPlanes, ZPixmap );
                if( shot != nullptr )
                {
                    const unsigned long pixel = XGetPixel( shot, 0, 0 ) & 0xFFFFFF;
                    XDestroyImage( shot );
                    if( _test( pixel ) )
                    {
                        return true;
                    }
                }
                std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
            }
            return false;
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

        // The left button pressed or let go, as the mouse does.
        void holdButton( Display * _display, bool _pressed )
        {
            XTestFakeButtonEvent( _display, 1, _pressed ? True : False, CurrentTime );
            XSync( _display, False );
        }

        // A key pressed or released, as the keyboard does.
        void key( Display * _display, KeyCode _key, bool _down )
        {
            XTestFakeKeyEvent( _display, _key, _down ? True : False, CurrentTime );
            XSync( _display, False );
        }

        // Makes the key of the symbol type the other one on its shifted
        // level; the program reads the map when it starts. The key's code.
        KeyCode shiftedTo( Display * _display, KeySym _key, KeySym _shifted )
        {
            const KeyCode code = XKeysymToKeycode( _display, _key );
            KeySym symbols[2] = { _key, _shifted };
            XChangeKeyboardMapping( _display, code, 2, symbols, 1 );
            XSync( _display, False );
            return code;
        }

        // The key of the symbol pressed and released.
        void press( Display * _display, KeySym _key )
        {
            const KeyCode code = XKeysymToKeycode( _display, _key );
            this->key( _display, code, true );
            this->key( _display, code, false );
        }

        // A connection of the test's own to the server, which ignores errors
        // about windows that go while they are looked at and offers XTest;
        // null when it cannot.
        Display * openDisplay()
        {
            Display * display = XOpenDisplay( server.displayName().c_str() );
            if( display == nullptr )
            {
                return nullptr;
            }
            XSetErrorHandler( []( Display *, XErrorEvent * ) { return 0; } );
            int eventBase = 0, errorBase = 0, major = 0, minor = 0;
            if( XTestQueryExtension( display, &eventBase, &errorBase, &major, &minor ) == False )
            {
                XCloseDisplay( display );
                return nullptr;
            }
            return display;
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
}
