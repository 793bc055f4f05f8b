// The OIS input system with the real library on a window of a private X
// server; XTest plays the user's keyboard and mouse.

#include "systems/input_ois/OISInputSystem.h"

#include "interfaces/InputSystemHandler.h"

#include "tests/support/LogCapture.h"
#include "tests/platform/win32/display/XvfbServer.h"

#include <gtest/gtest.h>

#include <OISKeyboard.h>

// After the test framework: Xlib defines None, Bool and Status as macros.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // One handler call in a form the tests can compare. The kind names the callback and a, b, c
    // carry its numbers: code and character for a key, the number in a for a button, x, y and
    // wheel for a move. Slots a callback has no value for stay 0, and a move is recorded with down
    // false.
    struct Event
    {
        std::string kind;
        int a;
        int b;
        int c;
        bool down;
    };

    // Appends the calls to one list in the order they arrive, so a test checks the sequence as
    // well as the values.
    class RecordingHandler final
        : public Tovik::InputSystemHandler
    {
    public:
        bool handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown ) override
        {
            events.push_back( Event{ "key", int( _key ), int( _char ), 0, _isDown } );
            return false;
        }

        bool handleMouseButtonEvent( unsigned int _button, bool _isDown ) override
        {
            // Recorded before the hook runs, so whatever the hook sets off lands after the event
            // that caused it.
            events.push_back( Event{ "button", int( _button ), 0, 0, _isDown } );
            if( onButton )
            {
                onButton( _isDown );
            }
            return false;
        }

        // Run inside the delivery, as a game's script would.
        std::function<void ( bool )> onButton;

        bool handleMouseButtonEventEnd( unsigned int _button, bool _isDown ) override
        {
            events.push_back( Event{ "buttonEnd", int( _button ), 0, 0, _isDown } );
            return false;
        }

        bool handleMouseMove( float _x, float _y, int _whell ) override
        {
            // The cast drops fractions. The moves faked here are whole pixels, so 30.0 is compared
            // as 30.
            events.push_back( Event{ "move", int( _x ), int( _y ), _whell, false } );
            return false;
        }

        std::vector<Event> events;
    };

    // Gives each test a server, a mapped and focused window on it, and a system that has its
    // handler but is not started yet; the tests call initialize themselves, some after preparing
    // the server.
    class OISInputX11
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if( XvfbServer::isInstalled() == false )
            {
                // The skip leaves SetUp at once and the test body does not run, but TearDown still
                // does, with display still null.
                GTEST_SKIP() << "Xvfb is not installed";
            }
            ASSERT_TRUE( server.start( 800, 600 ) );
            display = XOpenDisplay( server.displayName().c_str() );
            ASSERT_NE( nullptr, display );
            int eventBase = 0, errorBase = 0, major = 0, minor = 0;
            ASSERT_TRUE( XTestQueryExtension( display, &eventBase, &errorBase, &major, &minor ) );

            window = XCreateSimpleWindow( display, DefaultRootWindow( display ), 100, 100, 320, 240, 0, 0, 0 );
            // Has to come before the mapping. Without this mask no MapNotify would be sent to this
            // connection, and the loop below, which has no deadline, would wait forever.
            XSelectInput( display, window, StructureNotifyMask );
            XMapWindow( display, window );
            XEvent event;
            do
            {
                XNextEvent( display, &event );
            } while( event.type != MapNotify );
            // X refuses the focus to a window that is not viewable, hence the wait for MapNotify.
            // Faked keys go to the focused window, so without this call they would miss it.
            XSetInputFocus( display, window, RevertToParent, CurrentTime );
            XSync( display, False );

            system.regHandle( &handler );
        }

        void TearDown() override
        {
            // The system goes first, while the window and the server it talks to still exist; then
            // this connection, and the server last. A test may have destroyed the system already,
            // and display is null after a skipped or failed setup.
            system.destroy();
            if( display != nullptr )
            {
                XCloseDisplay( display );
            }
            server.stop();
        }

        void * handle() const
        {
            // An X window is a numeric id, not an address; it only travels in the pointer argument
            // that initialize takes.
            return reinterpret_cast<void *>( std::uintptr_t( window ) );
        }

        // Updates until the handler has that many events (or 3 s passed).
        bool updateUntil( size_t _count )
        {
            // The fake input requests may still sit in Xlib's output buffer. This sends them and
            // waits until the server has processed them; without it the loop could poll for input
            // that was not sent.
            XSync( display, False );
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 3 );
            // The count is a total since the list was last cleared, and a minimum: one update may
            // deliver several events and overshoot. If enough events are there already, no update
            // runs at all.
            while( handler.events.size() < _count && std::chrono::steady_clock::now() < deadline )
            {
                system.update();
                std::this_thread::sleep_for( std::chrono::milliseconds( 5 ) );
            }
            return handler.events.size() >= _count;
        }

        // Updates until the handler's events that the filter keeps are that
        // many (or 3 s passed); those events.
        std::vector<Event> updateUntilKept( size_t _count, const std::function<bool ( const Event & )> & _keep )
        {
            // Filters the whole list anew on each call and returns copies, so an index into the
            // result counts kept events and not all recorded ones.
            const auto kept = [this, &_keep]() {
                std::vector<Event> result;
                for( const Event & event : handler.events )
                {
                    if( _keep( event ) )
                    {
                        result.push_back( event );
                    }
                }
                return result;
            };
            XSync( display, False );
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 3 );
            std::vector<Event> seen = kept();
            while( seen.size() < _count && std::chrono::steady_clock::now() < deadline )
            {
                system.update();
                std::this_thread::sleep_for( std::chrono::milliseconds( 5 ) );
                seen = kept();
            }
            // On a timeout this holds fewer events than asked for, so callers check the size
            // before they index it.
            return seen;
        }

        void key( KeyCode _code, bool _down )
        {
            // The request is only queued here; the XSync in the update helpers sends it. The last
            // argument is a delay in XTest, and CurrentTime is 0, so the key acts without one.
            XTestFakeKeyEvent( display, _code, _down ? True : False, CurrentTime );
        }

        // Takes X's numbers, which start at 1, while the system reports from 0: X button 1 arrives
        // as 0 and X button 3 as 1.
        void button( unsigned int _button, bool _down )
        {
            XTestFakeButtonEvent( display, _button, _down ? True : False, CurrentTime );
        }

        XvfbServer server;
        Display * display = nullptr;
        Window window = 0;
        TovikTest::LogCapture log;
        RecordingHandler handler;
        // Declared last and so destroyed first, while the handler and the log capture it may still
        // use are alive.
        OISInputSystem system;
    };

    void s_expectEvent( const Event & _event, const std::string & _kind, int _a, int _b, int _c, bool _down )
    {
        // EXPECT rather than ASSERT, so one bad event shows all its wrong fields; the kind is
        // added to tell which sort of event it was.
        EXPECT_EQ( _kind, _event.kind );
        EXPECT_EQ( _a, _event.a ) << _kind;
        EXPECT_EQ( _b, _event.b ) << _kind;
        EXPECT_EQ( _c, _event.c ) << _kind;
        EXPECT_EQ( _down, _event.down ) << _kind;
    }
}

