/*
 * Drives an application over fake subsystems and checks what it passes on and when. The fake game,
 * the recording platform and a test's console write to one shared journal, so comparing the whole
 * journal checks order as well as content. Each test calls start, which goes through the full
 * set-up and then empties the journal, before it sends frames, keys or mouse events as the
 * platform would. Counters on the fake render and input systems tell where inside a frame a call
 * was made.
 */
#include "ShellFakes.h"

#include "application/Application.h"
#include "application/ConsoleInterface.h"
#include "engine/InputEngine.h"

#include "foundation/Holder.h"

#include <gtest/gtest.h>

using namespace ShellTest;

namespace
{
    // A running application over the fakes, windowed unless asked.
    class ApplicationFrame
        : public ::testing::Test
    {
    protected:
        // Set-up follows a fixed order: the application file is read, the desktop size given, the
        // window made and the game started. A test may call this several times, each call
        // replacing the application; the world and its counters carry on, and only the journal
        // begins anew.
        void start( bool _developer = false, bool _fullscreen = false )
        {
            world.addDefaultApplicationFile();
            world.setUpGame = [_fullscreen]( FakeGame & g ) { g.fullscreen = _fullscreen; };
            Tovik::ApplicationSubsystems subsystems = world.subsystems();
            if( withInputSystem == false )
            {
                // An empty entry means that there is no input system at all, and then no
                // InputEngine exists either.
                subsystems.inputSystem = Tovik::ApplicationSubsystems::System<Tovik::InputSystemInterface>();
            }
            subsystems.inputWindow = inputWindow;
            application.reset( new Tovik::Application( &platform, "", _developer, subsystems ) );
            application->enableDebug( _developer );
            application->initializeLogSystem();
            ASSERT_TRUE( application->initialize( "application.xml", "", true ) );
            // This is the size the platform is asked for on a switch to full screen, seen later as
            // "1920x1080 full".
            application->setDesktopResolution( Tovik::Resolution( 1920, 1080 ) );
            ASSERT_TRUE( application->createRenderWindow( &s_window ) );
            ASSERT_TRUE( application->initGame() );
            world.journal.clear();
        }

        Tovik::InputEngine & input() const
        {
            // Reached through the global holder, so it may be used only after a start with an
            // input system.
            return *Tovik::Holder<Tovik::InputEngine>::get();
        }

        size_t count( const std::string & _prefix ) const
        {
            return entriesStartingWith( world.journal, _prefix ).size();
        }

        // Only its address is used, as the handle of the native window.
        static int s_window;

        // The order of these members matters: the platform is built from the world's journal, and
        // the application comes last so that it is destroyed first, while the fakes it works with
        // still exist.
        FakeWorld world;
        RecordingPlatform platform{ world.journal };
        // Set before start.
        bool withInputSystem = true;
        std::function<void * ( void * )> inputWindow;
        std::unique_ptr<Tovik::Application> application;
    };

    int ApplicationFrame::s_window = 0;
}

TEST_F( ApplicationFrame, RunsItsStepsInOrder )
{
    start();

    // Snapshots of the counters taken inside the game's callbacks; after the frame they would only
    // show that something happened, not when.
    struct Seen
    {
        size_t swaps;
        int inputUpdates;
    };
    Seen atRender{};
    Seen atUpdate{};
    world.game->onRender = [&]() { atRender = Seen{ world.renderSystem.count( "swapBuffers" ), world.inputSystem.updateCount }; };
    world.game->onUpdate = [&]( float ) { atUpdate = Seen{ world.renderSystem.count( "swapBuffers" ), world.inputSystem.updateCount }; };

    // The set-up may have swapped or updated already, so the frame is measured against the counts
    // just before it.
    const size_t swaps = world.renderSystem.count( "swapBuffers" );
    const int inputUpdates = world.inputSystem.updateCount;
    application->onUpdate( 16.f );

    EXPECT_EQ( ( Journal{ "game.render 0", "game.update 16" } ), world.journal );
    // Drawn, then the input delivered, then the game updated, then shown.
    EXPECT_EQ( swaps, atRender.swaps );
    EXPECT_EQ( inputUpdates, atRender.inputUpdates );
    EXPECT_EQ( swaps, atUpdate.swaps );
    EXPECT_EQ( inputUpdates + 1, atUpdate.inputUpdates );
    EXPECT_EQ( swaps + 1, world.renderSystem.count( "swapBuffers" ) );
}

