/*
 * Follows a running game through its frames: pointer input moves the cursor, update() lets the
 * picker find the node under it before the scene's onUpdate, and render() draws the scene and then
 * the cursor. Scripts note the calls they get in sys.flow and the recording render system keeps
 * the draws, so order and place can be compared exactly. The tests start the game, run a first
 * frame of length 0 and check that the menu is current before they send input.
 */
#include "tests/bindings/GameFlowFixture.h"

#include "engine/RenderEngine.h"
#include "scene/Camera2D.h"
#include "scene/GlobalMouseHandler.h"
#include "scene/Scene.h"

#include <gmock/gmock.h>

#include <algorithm>

using namespace TovikTest;

namespace
{
    // The @ becomes the test's prefix only when writeGame writes the text to a file, so it cannot
    // go to run() as it stands.
    const char * const s_startInMenu =
        "def onInit():\n"
        "    Tovik.setCurrentScene('@Menu', False)\n"
        "    return True\n";

    class GameFrame
        : public GameFlowTest
    {
    protected:
        // Where a draw lands on the screen: its top-left vertex through the
        // translation of the world and view matrix it was drawn with.
        mt::vec2f screenCorner( const RecordingRenderSystem::Draw & _draw ) const
        {
            const std::vector<Tovik::_tVertex> & vertices = render.vertexBuffer( _draw.vertexBuffer );
            // Starts above the coordinates drawn here, so the first vertex replaces both; a draw
            // without indices would keep 1e9.
            float x = 1e9f;
            float y = 1e9f;
            // Takes only the vertices this draw uses, as the buffer may hold others.
            for( unsigned int index : render.drawnVertexIndices( _draw ) )
            {
                x = std::min( x, vertices.at( index ).pos[0] );
                y = std::min( y, vertices.at( index ).pos[1] );
            }
            // Elements 12 and 13 are the x and y of the translation. Scale and rotation are left
            // out, so the result holds only for draws without them.
            return mt::vec2f( x + _draw.worldMatrix.at( 12 ), y + _draw.worldMatrix.at( 13 ) );
        }
    };

    TEST_F( GameFrame, ThePickerFollowsTheCursorBeforeTheSceneIsUpdated )
    {
        // The HotSpot is a square from (100, 100) to (200, 200). The scene has no
        // onHandleMouseButtonEvent, so a button released away from the square is taken by nobody.
        writeScene( "@Menu",
            "    def onUpdate(self, timing):\n"
            "        sys.flow.append(('update', timing))\n"
            "    def onHandleMouseButtonEventEnd(self, button, down):\n"
            "        sys.flow.append(('end', button, down))\n",
            "<Scene><Node Name=\"Main\" Type=\"Layer2D\"><Main Value=\"1\"/><Size Value=\"640;480\"/>"
            "<Node Name=\"Button\" Type=\"HotSpot\"><Point Value=\"100;100\"/><Point Value=\"200;100\"/>"
            "<Point Value=\"200;200\"/><Point Value=\"100;200\"/></Node></Node></Scene>" );
        writeGame( "<@Menu/>", s_startInMenu );
        ASSERT_TRUE( start() ) << takeOutput();
        game().update( 0.f );
        ASSERT_EQ( named( "@Menu" ), current() ) << takeOutput();

        // The button's events reach a listener of the test's own.
        Tovik::Node * button = player().getCurrentScene()->getNode( "Button" );
        ASSERT_NE( nullptr, button );
        ASSERT_TRUE( run( "class Listener:\n"
                          "    def onEnter(self, node):\n"
                          "        sys.flow.append(('enter', node))\n"
                          "    def onLeave(self, node):\n"
                          "        sys.flow.append(('leave', node))\n"
                          "    def onHandleMouseButtonEvent(self, node, button, down):\n"
                          "        sys.flow.append(('click', node, button, down))\n"
                          "        return True\n"
                          "listener = Listener()\n"
                          "buttonObject = 'button'\n" ) );
        Py_INCREF( object( "buttonObject" ) );
        // The listener is handed the embedding as its node, so a plain string makes the notes read
        // 'button'.
        button->setEmbedding( object( "buttonObject" ) );
        button->setListener( object( "listener" ) );
        flow();

        // The pointer moves the cursor over the button; the next frame's
        // picker enters it before the scene hears of the frame.
        game().handleMouseMove( 150.f, 150.f, 0 );
        // The move has put the cursor at (150, 150), inside the square, and the order of the two
        // notes shows which part of the frame ran first.
        game().update( 16.f );
        EXPECT_EQ( flow(), "[('enter', 'button'), ('update', 16.0)]" );

        // The button takes the click; the scene hears its end all the same.
        EXPECT_TRUE( game().handleMouseButtonEvent( 0, true ) );
        EXPECT_EQ( flow(), "[('click', 'button', 0, 1), ('end', 0, 1)]" );

        // A step of 200 to the right puts the cursor at x = 350, past the square's edge at 200.
        // The leaving is noted with the next frame.
        game().handleMouseMove( 200.f, 0.f, 0 );
        game().update( 16.f );
        EXPECT_EQ( flow(), "[('leave', 'button'), ('update', 16.0)]" );
        EXPECT_FALSE( game().handleMouseButtonEvent( 0, false ) );
        EXPECT_EQ( flow(), "[('end', 0, 0)]" );
    }

