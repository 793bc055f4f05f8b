// The OIS input system over a manager whose devices the test drives: what it
// asks of the library, what reaches the handler and in which order, the
// mouse's life, the state queries and the failures the library can raise.

#include "FakeOIS.h"

#include "systems/input_ois/OISInputSystem.h"

#include "interfaces/InputSystemHandler.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <OISException.h>

#include <cmath>
#include <functional>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

using OISTest::FakeManager;
using OISTest::Journal;

namespace
{
    // Journals every event as "handler.<event> <arguments>".
    class RecordingHandler final
        : public Tovik::InputSystemHandler
    {
    public:
        // Shares the journal with the fake devices, so handler calls and device calls stand in one
        // list in their true order.
        explicit RecordingHandler( Journal & _journal )
            : m_journal( _journal )
        {
        }

        bool handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown ) override
        {
            // Code and character are written as decimal numbers: KC_A typing 'a' gives
            // "handler.key 30 97 down".
            m_journal.push_back( "handler.key " + std::to_string( _key ) + " " + std::to_string( _char ) + s_state( _isDown ) );
            return true;
        }

        bool handleMouseButtonEvent( unsigned int _button, bool _isDown ) override
        {
            // The entry is made before the hook runs, so anything the hook causes follows it in
            // the journal.
            m_journal.push_back( "handler.button " + std::to_string( _button ) + s_state( _isDown ) );
            if( onButton )
            {
                onButton( _isDown );
            }
            return false;
        }

        // What a game does on a button event (a script switching the window
        // mode, say), run inside the delivery.
        std::function<void ( bool )> onButton;

        bool handleMouseButtonEventEnd( unsigned int _button, bool _isDown ) override
        {
            m_journal.push_back( "handler.buttonEnd " + std::to_string( _button ) + s_state( _isDown ) );
            return false;
        }

        bool handleMouseMove( float _x, float _y, int _whell ) override
        {
            m_journal.push_back( "handler.move " + std::to_string( int( _x ) ) + " " + std::to_string( int( _y ) ) + " " +
                                 std::to_string( _whell ) );
            return false;
        }

    private:
        static std::string s_state( bool _isDown )
        {
            return _isDown ? " down" : " up";
        }

        Journal & m_journal;
    };

    // Ties a system to fake devices through the manager factory it accepts. Member order matters:
    // the system comes last and is destroyed first, and its devices still write to the journal
    // while they go.
    class OISInput
        : public ::testing::Test
    {
    protected:
        OISInput()
            : handler( journal )
            , system( [this]( OIS::ParamList & _params ) -> OIS::InputManager * {
                // Copied before a refusal can throw, so the parameters can be read after a failed
                // start as well.
                params = _params;
                if( refuseManager )
                {
                    OIS_EXCEPT( OIS::E_General, "no manager today" );
                }
                // A new manager for every start. The pointer is not reset when the system destroys
                // the manager, so it is good from one start to the matching destroy.
                manager = new FakeManager( journal );
                // Runs before the system gets the manager, which is early enough to influence the
                // keyboard that the start makes.
                if( setUpManager )
                {
                    setUpManager( *manager );
                }
                return manager;
            } )
        {
            system.regHandle( &handler );
        }

        // Starts the system; the journal then holds only what follows.
        void start()
        {
            // The fake manager ignores the window, so any number will do here.
            ASSERT_TRUE( system.initialize( reinterpret_cast<void *>( std::uintptr_t( 1234 ) ) ) );
            ASSERT_NE( nullptr, manager->keyboard );
            // Drops the entries for making the keyboard and for the capture that is part of the
            // start.
            journal.clear();
        }

        void startWithMouse()
        {
            start();
            ASSERT_TRUE( system.captureMouse( 0.f, 0.f, 800.f, 600.f ) );
            ASSERT_NE( nullptr, manager->mouse );
            journal.clear();
        }

        // The journal's entries that begin with the prefix.
        Journal only( const std::string & _prefix ) const
        {
            Journal result;
            for( const std::string & entry : journal )
            {
                // Compares just the first characters: "handler." picks the handler's calls out of
                // the device entries.
                if( entry.compare( 0, _prefix.size(), _prefix ) == 0 )
                {
                    result.push_back( entry );
                }
            }
            return result;
        }

        std::string param( const std::string & _key ) const
        {
            OIS::ParamList::const_iterator it = params.find( _key );
            // A marker instead of an empty text, so a parameter that is absent differs from one
            // that is set to nothing.
            return it != params.end() ? it->second : "<missing>";
        }

        // Declared first, so it is still capturing while the system is destroyed.
        TovikTest::LogCapture log;
        Journal journal;
        RecordingHandler handler;
        OIS::ParamList params;
        bool refuseManager = false;
        std::function<void ( FakeManager & )> setUpManager;
        // Owned by the system once made.
        FakeManager * manager = nullptr;
        OISInputSystem system;
    };
}

