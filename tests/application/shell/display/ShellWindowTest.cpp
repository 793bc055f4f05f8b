// The shell's window on a private X server: its size and place, the main
// loop's message pump, the mouse while free and while bound, and closing.

#include "ShellOnXvfb.h"

#include "application/WinApplication.h"

#include "platform/win32/Cursor.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Window.h"
#include "platform/win32/XConnection.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <limits.h>
#include <unistd.h>

using namespace ShellTest;

namespace
{
    // Tests act on the shell from outside, through the peer connection, and then let either the
    // shell's loop or pump deliver what the server sent.
    class ShellWindow
        : public ShellOnXvfb
    {
    protected:
        // Starts the shell with a game of that window size; the loop, once
        // run, ends when the predicate holds after a frame (or after 5 s).
        void start( unsigned int _width, unsigned int _height, std::function<bool ()> _done = nullptr,
                    bool _realRenderSystem = false )
        {
            const std::string title = "ShellWindow" + std::to_string( getpid() );
            // The five seconds run from here and not from the loop, so whatever a test does in
            // between counts against them.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 5 );
            // Captured by value: onUpdate runs in the loop, after start has returned and its
            // parameters are gone.
            world.setUpGame = [this, title, _width, _height, _done, deadline]( FakeGame & g ) {
                g.title = title;
                g.resolution = Tovik::Resolution( _width, _height );
                g.onUpdate = [this, _done, deadline]( float ) {
                    if( shell != nullptr && ( ( _done && _done() ) || std::chrono::steady_clock::now() > deadline ) )
                    {
                        // A timeout only stops the loop; the expectations after it then show what
                        // never arrived.
                        shell->stop();
                    }
                };
            };
            Tovik::ApplicationSubsystems subsystems = world.subsystems();
            if( _realRenderSystem )
            {
                subsystems.renderSystem = Tovik::engineSubsystems().renderSystem;
            }
            shell.reset( new Tovik::WinApplication( nullptr, "", subsystems ) );
            ASSERT_TRUE( shell->start() );
            ASSERT_NE( nullptr, shell->getWindow() );
        }

        XWindowAttributes attributes()
        {
            XWindowAttributes result{};
            XGetWindowAttributes( peer, win32::xWindowOf( shell->getWindow() ), &result );
            return result;
        }

        bool saw( const std::string & _entry ) const
        {
            // Compares beginnings, so "game.button" finds presses and releases of every button.
            return entriesStartingWith( world.journal, _entry ).empty() == false;
        }

        // Dispatches what the window layer queued, that many times 10 ms apart.
        static void pump( int _passes )
        {
            // One pass may come before the events have reached the shell's own connection, so the
            // pauses between passes give them time.
            for( int pass = 0; pass < _passes; ++pass )
            {
                win32::MSG message;
                while( win32::peekMessage( message ) )
                {
                    win32::dispatchMessage( message );
                }
                std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
            }
        }

        void moveAndClick( int _x, int _y )
        {
            // Screen coordinates, which is why callers add the window's position to a point inside
            // it.
            XTestFakeMotionEvent( peer, -1, _x, _y, CurrentTime );
            XTestFakeButtonEvent( peer, 1, True, CurrentTime );
            XTestFakeButtonEvent( peer, 1, False, CurrentTime );
            // Returns once the server has handled the requests, so the events are on their way
            // before the shell looks for them.
            XSync( peer, False );
        }

    };
}

TEST_F( ShellWindow, IsTheGamesSizeCentredOnTheScreen )
{
    start( 640, 480 );
    const XWindowAttributes window = attributes();
    EXPECT_EQ( 640, window.width );
    EXPECT_EQ( 480, window.height );
    // Half of the room left over: 192 pixels at the side and 144 above.
    EXPECT_EQ( ( 1024 - 640 ) / 2, window.x );
    EXPECT_EQ( ( 768 - 480 ) / 2, window.y );
    EXPECT_EQ( IsViewable, window.map_state );
    EXPECT_EQ( 1024u, shell->getDesktopWidth() );
    EXPECT_EQ( 768u, shell->getDesktopHeight() );
}