TEST_F( ApplicationFrame, ARegisteredConsoleIsDrawnAfterTheGameAndSeesEveryKeyFirst )
{
    // Notes its calls in the journal; it takes every key, which changes nothing.
    struct Console final
        : public Tovik::ConsoleInterface
    {
        Journal & journal;
        const TovikTest::RecordingRenderSystem & renderSystem;
        explicit Console( Journal & _journal, const TovikTest::RecordingRenderSystem & _renderSystem )
            : journal( _journal ), renderSystem( _renderSystem ) {}
        void render() override
        {
            // The number of ended scenes is put into the entry, so that the journal also shows
            // where in the drawing the console came.
            journal.push_back( "console.render, scenes ended " + std::to_string( renderSystem.count( "endScene" ) ) );
        }
        bool handleKeyEvent( unsigned int _key, unsigned int, bool _isDown ) override
        {
            journal.push_back( "console.key " + std::to_string( _key ) + ( _isDown ? " down" : " up" ) );
            return true;
        }
    };

    start();
    Console console( world.journal, world.renderSystem );
    application->registerConsole( &console );
    // Taken before the frame: finding the same number in the console's entry proves that it drew
    // before this frame's scene was ended.
    const std::string ended = std::to_string( world.renderSystem.count( "endScene" ) );

    application->onUpdate( 16.f );
    // The journal has codes in decimal, so 0x1E appears as 30.
    application->onKeyEvent( 0x1E, 'a', true );
    application->onKeyEvent( 0x1E, 'a', false );
    EXPECT_EQ( ( Journal{ "game.render 0", "console.render, scenes ended " + ended, "game.update 16",
                          "console.key 30 down", "game.key 30 down", "console.key 30 up", "game.key 30 up" } ),
               world.journal );

    // Alt+Enter still switches, whatever the console answered.
    application->onKeyEvent( 0x38, 0, true );
    application->onKeyEvent( 0x1C, 0, true );
    EXPECT_TRUE( application->getFullscreenMode() );

    // Unfocused, the repaint draws no console.
    application->onFocus( false );
    // Losing the focus writes an entry of its own, which is no part of the repaint.
    world.journal.clear();
    application->onPaint();
    EXPECT_EQ( ( Journal{ "game.render 0" } ), world.journal );
    // The console is a local and goes before the fixture's application does, so it is taken out
    // while it still exists.
    application->registerConsole( nullptr );
}

TEST_F( ApplicationFrame, CapsTheGamesStepAtOneHundredMillisecondsButNotTheSounds )
{
    start();

    // The values lie around the limit: 250 is cut, 100 is the limit itself, 99 and 0 pass
    // unchanged.
    const struct { float timing; const char * update; } cases[] = {
        { 250.f, "game.update 100" }, { 100.f, "game.update 100" }, { 99.f, "game.update 99" }, { 0.f, "game.update 0" },
    };
    for( const auto & c : cases )
    {
        world.journal.clear();
        world.soundSystem.updates.clear();
        application->onUpdate( c.timing );
        EXPECT_EQ( ( std::vector<std::string>{ c.update } ), entriesStartingWith( world.journal, "game.update" ) ) << c.timing;
        // A frame of 250 ms moves the game by 100 but the sounds by the full 250.
        EXPECT_EQ( ( std::vector<float>{ c.timing } ), world.soundSystem.updates ) << c.timing;
    }
}

TEST_F( ApplicationFrame, RunsExactlyOneFrameAfterTheFocusIsLost )
{
    start();

    application->onFocus( false );
    // The repeat changes nothing, so the game must not hear of it a second time.
    application->onFocus( false );
    EXPECT_EQ( 1u, count( "game.focus 0" ) );

    application->onUpdate( 16.f );
    application->onUpdate( 16.f );
    application->onUpdate( 16.f );
    // Of the three updates only the first reaches the game; the other two find the application
    // already at rest.
    EXPECT_EQ( 1u, count( "game.update" ) );

    application->onFocus( true );
    application->onUpdate( 16.f );
    // The journal was not emptied, so this counts the last unfocused frame and the new one.
    EXPECT_EQ( 2u, count( "game.update" ) );
    EXPECT_EQ( 1u, count( "game.focus 1" ) );
}

TEST_F( ApplicationFrame, RepaintsOnlyWhileUnfocused )
{
    start();

    const size_t swaps = world.renderSystem.count( "swapBuffers" );
    application->onPaint();
    EXPECT_EQ( 0u, count( "game.render" ) );

    application->onFocus( false );
    application->onPaint();
    EXPECT_EQ( 1u, count( "game.render" ) );
    // A repaint draws and shows the picture without moving the game on.
    EXPECT_EQ( 0u, count( "game.update" ) );
    EXPECT_EQ( swaps + 1, world.renderSystem.count( "swapBuffers" ) );
}

