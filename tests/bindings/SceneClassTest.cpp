/*
 * Pairs Python scene classes with engine scenes from both sides: a script calls the class itself,
 * or the engine is asked for a scene, arrow or entity from a module that the test has just written
 * to its folder or put in sys.modules. Results are read back as Python expressions over the
 * namespace that run, bind and value share. Instances note themselves weakly in sys.made, so a
 * failed creation can be checked for leftovers. Scenes that were made successfully are destroyed
 * by hand at the end of their test.
 */
#include "tests/bindings/ScriptFolderTest.h"

#include "foundation/Holder.h"
#include "pyshim/type_cast.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "script/ScriptEngine.h"

#include <gmock/gmock.h>

using namespace TovikTest;
using ::testing::HasSubstr;

namespace
{
    class SceneClass
        : public ScriptFolderTest
    {
    };

    TEST_F( SceneClass, AScriptMadeNodeIsItsNodesScriptObjectUnderTheKindsTypeName )
    {
        // Two ways to get a scene from a script: the bound class called directly, and a script
        // subclass of it. The type name is that of the engine kind, so m reports "Scene" although
        // its class is Menu.
        ASSERT_TRUE( run( "s = Tovik.Scene()\ns.mark = 1\n"
                          "class Menu(Tovik.Scene):\n    def own(self): return self.getName()\n"
                          "m = Menu()\nm.setName('menu')\n" ) ) << takeOutput();
        for( const char * name : { "s", "m" } )
        {
            Tovik::Scene * scene = pyshim::extract<Tovik::Scene *>( object( name ) );
            ASSERT_NE( scene, nullptr ) << name;
            EXPECT_EQ( scene->getType(), "Scene" ) << name;
            EXPECT_TRUE( embeds( scene, name ) ) << name;
        }
        EXPECT_EQ( value( "(m.own(), isinstance(m, Tovik.Scene), s.mark)" ), "('menu', True, 1)" );
        // destroy() ends the scene, not the Python object: s still refers to its instance, and the
        // next call on it has to raise instead of reaching a scene that is gone.
        ASSERT_TRUE( run( "s.destroy()\nm.destroy()\n" ) ) << takeOutput();
        EXPECT_EQ( value( "s.getName()" ), "<error>" );
        takeOutput();
    }

    TEST_F( SceneClass, CreateSceneMakesTheModulesSceneAndImportsItOnce )
    {
        // The path becomes the dotted module name, as the test's folder is on the module path:
        // Menu/Scene.py is imported as "Menu.Scene".
        write( "Menu/Scene.py",
            "class Scene(Tovik.Scene):\n"
            "    def __init__(self):\n"
            "        self.made = True\n"
            "    def onActivate(self):\n"
            "        pass\n" );
        Tovik::Scene * first = engine()->createScene( "Menu.Scene" );
        Tovik::Scene * second = engine()->createScene( "Menu.Scene" );
        ASSERT_NE( first, nullptr ) << takeOutput();
        ASSERT_NE( second, nullptr );
        EXPECT_NE( first, second );
        EXPECT_EQ( first->getType(), "Scene" );

        bind( "first", first->getEmbedding() );
        EXPECT_EQ( value( "(first.made, type(first).__module__, hasattr(first, 'layerAppend'))" ), "(True, 'Menu.Scene', True)" );
        // The log has one import message for every createScene call, so two calls give 2, while
        // sys.modules keeps a single entry for the name.
        int imports = 0;
        for( const RecordingLogSystem::Message & message : moduleLog().written() )
        {
            imports += message.text == "import module \"Menu.Scene\"\n" ? 1 : 0;
        }
        EXPECT_EQ( 2, imports );
        EXPECT_EQ( value( "len([m for m in __import__('sys').modules if m == 'Menu.Scene'])" ), "1" );

        // The namespace holds the first scene's script object under "first"; it is dropped before
        // the scenes are destroyed, and nothing is evaluated afterwards.
        Py_CLEAR( m_ns );
        first->destroy();
        second->destroy();
    }