TEST_F( OISInputX11, KeysArriveWithTheirCodeAndTheirUnicodeCharacter )
{
    // Two spare key codes type letters outside ASCII on their shifted level;
    // a third types one on both levels, as every letter key of a Cyrillic
    // layout does: the library has no key code for its symbol.
    const KeyCode eKey = XKeysymToKeycode( display, XK_e );
    // The codes are read before the keys get new symbols, because the lookup goes by symbol.
    const KeyCode bKey = XKeysymToKeycode( display, XK_b );
    const KeyCode cKey = XKeysymToKeycode( display, XK_c );
    // Two symbols per key code: the first is typed plain, the second with Shift. Shift on the e
    // key therefore gives U+00E9, while the key still counts as KC_E.
    KeySym eacute[2] = { XK_e, XK_eacute };
    KeySym cyrillic[2] = { XK_b, XK_Cyrillic_a };
    KeySym cyrillicOnly[2] = { XK_Cyrillic_es, XK_Cyrillic_ES };
    XChangeKeyboardMapping( display, eKey, 2, eacute, 1 );
    XChangeKeyboardMapping( display, bKey, 2, cyrillic, 1 );
    XChangeKeyboardMapping( display, cKey, 2, cyrillicOnly, 1 );
    XSync( display, False );

    // Started after the remapping is synced, so the keyboard does not change under a running
    // system.
    ASSERT_TRUE( system.initialize( handle() ) );

    const KeyCode shift = XKeysymToKeycode( display, XK_Shift_L );
    const KeyCode aKey = XKeysymToKeycode( display, XK_a );
    key( aKey, true );
    key( aKey, false );
    key( shift, true );
    key( aKey, true );
    // Four events: A down, A up, Shift down, A down. The wait stops here because Shift and A are
    // both held now, which the two state queries below need.
    EXPECT_TRUE( updateUntil( 4 ) );
    EXPECT_TRUE( system.isKeyDown( OIS::KC_A ) );
    EXPECT_TRUE( system.isModifierDown( OIS::Keyboard::Shift ) );
    key( aKey, false );
    key( eKey, true );
    key( eKey, false );
    key( bKey, true );
    key( bKey, false );
    key( shift, false );
    key( cKey, true );
    key( cKey, false );
    // A running total, as the list was not cleared: the 4 events above and 8 more from the four
    // keys.
    ASSERT_TRUE( updateUntil( 12 ) );
    EXPECT_FALSE( system.isKeyDown( OIS::KC_A ) );

    // A press carries the character, a release carries 0, and so does Shift itself. The same A key
    // gives 'a' at first and 'A' once Shift is held.
    const struct { int key; int text; bool down; } expected[] = {
        { OIS::KC_A, 'a', true }, { OIS::KC_A, 0, false },
        { OIS::KC_LSHIFT, 0, true }, { OIS::KC_A, 'A', true }, { OIS::KC_A, 0, false },
        { OIS::KC_E, 0xE9, true }, { OIS::KC_E, 0, false },
        { OIS::KC_B, 0x430, true }, { OIS::KC_B, 0, false },
        { OIS::KC_LSHIFT, 0, false },
        { OIS::KC_UNASSIGNED, 0x441, true }, { OIS::KC_UNASSIGNED, 0, false },
    };
    // The wait accepts more than 12 events, so a surplus one is caught here. It also stops the
    // test before the loop could index past the table.
    ASSERT_EQ( std::size( expected ), handler.events.size() );
    for( size_t index = 0; index < handler.events.size(); ++index )
    {
        SCOPED_TRACE( index );
        s_expectEvent( handler.events[index], "key", expected[index].key, expected[index].text, 0, expected[index].down );
    }
    EXPECT_TRUE( log.lines().empty() );
}