TEST_F( OISInput, TheWindowHandleIsPassedAsDecimalWithTheLinuxChoices )
{
    const struct { std::uintptr_t handle; const char * text; } cases[] = {
        { 1234, "1234" },
        { 0x3a00007, "60817415" },
        { 0xFFFFFFFFu, "4294967295" },
    };
    // The system is started again on top of a running one; each start calls the factory anew and
    // overwrites params. 0x3a00007 is 60817415 in decimal, and 0xFFFFFFFF must not turn into -1.
    for( const auto & c : cases )
    {
        SCOPED_TRACE( c.text );
        ASSERT_TRUE( system.initialize( reinterpret_cast<void *>( c.handle ) ) );
        // The parameter list may hold a key more than once, so the count is checked next to the
        // value.
        EXPECT_EQ( 1u, params.count( "WINDOW" ) );
        EXPECT_EQ( c.text, param( "WINDOW" ) );
    }

    // A windowed game must not take the desktop's keyboard; the bound mouse
    // is confined and hidden; the desktop's key repeat is left alone.
    EXPECT_EQ( "false", param( "x11_keyboard_grab" ) );
    EXPECT_EQ( "true", param( "x11_mouse_grab" ) );
    EXPECT_EQ( "true", param( "x11_mouse_hide" ) );
    EXPECT_EQ( "true", param( "XAutoRepeatOn" ) );
}

TEST_F( OISInput, StartMakesABufferedUnicodeKeyboardAndNoMouse )
{
    ASSERT_TRUE( system.initialize( reinterpret_cast<void *>( std::uintptr_t( 7 ) ) ) );
    ASSERT_NE( nullptr, manager->keyboard );
    EXPECT_EQ( nullptr, manager->mouse );
    // The start makes the keyboard and captures it once; no mouse is created before captureMouse
    // asks for one.
    EXPECT_EQ( ( Journal{ "keyboard.create buffered vendor ''", "keyboard.capture" } ), journal );
    EXPECT_EQ( &system, manager->keyboard->getEventCallback() );
    EXPECT_EQ( OIS::Keyboard::Unicode, manager->keyboard->getTextTranslation() );

    // A key typed before the first frame waits for it.
    manager->keyboard->queueKey( OIS::KC_A, 'a', true );
    // Queuing alone delivers nothing; the key comes out in the capture that update runs.
    EXPECT_TRUE( only( "handler." ).empty() );
    system.update();
    EXPECT_EQ( ( Journal{ "handler.key 30 97 down" } ), only( "handler." ) );
}

