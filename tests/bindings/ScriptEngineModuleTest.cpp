/*
 * Drives the script engine from C++: running source text, making proxies for engine objects,
 * calling module functions by name and telling script listeners about resources. The Python
 * modules involved are built in memory with type(sys)(name) and, where they are looked up by name,
 * entered in sys.modules, so no files are needed. Proxies refer to objects on the test's stack,
 * which is why those tests drop the namespace before they return.
 */
#include "tests/bindings/ModuleTestEnvironment.h"

#include "script/ScriptEngine.h"
#include "bindings/ScriptModule.h"

#include "foundation/ColourValue.h"
#include "foundation/Holder.h"
#include "nodes/Sprite.h"
#include "resources/ResourceFactoryParam.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceReference.h"
#include "resources/ResourceVisitor.h"

#include <gmock/gmock.h>

using namespace TovikTest;
using ::testing::HasSubstr;

namespace
{
    class ScriptEngineModule
        : public ModuleTest
    {
    protected:
        static Tovik::ScriptEngine * engine()
        {
            return Tovik::Holder<Tovik::ScriptEngine>::get();
        }
    };

    TEST_F( ScriptEngineModule, ExecRunsInTheMainModuleAndClearsItsErrors )
    {
        // exec uses the globals of __main__, not the namespace that run and value share, so the
        // result is fetched through __import__.
        engine()->exec( "exec_value = 6 * 7\n" );
        EXPECT_EQ( value( "__import__('__main__').exec_value" ), "42" );

        engine()->exec( "raise ValueError('in exec')\n" );
        // The error has to be printed and cleared inside exec: left pending, it would surface in
        // whichever Python call came next.
        EXPECT_EQ( nullptr, PyErr_Occurred() );
        EXPECT_THAT( takeOutput(), HasSubstr( "ValueError: in exec" ) );
    }

    TEST_F( ScriptEngineModule, ProxyPointsANewInstanceAtTheEngineObject )
    {
        // These fractions are exact in a float, so they print unchanged once widened to Python's
        // double; 0.1f would show up as 0.10000000149011612.
        Tovik::ColourValue colour( 0.25f, 0.5f, 0.75f, 1.f );
        // A borrowed reference, so it isn't released here.
        PyObject * tovik = PyImport_AddModule( "Tovik" );
        ::testing::internal::CaptureStdout();
        bind( "c", engine()->proxy( tovik, "Color", &colour ) );
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ( value( "(c.getR(), c.getG(), c.getB())" ), "(0.25, 0.5, 0.75)" );

        // Only an engine class can stand for an engine object.
        ASSERT_TRUE( run( "class Plain:\n    pass\nimport sys\nsys.modules['Plains'] = type(sys)('Plains')\nsys.modules['Plains'].Plain = Plain\n" ) );
        EXPECT_EQ( nullptr, engine()->proxy( PyImport_AddModule( "Plains" ), "Plain", &colour ) );
        EXPECT_TRUE( logged( "Error: \"Plain\" is not an engine class, it can't proxy an engine object" ) );
        EXPECT_EQ( nullptr, engine()->proxy( tovik, "NoSuchClass", &colour ) );
        // c still points at the local colour, so the namespace goes while colour is alive.
        Py_CLEAR( m_ns );
    }

    TEST_F( ScriptEngineModule, AProxyOfANodeKindKeepsNoNodeOfItsOwn )
    {
        // The class's call makes a sprite of its own; the instance then
        // stands for the given sprite only, and the one made goes at once
        // (under the sanitizers, a kept one is a leak).
        Tovik::Sprite given;
        given.setName( "given" );
        ASSERT_TRUE( run( "made = []\nclass Counted(Tovik.Sprite):\n    def __init__(self):\n        made.append(self.getName())\n"
                          "import sys\nsys.modules['Counting'] = type(sys)('Counting')\nsys.modules['Counting'].Counted = Counted\n" ) );
        bind( "p", engine()->proxy( PyImport_AddModule( "Counting" ), "Counted", &given ) );
        // The noted name is empty because __init__ ran while the instance still had the sprite
        // made for it; the switch to the given one came afterwards.
        EXPECT_EQ( value( "(made, p.getName(), type(p).__name__)" ), "([''], 'given', 'Counted')" );
        // The proxy refers to the sprite and holds no copy, so a later rename shows through it.
        given.setName( "renamed" );
        EXPECT_EQ( value( "p.getName()" ), "'renamed'" );

        // Made without the class's call, the sprite is the instance's own
        // still: it goes once, with the instance.
        ASSERT_TRUE( run( "sys.modules['Counting'].Bare = lambda: Tovik.Sprite.__new__(Tovik.Sprite)\n" ) );
        bind( "b", engine()->proxy( PyImport_AddModule( "Counting" ), "Bare", &given ) );
        EXPECT_EQ( value( "b.getName()" ), "'renamed'" );
        Py_CLEAR( m_ns );
    }

