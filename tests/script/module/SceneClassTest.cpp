/*
 * Checks how the engine turns Python classes into scenes, arrows and entities, and what becomes of
 * the objects when that fails. A test writes a module into a temporary folder, asks the engine for
 * it by its dotted name, then looks at both sides: the node returned in C++ and the Python object
 * that embeds it. Constructors leave weak references in sys.made, which show later whether a
 * refused instance was really let go. Nodes that were made successfully are destroyed by the test.
 */
#include "tests/script/module/ModuleTestEnvironment.h"

#include "foundation/Holder.h"
#include "pyshim/type_cast.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "script/ScriptEngine.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>
#include <list>

using namespace TovikTest;
using ::testing::HasSubstr;

namespace
{
    // Script modules on disk, in a folder of the test's own that is the
    // first entry of the module path.
    class SceneClass
        : public ModuleTest
    {
    protected:
        void SetUp() override
        {
            ModuleTest::SetUp();
            // A writable array, because mkdtemp replaces the six X in place with the name it has
            // chosen.
            char pattern[] = "/tmp/tovik-scene-class-XXXXXX";
            ASSERT_NE( nullptr, mkdtemp( pattern ) );
            folder = pattern;
            engine()->setModulePath( std::list<std::string>{ folder } );
            // Every instance a script class makes notes itself here, weakly.
            ASSERT_TRUE( run( "import sys, weakref\nsys.made = []\n" ) );
        }

        void TearDown() override
        {
            std::system( ( "rm -rf '" + folder + "'" ).c_str() );
            ModuleTest::TearDown();
        }

        static Tovik::ScriptEngine * engine()
        {
            return Tovik::Holder<Tovik::ScriptEngine>::get();
        }

        // Folders in the path are made as needed: "Menu/Scene.py" can then be imported as
        // "Menu.Scene", as Python needs no __init__.py for that. The import line put in front
        // moves the source down by one line, which shows in tracebacks.
        void write( const std::string & _path, const std::string & _source )
        {
            const std::string::size_type slash = _path.rfind( '/' );
            if( slash != std::string::npos )
            {
                std::system( ( "mkdir -p '" + folder + "/" + _path.substr( 0, slash ) + "'" ).c_str() );
            }
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before the engine imports it.
            std::ofstream( folder + "/" + _path ) << "import sys, weakref, Tovik\n" << _source;
        }

        // Whether every instance made so far has gone. The traceback of the
        // last printed error holds its frames, so that goes first.
        bool allReleased()
        {
            // No garbage collection is forced, so an instance kept alive by a reference cycle may
            // count as not released. The list is never emptied within a test, so a check also
            // covers the instances of the steps before.
            return run( "sys.last_value = sys.last_traceback = None\n" )
                && value( "[r for r in sys.made if r() is not None]" ) == "[]";
        }

        std::string folder;
    };

    // Covers the plain class and a class derived from it in the script. Both give a node of type
    // "Scene", since the type names the C++ kind and not the Python class.
    TEST_F( SceneClass, AScriptMadeNodeIsItsNodesScriptObjectUnderTheKindsTypeName )
    {
        ASSERT_TRUE( run( "s = Tovik.Scene()\ns.mark = 1\n"
                          "class Menu(Tovik.Scene):\n    def own(self): return self.getName()\n"
                          "m = Menu()\nm.setName('menu')\n" ) ) << takeOutput();
        for( const char * name : { "s", "m" } )
        {
            Tovik::Scene * scene = pyshim::extract<Tovik::Scene *>( object( name ) );
            ASSERT_NE( scene, nullptr ) << name;
            EXPECT_EQ( scene->getType(), "Scene" ) << name;
            EXPECT_TRUE( scene->isEmbedding( object( name ) ) ) << name;
            PyObject * embedding = scene->getEmbedding();
            EXPECT_EQ( embedding, object( name ) ) << name;
            // getEmbedding hands out a reference of its own, which has to be given back.
            Py_DECREF( embedding );
        }
        EXPECT_EQ( value( "(m.own(), isinstance(m, Tovik.Scene), s.mark)" ), "('menu', True, 1)" );
        ASSERT_TRUE( run( "s.destroy()\nm.destroy()\n" ) ) << takeOutput();
        // The Python object outlives its node; a call on it then raises an error instead of
        // reaching the destroyed scene.
        EXPECT_EQ( value( "s.getName()" ), "<error>" );
        takeOutput();
    }

    TEST_F( SceneClass, CreateSceneMakesTheModulesSceneAndImportsItOnce )
    {
        // This constructor does not call that of Tovik.Scene, and the instance must still be a
        // complete scene.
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
        int imports = 0;
        for( const RecordingLogSystem::Message & message : moduleLog().written() )
        {
            imports += message.text == "import module \"Menu.Scene\"\n" ? 1 : 0;
        }
        // The log line is written for both createScene calls, so it counts requests. The module
        // itself stays in sys.modules under one entry.
        EXPECT_EQ( 2, imports );
        EXPECT_EQ( value( "len([m for m in __import__('sys').modules if m == 'Menu.Scene'])" ), "1" );

        // The namespace still refers to the first scene through the name bound above, and lets go
        // of it before the scenes are destroyed.
        Py_CLEAR( m_ns );
        first->destroy();
        second->destroy();
    }