TEST_F( OISInput, AButtonIsItsEventThenItsEndEvent )
{
    startWithMouse();
    const OIS::MouseButtonID buttons[] = { OIS::MB_Left, OIS::MB_Right, OIS::MB_Middle, OIS::MB_Button7 };
    for( OIS::MouseButtonID button : buttons )
    {
        SCOPED_TRACE( button );
        journal.clear();
        manager->mouse->queueButton( button, true );
        manager->mouse->queueButton( button, false );
        // Press and release are both waiting when the update runs, so this also shows that one
        // update keeps their order and puts each end event right after its own button event.
        system.update();
        const std::string id = std::to_string( int( button ) );
        EXPECT_EQ( ( Journal{ "handler.button " + id + " down", "handler.buttonEnd " + id + " down",
                              "handler.button " + id + " up", "handler.buttonEnd " + id + " up" } ),
                   only( "handler." ) );
    }
}

TEST_F( OISInput, MovesAreRelativeWhateverTheAbsolutePosition )
{
    startWithMouse();
    // A position far from 0 makes a mix-up visible: a handler given positions would see 295 where
    // -5 is expected.
    manager->mouse->state().X.abs = 300;
    manager->mouse->state().Y.abs = 200;
    manager->mouse->queueMove( -5, 0, 0 );
    manager->mouse->queueMove( 3, -4, 0 );
    manager->mouse->queueMove( 0, 0, 120 );
    system.update();
    EXPECT_EQ( ( Journal{ "handler.move -5 0 0", "handler.move 3 -4 0", "handler.move 0 0 120" } ), only( "handler." ) );

    // The queries answer the absolute state.
    EXPECT_FLOAT_EQ( 298.f, system.getMouseX() );
    EXPECT_FLOAT_EQ( 196.f, system.getMouseY() );
    EXPECT_EQ( 120, system.getMouseWhell() );
}

TEST_F( OISInput, OneUpdateDeliversTheMouseBeforeTheKeyboard )
{
    startWithMouse();
    // The key is queued first on purpose. It still arrives last, because the order between devices
    // comes from the update; within the mouse, the queued order holds.
    manager->keyboard->queueKey( OIS::KC_SPACE, ' ', true );
    manager->mouse->queueButton( OIS::MB_Left, true );
    manager->mouse->queueMove( 1, 2, 0 );
    system.update();
    EXPECT_EQ( ( Journal{ "mouse.capture", "handler.button 0 down", "handler.buttonEnd 0 down", "handler.move 1 2 0",
                          "keyboard.capture", "handler.key 57 32 down" } ),
               journal );
}

TEST_F( OISInput, CaptureStartsTheMouseAtTheTruncatedPlaceInTheArea )
{
    start();
    // What the library reports as it starts the mouse is no move of the game.
    manager->setUpMouse = []( OISTest::FakeMouse & _mouse ) { _mouse.queueMove( -94, -44, 0 ); };
    ASSERT_TRUE( system.captureMouse( 100.7f, 50.2f, 800.9f, 600.f ) );
    ASSERT_NE( nullptr, manager->mouse );
    // The first capture of the new mouse happens inside captureMouse. It uses up the queued move,
    // and no handler entry appears.
    EXPECT_EQ( ( Journal{ "mouse.create buffered vendor ''", "mouse.capture" } ), journal );
    EXPECT_EQ( &system, manager->mouse->getEventCallback() );

    const OIS::MouseState & state = manager->mouse->getMouseState();
    // 100.7 is cut to 100, not rounded to 101. The start move of -94 leaves no trace either: a
    // position set before that first capture would have ended at 100 - 94 = 6.
    EXPECT_EQ( 100, state.X.abs );
    EXPECT_EQ( 50, state.Y.abs );
    EXPECT_EQ( 800, state.width );
    EXPECT_EQ( 600, state.height );
    EXPECT_FLOAT_EQ( 100.f, system.getMouseX() );
    EXPECT_FLOAT_EQ( 50.f, system.getMouseY() );

    system.update();
    EXPECT_TRUE( only( "handler." ).empty() );
}

