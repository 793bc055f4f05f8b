/*
 * Lets scripts destroy scenes, the cursor or its hot spot at awkward moments, and checks that the
 * game drops its pointers to them. sys.destroyIn names the callback in which a scene destroys
 * itself; while it is empty, none does. Both tests walk a table, and each case starts its own game
 * in Menu, acts, runs two frames so that a stale pointer would be used by update, input or
 * drawing, checks what is left, and stops the game.
 */
#include "tests/bindings/GameFlowFixture.h"

#include "engine/RenderEngine.h"
#include "nodes/Arrow.h"
#include "nodes/HotSpot.h"

#include <functional>

using namespace TovikTest;

namespace
{
    // Menu and Level: a layer with a hot spot over the whole content, so
    // the picker has something to pick, and scripts that destroy their own
    // scene from the callback sys.destroyIn names.
    const char * const s_destroyingScene =
        "    def onHandleKeyEvent(self, key, char, down):\n"
        "        if sys.destroyIn == 'key':\n"
        "            self.destroy()\n"
        "        return False\n"
        "    def onDeactivate(self):\n"
        "        if sys.destroyIn == 'deactivate':\n"
        "            self.destroy()\n"
        "    def onActivate(self):\n"
        "        if sys.destroyIn == 'activate':\n"
        "            self.destroy()\n"
        "    def onLoader(self):\n"
        "        if sys.destroyIn == 'loader':\n"
        "            self.destroy()\n";

    // The hot spot's four points are the corners of the 640 by 480 layer, so a cursor anywhere on
    // it has something to be picked against.
    const char * const s_sceneXml =
        "<Scene><Node Name=\"Main\" Type=\"Layer2D\"><Main Value=\"1\"/><Size Value=\"640;480\"/>"
        "<Node Name=\"Everywhere\" Type=\"HotSpot\"><Point Value=\"0;0\"/><Point Value=\"640;0\"/>"
        "<Point Value=\"640;480\"/><Point Value=\"0;480\"/></Node></Node></Scene>";

    class DestroyedByScripts
        : public GameFlowTest
    {
    protected:
        // A started game in Menu, the cursor over its hot spot.
        void startInMenu()
        {
            writeScene( "@Menu", s_destroyingScene, s_sceneXml );
            writeScene( "@Level", s_destroyingScene, s_sceneXml );
            // sys.destroyIn is assigned as the script loads, ahead of onInit, because the scene
            // callbacks read it and would raise AttributeError if it were not there.
            writeGame( "<@Menu/><@Level/>",
                "sys.destroyIn = ''\n"
                "def onInit():\n"
                "    Tovik.setCurrentScene('@Menu', False)\n"
                "    return True\n" );
            ASSERT_TRUE( start() ) << takeOutput();
            // Puts the cursor well inside the layer; the small relative moves in frame() then keep
            // it over the hot spot.
            game().handleMouseMove( 100.f, 100.f, 0 );
            frame();
            ASSERT_EQ( named( "@Menu" ), current() ) << takeOutput();
            flow();
        }

        // An update and a drawn frame, with the input of a frame between.
        void frame()
        {
            // Input comes after the update and before the drawing, so both the picking and the
            // render have to cope with whatever a script destroyed during the update.
            game().update( 16.f );
            game().handleMouseMove( 1.f, 1.f, 0 );
            game().handleMouseButtonEvent( 0, true );
            game().handleMouseButtonEvent( 0, false );
            Tovik::RenderEngine * renderEngine = Tovik::Holder<Tovik::RenderEngine>::get();
            renderEngine->beginScene();
            game().render( 0 );
            renderEngine->endScene();
        }

        bool script( const std::string & _code )
        {
            return run( named( _code ).c_str() );
        }
    };

