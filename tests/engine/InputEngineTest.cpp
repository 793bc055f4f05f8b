/*
 * Checks how InputEngine moves between a free mouse, for which it answers a position it stores
 * itself, and a bounded one, for which the input system answers. Binding captures the mouse at the
 * stored position, and freeing releases it and places the arrow there. FakeInputSystem records
 * what the engine asks of the system, and TestInputHost supplies the resolution and records where
 * the arrow is put.
 */
#include "engine/InputEngine.h"
#include "engine/InputEngineHost.h"

#include "interfaces/InputSystemHandler.h"

#include "tests/support/FakeInputSystem.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tovik;
using TovikTest::FakeInputSystem;

namespace
{
    // Stands for the application (resolution) and the player (arrow).
    class TestInputHost final
        : public InputEngineHost
    {
    public:
        Resolution getCurrentResolution() const override { return resolution; }
        bool hasArrow() const override { return arrow; }
        void setArrowPosition( const mt::vec2f & _position ) override { placed.push_back( _position ); }

        Resolution resolution{ 1024, 768 };
        bool arrow = true;
        // Every placement is kept, so a test can check how often the arrow was moved as well as
        // where to.
        std::vector<mt::vec2f> placed;
    };

    // Claims every event by returning true. Button events come in two calls, the event and its
    // end, and they are counted apart.
    class CountingHandler final
        : public InputSystemHandler
    {
    public:
        bool handleKeyEvent( unsigned int, unsigned int, bool ) override { ++keys; return true; }
        bool handleMouseButtonEvent( unsigned int, bool ) override { ++buttons; return true; }
        bool handleMouseButtonEventEnd( unsigned int, bool ) override { ++buttonEnds; return true; }
        bool handleMouseMove( float, float, int ) override { ++moves; return true; }

        int keys = 0;
        int buttons = 0;
        int buttonEnds = 0;
        int moves = 0;
    };

    struct InputEngineTest
        : testing::Test
    {
        void SetUp() override
        {
            engine.setHost( &host );
        }

        FakeInputSystem system;
        TestInputHost host;
        // Declared after the system and the host it points to, so it is destroyed before them.
        InputEngine engine{ &system };
    };
}

TEST_F( InputEngineTest, FreeMouseAnswersTheStoredPositionFromMinusOne )
{
    // The system reports another position on purpose: a free mouse must not pick it up, and -1 is
    // the answer until setMousePos is called.
    system.setMouseState( 5.f, 6.f, 0 );
    EXPECT_FALSE( engine.getMouseBounded() );
    EXPECT_EQ( -1.f, engine.getMouseX() );
    EXPECT_EQ( -1.f, engine.getMouseY() );

    engine.setMousePos( 100.f, 200.f );
    EXPECT_EQ( 100.f, engine.getMouseX() );
    EXPECT_EQ( 200.f, engine.getMouseY() );
}

TEST_F( InputEngineTest, BindingCapturesOnceAtTheStoredPositionInTheCurrentResolution )
{
    engine.setMousePos( 100.f, 200.f );
    engine.setMouseBounded( true );
    // Already bounded, so the repeat must not capture again; the single entry in captures proves
    // it.
    engine.setMouseBounded( true );
    EXPECT_TRUE( engine.getMouseBounded() );

    ASSERT_EQ( 1u, system.captures.size() );
    EXPECT_EQ( 100.f, system.captures[0].x );
    EXPECT_EQ( 200.f, system.captures[0].y );
    EXPECT_EQ( 1024.f, system.captures[0].width );
    EXPECT_EQ( 768.f, system.captures[0].height );

    // Bounded, the system's mouse answers; a stored position waits.
    system.setMouseState( 300.f, 400.f, 2 );
    engine.setMousePos( 7.f, 8.f );
    EXPECT_EQ( 300.f, engine.getMouseX() );
    EXPECT_EQ( 400.f, engine.getMouseY() );
    EXPECT_EQ( 2, engine.getMouseWhell() );
}