TEST_F( OISInput, CaptureTruncatesEveryFloatToADefinedInteger )
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Cut towards zero, so -1.9 gives -1; NaN gives 0; values beyond the range of int stop at its
    // ends. A bare cast of NaN or 1e10 to int is undefined in C++, so the system has to handle
    // them beforehand.
    const struct { float x; float width; int absX; int stateWidth; } cases[] = {
        { -1.9f, 640.f, -1, 640 },
        { nan, nan, 0, 0 },
        { 1e10f, -1e10f, std::numeric_limits<int>::max(), std::numeric_limits<int>::min() },
    };
    start();
    for( const auto & c : cases )
    {
        SCOPED_TRACE( c.absX );
        // Each pass replaces the mouse of the pass before, so the pointer is read from the manager
        // anew after the capture.
        ASSERT_TRUE( system.captureMouse( c.x, 0.f, c.width, 480.f ) );
        EXPECT_EQ( c.absX, manager->mouse->getMouseState().X.abs );
        EXPECT_EQ( c.stateWidth, manager->mouse->getMouseState().width );
    }
}

TEST_F( OISInput, AReleasedMouseDeliversItsLastEventsAndGoesAtTheNextUpdate )
{
    startWithMouse();
    // Queued before the release of the mouse, to show that an event already waiting is not lost.
    manager->mouse->queueButton( OIS::MB_Right, false );
    system.releaseMouse();

    // Still there until the update: its state answers.
    ASSERT_NE( nullptr, manager->mouse );
    manager->mouse->state().X.abs = 42;
    EXPECT_FLOAT_EQ( 42.f, system.getMouseX() );

    system.update();
    // The waiting event comes out, then the mouse goes, then the keyboard has its turn. The
    // destroy entry has no "(listened)": the listener was taken off first.
    EXPECT_EQ( ( Journal{ "mouse.capture", "handler.button 1 up", "handler.buttonEnd 1 up", "mouse.destroy",
                          "keyboard.capture" } ),
               journal );
    EXPECT_EQ( nullptr, manager->mouse );
    // With no mouse the queries answer 0 and false instead of touching the destroyed one.
    EXPECT_FLOAT_EQ( 0.f, system.getMouseX() );
    EXPECT_FALSE( system.isAnyButtonDown() );

    journal.clear();
    system.update();
    // The old mouse is not captured again, and the keyboard carries on.
    EXPECT_EQ( ( Journal{ "keyboard.capture" } ), journal );

    // Without a mouse a release does nothing.
    system.releaseMouse();
    journal.clear();
    system.update();
    EXPECT_EQ( ( Journal{ "keyboard.capture" } ), journal );
}

TEST_F( OISInput, ReleaseThenCaptureInOneFrameReplacesTheMouseAtOnce )
{
    startWithMouse();
    system.releaseMouse();
    ASSERT_TRUE( system.captureMouse( 10.f, 20.f, 320.f, 240.f ) );
    // The old mouse is gone before the new one asks for the buttons.
    EXPECT_EQ( ( Journal{ "mouse.destroy", "mouse.create buffered vendor ''", "mouse.capture" } ), journal );
    EXPECT_FLOAT_EQ( 10.f, system.getMouseX() );

    // A second capture without a release replaces it the same way.
    journal.clear();
    ASSERT_TRUE( system.captureMouse( 1.f, 2.f, 320.f, 240.f ) );
    // Here the old mouse goes with its listener still attached, since no release came before; the
    // rest of the order is the same.
    EXPECT_EQ( ( Journal{ "mouse.destroy (listened)", "mouse.create buffered vendor ''", "mouse.capture" } ), journal );
}