    // A global handler that takes every button and every move.
    class TakingHandler final
        : public Tovik::GlobalMouseHandler
    {
    public:
        bool handleGlobalMouseButtonEvent( unsigned int, bool ) override
        {
            ++taken;
            return true;
        }

        bool handleGlobalMouseMove( float, float, int ) override
        {
            ++taken;
            return true;
        }

        // Counts buttons and moves together, so one of each makes 2.
        int taken = 0;
    };

    TEST_F( GameFrame, TheSceneHearsEveryButtonsEndAndWhileActiveTheFocusAndThePointer )
    {
        // Each handler answers False, so a call that returns true below owes it to the global
        // handler.
        writeScene( "@Menu",
            "    def onHandleMouseButtonEvent(self, button, down):\n"
            "        sys.flow.append(('button', button, down))\n"
            "        return False\n"
            "    def onHandleMouseButtonEventEnd(self, button, down):\n"
            "        sys.flow.append(('end', button, down))\n"
            "        return False\n"
            "    def onHandleMouseMove(self, x, y, wheel):\n"
            "        sys.flow.append('move')\n"
            "        return False\n"
            "    def onFocus(self, focused):\n"
            "        sys.flow.append(('focus', focused))\n"
            "        return False\n"
            "    def onMouseEnter(self):\n"
            "        sys.flow.append('enter')\n"
            "        return False\n"
            "    def onMouseLeave(self):\n"
            "        sys.flow.append('leave')\n"
            "        return False\n" );
        writeGame( "<@Menu/>", s_startInMenu );
        ASSERT_TRUE( start() ) << takeOutput();
        game().update( 0.f );
        ASSERT_EQ( named( "@Menu" ), current() ) << takeOutput();
        flow();

        // A button a global handler takes: the scene hears only its end.
        TakingHandler taker;
        // The handler lives on the stack while the game outlasts the test body, so it must be
        // unregistered before the function returns. The checks in between are EXPECTs, which do
        // not leave the function early.
        player().regGlobalMouseEventable( &taker );
        EXPECT_TRUE( game().handleMouseButtonEvent( 1, true ) );
        EXPECT_TRUE( game().handleMouseMove( 2.f, 3.f, 0 ) );
        EXPECT_EQ( 2, taker.taken );
        EXPECT_EQ( flow(), "[('end', 1, 1)]" );
        player().unregGlobalMouseEventable( &taker );
        EXPECT_FALSE( game().handleMouseButtonEvent( 1, false ) );
        EXPECT_EQ( flow(), "[('button', 1, 0), ('end', 1, 0)]" );

        // The window's focus and the pointer's leaving and return reach the
        // scene while it is active, and not once it is not.
        game().onFocus( false );
        game().handleMouseLeave();
        game().handleMouseEnter();
        EXPECT_EQ( flow(), "[('focus', 0), 'leave', 'enter']" );
        player().getCurrentScene()->deactivate();
        // Discards whatever deactivating noted, so the empty list below speaks only of the three
        // events.
        flow();
        game().onFocus( true );
        game().handleMouseLeave();
        game().handleMouseEnter();
        EXPECT_EQ( flow(), "[]" );
        EXPECT_EQ( takeOutput(), "" );
    }

    TEST_F( GameFrame, TheCursorIsDrawnWhereItPointsWhereverTheCameraLooks )
    {
        writeScene( "@Menu", "",
            "<Scene><Node Name=\"Main\" Type=\"Layer2D\"><Main Value=\"1\"/><Size Value=\"2000;2000\"/>"
            "<Node Name=\"Back\" Type=\"Sprite\"><ImageMap Name=\"WhitePixel\"/>"
            "<Transformation Value=\"1;0;0;1;1000;800\"/></Node></Node></Scene>" );
        writeGame( "<@Menu/>", s_startInMenu,
            "<Arrow><ClickOffset Value=\"0;0\"/><Node Name=\"Look\" Type=\"Sprite\"><ImageMap Name=\"WhitePixel\"/></Node></Arrow>" );
        ASSERT_TRUE( start() ) << takeOutput();
        game().update( 0.f );
        ASSERT_EQ( named( "@Menu" ), current() ) << takeOutput();

        // The camera looks at the sprite; the cursor points at (50, 60).
        ASSERT_TRUE( run( "Tovik.setCamera2DPosition(1000, 800)\n" ) );
        game().handleMouseMove( 50.f, 60.f, 0 );
        game().update( 16.f );

        Tovik::RenderEngine * renderEngine = Tovik::Holder<Tovik::RenderEngine>::get();
        render.clearCalls();
        renderEngine->beginScene();
        game().render( 0 );
        renderEngine->endScene();

        const std::vector<RecordingRenderSystem::Draw> & draws = render.draws();
        // Has to end the test on a wrong count, because the lines below index into the list.
        ASSERT_EQ( 2u, draws.size() );
        // The view's corner is at (1000 - 320, 800 - 240) = (680, 560), so the sprite at (1000,
        // 800) lands at (320, 240).
        EXPECT_EQ( mt::vec2f( 320.f, 240.f ), screenCorner( draws[0] ) );
        // Seen through the scene's camera the cursor would land at (50 - 680, 60 - 560) = (-630,
        // -500), so it has to be drawn without that shift.
        EXPECT_EQ( mt::vec2f( 50.f, 60.f ), screenCorner( draws[1] ) );
        EXPECT_EQ( "Window", draws[1].renderTarget );

        // The camera is back where the scene has it.
        EXPECT_EQ( mt::vec2f( 1000.f, 800.f ), player().getRenderCamera2D()->getLocalPosition() );
    }
}
