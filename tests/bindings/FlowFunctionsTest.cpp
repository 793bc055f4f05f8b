/*
 * Runs the engine's script functions for the camera, the cursor, schedules and quitting in a
 * started game, and checks the outcome both through values read back in script and through the C++
 * objects behind them. SetUp starts the game and empties sys.flow, so each test begins with a
 * current scene and no notes. The last test drops the game first and checks the answers given
 * without one.
 */
#include "tests/bindings/GameFlowFixture.h"

#include "scene/Camera2D.h"
#include "scene/Scene.h"
#include "scene/ScheduleManager.h"

#include <gmock/gmock.h>

using namespace TovikTest;
using ::testing::HasSubstr;

namespace
{
    // The engine functions for scenes, the camera, schedules, the cursor
    // and quitting, in a game of one scene whose cursor's click point lies
    // 3 and 4 pixels from its corner.
    class FlowFunctions
        : public GameFlowTest
    {
    protected:
        void SetUp() override
        {
            // The base class makes the folder, the services and the name prefix that the writes
            // below use, so it runs first.
            GameFlowTest::SetUp();
            writeScene( "@Menu", "", "<Scene><Node Name=\"Main\" Type=\"Layer2D\"><Main Value=\"1\"/><Size Value=\"2000;2000\"/>"
                                     "</Node></Scene>" );
            writeGame( "<@Menu/>", "def onInit():\n    Tovik.setCurrentScene('@Menu', False)\n    return True\n",
                       "<Arrow><ClickOffset Value=\"3;4\"/></Arrow>" );
            ASSERT_TRUE( start() ) << takeOutput();
            game().update( 0.f );
            ASSERT_EQ( named( "@Menu" ), current() );
            flow();
        }
    };

    TEST_F( FlowFunctions, TheCameraFunctionsWorkOnTheRenderCamera )
    {
        Tovik::Camera2D * camera = player().getRenderCamera2D();
        // The camera's middle goes to (400, 300), so on a 640 by 480 view the corner is 400 - 320
        // = 80 and 300 - 240 = 60. Setting the direction must leave it there.
        ASSERT_TRUE( run( "Tovik.setCamera2DPosition(400, 300)\n"
                          "corner = Tovik.getCamera2DPosition()\n"
                          "Tovik.setCamera2DDirection(5, 6)\n"
                          "after = Tovik.getCamera2DPosition()\n" ) ) << takeOutput();
        // The viewport's top-left corner, not its middle.
        EXPECT_EQ( value( "(Tovik.getVec2fX(corner), Tovik.getVec2fY(corner))" ), "(80.0, 60.0)" );
        EXPECT_EQ( value( "(Tovik.getVec2fX(after), Tovik.getVec2fY(after))" ), "(80.0, 60.0)" );
        EXPECT_EQ( value( "hasattr(Tovik, 'enableCamera2DTargetFollowing')" ), "False" );

        // The camera follows an entity; a node of another kind, or any other
        // object, leaves it without a target.
        Tovik::Node * hero = new Tovik::Node();
        hero->setType( "Node" );
        player().getCurrentScene()->layerAppend( "Main", hero );
        bind( "hero", hero->getEmbedding() );
        for( const char * target : { "hero", "None", "3" } )
        {
            SCOPED_TRACE( target );
            // Set anew in each round, so a null target afterwards comes from the script call and
            // not from the round before.
            camera->setTarget( hero );
            ASSERT_TRUE( run( ( std::string( "Tovik.setCamera2DTarget(" ) + target + ")\n" ).c_str() ) ) << takeOutput();
            EXPECT_EQ( nullptr, camera->getTarget() );
        }
        EXPECT_EQ( takeOutput(), "" );

        // Following a target moves the camera towards it, inside the bounds.
        camera->setTarget( hero );
        hero->setLocalPosition( mt::vec2f( 1000.f, 1000.f ) );
        ASSERT_TRUE( run( "Tovik.enableCamera2DFollowing(True, 0.5)\n"
                          "Tovik.setCamera2DBounds(Tovik.vec2f(0, 0), Tovik.vec2f(2000, 2000))\n" ) ) << takeOutput();
        game().update( 16.f );
        EXPECT_GT( camera->getLocalPosition().x, 400.f );
        EXPECT_GT( camera->getLocalPosition().y, 300.f );
        // Bounds as large as the view leave one place for the camera, half of 640 and half of 480,
        // wherever the target is.
        ASSERT_TRUE( run( "Tovik.setCamera2DBounds(Tovik.vec2f(0, 0), Tovik.vec2f(640, 480))\n" ) );
        game().update( 16.f );
        EXPECT_EQ( mt::vec2f( 320.f, 240.f ), camera->getLocalPosition() );
        // The target is still set and (100, 100) lies outside what the bounds allow, so staying
        // there shows that neither acts once following is off.
        ASSERT_TRUE( run( "Tovik.enableCamera2DFollowing(False, 0.5)\n" ) );
        camera->setLocalPosition( mt::vec2f( 100.f, 100.f ) );
        game().update( 16.f );
        EXPECT_EQ( mt::vec2f( 100.f, 100.f ), camera->getLocalPosition() );
        camera->setTarget( nullptr );
    }