TEST_F( OISInputX11, TheBoundMouseReportsRelativeMovesButtonsAndTheWheel )
{
    ASSERT_TRUE( system.initialize( handle() ) );
    ASSERT_TRUE( system.captureMouse( 100.f, 50.f, 320.f, 240.f ) );

    // Starting the mouse is no movement.
    XSync( display, False );
    // The update helpers return at once for a count of 0, so fixed passes are used to give a stray
    // start event the chance to show up.
    for( int pass = 0; pass < 10; ++pass )
    {
        system.update();
    }
    EXPECT_TRUE( handler.events.empty() );

    // The handler gets the distance, 30 and 0, while the queries give the position: 100 + 30 = 130
    // across and still 50 down.
    XTestFakeRelativeMotionEvent( display, 30, 0, CurrentTime );
    ASSERT_TRUE( updateUntil( 1 ) );
    s_expectEvent( handler.events[0], "move", 30, 0, 0, false );
    EXPECT_FLOAT_EQ( 130.f, system.getMouseX() );
    EXPECT_FLOAT_EQ( 50.f, system.getMouseY() );

    // Cleared so that the counts and indexes below start from the first press.
    handler.events.clear();
    button( 1, true );
    button( 3, true );
    ASSERT_TRUE( updateUntil( 4 ) );
    EXPECT_TRUE( system.isAnyButtonDown() );
    EXPECT_TRUE( system.isButtonDown( 0 ) );
    EXPECT_TRUE( system.isButtonDown( 1 ) );
    EXPECT_FALSE( system.isButtonDown( 2 ) );
    button( 3, false );
    button( 1, false );
    // The wheel turns as button 4.
    button( 4, true );
    button( 4, false );

    // Buttons, each followed by its end, then the wheel as a movement (a
    // button may bring a zero move of its own, which is left out here).
    const std::vector<Event> seen = updateUntilKept( 9, []( const Event & _event ) {
        // Drops a move only if x, y and wheel are all 0. The 9 events left are two presses and two
        // releases with an end event each, which makes 8, and one wheel move.
        return _event.kind != "move" || _event.c != 0 || _event.a != 0 || _event.b != 0;
    } );
    ASSERT_EQ( 9u, seen.size() );
    s_expectEvent( seen[0], "button", 0, 0, 0, true );
    s_expectEvent( seen[1], "buttonEnd", 0, 0, 0, true );
    s_expectEvent( seen[2], "button", 1, 0, 0, true );
    s_expectEvent( seen[3], "buttonEnd", 1, 0, 0, true );
    s_expectEvent( seen[4], "button", 1, 0, 0, false );
    s_expectEvent( seen[5], "buttonEnd", 1, 0, 0, false );
    s_expectEvent( seen[6], "button", 0, 0, 0, false );
    s_expectEvent( seen[7], "buttonEnd", 0, 0, 0, false );
    // The wheel's press and release make one move of 120 with no distance, and no button event.
    s_expectEvent( seen[8], "move", 0, 0, 120, false );
    EXPECT_FALSE( system.isAnyButtonDown() );
    EXPECT_EQ( 120, system.getMouseWhell() );
    EXPECT_TRUE( log.lines().empty() );
}

