// The shell with the real input back-end on a private X server: keys come
// from the input system, the free mouse from the window, the bound one from
// the input system, and the buttons pass between the two as X allows.

#include "ShellOnXvfb.h"

#include "application/Application.h"
#include "application/WinApplication.h"

#include "platform/win32/Window.h"
#include "platform/win32/XConnection.h"

#include <gtest/gtest.h>

// After the test framework: Xlib defines None, Bool and Status as macros.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <limits.h>
#include <unistd.h>

using namespace ShellTest;

namespace
{
    // One step of a run: done once the check holds after a frame; the
    // action runs once, in the first frame of the step.
    struct Step
    {
        const char * name;
        std::function<void ()> action;
        std::function<bool ()> done;
    };

    class ShellInput
        : public ShellOnXvfb
    {
    protected:
        // Runs the shell's loop through the steps, each within 5 s; the
        // name of the step that did not finish, or empty.
        std::string run( std::vector<Step> _steps )
        {
            size_t current = 0;
            bool entered = false;
            std::string failed;
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 5 );
            world.game->onUpdate = [&]( float ) {
                if( current == _steps.size() || failed.empty() == false )
                {
                    return;
                }
                Step & step = _steps[current];
                if( entered == false )
                {
                    entered = true;
                    if( step.action )
                    {
                        step.action();
                    }
                    XSync( peer, False );
                    return;
                }
                if( step.done() )
                {
                    ++current;
                    entered = false;
                    deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 5 );
                }
                else if( std::chrono::steady_clock::now() > deadline )
                {
                    failed = step.name;
                }
                if( current == _steps.size() || failed.empty() == false )
                {
                    shell->stop();
                }
            };
            shell->loop();
            world.game->onUpdate = nullptr;
            return failed;
        }

        void start()
        {
            const std::string title = "ShellInput" + std::to_string( getpid() );
            world.setUpGame = [title]( FakeGame & g ) {
                g.title = title;
                g.resolution = Tovik::Resolution( 320, 240 );
            };
            Tovik::ApplicationSubsystems subsystems = world.subsystems();
            const Tovik::ApplicationSubsystems engine = Tovik::engineSubsystems();
            subsystems.inputSystem = engine.inputSystem;
            subsystems.inputWindow = engine.inputWindow;
            shell.reset( new Tovik::WinApplication( nullptr, "", subsystems ) );
            ASSERT_TRUE( shell->start() );
            xWindow = win32::xWindowOf( shell->getWindow() );
            XWindowAttributes attributes{};
            XGetWindowAttributes( peer, xWindow, &attributes );
            windowX = attributes.x;
            windowY = attributes.y;
            XSetInputFocus( peer, xWindow, RevertToParent, CurrentTime );
            XSync( peer, False );
        }

        size_t count( const std::string & _entry ) const
        {
            size_t result = 0;
            for( const std::string & entry : world.journal )
            {
                result += entry == _entry ? 1 : 0;
            }
            return result;
        }

        // Who selects the buttons on the window: the shell's window layer,
        // another client (the input library), both masks as the server has them.
        bool windowSelectsButtons()
        {
            XWindowAttributes attributes{};
            XGetWindowAttributes( win32::currentDisplay(), xWindow, &attributes );
            return ( attributes.your_event_mask & ButtonPressMask ) != 0;
        }

        bool anyClientSelectsButtons()
        {
            XWindowAttributes attributes{};
            XGetWindowAttributes( peer, xWindow, &attributes );
            return ( attributes.all_event_masks & ButtonPressMask ) != 0;
        }

        void click()
        {
            XTestFakeButtonEvent( peer, 1, True, CurrentTime );
            XTestFakeButtonEvent( peer, 1, False, CurrentTime );
        }

        bool hasMove( float _x, float _y ) const
        {
            for( const mt::vec2f & move : world.game->moves )
            {
                if( move.x == _x && move.y == _y )
                {
                    return true;
                }
            }
            return false;
        }

        unsigned long xWindow = 0;
        int windowX = 0;
        int windowY = 0;
    };
}

TEST_F( ShellInput, KeysAndTheMouseReachTheGameAndTheButtonsChangeHandsCleanly )
{
    const KeyCode aKey = XKeysymToKeycode( peer, XK_a );
    start();
    Tovik::Application & application = *shell->getApplication();

    const std::string failed = run( {
        // Keys always come from the input system.
        { "key", [&]() {
              XTestFakeKeyEvent( peer, aKey, True, CurrentTime );
              XTestFakeKeyEvent( peer, aKey, False, CurrentTime );
          }, [&]() { return count( "game.key 30 up" ) == 1; } },

        // Free: the window's messages move the mouse and click.
        { "free click", [&]() {
              XTestFakeMotionEvent( peer, -1, windowX + 10, windowY + 10, CurrentTime );
              click();
          }, [&]() { return count( "game.button 0 up" ) == 1; } },

        // Bound: the window lets go, the input library takes the buttons.
        { "bind", [&]() {
              world.game->moves.clear();
              application.setMouseBounded( true );
          }, [&]() { return windowSelectsButtons() == false && anyClientSelectsButtons(); } },
        { "bound move and click", [&]() {
              XTestFakeRelativeMotionEvent( peer, 7, 3, CurrentTime );
              click();
          }, [&]() { return count( "game.button 0 up" ) == 2 && hasMove( 7.f, 3.f ); } },

        // Freed: the window takes the buttons back after the input system's
        // update, with the pointer where the game's cursor continues.
        { "free again", [&]() { application.setMouseBounded( false ); },
          [&]() { return windowSelectsButtons(); } },
        { "pointer placed", nullptr, [&]() {
              ::Window root = 0, child = 0;
              int rootX = 0, rootY = 0, x = 0, y = 0;
              unsigned int mask = 0;
              XQueryPointer( peer, xWindow, &root, &child, &rootX, &rootY, &x, &y, &mask );
              return x == 10 && y == 10;
          } },
        { "free move and click", [&]() {
              world.game->moves.clear();
              XTestFakeRelativeMotionEvent( peer, 5, 4, CurrentTime );
              click();
          }, [&]() { return count( "game.button 0 up" ) == 3 && hasMove( 5.f, 4.f ); } },

        // And bound again, once more without a refused request.
        { "bind again", [&]() { application.setMouseBounded( true ); },
          [&]() { return windowSelectsButtons() == false && anyClientSelectsButtons(); } },
        { "bound click again", [&]() { click(); }, [&]() { return count( "game.button 0 up" ) == 4; } },
    } );
    EXPECT_EQ( "", failed );

    // Each press arrived once, by one road.
    EXPECT_EQ( 4u, count( "game.button 0 down" ) );
    EXPECT_EQ( 1u, count( "game.key 30 down" ) );
    // Moving freely gave differences, never a jump.
    for( const mt::vec2f & move : world.game->moves )
    {
        EXPECT_LE( std::abs( move.x ), 7.f );
        EXPECT_LE( std::abs( move.y ), 4.f );
    }
    EXPECT_FALSE( world.logSystem.hasWritten( "input system" ) );
}