    TEST_F( SceneClass, AClassThatMakesNoSceneGivesNothingAndLeavesNothingBehind )
    {
        // The first three classes note an instance before the attempt fails, so they test its
        // release; the last two fail before there is an instance. AbstractBase derives from
        // Tovik.Node, which is an engine class but not a scene.
        const struct { const char * name; const char * source; const char * output; } cases[] = {
            { "PlainClass", "class Scene:\n    def __init__(self):\n        sys.made.append(weakref.ref(self))\n", "" },
            { "AbstractBase", "class Scene(Tovik.Node):\n    def __init__(self):\n        sys.made.append(weakref.ref(self))\n", "" },
            { "Raising", "class Scene(Tovik.Scene):\n    def __init__(self):\n        sys.made.append(weakref.ref(self))\n        raise ValueError('refused')\n",
              "ValueError: refused" },
            { "NoClass", "Other = 1\n", "" },
            { "Broken", "class Scene(:\n", "SyntaxError" },
        };
        for( const auto & c : cases )
        {
            SCOPED_TRACE( c.name );
            write( std::string( c.name ) + "/Scene.py", c.source );
            EXPECT_EQ( nullptr, engine()->createScene( std::string( c.name ) + ".Scene" ) );
            // Taken once per case, so that one case's traceback can't satisfy the next one's
            // expectation.
            EXPECT_THAT( takeOutput(), HasSubstr( c.output ) );
            // For Raising, the printed ValueError still holds the frame of __init__ and with it
            // self, until allReleased clears it. The list isn't emptied between cases, so a later
            // check covers the earlier instances too.
            EXPECT_TRUE( allReleased() ) << value( "sys.made" );
        }

        EXPECT_EQ( nullptr, engine()->createScene( "Missing.Scene" ) );
        EXPECT_THAT( takeOutput(), HasSubstr( "ModuleNotFoundError" ) );
    }

    // The scene exists before __init__ runs: setName works here although no base __init__ has been
    // called. After destroy() the constructor still returns an instance, now without a node behind
    // it.
    TEST_F( SceneClass, ANodeThatItsOwnInitDestroysLeavesItsObjectDisarmed )
    {
        // Made by a script: the object outlives its node and says so.
        ASSERT_TRUE( run( "class Gone(Tovik.Scene):\n    def __init__(self):\n        self.setName('gone')\n        self.destroy()\n"
                          "g = Gone()\n" ) ) << takeOutput();
        EXPECT_EQ( value( "g.getName()" ), "<error>" );
        EXPECT_THAT( takeOutput(), HasSubstr( "RuntimeError" ) );

        // Made by the engine: there is no scene to hand on.
        write( "Vanishing/Scene.py", "class Scene(Tovik.Scene):\n    def __init__(self):\n        sys.made.append(weakref.ref(self))\n        self.destroy()\n" );
        EXPECT_EQ( nullptr, engine()->createScene( "Vanishing.Scene" ) );
        takeOutput();
        EXPECT_TRUE( allReleased() );
    }

    TEST_F( SceneClass, AnotherKindsInstanceIsReleasedWithTheNodeItsConstructorMade )
    {
        // A scene instance is neither an arrow nor an entity, and the scene
        // its constructor made goes with it.
        write( "Cursor/Arrow.py", "class Arrow(Tovik.Scene):\n    def __init__(self):\n        sys.made.append(weakref.ref(self))\n" );
        EXPECT_EQ( nullptr, engine()->createArrow( "Cursor.Arrow" ) );
        EXPECT_TRUE( allReleased() );

        // A type name of its own: another test's "Crate" module may be loaded.
        write( "SceneCrate.py", "class SceneCrate(Tovik.Scene):\n    def __init__(self):\n        sys.made.append(weakref.ref(self))\n" );
        // The type has to be registered before it is asked for; the name serves for both the
        // module and the class in it.
        engine()->registerEntityType( "SceneCrate" );
        ASSERT_TRUE( engine()->isEntityType( "SceneCrate" ) );
        EXPECT_EQ( nullptr, engine()->createEntity( "SceneCrate" ) );
        EXPECT_TRUE( logged( "Can't create entity \"SceneCrate\" (invalid cast)" ) );
        // One instance from Arrow and one from SceneCrate: both constructors did run, so the
        // release check that follows isn't passing on an empty list.
        EXPECT_EQ( value( "len(sys.made)" ), "2" );
        EXPECT_TRUE( allReleased() );

        // A scene that a script still holds is never destroyed for it.
        ASSERT_TRUE( run( "keep = Tovik.Scene()\nkeep.setName('kept')\n"
                          "sys.modules['Held'] = type(sys)('Held')\nsys.modules['Held'].Arrow = lambda: keep\n" ) ) << takeOutput();
        // "Held" is put straight into sys.modules, so importing it needs no file. Its Arrow
        // returns the existing scene instead of making one; the namespace still holds that scene,
        // so giving up the refused result must not end it.
        EXPECT_EQ( nullptr, engine()->createArrow( "Held" ) );
        EXPECT_EQ( value( "keep.getName()" ), "'kept'" );
        ASSERT_TRUE( run( "keep.destroy()\n" ) );
    }