TEST_F( ShellWindow, AWindowWiderThanTheScreenIsCutToIt )
{
    start( 1100, 700 );
    const XWindowAttributes window = attributes();
    EXPECT_EQ( 1024, window.width );
    EXPECT_EQ( 0, window.x );
    // The height of 700 fits and is not cut, so the window is still centred vertically, 34 pixels
    // from the top.
    EXPECT_EQ( ( 768 - 700 ) / 2, window.y );

    // A later mode change is not cut: the window starts left of the screen.
    shell->notifyWindowModeChanged( 1100, 700, false );
    XSync( peer, False );
    pump( 1 );
    const XWindowAttributes moved = attributes();
    EXPECT_EQ( 1100, moved.width );
    // Half of the negative room, -38, so 38 pixels are off the screen on each side.
    EXPECT_EQ( ( 1024 - 1100 ) / 2, moved.x );
}

TEST_F( ShellWindow, ClosingTheWindowEndsTheLoopAfterOneMoreFrame )
{
    // -1 means that no close has been sent; frames count only from 0 on, so one that ran during
    // the start could not be mistaken for a frame after the close.
    int framesAfterClose = -1;
    start( 320, 240, [&]() {
        if( framesAfterClose >= 0 )
        {
            ++framesAfterClose;
        }
        // Never asks for a stop, so only the close, or the deadline, can end the loop.
        return false;
    } );

    // The request a window manager sends for its close button: the client is asked to close the
    // window itself. Format 32 makes data.l the part that is read.
    XEvent close = {};
    close.xclient.type = ClientMessage;
    close.xclient.window = win32::xWindowOf( shell->getWindow() );
    close.xclient.message_type = XInternAtom( peer, "WM_PROTOCOLS", False );
    close.xclient.format = 32;
    close.xclient.data.l[0] = long( XInternAtom( peer, "WM_DELETE_WINDOW", False ) );
    close.xclient.data.l[1] = CurrentTime;
    // With an empty event mask X delivers the event to the client that created the window,
    // whatever events it has selected.
    XSendEvent( peer, close.xclient.window, False, NoEventMask, &close );
    XSync( peer, False );
    framesAfterClose = 0;

    shell->loop();
    EXPECT_FALSE( shell->isRunning() );
    EXPECT_EQ( 1u, world.renderSystem.count( "onWindowClose" ) );
    EXPECT_EQ( 1, framesAfterClose );
    EXPECT_EQ( nullptr, shell->getWindow() );
}

TEST_F( ShellWindow, AltF4GoesOnToTheDefaultHandlingWhichClosesTheWindow )
{
    start( 320, 240 );
    // Kept because the shell no longer gives out a handle once the window has closed.
    const win32::HWND window = shell->getWindow();

    // Alt itself is kept from the default handling; F4 with Alt held is not.
    EXPECT_EQ( 0, win32::sendMessage( window, win32::WM_SYSKEYDOWN, win32::VK_MENU, win32::KEY_ALTDOWN ) );
    EXPECT_EQ( 0, win32::sendMessage( window, win32::WM_SYSKEYUP, win32::VK_MENU, win32::KEY_ALTDOWN ) );
    EXPECT_TRUE( shell->isRunning() );
    EXPECT_TRUE( win32::isWindow( window ) );

    // sendMessage handles the message before it returns, so the results can be checked without
    // running the loop.
    win32::sendMessage( window, win32::WM_SYSKEYDOWN, win32::VK_F4, win32::KEY_ALTDOWN );
    EXPECT_FALSE( shell->isRunning() );
    EXPECT_EQ( 1u, world.renderSystem.count( "onWindowClose" ) );
    EXPECT_FALSE( win32::isWindow( window ) );
}