    TEST_F( SceneClass, AClassThatMakesNoSceneGivesNothingAndLeavesNothingBehind )
    {
        // The rows fail at different stages: an instance without a node, a node that is no scene,
        // a constructor that raises after noting itself, a module without the class, and a source
        // that does not compile.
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
            // A module name of its own for each case, so that Python cannot serve the module of an
            // earlier case from its cache.
            write( std::string( c.name ) + "/Scene.py", c.source );
            EXPECT_EQ( nullptr, engine()->createScene( std::string( c.name ) + ".Scene" ) );
            EXPECT_THAT( takeOutput(), HasSubstr( c.output ) );
            EXPECT_TRUE( allReleased() ) << value( "sys.made" );
        }

        EXPECT_EQ( nullptr, engine()->createScene( "Missing.Scene" ) );
        EXPECT_THAT( takeOutput(), HasSubstr( "ModuleNotFoundError" ) );
    }

    TEST_F( SceneClass, AnotherKindsInstanceIsReleasedWithTheNodeItsConstructorMade )
    {
        // A scene instance is neither an arrow nor an entity: the scene its
        // constructor made goes with it.
        write( "Cursor/Arrow.py", "class Arrow(Tovik.Scene):\n    def __init__(self):\n        sys.made.append(weakref.ref(self))\n" );
        EXPECT_EQ( nullptr, engine()->createArrow( "Cursor.Arrow" ) );
        EXPECT_TRUE( allReleased() );

        write( "Crate.py", "class Crate(Tovik.Scene):\n    def __init__(self):\n        sys.made.append(weakref.ref(self))\n" );
        engine()->registerEntityType( "Crate" );
        // Makes sure the type is known, so that the failure below is that of the cast and not of
        // an unregistered name.
        ASSERT_TRUE( engine()->isEntityType( "Crate" ) );
        EXPECT_EQ( nullptr, engine()->createEntity( "Crate" ) );
        EXPECT_TRUE( logged( "Can't create entity \"Crate\" (invalid cast)" ) );
        // One instance from the arrow and one from the entity: both constructors did run. Without
        // this count an empty list would pass the release check for nothing.
        EXPECT_EQ( value( "len(sys.made)" ), "2" );
        EXPECT_TRUE( allReleased() );

        // A scene that a script still holds is never destroyed for it.
        ASSERT_TRUE( run( "keep = Tovik.Scene()\nkeep.setName('kept')\n"
                          "sys.modules['Held'] = type(sys)('Held')\nsys.modules['Held'].Arrow = lambda: keep\n" ) ) << takeOutput();
        // The engine calls whatever the module holds as "Arrow", so a lambda will do. It returns a
        // scene to which "keep" also refers, unlike the fresh instances above, which nothing else
        // held.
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
        // Built directly instead of by the manager, so its type has to be set by hand.
        Tovik::Node * node = new Tovik::Node();
        node->setType( "Node" );
        node->setName( "hero" );
        bind( "hero", node->getEmbedding() );

        ASSERT_TRUE( run( "s.layerAppend('Main', hero)\ns.layerAppend('None', hero)\n" ) ) << takeOutput();
        // The second append names a layer that does not exist: it raises nothing and leaves the
        // hero under "Main".
        EXPECT_EQ( node->getParent(), layer );
        // The comparison is by identity: the lookup returns the Python object bound above, not a
        // new wrapper for the same node.
        EXPECT_EQ( value( "(s.getNode('hero') is hero, s.getNode('nobody'))" ), "(True, None)" );
        EXPECT_EQ( value( "(Tovik.getVec2fX(s.getLayerSize('None')), Tovik.getVec2fY(s.getLayerSize('None')))" ), "(0.0, 0.0)" );
        ASSERT_TRUE( run( "s.layerHide('Main', True)\ns.blockInput(True)\ns.setRenderTarget('Window', Tovik.vec2f(1, 1))\ns.renderSelf()\n" ) ) << takeOutput();
        EXPECT_TRUE( layer->isHide() );
        EXPECT_EQ( value( "s.getBlockInput()" ), "True" );
        ASSERT_TRUE( run( "s.layerRemove(hero)\n" ) );
        // Removal only detaches the hero. It no longer hangs under the scene, so it is destroyed
        // separately below.
        EXPECT_EQ( node->getParent(), nullptr );

        ASSERT_TRUE( run( "hero.destroy()\ns.destroy()\n" ) ) << takeOutput();
    }
}