TEST_F( OISInput, AMouseReboundWhileItDeliversIsReplacedOnceItsEventsAreOut )
{
    // A game that frees and binds the mouse again, or binds it twice, inside
    // one of the mouse's own events: the mouse delivering them cannot go
    // then; it finishes, goes, and the new one starts before the keyboard.
    const struct { const char * name; bool release; } cases[] = {
        { "release and capture", true },
        { "capture again", false },
    };
    for( const auto & c : cases )
    {
        SCOPED_TRACE( c.name );
        // Started afresh for each case, to match the destroy at the end of the loop.
        startWithMouse();
        const bool release = c.release;
        handler.onButton = [this, release]( bool _down ) {
            // Rebinds on the press only, so the release queued behind it does not ask for yet
            // another mouse.
            if( _down )
            {
                if( release )
                {
                    system.releaseMouse();
                }
                // Reports success although the new mouse is not made until the old one has
                // finished.
                EXPECT_TRUE( system.captureMouse( 5.f, 6.f, 640.f, 480.f ) );
            }
        };
        // The press triggers the rebinding. The release and the move behind it show that the old
        // mouse still delivers what it holds.
        manager->mouse->queueButton( OIS::MB_Left, true );
        manager->mouse->queueButton( OIS::MB_Left, false );
        manager->mouse->queueMove( 2, 0, 0 );
        manager->keyboard->queueKey( OIS::KC_A, 'a', true );
        system.update();
        handler.onButton = nullptr;
        // All three mouse events come from the old mouse, and just one new mouse is made even
        // though the old one was still in use. The key arrives after the change, in the same
        // update.
        EXPECT_EQ( ( Journal{ "mouse.capture", "handler.button 0 down", "handler.buttonEnd 0 down", "handler.button 0 up",
                              "handler.buttonEnd 0 up", "handler.move 2 0 0", "mouse.destroy",
                              "mouse.create buffered vendor ''", "mouse.capture", "keyboard.capture", "handler.key 30 97 down" } ),
                   journal );
        ASSERT_NE( nullptr, manager->mouse );
        // The values of the postponed capture were kept and applied: 5 and 6 for the place, 640
        // for the width.
        EXPECT_FLOAT_EQ( 5.f, system.getMouseX() );
        EXPECT_FLOAT_EQ( 6.f, system.getMouseY() );
        EXPECT_EQ( 640, manager->mouse->getMouseState().width );

        // The new mouse delivers from the next update on.
        journal.clear();
        // The manager's pointer was replaced when the new mouse was made, so this move is queued
        // on that one.
        manager->mouse->queueMove( 0, 3, 0 );
        system.update();
        EXPECT_EQ( ( Journal{ "mouse.capture", "handler.move 0 3 0", "keyboard.capture" } ), journal );
        system.destroy();
    }
}

TEST_F( OISInput, AMouseFreedAfterItsRebindingInOneEventGoesAsAReleasedOne )
{
    startWithMouse();
    // The last call decides: the release cancels the capture asked for just before it, although
    // that one returned true.
    handler.onButton = [this]( bool ) {
        EXPECT_TRUE( system.captureMouse( 5.f, 6.f, 640.f, 480.f ) );
        system.releaseMouse();
    };
    manager->mouse->queueButton( OIS::MB_Right, true );
    system.update();
    handler.onButton = nullptr;
    // There is no create entry, so the postponed mouse was never made, and the keyboard still gets
    // its turn.
    EXPECT_EQ( ( Journal{ "mouse.capture", "handler.button 1 down", "handler.buttonEnd 1 down", "mouse.destroy",
                          "keyboard.capture" } ),
               journal );
    EXPECT_EQ( nullptr, manager->mouse );
}