TEST_F( ShellWindow, TheFreeMouseComesFromTheWindowAndTheBoundOneDoesNot )
{
    start( 320, 240, [&]() { return saw( "game.button 0 up" ); } );
    const XWindowAttributes window = attributes();
    moveAndClick( window.x + 10, window.y + 10 );
    shell->loop();
    EXPECT_TRUE( saw( "game.mouseEnter" ) );
    EXPECT_TRUE( saw( "game.move" ) );
    EXPECT_TRUE( saw( "game.button 0 down" ) );

    // Bound: the input system delivers the mouse; the window sends nothing.
    world.journal.clear();
    shell->setHandleMouse( false );
    moveAndClick( window.x + 40, window.y + 40 );
    // The loop already ended once: pump by hand.
    pump( 10 );
    // Absence has no event to wait for; the ten passes gave a wrongly sent one about 100 ms to
    // arrive.
    EXPECT_FALSE( saw( "game.button" ) );
    EXPECT_FALSE( saw( "game.move" ) );
}

TEST_F( ShellWindow, TheSoftwareRendererShowsFramesInTheWindow )
{
    int frames = 0;
    // No pixel cut to 24 bits can have this value, so a failed screenshot cannot pass for black.
    unsigned long centre = 0xFFFFFFFF;
    start( 320, 240, [&]() {
        // This runs in the fifth frame's update, before that frame is shown, so the picture is of
        // an earlier one.
        if( ++frames == 5 )
        {
            // Frames have been shown: black, since the game draws nothing.
            XImage * shot = XGetImage( peer, win32::xWindowOf( shell->getWindow() ), 0, 0, 320, 240, AllPlanes, ZPixmap );
            if( shot != nullptr )
            {
                // Only the low 24 bits hold the colour; the byte above them may be padding.
                centre = XGetPixel( shot, 160, 120 ) & 0xFFFFFF;
                XDestroyImage( shot );
            }
        }
        return frames == 5;
    }, true );
    shell->loop();
    EXPECT_EQ( 5, frames );
    EXPECT_EQ( 0ul, centre );
}

TEST_F( ShellWindow, AFailedStartLeavesNoWindowBehind )
{
    // The renderer refuses after the platform window has been made, so the failed start still has
    // a handle, and destroying the shell must remove the window behind it.
    world.renderSystem.setCreateWindowResult( false );
    world.setUpGame = []( FakeGame & g ) { g.title = "ShellWindowFailed" + std::to_string( getpid() ); };
    shell.reset( new Tovik::WinApplication( nullptr, "", world.subsystems() ) );
    EXPECT_FALSE( shell->start() );
    const win32::HWND window = shell->getWindow();
    ASSERT_NE( nullptr, window );

    shell.reset();
    EXPECT_FALSE( win32::isWindow( window ) );
    // Whatever the server still sends finds no shell.
    pump( 2 );
}

TEST_F( ShellWindow, LeavingTheClientAreaShowsTheCursorAgainOnce )
{
    start( 320, 240, [&]() { return saw( "game.mouseLeave" ); } );
    const XWindowAttributes window = attributes();

    XTestFakeMotionEvent( peer, -1, window.x + 5, window.y + 5, CurrentTime );
    XSync( peer, False );
    // Pumped by hand, because the loop is kept for the leave that its predicate waits for.
    pump( 3 );
    EXPECT_TRUE( saw( "game.mouseEnter" ) );
    // showCursor changes a counter and returns the new value, so showing and hiding again reads it
    // without a lasting change. If the counter is -1 inside the window, hidden is 0; leaving
    // raises the counter to 0, and the last call below returns 1.
    const int hidden = win32::showCursor( true );
    win32::showCursor( false );

    // Beyond the 320 by 240 window but still on the screen, at (752, 564).
    XTestFakeMotionEvent( peer, -1, window.x + 400, window.y + 300, CurrentTime );
    XSync( peer, False );
    shell->loop();

    EXPECT_EQ( 1u, entriesStartingWith( world.journal, "game.mouseEnter" ).size() );
    EXPECT_EQ( 1u, entriesStartingWith( world.journal, "game.mouseLeave" ).size() );
    // The hide on entering and the show on leaving pair up.
    EXPECT_EQ( hidden + 1, win32::showCursor( true ) );
}
