// A scene shown as a layer of another: the game's own scenes from their
// scripts and descriptions on disk, played frame by frame.

#include "tests/bindings/GameFlowFixture.h"

#include "engine/RenderEngine.h"
#include "scene/LayerScene.h"
#include "nodes/HotSpot.h"
#include "scene/MousePickerSystem.h"
#include "scene/Scene.h"

#include <gmock/gmock.h>

#include <algorithm>

using namespace TovikTest;

namespace
{
    const char * const s_startInMenu =
        "def onInit():\n"
        "    Tovik.setCurrentScene('@Menu', False)\n"
        "    return True\n";

    // The host: its main layer, then the badge's scene as a layer, then a
    // nested-scene layer that names no scene.
    const char * const s_menuXml =
        "<Scene><Node Name=\"Main\" Type=\"Layer2D\"><Main Value=\"1\"/><Size Value=\"640;480\"/></Node>"
        "<Node Name=\"Badge\" Type=\"LayerScene\"><Scene Name=\"@Badge\"/></Node>"
        "<Node Name=\"Empty\" Type=\"LayerScene\"/></Scene>";

    const char * const s_notingMenu =
        "    def onActivate(self):\n"
        "        sys.flow.append(('activate', self.getName()))\n"
        "    def onDeactivate(self):\n"
        "        sys.flow.append(('deactivate', self.getName()))\n";

    // A host whose script takes the focus and the pointer's coming and going.
    const char * const s_takingMenu =
        "    def onFocus(self, focus):\n"
        "        sys.flow.append(('host focus', focus))\n"
        "        return True\n"
        "    def onMouseEnter(self):\n"
        "        sys.flow.append('host enter')\n"
        "        return True\n"
        "    def onMouseLeave(self):\n"
        "        sys.flow.append('host leave')\n"
        "        return True\n";

    // The nested scene: a hot spot with a listener of its own and a white
    // square; it notes what reaches it, and takes only the key 30.
    const char * const s_badge =
        "    def onSubScene(self, parent):\n"
        "        sys.flow.append(('sub', self.getName(), parent.getName()))\n"
        "    def onActivate(self):\n"
        "        sys.flow.append(('activate', self.getName()))\n"
        "        if not hasattr(self, 'spot'):\n"
        "            self.spot = Spot()\n"
        "        self.getNode('Spot').setListener(self.spot)\n"
        "    def onDeactivate(self):\n"
        "        sys.flow.append(('deactivate', self.getName()))\n"
        "    def onUpdate(self, timing):\n"
        "        sys.flow.append(('update', timing))\n"
        "    def onHandleKeyEvent(self, key, char, down):\n"
        "        sys.flow.append(('key', key))\n"
        "        return key == 30\n"
        "    def onHandleMouseButtonEvent(self, button, down):\n"
        "        sys.flow.append(('button', button, down))\n"
        "        return False\n"
        "    def onFocus(self, focus):\n"
        "        sys.flow.append(('focus', focus))\n"
        "        return False\n"
        "    def onMouseEnter(self):\n"
        "        sys.flow.append('enter')\n"
        "        return False\n"
        "    def onMouseLeave(self):\n"
        "        sys.flow.append('leave')\n"
        "        return False\n"
        "class Spot:\n"
        "    def onEnter(self, node):\n"
        "        sys.flow.append(('spot', 'enter'))\n"
        "    def onLeave(self, node):\n"
        "        sys.flow.append(('spot', 'leave'))\n"
        "    def onHandleMouseButtonEvent(self, node, button, down):\n"
        "        sys.flow.append(('spot', 'click', button, down))\n"
        "        return True\n";

    const char * const s_badgeXml =
        "<Scene><Node Name=\"Main\" Type=\"Layer2D\"><Main Value=\"1\"/><Size Value=\"640;480\"/>"
        "<Node Name=\"Spot\" Type=\"HotSpot\"><Point Value=\"100;100\"/><Point Value=\"200;100\"/>"
        "<Point Value=\"200;200\"/><Point Value=\"100;200\"/></Node>"
        "<Node Name=\"Look\" Type=\"Sprite\"><ImageMap Name=\"WhitePixel\"/>"
        "<Transformation Value=\"1;0;0;1;300;40\"/></Node></Node></Scene>";