TEST_F( OISInput, ButtonQueriesFollowTheBitMask )
{
    startWithMouse();
    // Button 33 is 33 modulo 32 = 1 and finds mask 2; -32 comes out as bit 0 and finds mask 1. A
    // mask with the top bit set is negative as an int: the overall query then answers false, while
    // single bits still read as down.
    const struct { int mask; bool any; int button; bool down; } cases[] = {
        { 0, false, 0, false },
        { 1, true, 0, true },
        { 2, true, 1, true },
        { 2, true, 0, false },
        { 2, true, 33, true },   // the button number is taken modulo 32
        { 4, true, 2, true },
        { int( 0x80000000u ), false, 31, true },   // the mask is read as signed
        { int( 0x80000001u ), false, 0, true },
        { 1, true, -32, true },
    };
    for( const auto & c : cases )
    {
        SCOPED_TRACE( std::to_string( c.mask ) + " button " + std::to_string( c.button ) );
        // Written straight into the state. The queries read it as it stands, so no update is
        // needed in between.
        manager->mouse->setButtons( c.mask );
        EXPECT_EQ( c.any, system.isAnyButtonDown() );
        EXPECT_EQ( c.down, system.isButtonDown( c.button ) );
    }
}

TEST_F( OISInput, ModifiersAreTheLibrarysBits )
{
    start();
    // When several modifiers are asked for at once, one held is enough: Ctrl held answers true to
    // Shift or Ctrl.
    const struct { unsigned int held; int asked; bool down; } cases[] = {
        { OIS::Keyboard::Shift, OIS::Keyboard::Shift, true },
        { OIS::Keyboard::Shift, OIS::Keyboard::Ctrl, false },
        { OIS::Keyboard::Ctrl | OIS::Keyboard::Alt, OIS::Keyboard::Alt, true },
        { OIS::Keyboard::Ctrl, OIS::Keyboard::Shift | OIS::Keyboard::Ctrl, true },
        { OIS::Keyboard::Alt, 0x1000, false },   // no modifier of the library
        { 0, OIS::Keyboard::Alt, false },
    };
    for( const auto & c : cases )
    {
        SCOPED_TRACE( std::to_string( c.held ) + " asked " + std::to_string( c.asked ) );
        manager->keyboard->setModifiers( c.held );
        EXPECT_EQ( c.down, system.isModifierDown( c.asked ) );
    }
}

TEST_F( OISInput, KeysCarryTheirCodeAndCharacterBothWays )
{
    start();
    manager->keyboard->queueKey( OIS::KC_LSHIFT, 0, true );
    manager->keyboard->queueKey( OIS::KC_A, 'A', true );
    manager->keyboard->queueKey( OIS::KC_E, 0xE9, true );
    manager->keyboard->queueKey( OIS::KC_A, 0, false );
    system.update();
    // Left Shift is 42 and types nothing; 'A' is 65; 0xE9 is 233. The release of A carries
    // character 0.
    EXPECT_EQ( ( Journal{ "handler.key 42 0 down", "handler.key 30 65 down", "handler.key 18 233 down",
                          "handler.key 30 0 up" } ),
               only( "handler." ) );
    // Shift was not released in the queue, so it is still held, while A went down and up.
    EXPECT_TRUE( system.isKeyDown( OIS::KC_LSHIFT ) );
    EXPECT_FALSE( system.isKeyDown( OIS::KC_A ) );
}

TEST_F( OISInput, WithoutAHandlerEventsAreDropped )
{
    startWithMouse();
    // Null is a valid handler: the devices are still captured, but nobody is told.
    system.regHandle( nullptr );
    manager->keyboard->queueKey( OIS::KC_A, 'a', true );
    manager->mouse->queueButton( OIS::MB_Left, true );
    manager->mouse->queueMove( 4, 4, 0 );
    system.update();
    EXPECT_TRUE( only( "handler." ).empty() );
    // The state still follows.
    EXPECT_TRUE( system.isKeyDown( OIS::KC_A ) );
    EXPECT_TRUE( system.isButtonDown( 0 ) );

    // A new handler replaces the old one.
    system.regHandle( &handler );
    // Only this release reaches the handler; the events dropped while there was none are not
    // delivered later.
    manager->keyboard->queueKey( OIS::KC_A, 0, false );
    system.update();
    EXPECT_EQ( ( Journal{ "handler.key 30 0 up" } ), only( "handler." ) );
}