    TEST_F( SceneClass, SceneMethodsActOnItsLayers )
    {
        Tovik::SceneManager * manager = Tovik::Holder<Tovik::SceneManager>::get();
        ASSERT_TRUE( run( "s = Tovik.Scene()\n" ) );
        Tovik::Scene * scene = pyshim::extract<Tovik::Scene *>( object( "s" ) );
        Tovik::Node * layer = manager->createNode( "Layer2D" );
        layer->setName( "Main" );
        scene->addChildren( layer );
        // Made without the scene manager, unlike the layer, so the test sets its type and name
        // itself.
        Tovik::Node * node = new Tovik::Node();
        node->setType( "Node" );
        node->setName( "hero" );
        bind( "hero", node->getEmbedding() );

        // The scene has no layer called 'None'. Appending to it must neither raise nor take hero
        // out of Main, which is why the parent is checked after both calls.
        ASSERT_TRUE( run( "s.layerAppend('Main', hero)\ns.layerAppend('None', hero)\n" ) ) << takeOutput();
        EXPECT_EQ( node->getParent(), layer );
        EXPECT_EQ( value( "(s.getNode('hero') is hero, s.getNode('nobody'))" ), "(True, None)" );
        EXPECT_EQ( value( "(Tovik.getVec2fX(s.getLayerSize('None')), Tovik.getVec2fY(s.getLayerSize('None')))" ), "(0.0, 0.0)" );
        // For setRenderTarget and renderSelf it is enough that they run without raising; the
        // effects of layerHide and blockInput are checked below.
        ASSERT_TRUE( run( "s.layerHide('Main', True)\ns.blockInput(True)\ns.setRenderTarget('Window', Tovik.vec2f(1, 1))\ns.renderSelf()\n" ) ) << takeOutput();
        EXPECT_TRUE( layer->isHide() );
        EXPECT_EQ( value( "s.getBlockInput()" ), "True" );
        ASSERT_TRUE( run( "s.layerRemove(hero)\n" ) );
        EXPECT_EQ( node->getParent(), nullptr );

        // After layerRemove hero has no parent, so it is destroyed on its own; the layer is still
        // the scene's child and gets no destroy call here.
        ASSERT_TRUE( run( "hero.destroy()\ns.destroy()\n" ) ) << takeOutput();
    }

    // The script methods take self and the event's values, with no separate node parameter. What
    // the key, button and move handlers return comes back as the result of the engine's call, so
    // the True and False in the source decide the expectations below.
    TEST_F( SceneClass, AScriptDerivedSceneGetsItsCallbacksWithoutANodeArgument )
    {
        write( "Hall/Scene.py",
            "class Scene(Tovik.Scene):\n"
            "    def __init__(self):\n"
            "        self.calls = []\n"
            "    def onActivate(self): self.calls.append(('activate', self.isActivate()))\n"
            "    def onDeactivate(self): self.calls.append(('deactivate',))\n"
            "    def onUpdate(self, time): self.calls.append(('update', time))\n"
            "    def onHandleKeyEvent(self, key, char, pressed): self.calls.append(('key', key, char, pressed)); return True\n"
            "    def onHandleMouseButtonEvent(self, button, pressed): self.calls.append(('button', button, pressed)); return False\n"
            "    def onHandleMouseButtonEventEnd(self, button, pressed): self.calls.append(('buttonEnd', button, pressed)); return False\n"
            "    def onHandleMouseMove(self, x, y, wheel): self.calls.append(('move', x, y, wheel)); return True\n"
            "    def onMouseLeave(self): self.calls.append(('leave',)); return False\n"
            "    def onMouseEnter(self): self.calls.append(('enter',)); return False\n"
            "    def onFocus(self, focused): self.calls.append(('focus', focused)); return False\n" );
        Tovik::Scene * scene = engine()->createScene( "Hall.Scene" );
        ASSERT_NE( scene, nullptr ) << takeOutput();
        bind( "hall", scene->getEmbedding() );

        // The game names a scene before it plays it.
        scene->setName( "Hall" );
        // The scene already counts as active while onActivate runs, hence ('activate', True) in
        // the list.
        ASSERT_TRUE( scene->activate() );
        scene->update( 16.f );
        EXPECT_TRUE( scene->handleKeyEvent( 30, 97, true ) );
        EXPECT_FALSE( scene->handleMouseButtonEvent( 0, false ) );
        scene->handleMouseButtonEventEnd( 0, false );
        EXPECT_TRUE( scene->handleMouseMove( 1.f, 2.f, -1 ) );
        scene->onMouseLeave();
        scene->onMouseEnter();
        scene->onFocus( false );
        scene->deactivate();
        // The list shows order and conversion together. The engine's flags arrive as integers, so
        // pressed = true is noted as 1 and false as 0, whereas isActivate() returns a Python bool;
        // the float 16.f arrives as 16.0.
        EXPECT_EQ( value( "hall.calls" ),
            "[('activate', True), ('update', 16.0), ('key', 30, 97, 1), ('button', 0, 0), ('buttonEnd', 0, 0), "
            "('move', 1.0, 2.0, -1), ('leave',), ('enter',), ('focus', 0), ('deactivate',)]" );
        // A handler called with the wrong number of arguments would have printed a TypeError, so
        // empty output confirms the signatures.
        EXPECT_EQ( takeOutput(), "" );

        Py_CLEAR( m_ns );
        scene->destroy();
    }
}