    class NestedSceneLayer
        : public GameFlowTest
    {
    protected:
        // Menu with the badge nested, and Level, a plain scene.
        void writeMenuAndBadge()
        {
            writeScene( "@Menu", s_notingMenu, s_menuXml );
            writeScene( "@Badge", s_badge, s_badgeXml );
            writeScene( "@Level", "", "<Scene><Node Name=\"Main\" Type=\"Layer2D\"><Main Value=\"1\"/></Node></Scene>" );
            writeGame( "<@Menu/><@Badge/><@Level/>", s_startInMenu );
        }

        // The draws of one frame.
        size_t drawsOfAFrame()
        {
            Tovik::RenderEngine * renderEngine = Tovik::Holder<Tovik::RenderEngine>::get();
            render.clearCalls();
            renderEngine->beginScene();
            game().render( 0 );
            renderEngine->endScene();
            return render.draws().size();
        }

        Tovik::LayerScene * layer( const char * _name )
        {
            return dynamic_cast<Tovik::LayerScene *>( player().getCurrentScene()->getChildren( _name, false ) );
        }

        // Compares the address only: the trap may be gone.
        static bool registered( const Tovik::MousePickerTrap * _trap )
        {
            const std::vector<Tovik::MousePickerTrap *> & traps = Tovik::Holder<Tovik::MousePickerSystem>::get()->getTraps();
            return std::find( traps.begin(), traps.end(), _trap ) != traps.end();
        }
    };

    TEST_F( NestedSceneLayer, TheSubSceneIsActivatedUpdatedDrawnAndHearsWhatItsHostPassesOn )
    {
        writeMenuAndBadge();
        ASSERT_TRUE( start() ) << takeOutput();
        game().update( 0.f );
        ASSERT_EQ( named( "@Menu" ), current() ) << takeOutput();
        EXPECT_EQ( flow(), "[('made', '@Menu'), ('made', '@Badge'), ('sub', '@Badge', '@Menu'), "
                           "('activate', '@Badge'), ('activate', '@Menu'), ('update', 0.0)]" );

        Tovik::Scene * badge = game().findScene( named( "@Badge" ) );
        ASSERT_NE( nullptr, badge );
        EXPECT_EQ( badge, layer( "Badge" )->getSubScene() );
        EXPECT_TRUE( badge->isSubScene() );
        EXPECT_TRUE( badge->isActivate() );
        EXPECT_EQ( 1u, badge->countReference() );
        EXPECT_EQ( nullptr, layer( "Empty" )->getSubScene() );

        // Updated with its host; found through it.
        game().update( 16.f );
        EXPECT_EQ( flow(), "[('update', 16.0)]" );
        EXPECT_EQ( badge->getNode( "Spot" ), player().getCurrentScene()->getNode( "Spot" ) );

        // A disabled layer still updates it: the sub-scene judges its own flags.
        layer( "Badge" )->disable();
        game().update( 16.f );
        EXPECT_EQ( flow(), "[('update', 16.0)]" );
        layer( "Badge" )->enable();

        // Its square is drawn; a hidden layer draws nothing of it.
        EXPECT_EQ( 1u, drawsOfAFrame() );
        player().getCurrentScene()->layerHide( "Badge", true );
        EXPECT_EQ( 0u, drawsOfAFrame() );
        player().getCurrentScene()->layerHide( "Badge", false );

        // The key it takes ends the host's routing; one it leaves goes on.
        EXPECT_TRUE( game().handleKeyEvent( 30, 'a', true ) );
        EXPECT_FALSE( game().handleKeyEvent( 31, 's', true ) );
        EXPECT_EQ( flow(), "[('key', 30), ('key', 31)]" );

        // Focus and the mouse entering and leaving the window.
        game().onFocus( false );
        game().handleMouseLeave();
        game().handleMouseEnter();
        EXPECT_EQ( flow(), "[('focus', 0), 'leave', 'enter']" );

        // Its hot spot is picked under the cursor and takes the click, after
        // the sub-scene has seen the button.
        game().handleMouseMove( 150.f, 150.f, 0 );
        game().update( 16.f );
        EXPECT_EQ( flow(), "[('spot', 'enter'), ('update', 16.0)]" );
        EXPECT_TRUE( game().handleMouseButtonEvent( 0, true ) );
        EXPECT_EQ( flow(), "[('button', 0, 1), ('spot', 'click', 0, 1)]" );
        EXPECT_EQ( takeOutput(), "" );
    }

    TEST_F( NestedSceneLayer, WhatTheHostsScriptTakesNeverReachesTheSubScene )
    {
        writeScene( "@Menu", s_takingMenu, s_menuXml );
        writeScene( "@Badge", s_badge, s_badgeXml );
        writeGame( "<@Menu/><@Badge/>", s_startInMenu );
        ASSERT_TRUE( start() ) << takeOutput();
        game().update( 0.f );
        ASSERT_EQ( named( "@Menu" ), current() ) << takeOutput();
        flow();

        game().onFocus( false );
        game().handleMouseLeave();
        game().handleMouseEnter();
        EXPECT_EQ( flow(), "[('host focus', 0), 'host leave', 'host enter']" );
        EXPECT_EQ( takeOutput(), "" );
    }