    TEST_F( ScriptEngineModule, ModuleFunctionsByNameReachOnlyImportedModules )
    {
        ASSERT_TRUE( run( "import sys\nm = type(sys)('Named')\nm.calls = []\nm.note = lambda n: m.calls.append(n)\nsys.modules['Named'] = m\n" ) );
        // Being in sys.modules isn't enough: the engine hasn't imported the module yet, so the
        // call with 1 is dropped. After importModule the call with 2 arrives, and the missing
        // function adds nothing, which leaves [2].
        engine()->callModuleFunction( "Named", "note", "(i)", 1 );
        EXPECT_EQ( value( "m.calls" ), "[]" );
        ASSERT_NE( nullptr, engine()->importModule( "Named" ) );
        engine()->callModuleFunction( "Named", "note", "(i)", 2 );
        engine()->callModuleFunction( "Named", "missing", "()" );
        EXPECT_EQ( value( "m.calls" ), "[2]" );
    }

    // A resource that compiles, for the listeners to hear of.
    class CompilingResource final
        : public Tovik::ResourceReference
    {
    public:
        explicit CompilingResource( const ResourceFactoryParam & _params )
            : Tovik::ResourceReference( _params )
        {
        }

        void accept( Tovik::ResourceVisitor * _visitor ) override
        {
            // The cast selects the visit overload for the base type.
            _visitor->visit( static_cast<Tovik::ResourceReference *>( this ) );
        }

    protected:
        // There is nothing to load; reporting success is what lets the resource be handed out and
        // announced to the listeners.
        bool _compile() override
        {
            return true;
        }
    };

    TEST_F( ScriptEngineModule, ScriptResourceListenersHearOfCompiledResources )
    {
        // Declared before the manager and therefore destroyed after it, so the bridge outlives its
        // user.
        Tovik::ScriptModule module;
        Tovik::ResourceManager resources;
        resources.setScriptBridge( module.getResourceBridge() );
        ResourceFactoryParam params;
        params.name = "Hero";
        ASSERT_TRUE( resources.registerResource( new CompilingResource( params ) ) );

        ASSERT_TRUE( run( "import sys\nlistener = type(sys)('Listener')\nlistener.heard = []\n"
                          "listener.onHandleResourceLoaded = lambda name: listener.heard.append(name)\n"
                          "deaf = type(sys)('Deaf')\n" ) );
        resources.addListener( object( "listener" ) );
        // This module has no onHandleResourceLoaded; it can be added all the same, and the
        // announcement passes it by.
        resources.addListener( object( "deaf" ) );
        // The resource was registered but not compiled, so this first request compiles it and
        // triggers the announcement.
        Tovik::ResourceReference * hero = resources.getResource( "Hero" );
        ASSERT_NE( nullptr, hero );
        EXPECT_EQ( value( "listener.heard" ), "['Hero']" );
        resources.releaseResource( hero );

        // The manager's reference to the function goes with the listener.
        PyObject * function = PyObject_GetAttrString( object( "listener" ), "onHandleResourceLoaded" );
        // Both counts include the reference taken just above, which also keeps the function alive
        // for the second one. The difference is therefore the manager's alone: a count of 3 would
        // become 2.
        const std::size_t held = pyshim::refcount( function );
        resources.removeListener( object( "listener" ) );
        EXPECT_EQ( held - 1, pyshim::refcount( function ) );
        Py_DECREF( function );
    }
}