TEST_F( OISInput, KeyCodesOutsideTheTableAreLoggedAndKeysWithoutACodeStillType )
{
    start();
    // One below the table, the first one past its 256 entries, and one far beyond.
    const int codes[] = { -1, 256, 100000 };
    for( int code : codes )
    {
        SCOPED_TRACE( code );
        EXPECT_FALSE( system.isKeyDown( code ) );
    }
    // One line per bad query, in the order asked, so index 1 belongs to code 256.
    EXPECT_EQ( 3u, log.lines().size() );
    EXPECT_EQ( "Warning: key code 256 is outside the input system's key table", log.lines()[1] );

    // The library reports a key it has no code for as code 0, with the
    // character it typed: the text still reaches the game, and nothing is
    // logged for it.
    manager->keyboard->queueKey( OIS::KC_UNASSIGNED, 0xE9, true );
    manager->keyboard->queueKey( OIS::KC_UNASSIGNED, 0x430, true );
    manager->keyboard->queueKey( OIS::KC_UNASSIGNED, 0, false );
    system.update();
    // 0xE9 is 233 and 0x430 is 1072. The release also comes through, with code 0 and character 0.
    EXPECT_EQ( ( Journal{ "handler.key 0 233 down", "handler.key 0 1072 down", "handler.key 0 0 up" } ), only( "handler." ) );
    EXPECT_EQ( 3u, log.lines().size() );
}

TEST_F( OISInput, AFailedStartIsOneLogLineAndLeavesAnInertSystem )
{
    const struct { const char * name; bool refuseManager; bool refuseKeyboard; const char * text; } cases[] = {
        { "manager", true, false, "Error: input system: start failed: no manager today" },
        { "keyboard", false, true, "Error: input system: start failed: keyboard refused" },
    };
    // Both cases use the same system, so the second one also shows that it can be started again
    // after a failed start.
    for( const auto & c : cases )
    {
        SCOPED_TRACE( c.name );
        log.clear();
        journal.clear();
        refuseManager = c.refuseManager;
        setUpManager = [&c]( FakeManager & _manager ) {
            // The hooks nest: the new manager gets a keyboard hook, and that sets the flag on the
            // keyboard before the library initializes it. In the first case the factory throws
            // before this is reached.
            _manager.setUpKeyboard = [&c]( OISTest::FakeKeyboard & _keyboard ) { _keyboard.throwOnInitialize = c.refuseKeyboard; };
        };
        EXPECT_FALSE( system.initialize( reinterpret_cast<void *>( std::uintptr_t( 99 ) ) ) );
        // Exactly one line, made of the system's prefix and the text of the library's exception.
        EXPECT_EQ( ( std::vector<std::string>{ c.text } ), log.lines() );
        if( c.refuseKeyboard )
        {
            // What was made goes with the manager.
            EXPECT_EQ( ( Journal{ "keyboard.create buffered vendor ''", "keyboard.destroy", "manager.destroy" } ), journal );
        }

        // Everything answers, and nothing more is logged.
        system.update();
        EXPECT_FALSE( system.captureMouse( 0.f, 0.f, 640.f, 480.f ) );
        system.releaseMouse();
        EXPECT_FALSE( system.isKeyDown( OIS::KC_A ) );
        EXPECT_FALSE( system.isModifierDown( OIS::Keyboard::Shift ) );
        EXPECT_FLOAT_EQ( 0.f, system.getMouseX() );
        EXPECT_FALSE( system.isAnyButtonDown() );
        system.destroy();
        // The count is still 1, so none of the calls on the system that did not start has logged
        // anything.
        EXPECT_EQ( 1u, log.lines().size() );
    }
}