    TEST_F( NestedSceneLayer, TheSubSceneIsTakenOnceAndGoesWithItsHost )
    {
        writeMenuAndBadge();
        ASSERT_TRUE( start() ) << takeOutput();
        game().update( 0.f );
        Tovik::Scene * badge = game().findScene( named( "@Badge" ) );
        ASSERT_NE( nullptr, badge );
        flow();

        // Left and entered again, the host takes no second count of it.
        for( int visit = 0; visit != 2; ++visit )
        {
            ASSERT_TRUE( run( named( "Tovik.setCurrentScene('@Level', False)\n" ).c_str() ) );
            game().update( 16.f );
            EXPECT_FALSE( badge->isActivate() );
            EXPECT_FALSE( badge->isCompile() );
            ASSERT_TRUE( run( named( "Tovik.setCurrentScene('@Menu', False)\n" ).c_str() ) );
            game().update( 16.f );
            EXPECT_TRUE( badge->isActivate() );
            EXPECT_EQ( 1u, badge->countReference() );
        }
        EXPECT_EQ( flow(), "[('deactivate', '@Badge'), ('deactivate', '@Menu'), ('made', '@Level'), "
                           "('activate', '@Badge'), ('activate', '@Menu'), ('update', 16.0), "
                           "('deactivate', '@Badge'), ('deactivate', '@Menu'), ('activate', '@Badge'), ('activate', '@Menu'), "
                           "('update', 16.0)]" );
        // The game's end destroys the host, which gives the badge back.
        stop();

        ASSERT_TRUE( start() ) << takeOutput();
        // The white pixel of the game before is still in the resources.
        takeOutput();
        game().update( 0.f );
        badge = game().findScene( named( "@Badge" ) );
        ASSERT_NE( nullptr, badge );
        const Tovik::MousePickerTrap * spot = dynamic_cast<Tovik::MousePickerTrap *>( badge->getNode( "Spot" ) );
        ASSERT_NE( nullptr, spot );
        game().update( 16.f );
        EXPECT_TRUE( registered( spot ) );
        game().handleMouseMove( 150.f, 150.f, 0 );
        game().update( 16.f );
        flow();

        // The host destroyed, the sub-scene goes with it, and so does its hot
        // spot's registration: the picker calls nothing that is gone.
        ASSERT_TRUE( run( named( "Tovik.setCurrentScene('@Level', True)\n" ).c_str() ) );
        game().update( 16.f );
        EXPECT_EQ( nullptr, game().findScene( named( "@Menu" ) ) );
        EXPECT_EQ( nullptr, game().findScene( named( "@Badge" ) ) );
        EXPECT_FALSE( registered( spot ) );
        game().handleMouseMove( 1.f, 1.f, 0 );
        game().update( 16.f );
        EXPECT_FALSE( game().handleMouseButtonEvent( 0, true ) );
        EXPECT_EQ( flow(), "[('deactivate', '@Badge'), ('deactivate', '@Menu'), ('made', '@Level')]" );

        // Asked for again, it is made anew.
        ASSERT_TRUE( run( named( "Tovik.setCurrentScene('@Menu', False)\n" ).c_str() ) );
        game().update( 16.f );
        EXPECT_THAT( flow(), ::testing::HasSubstr( "('made', '@Badge'), ('sub', '@Badge', '@Menu')" ) );
        EXPECT_EQ( takeOutput(), "" );
    }

    TEST_F( NestedSceneLayer, ASubSceneThatIsOrShowsItsHostIsRefused )
    {
        const struct
        {
            const char * what;
            // The layer of the menu, and the one of the badge.
            const char * menuShows;
            const char * badgeShows;
            const char * logged;
        } cases[] = {
            { "the host itself", "@Menu", "", "LayerScene \"Nest\": scene \"@Menu\" is or shows its host \"@Menu\", the layer stays empty" },
            { "a scene that shows the host", "@Badge", "@Menu", "LayerScene \"Nest\": scene \"@Menu\" is or shows its host \"@Badge\", the layer stays empty" },
        };
        for( const auto & c : cases )
        {
            SCOPED_TRACE( c.what );
            const std::string nest = std::string( "<Node Name=\"Main\" Type=\"Layer2D\"><Main Value=\"1\"/></Node>"
                                                  "<Node Name=\"Nest\" Type=\"LayerScene\"><Scene Name=\"" );
            writeScene( "@Menu", s_notingMenu, "<Scene>" + nest + c.menuShows + "\"/></Node></Scene>" );
            writeScene( "@Badge", s_notingMenu, "<Scene>" + nest + c.badgeShows + "\"/></Node></Scene>" );
            writeGame( "<@Menu/><@Badge/>", s_startInMenu );
            ASSERT_TRUE( start() ) << takeOutput();
            game().update( 0.f );
            ASSERT_EQ( named( "@Menu" ), current() ) << takeOutput();
            EXPECT_TRUE( logged( named( c.logged ) ) ) << takeOutput();

            // Drawn, updated and searched without end no more; the count
            // the refused layer took is given back.
            Tovik::Scene * menu = player().getCurrentScene();
            EXPECT_EQ( 1u, menu->countReference() );
            EXPECT_EQ( nullptr, menu->getNode( "Nowhere" ) );
            game().update( 16.f );
            drawsOfAFrame();
            EXPECT_FALSE( game().handleKeyEvent( 30, 'a', true ) );
            takeOutput();
            stop();
        }
    }
}