TEST_F( ApplicationFrame, CloseTellsTheRendererAndStops )
{
    start();

    application->onClose();
    EXPECT_EQ( 1u, world.renderSystem.count( "onWindowClose" ) );
    EXPECT_EQ( 1, platform.stops );

    application->quit();
    // A running count of the stop requests: one from the close and one from the quit.
    EXPECT_EQ( 2, platform.stops );
}

TEST_F( ApplicationFrame, AltEnterTogglesFullScreen )
{
    struct Key
    {
        unsigned int code;
        bool down;
    };
    struct Case
    {
        const char * name;
        std::vector<Key> keys;
        bool fullscreen;
    };
    // 0x38 and 0x1C are the left Alt and the main Enter; adding 0x80 gives their right and keypad
    // twins, 0xB8 and 0x9C. In these cases the Alts behave as one count: two pressed and one
    // released leave 1, and Enter still switches, while a release without a press makes it -1, so
    // the next press only brings it back to 0 and Enter does nothing.
    const Case cases[] = {
        { "Alt then Enter", { { 0x38, true }, { 0x1C, true } }, true },
        { "right Alt and keypad Enter", { { 0xB8, true }, { 0x9C, true } }, true },
        { "Enter alone", { { 0x1C, true } }, false },
        { "Enter released", { { 0x38, true }, { 0x1C, false } }, false },
        { "Alt released first", { { 0x38, true }, { 0x38, false }, { 0x1C, true } }, false },
        { "both Alts, one released", { { 0x38, true }, { 0xB8, true }, { 0x38, false }, { 0x1C, true } }, true },
        { "a release never pressed", { { 0xB8, false }, { 0x38, true }, { 0x1C, true } }, false },
        { "twice back to a window", { { 0x38, true }, { 0x1C, true }, { 0x1C, true } }, false },
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );
        // Each case gets a new application, so that an Alt left held or a full screen left on does
        // not reach the next one, and the key count starts from an emptied journal.
        start();
        for( const Key & key : c.keys )
        {
            application->onKeyEvent( key.code, 0, key.down );
        }
        EXPECT_EQ( c.fullscreen, application->getFullscreenMode() );
        // Every key reaches the game as well.
        EXPECT_EQ( c.keys.size(), count( "game.key" ) );
    }
}

TEST_F( ApplicationFrame, DebugKeysToggleMaskBitsOnlyWithDeveloperAndOnPress )
{
    struct Case
    {
        const char * name;
        bool developer;
        std::vector<std::pair<unsigned int, bool>> keys;
        unsigned int mask;
    };
    // Each key flips one bit of the mask: F12 has 1, F9 has 2, F10 has 4 and F8 has 16, so all
    // four give 23. A second F10 flips its bit back to 0.
    const Case cases[] = {
        { "F12", true, { { 0x58, true } }, 1 },
        { "F9", true, { { 0x43, true } }, 2 },
        { "F10", true, { { 0x44, true } }, 4 },
        { "F8", true, { { 0x42, true } }, 16 },
        { "all four", true, { { 0x58, true }, { 0x43, true }, { 0x44, true }, { 0x42, true } }, 23 },
        { "F10 twice", true, { { 0x44, true }, { 0x44, true } }, 0 },
        { "release only", true, { { 0x58, false } }, 0 },
        { "without -dev", false, { { 0x58, true }, { 0x43, true }, { 0x44, true }, { 0x42, true } }, 0 },
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );
        start( c.developer );
        for( const auto & key : c.keys )
        {
            application->onKeyEvent( key.first, 0, key.second );
        }
        EXPECT_EQ( c.mask, application->getDebugMask() );
        EXPECT_EQ( c.keys.size(), count( "game.key" ) );
    }

    // The application of the last case, without developer mode, is still here: the keys it ignored
    // must not show in the mask the game draws with.
    application->onUpdate( 16.f );
    EXPECT_EQ( 1u, count( "game.render 0" ) );
}

TEST_F( ApplicationFrame, DebugMaskReachesTheGamesRender )
{
    start( true );
    // 0x44 is F10, whose bit is the 4 that the game's render entry must carry.
    application->onKeyEvent( 0x44, 0, true );
    application->onUpdate( 16.f );
    EXPECT_EQ( 1u, count( "game.render 4" ) );
}