TEST_F( OISInputX11, ReleasedAndCapturedAgainTheMouseStillGetsTheButtons )
{
    ASSERT_TRUE( system.initialize( handle() ) );
    // A claim on the buttons left behind by a release would do no harm in the first round; it
    // would show from the second capture on.
    for( int round = 0; round < 3; ++round )
    {
        SCOPED_TRACE( round );
        handler.events.clear();
        ASSERT_TRUE( system.captureMouse( 10.f, 10.f, 320.f, 240.f ) );
        system.update();
        button( 1, true );
        button( 1, false );
        ASSERT_TRUE( updateUntil( 4 ) );
        system.releaseMouse();
        // A released mouse goes at the next update. This one lets it go before the next round
        // captures, so each round starts a mouse with no old one present.
        system.update();
    }
    // No request of the library was refused (X answers a second client that
    // asks for the buttons with BadAccess).
    EXPECT_TRUE( log.lines().empty() );
}

TEST_F( OISInputX11, AMouseReboundInsideItsOwnClickIsReplacedAndKeepsTheButtons )
{
    ASSERT_TRUE( system.initialize( handle() ) );
    ASSERT_TRUE( system.captureMouse( 10.f, 10.f, 320.f, 240.f ) );
    system.update();
    handler.onButton = [this]( bool _down ) {
        // Rebinds on the press only, so the release of the same click passes through without a
        // second rebinding.
        if( _down )
        {
            system.releaseMouse();
            EXPECT_TRUE( system.captureMouse( 200.f, 100.f, 320.f, 240.f ) );
        }
    };
    // The button events, without the moves a button may bring.
    const auto buttons = []( const Event & _event ) { return _event.kind != "move"; };

    button( 1, true );
    button( 1, false );
    ASSERT_EQ( 4u, updateUntilKept( 4, buttons ).size() );
    // Unset so that the click below does not rebind the mouse again.
    handler.onButton = nullptr;
    // These are the coordinates given inside the click, so the new mouse is the one that answers.
    EXPECT_FLOAT_EQ( 200.f, system.getMouseX() );
    EXPECT_FLOAT_EQ( 100.f, system.getMouseY() );

    // The new mouse has the buttons.
    handler.events.clear();
    button( 3, true );
    button( 3, false );
    const std::vector<Event> seen = updateUntilKept( 4, buttons );
    ASSERT_EQ( 4u, seen.size() );
    s_expectEvent( seen[0], "button", 1, 0, 0, true );
    s_expectEvent( seen[2], "button", 1, 0, 0, false );
    EXPECT_TRUE( log.lines().empty() );
}