TEST_F( OISInput, AFailedCaptureIsOneLogLineAndNoMouse )
{
    start();
    // Makes the fake throw as it is asked for the mouse; captureMouse has to turn that into a log
    // line and false.
    manager->throwOnMouse = true;
    EXPECT_FALSE( system.captureMouse( 0.f, 0.f, 640.f, 480.f ) );
    EXPECT_EQ( ( std::vector<std::string>{ "Error: input system: mouse capture failed: mouse refused" } ), log.lines() );
    EXPECT_FALSE( system.isButtonDown( 0 ) );
    journal.clear();
    system.update();
    // The failed mouse left nothing behind to capture, and the keyboard works on.
    EXPECT_EQ( ( Journal{ "keyboard.capture" } ), journal );

    // The next capture may succeed.
    manager->throwOnMouse = false;
    EXPECT_TRUE( system.captureMouse( 0.f, 0.f, 640.f, 480.f ) );
}

TEST_F( OISInput, DestroyGivesEverythingBackOnce )
{
    startWithMouse();
    system.destroy();
    // Devices go before the manager that made them, the mouse first. It was still bound, hence the
    // "(listened)".
    EXPECT_EQ( ( Journal{ "mouse.destroy (listened)", "keyboard.destroy", "manager.destroy" } ), journal );
    journal.clear();
    system.destroy();
    system.update();
    // Neither a second destroy nor an update after it reaches any device.
    EXPECT_TRUE( journal.empty() );

    // It starts again, and the destructor gives that back too.
    std::unique_ptr<OISInputSystem> other( new OISInputSystem( [this]( OIS::ParamList & ) -> OIS::InputManager * {
        return new FakeManager( journal );
    } ) );
    // Null is accepted as the window here because the factory pays no heed to the parameters; the
    // real library's path needs a window id.
    ASSERT_TRUE( other->initialize( nullptr ) );
    journal.clear();
    other.reset();
    EXPECT_EQ( ( Journal{ "keyboard.destroy", "manager.destroy" } ), journal );
}

TEST( OISInputEntry, MakesAndReleasesTheSystem )
{
    // With no place to store the system, the entry reports failure instead of writing through
    // null.
    EXPECT_FALSE( initInterfaceSystem( nullptr ) );

    Tovik::InputSystemInterface * system = nullptr;
    ASSERT_TRUE( initInterfaceSystem( &system ) );
    ASSERT_NE( nullptr, system );
    // Never started: nothing to give back.
    releaseInterfaceSystem( system );
    // Releasing null is allowed and does nothing.
    releaseInterfaceSystem( nullptr );
}

TEST( OISInputX11, WithoutADisplayOrAWindowIdTheStartFailsWithALogLine )
{
    TovikTest::LogCapture log;
    const char * display = std::getenv( "DISPLAY" );
    // Copied, because the text getenv points to may not survive a change of the environment.
    const std::string previous = display != nullptr ? display : "";
    unsetenv( "DISPLAY" );

    // DISPLAY is unset for both cases, yet 0 gets the message about the id: the window is checked
    // before a display is opened.
    const struct { std::uintptr_t handle; const char * text; } cases[] = {
        { 0, "Error: input system: start failed: \"0\" is not an X11 window id" },
        { 4711, "Error: input system: start failed: no X display can be opened" },
    };
    for( const auto & c : cases )
    {
        SCOPED_TRACE( c.handle );
        log.clear();
        // Made without a factory, so this one goes through the real library.
        OISInputSystem system;
        EXPECT_FALSE( system.initialize( reinterpret_cast<void *>( c.handle ) ) );
        EXPECT_EQ( ( std::vector<std::string>{ c.text } ), log.lines() );
        system.update();
        EXPECT_FALSE( system.captureMouse( 0.f, 0.f, 1.f, 1.f ) );
    }

    // The pointer tells whether DISPLAY existed at all, which the copied text cannot: it is empty
    // both when unset and when set to nothing.
    if( display != nullptr )
    {
        setenv( "DISPLAY", previous.c_str(), 1 );
    }
}