TEST_F( ApplicationFrame, MouseMovesReachTheGameAsMovements )
{
    start();

    // Free: client positions become differences from the stored position
    // (the engine's "no position" (-1, -1) counts as the cursor's origin).
    application->onMouseMove( 10.f, 20.f, 0 );
    // From (10, 20) to (15, 18) is a movement of (5, -2), while the stored position becomes (15,
    // 18).
    application->onMouseMove( 15.f, 18.f, 0 );
    EXPECT_FLOAT_EQ( 15.f, input().getMouseX() );
    EXPECT_FLOAT_EQ( 18.f, input().getMouseY() );

    // Bound: the input system's movements pass unchanged.
    application->setMouseBounded( true );
    application->onMouseMove( 3.f, -4.f, 1 );

    // The first position is measured from the origin, where the cursor starts.
    ASSERT_EQ( 3u, world.game->moves.size() );
    EXPECT_FLOAT_EQ( 10.f, world.game->moves[0].x );
    EXPECT_FLOAT_EQ( 20.f, world.game->moves[0].y );
    EXPECT_FLOAT_EQ( 5.f, world.game->moves[1].x );
    EXPECT_FLOAT_EQ( -2.f, world.game->moves[1].y );
    EXPECT_FLOAT_EQ( 3.f, world.game->moves[2].x );
    EXPECT_FLOAT_EQ( -4.f, world.game->moves[2].y );
}

TEST_F( ApplicationFrame, WithoutAnInputSystemWindowPositionsStillBecomeMovements )
{
    withInputSystem = false;
    start();
    // There is no engine to hold the last position, yet the movements must come out as they do
    // with one.
    ASSERT_EQ( nullptr, Tovik::Holder<Tovik::InputEngine>::get() );

    application->onMouseMove( 10.f, 20.f, 0 );
    application->onMouseMove( 15.f, 18.f, 0 );
    // An unchanged position is still passed on, as a movement of (0, 0).
    application->onMouseMove( 15.f, 18.f, 2 );

    // The first position is measured from the origin, where the cursor starts.
    ASSERT_EQ( 3u, world.game->moves.size() );
    EXPECT_FLOAT_EQ( 10.f, world.game->moves[0].x );
    EXPECT_FLOAT_EQ( 20.f, world.game->moves[0].y );
    EXPECT_FLOAT_EQ( 5.f, world.game->moves[1].x );
    EXPECT_FLOAT_EQ( -2.f, world.game->moves[1].y );
    EXPECT_FLOAT_EQ( 0.f, world.game->moves[2].x );
    EXPECT_FLOAT_EQ( 0.f, world.game->moves[2].y );
}

TEST_F( ApplicationFrame, TheInputSystemBindsToTheHandleTheSeamGivesForTheWindow )
{
    // Static, so the lambda can use its address without a capture.
    static int s_inputWindow;
    // Answers only for the window given to createRenderWindow; with a different argument the input
    // system would get null and the last check would fail.
    inputWindow = []( void * _window ) -> void * { return _window == &s_window ? &s_inputWindow : nullptr; };
    start();
    ASSERT_EQ( 1u, world.inputSystem.windowHandles.size() );
    EXPECT_EQ( &s_inputWindow, world.inputSystem.windowHandles[0] );
}

TEST_F( ApplicationFrame, TheWindowLetsGoOfTheMouseBeforeTheInputSystemTakesItAndAsksBackAfter )
{
    // X gives the buttons to one client: at each hand-over the side that
    // lets go must have done so already.
    const struct { const char * name; bool fullscreenStart; std::function<void ( Tovik::Application & )> act; } cases[] = {
        { "full-screen start", true, []( Tovik::Application & ) {} },
        { "to full screen and back", false, []( Tovik::Application & _a ) { _a.setFullscreenMode( true ); _a.setFullscreenMode( false ); } },
        { "a script's binding", false, []( Tovik::Application & _a ) { _a.setMouseBounded( true ); _a.setMouseBounded( false ); } },
    };
    for( const auto & c : cases )
    {
        SCOPED_TRACE( c.name );
        // Destroyed here because start builds the new application before it lets the old one go,
        // and ahead of the handler below so that nothing from the old one is recorded.
        application.reset();
        world.journal.clear();
        std::vector<std::string> seen;
        // The fake's counter runs on through the cases, so each case counts from its own
        // beginning.
        const int releasesBefore = world.inputSystem.releaseCount;
        platform.onHandleMouse = [&]( bool _handle ) {
            seen.push_back( std::string( _handle ? "window takes" : "window lets go" ) +
                            ( world.inputSystem.hasMouse() ? ", input has the mouse" : ", input has none" ) +
                            ", releases asked " + std::to_string( world.inputSystem.releaseCount - releasesBefore ) );
        };
        start( false, c.fullscreenStart );
        c.act( *application );
        // The handler refers to locals of this pass and must not outlive them.
        platform.onHandleMouse = nullptr;

        // Common to all cases: the window lets go once, before the input system has the mouse and
        // before a release is asked for.
        std::vector<std::string> expected = { "window lets go, input has none, releases asked 0" };
        if( c.fullscreenStart == false )
        {
            // The release is asked for first; the mouse itself goes at the
            // input system's next update.
            expected.push_back( "window takes, input has the mouse, releases asked 1" );
        }
        EXPECT_EQ( expected, seen );
        // Frees the fake's mouse for the next case.
        application->setFullscreenMode( false );
        world.inputSystem.update();
    }
}