    TEST_F( FlowFunctions, TheCursorFunctionsCountTheClickOffset )
    {
        // The game's cursor, of its script class.
        EXPECT_EQ( value( named( "(type(Tovik.getArrow()).__module__, Tovik.getVec2fX(Tovik.getArrow().getOffsetClick()))" ).c_str() ),
                   named( "('@Cursor.Arrow', 3.0)" ) );
        // The position given is the cursor's corner; the click point lies 3 and 4 further on,
        // hence 100 + 3 = 103 and 50 + 4 = 54.
        ASSERT_TRUE( run( "Tovik.setCursorPosition(100, 50)\n" ) );
        EXPECT_EQ( value( "(Tovik.getMouseX(), Tovik.getMouseY())" ), "(103.0, 54.0)" );
        EXPECT_EQ( mt::vec2f( 103.f, 54.f ), player().getArrow()->getArrowNode()->getLocalPosition() );

        // The pointer's moves reach the same cursor.
        game().handleMouseMove( -3.f, 6.f, 0 );
        // The move's arguments are steps from where the cursor was: 103 - 3 = 100 and 54 + 6 = 60.
        EXPECT_EQ( value( "(Tovik.getMouseX(), Tovik.getMouseY())" ), "(100.0, 60.0)" );
    }

    TEST_F( FlowFunctions, TheScheduleFunctionsReachThePlayersScheduler )
    {
        ASSERT_TRUE( run( "ids = [Tovik.schedule(100, lambda: sys.flow.append('once')),\n"
                          "       Tovik.scheduleTimer(150, lambda: sys.flow.append('tick')),\n"
                          "       Tovik.schedule(50, lambda: sys.flow.append('removed')),\n"
                          "       Tovik.schedule(50, lambda: sys.flow.append('frozen'))]\n"
                          "Tovik.scheduleRemove(ids[2])\n"
                          "Tovik.scheduleFreeze(ids[3], True)\n" ) ) << takeOutput();
        // The ids are above 0, which is the answer a schedule call gives without a game, and no
        // two are equal.
        EXPECT_EQ( value( "[i > 0 for i in ids] + [len(set(ids))]" ), "[True, True, True, True, 4]" );

        // Paused schedules wait; timers run on.
        ASSERT_TRUE( run( "Tovik.scheduleStopAll()\n" ) );
        // A frame of 200 covers both the delay of 100 and the timer's 150, so the absence of
        // 'once' is due to the pause.
        game().update( 200.f );
        EXPECT_EQ( flow(), "['tick']" );
        ASSERT_TRUE( run( "Tovik.scheduleResumeAll()\n" ) );
        game().update( 200.f );
        // Resuming everything also releases the schedule that was frozen by its id. The timer of
        // 150 does not fire again, though 400 have passed in all.
        EXPECT_EQ( flow(), "['once', 'frozen']" );

        ASSERT_TRUE( run( "Tovik.schedule(10, lambda: sys.flow.append('never'))\nTovik.scheduleRemoveAll()\n" ) );
        game().update( 200.f );
        EXPECT_EQ( flow(), "[]" );
        EXPECT_EQ( 0u, player().getScheduleManager()->countSchedules() );
    }

    TEST_F( FlowFunctions, QuittingAsksTheApplicationToEnd )
    {
        fakeApplication().windowRequests.clear();
        ASSERT_TRUE( run( "Tovik.quitApplication()\n" ) );
        EXPECT_EQ( ( std::vector<std::string>{ "quit" } ), fakeApplication().windowRequests );
    }

    TEST_F( FlowFunctions, WithoutAGameTheFunctionsDoNothing )
    {
        // game() and player() go through the game pointer that stop() empties, so they cannot be
        // used from here on; the answers are read in script.
        stop();
        ASSERT_TRUE( run( "Tovik.setCurrentScene('Nowhere', True)\n"
                          "Tovik.setCurrentSceneCb('Nowhere', print)\n"
                          "Tovik.setCamera2DPosition(1, 2)\n"
                          "Tovik.setCursorPosition(1, 2)\n"
                          "Tovik.scheduleRemove(1)\nTovik.scheduleRemoveAll()\nTovik.scheduleStopAll()\n"
                          "Tovik.scheduleResumeAll()\nTovik.scheduleFreeze(1, True)\n"
                          "answers = (Tovik.getCurrentScene(), Tovik.schedule(1, print), Tovik.scheduleTimer(1, print),\n"
                          "           Tovik.getMouseX(), Tovik.getMouseY(), Tovik.getArrow(),\n"
                          "           Tovik.getVec2fX(Tovik.getCamera2DPosition()))\n" ) ) << takeOutput();
        // A missing scene or arrow reads as None, a schedule's id as 0 and a coordinate as 0.0.
        EXPECT_EQ( value( "answers" ), "(None, 0, 0, 0.0, 0.0, None, 0.0)" );
        EXPECT_TRUE( logged( "set current scene \"Nowhere\"" ) );
    }
}