TEST_F( InputEngineTest, FreeingReleasesTheMouseAndPlacesTheArrowAtTheStoredPosition )
{
    // The mouse is free from the start, so this changes nothing: no release and no arrow
    // placement.
    engine.setMouseBounded( false );
    EXPECT_EQ( 0, system.releaseCount );
    EXPECT_TRUE( host.placed.empty() );

    engine.setMousePos( 10.f, 20.f );
    engine.setMouseBounded( true );
    system.setMouseState( 500.f, 600.f, 0 );
    // Stored while bounded, this takes the place of 10, 20 and is where the arrow appears on
    // freeing. The system's 500, 600 is not carried over into the stored position.
    engine.setMousePos( 30.f, 40.f );
    engine.setMouseBounded( false );

    EXPECT_FALSE( engine.getMouseBounded() );
    EXPECT_EQ( 1, system.releaseCount );
    ASSERT_EQ( 1u, host.placed.size() );
    EXPECT_EQ( 30.f, host.placed[0].x );
    EXPECT_EQ( 40.f, host.placed[0].y );
    EXPECT_EQ( 30.f, engine.getMouseX() );
    EXPECT_EQ( 40.f, engine.getMouseY() );
}

TEST_F( InputEngineTest, FreeingWithoutAnArrowPlacesNothing )
{
    host.arrow = false;
    engine.setMouseBounded( true );
    engine.setMouseBounded( false );
    // The release does not depend on the arrow; only the placement is left out.
    EXPECT_EQ( 1, system.releaseCount );
    EXPECT_TRUE( host.placed.empty() );
    EXPECT_FALSE( engine.getMouseBounded() );

    // Without a host at all: an empty area, and still no placement.
    engine.setHost( nullptr );
    engine.setMouseBounded( true );
    // Index 0 is the capture made above with the host still set; index 1 is the one without it,
    // where the area has a width of 0.
    ASSERT_EQ( 2u, system.captures.size() );
    EXPECT_EQ( 0.f, system.captures[1].width );
    engine.setMouseBounded( false );
    EXPECT_EQ( 2, system.releaseCount );
}

TEST_F( InputEngineTest, StateQueriesAndEventsGoThroughTheSystem )
{
    int window = 0;
    EXPECT_TRUE( engine.initialize( &window ) );
    // The engine passes the system's answer on unchanged. The failing call reaches the system too,
    // hence two recorded handles.
    system.initializeAnswer = false;
    EXPECT_FALSE( engine.initialize( &window ) );
    ASSERT_EQ( 2u, system.windowHandles.size() );
    EXPECT_EQ( &window, system.windowHandles[0] );

    system.setKeyDown( 30, true );
    system.setModifierDown( 1, true );
    EXPECT_TRUE( engine.isKeyDown( 30 ) );
    EXPECT_FALSE( engine.isKeyDown( 31 ) );
    EXPECT_TRUE( engine.isModifierDown( 1 ) );

    engine.setMouseBounded( true );
    system.setButtonDown( 1, true );
    EXPECT_TRUE( engine.isAnyButtonDown() );
    EXPECT_TRUE( engine.isButtonDown( 1 ) );
    EXPECT_FALSE( engine.isButtonDown( 0 ) );

    CountingHandler handler;
    engine.regHandle( &handler );
    EXPECT_EQ( &handler, system.handler );
    system.sendKey( 30, 'a', true );
    // One button event from the system reaches the handler twice: once as the event and once as
    // its end.
    system.sendMouseButton( 0, true );
    system.sendMouseMove( 1.f, -1.f, 0 );
    EXPECT_EQ( 1, handler.keys );
    EXPECT_EQ( 1, handler.buttons );
    EXPECT_EQ( 1, handler.buttonEnds );
    EXPECT_EQ( 1, handler.moves );

    // One system update for each engine update, with none merged or skipped.
    engine.update();
    engine.update();
    EXPECT_EQ( 2, system.updateCount );
}