TEST_F( ApplicationFrame, InputSystemEventsGoThroughTheProxy )
{
    start();

    world.inputSystem.sendKey( 0x1E, 'a', true );
    world.inputSystem.sendMouseButton( 0, true );
    world.inputSystem.sendMouseButton( 0, false );

    // The end-of-button events are not passed on.
    EXPECT_EQ( ( Journal{ "game.key 30 down", "game.button 0 down", "game.button 0 up" } ), world.journal );

    world.journal.clear();
    EXPECT_TRUE( application->onMouseButtonEvent( 2, true ) );
    application->onMouseEnter();
    application->onMouseLeave();
    EXPECT_EQ( ( Journal{ "game.button 2 down", "game.mouseEnter", "game.mouseLeave" } ), world.journal );
}

TEST_F( ApplicationFrame, SwitchingToAWindowFreesTheMouseBeforeTheModeChanges )
{
    start( false, true );
    // A start in full screen binds the mouse without being asked to.
    ASSERT_TRUE( input().getMouseBounded() );

    application->setFullscreenMode( false );
    // The window has the mouse back, and the game knows it, before the platform changes the mode;
    // the game hears of the new mode last.
    EXPECT_EQ( ( Journal{ "platform.handleMouse 1", "game.mouseEnter", "platform.mode 800x600 window", "game.fullscreen 0" } ),
               world.journal );
    EXPECT_FALSE( input().getMouseBounded() );

    world.journal.clear();
    application->setFullscreenMode( true );
    // The other way round the window also lets go first, but the game gets no mouseLeave.
    EXPECT_EQ( ( Journal{ "platform.handleMouse 0", "platform.mode 1920x1080 full", "game.fullscreen 1" } ), world.journal );

    // Again in full screen: the mouse is bound again, but nothing changed.
    world.journal.clear();
    application->setFullscreenMode( true );
    EXPECT_EQ( ( Journal{ "platform.handleMouse 0" } ), world.journal );
}

TEST_F( ApplicationFrame, AScriptsBindingRequestOutlivesModeSwitches )
{
    start();

    // A script's request is kept apart from the binding that full screen makes by itself, and the
    // mouse stays bound while either of them holds.
    application->setMouseBounded( true );
    EXPECT_TRUE( input().getMouseBounded() );
    EXPECT_FALSE( platform.handleMouse );

    world.journal.clear();
    application->setFullscreenMode( true );
    application->setFullscreenMode( false );
    EXPECT_TRUE( input().getMouseBounded() );
    // The request already had the mouse bound, so neither switch had anything to hand over.
    EXPECT_EQ( 0u, count( "platform.handleMouse" ) );
    EXPECT_EQ( 0u, count( "game.mouseEnter" ) );

    // In full screen freeing only clears the request.
    application->setFullscreenMode( true );
    application->setMouseBounded( false );
    EXPECT_TRUE( input().getMouseBounded() );
    // With the request gone, leaving full screen is what frees the mouse.
    application->setFullscreenMode( false );
    EXPECT_FALSE( input().getMouseBounded() );
    EXPECT_TRUE( platform.handleMouse );

    // The same request twice does nothing.
    world.journal.clear();
    application->setMouseBounded( false );
    EXPECT_TRUE( world.journal.empty() );
}

TEST_F( ApplicationFrame, ForwardsWindowRequestsToThePlatform )
{
    start();

    application->minimizeWindow();
    application->notifyWindowModeChanged( 320, 240, false );
    EXPECT_EQ( ( Journal{ "platform.minimize", "platform.mode 320x240 window" } ), world.journal );
    // Plain ASCII letters are the same in both encodings, so each direction must return them
    // unchanged.
    EXPECT_EQ( "abc", application->utf8ToAnsi( "abc" ) );
    EXPECT_EQ( "abc", application->ansiToUtf8( "abc" ) );

    application->setParticlesEnabled( false );
    EXPECT_FALSE( application->getParticlesEnabled() );
}