TEST_F( OISInputX11, ButtonsHeldByAnotherClientAreLoggedAsRefused )
{
    // Another client (the shell's window, when it does not let go first)
    // holds the buttons: the library's mouse is refused, which is logged.
    Display * other = XOpenDisplay( server.displayName().c_str() );
    ASSERT_NE( nullptr, other );
    // X lets one client at a time select button presses on a window. The sync makes sure this
    // client has them before the system asks.
    XSelectInput( other, window, ButtonPressMask );
    XSync( other, False );

    ASSERT_TRUE( system.initialize( handle() ) );
    // The result is left unchecked, since the refusal is looked for in the log. Error 10 is X's
    // BadAccess.
    system.captureMouse( 0.f, 0.f, 320.f, 240.f );
    system.update();
    ASSERT_FALSE( log.lines().empty() );
    EXPECT_EQ( "Warning: input system: the X server refused a request of mouse capture (error 10)", log.lines()[0] );
    XCloseDisplay( other );
}

TEST_F( OISInputX11, AClosedWindowIsRefusedOrOutlivedWithoutACrash )
{
    // Closed before the start: refused with one line.
    const Window closed = XCreateSimpleWindow( display, DefaultRootWindow( display ), 0, 0, 10, 10, 0, 0, 0 );
    // The id remains a plausible number but names no window any more; the sync makes that true
    // before the system looks it up.
    XDestroyWindow( display, closed );
    XSync( display, False );
    EXPECT_FALSE( system.initialize( reinterpret_cast<void *>( std::uintptr_t( closed ) ) ) );
    EXPECT_EQ( ( std::vector<std::string>{ "Error: input system: start failed: X11 window " + std::to_string( closed ) +
                                           " does not exist" } ),
               log.lines() );

    // Closed while running: the system goes on and gives everything back.
    ASSERT_TRUE( system.initialize( handle() ) );
    ASSERT_TRUE( system.captureMouse( 0.f, 0.f, 320.f, 240.f ) );
    // Destroyed through the test's connection, so the system is not told by any call of its own
    // before the next update.
    XDestroyWindow( display, window );
    XSync( display, False );
    system.update();
    system.releaseMouse();
    system.update();
    system.captureMouse( 0.f, 0.f, 320.f, 240.f );
    system.update();
    // Destroyed here and not left to TearDown, so that warnings from the shutdown are in the log
    // before it is read.
    system.destroy();
    const std::vector<std::string> lines = log.lines();
    for( size_t index = 1; index < lines.size(); ++index )
    {
        EXPECT_EQ( 0u, lines[index].find( "Warning: input system: the X server refused a request of " ) ) << lines[index];
    }
}