    TEST_F( DestroyedByScripts, AScriptDestroyedSceneIsForgottenAndMadeAnewWhenAskedFor )
    {
        const struct
        {
            const char * name;
            const char * destroyIn;
            // What the test does to the game in Menu.
            std::function<void()> act;
            // The current scene afterwards ("" for none) and the one gone.
            const char * current;
            const char * gone;
        } cases[] = {
            { "from the personality", "", [this] {
                  EXPECT_TRUE( script( "Tovik.getCurrentScene().destroy()\n" ) );
              }, "", "@Menu" },
            { "from its own key handler", "key", [this] {
                  // The handler returns False even after destroying its scene, and that answer
                  // must still come back to the caller.
                  EXPECT_FALSE( game().handleKeyEvent( 30, 'a', true ) );
              }, "", "@Menu" },
            { "from its onDeactivate, kept", "deactivate", [this] {
                  // This case and the next differ in the last argument, False to keep the old
                  // scene and True to give it back. The old scene destroys itself first either
                  // way, so both must end in the same state.
                  EXPECT_TRUE( script( "Tovik.setCurrentScene('@Level', False)\n" ) );
              }, "@Level", "@Menu" },
            { "from its onDeactivate, given back", "deactivate", [this] {
                  EXPECT_TRUE( script( "Tovik.setCurrentScene('@Level', True)\n" ) );
              }, "@Level", "@Menu" },
            { "from the change's callable", "", [this] {
                  // The callable is handed the new scene, so it is Level that goes, and the game
                  // is left without a current scene.
                  EXPECT_TRUE( script( "Tovik.setCurrentSceneCb('@Level', lambda scene: scene.destroy())\n" ) );
              }, "", "@Level" },
            { "from its onActivate", "activate", [this] {
                  EXPECT_TRUE( script( "Tovik.setCurrentScene('@Level', False)\n" ) );
              }, "", "@Level" },
            { "from its onLoader, while its description is read", "loader", [this] {
                  // The scene dies while it is still being built, so its creation has to fail with
                  // a log line and not leave a half-made scene as the current one.
                  EXPECT_TRUE( script( "Tovik.setCurrentScene('@Level', False)\n" ) );
                  frame();
                  EXPECT_TRUE( logged( named( "Can't create scene \"@Level\"" ) ) );
              }, "", "@Level" },
        };
        for( const auto & c : cases )
        {
            SCOPED_TRACE( c.name );
            startInMenu();
            // Set after Menu is up, so Menu's own loading and activation are over. With 'activate'
            // or 'loader' it is therefore Level that destroys itself, and Menu is not touched.
            ASSERT_TRUE( script( std::string( "sys.destroyIn = '" ) + c.destroyIn + "'\n" ) );
            c.act();
            frame();
            frame();
            EXPECT_EQ( named( c.current ), current() );
            // Looking the scene up by name must also fail; a leftover entry would hand out a
            // destroyed object.
            EXPECT_EQ( nullptr, game().findScene( named( c.gone ) ) );

            // Asked for again, the scene is made anew.
            ASSERT_TRUE( script( "sys.destroyIn = ''\nTovik.setCurrentScene('" + std::string( c.gone ) + "', False)\n" ) );
            frame();
            EXPECT_EQ( named( c.gone ), current() );
            // The 'made' entry shows that a new script object was created. It is searched for
            // within the text, as the flow may hold other entries too.
            EXPECT_NE( flow().find( named( "('made', '" ) + c.gone + "')" ), std::string::npos );
            takeOutput();
            // The game's end destroys what is left, each once.
            stop();
        }
    }

    TEST_F( DestroyedByScripts, ACursorOrItsHotSpotThatAScriptTakesAwayIsNoLongerUsed )
    {
        const struct
        {
            const char * name;
            // The four hot spot cases hand h to the cursor and then take it away: destroyed while
            // attached, removed and then destroyed, destroyed after having been the cursor's
            // parent, or moved into the layer. In the last one h stays alive, but it no longer
            // belongs to the cursor, so the cursor must forget it all the same.
            const char * code;
            // Whether the cursor itself is gone, or only its hot spot.
            bool cursorGone;
        } cases[] = {
            { "the cursor destroyed", "Tovik.getArrow().destroy()\n", true },
            { "its hot spot destroyed",
              "h = Tovik.HotSpot()\nh.addPoint(Tovik.vec2f(0, 0))\nTovik.getArrow().addHotSpot(h)\nh.destroy()\n", false },
            { "its hot spot taken out, then destroyed",
              "h = Tovik.HotSpot()\nh.addPoint(Tovik.vec2f(0, 0))\nTovik.getArrow().addHotSpot(h)\n"
              "Tovik.getArrow().removeChildren(h)\nh.destroy()\n", false },
            { "a hot spot the cursor lies in, destroyed",
              "h = Tovik.HotSpot()\nh.addChildren(Tovik.getArrow())\nTovik.getArrow().addHotSpot(h)\n"
              "h.removeChildren(Tovik.getArrow())\nh.destroy()\n", false },
            { "its hot spot moved into the scene",
              "h = Tovik.HotSpot()\nh.addPoint(Tovik.vec2f(0, 0))\nTovik.getArrow().addHotSpot(h)\n"
              "Tovik.getCurrentScene().layerAppend('Main', h)\n", false },
        };
        for( const auto & c : cases )
        {
            SCOPED_TRACE( c.name );
            startInMenu();
            // Taken before the script runs. Once the script has destroyed the cursor this pointer
            // dangles, so it is used again just in the branch where the cursor survives.
            Tovik::Arrow * cursor = dynamic_cast<Tovik::Arrow *>( player().getArrow() );
            ASSERT_NE( nullptr, cursor );
            ASSERT_TRUE( script( c.code ) ) << takeOutput();
            frame();
            frame();

            if( c.cursorGone == true )
            {
                // The cursor is reachable as the player's current one, by its name and as the
                // default, and each of these ways has to be cleared.
                EXPECT_EQ( nullptr, player().getArrow() );
                EXPECT_EQ( nullptr, game().getArrow( named( "@Cursor" ) ) );
                EXPECT_EQ( nullptr, game().getDefaultArrow() );
                EXPECT_FALSE( game().hasArrow() );
            }
            else
            {
                // The same object must still be in use; a cursor replaced by a new one would also
                // have no hot spot.
                EXPECT_EQ( cursor, player().getArrow() );
                EXPECT_EQ( nullptr, cursor->getCurrentHotSpot() );
                EXPECT_EQ( "None", value( "Tovik.getArrow().getCurrentHotSpot()" ) );
            }
            // Losing a cursor or a hot spot must not disturb the current scene, whichever branch
            // was taken.
            EXPECT_EQ( named( "@Menu" ), current() );
            takeOutput();
            stop();
        }
    }
}
