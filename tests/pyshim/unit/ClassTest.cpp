#include "PyshimFixture.h"
#include "TestClasses.h"

#include "pyshim/class.h"

#include <gmock/gmock.h>

#include <cstdio>

using namespace pyshim_test;
using ::testing::HasSubstr;

namespace
{
    class PyshimClass
        : public ScriptTest
    {
    protected:
        void TearDown() override
        {
            // Engine objects are not garbage-collected: a hook entry that
            // refers to the namespace holding the object would keep both.
            if( m_ns != nullptr && PyDict_GetItemString( m_ns, "o" ) != nullptr )
            {
                PyObject * done = pyshim::exec( "o.__dict__.clear()\n", m_ns, m_ns );
                Py_XDECREF( done );
            }
            ScriptTest::TearDown();
        }

        // Runs _code; false (and the log in the failure) when it raised.
        bool script( const char * _code )
        {
            Py_XDECREF( m_ns );
            m_ns = run( _code );
            return m_ns != nullptr;
        }

        PyObject * object( const char * _name )
        {
            return PyDict_GetItemString( m_ns, _name );
        }
    };

    std::string capturedStdout()
    {
        std::fflush( stdout );
        return ::testing::internal::GetCapturedStdout();
    }
}

TEST_F( PyshimClass, TypesAreFilledInCodeAndAddedToTheirModule )
{
    ASSERT_TRUE( script( "T = TovikTest.Sprite\n" ) ) << takeLog();
    EXPECT_EQ( value( "T.__name__" ), "'Sprite'" );
    EXPECT_EQ( value( "T.__doc__" ), "'Embedding class from cpp'" );
    EXPECT_EQ( value( "[n for n in ('vec2f', 'Color', 'Identity', 'Allocator2D', 'Node', 'Sprite') if hasattr(TovikTest, n)]" )
        , "['vec2f', 'Color', 'Identity', 'Allocator2D', 'Node', 'Sprite']" );

    // Static types stay immutable to scripts.
    EXPECT_FALSE( script( "TovikTest.Node.x = 1\n" ) );
    EXPECT_THAT( takeLog(), HasSubstr( "TypeError" ) );
}

TEST_F( PyshimClass, ConstructorsConvertTheirArgumentsOrLeaveNoEngineObject )
{
    ASSERT_TRUE( script( "v = TovikTest.vec2f(1.5, 2)\n" ) ) << takeLog();
    EXPECT_EQ( value( "(v.getX(), v.getY())" ), "(1.5, 2.0)" );

    // The wrong count still makes an object, without an engine object;
    // keywords are ignored, so naming the arguments does not help.
    for( const char * call : { "v = TovikTest.vec2f()\n", "v = TovikTest.vec2f(x=1.0, y=2.0)\n" } )
    {
        ::testing::internal::CaptureStdout();
        ASSERT_TRUE( script( call ) ) << takeLog();
        EXPECT_EQ( capturedStdout(), "construct have 2 args, but you call 0 params" ) << call;
        EXPECT_EQ( pyshim::detail::get_class( object( "v" ) ), nullptr );
    }
    EXPECT_EQ( value( "v.getX()" ), "<error>" );
    EXPECT_THAT( takeLog(), HasSubstr( "getX() needs an engine object" ) );

    // An argument its converter refuses fails the construction itself.
    EXPECT_FALSE( script( "v = TovikTest.vec2f('one', 2.0)\n" ) );
    EXPECT_THAT( takeLog(), HasSubstr( "RuntimeError: invalid argument" ) );
}

TEST_F( PyshimClass, ClassObjectsDeleteTheirEngineObjectProxyObjectsNever )
{
    int colours = Counters::colours;
    int sprites = Counters::sprites;

    ASSERT_TRUE( script( "c = TovikTest.Color(1, 0, 0, 1)\ns = TovikTest.Sprite()\n" ) ) << takeLog();
    EXPECT_EQ( Counters::colours, colours + 1 );
    EXPECT_EQ( Counters::sprites, sprites + 1 );
    Sprite * kept = static_cast<Sprite *>( pyshim::detail::get_class( object( "s" ) ) );

    ASSERT_TRUE( script( "" ) );
    EXPECT_EQ( Counters::colours, colours );
    EXPECT_EQ( Counters::sprites, sprites + 1 );
    delete kept;

    // A method taken from a temporary keeps its engine object until the
    // method goes too.
    ASSERT_TRUE( script( "red = TovikTest.Color(0.5, 0, 0, 1).getR\n" ) ) << takeLog();
    EXPECT_EQ( Counters::colours, colours + 1 );
    EXPECT_EQ( value( "(red(), TovikTest.Color(0.25, 0, 0, 1).getR())" ), "(0.5, 0.25)" );
    ASSERT_TRUE( script( "" ) );
    EXPECT_EQ( Counters::colours, colours );

    // A method stored on its own object is a cycle, which the collector
    // breaks; so is one through a script subclass's object.
    ASSERT_TRUE( script( "import gc\nc = TovikTest.Color(1, 0, 0, 1)\nc.red = c.getR\nc.me = c\n"
                         "class Tinted(TovikTest.Color):\n    pass\nt = Tinted(0.5, 0, 0, 1)\nt.me = t\nt.red = t.getR\n"
                         "del c, t\n" ) ) << takeLog();
    EXPECT_EQ( Counters::colours, colours + 2 );
    ASSERT_TRUE( script( "import gc\ngc.collect()\n" ) ) << takeLog();
    EXPECT_EQ( Counters::colours, colours );
}

TEST_F( PyshimClass, HoldersReferToEngineObjectsWithoutOwningThem )
{
    Sprite sprite;
    sprite.setName( "held" );
    PyObject * holder = pyshim::class_holder( &sprite );
    ASSERT_NE( holder, nullptr );
    ASSERT_TRUE( script( "" ) );
    PyDict_SetItemString( m_ns, "h", holder );

    EXPECT_EQ( value( "h.getName()" ), "'held'" );
    EXPECT_EQ( value( "(type(h).__name__, isinstance(h, TovikTest.Sprite), isinstance(h, TovikTest.Node))" ), "('Sprite', False, False)" );
    PyObject * done = pyshim::exec( "try:\n    type(h)()\nexcept TypeError as e:\n    refused = str(e)\n", m_ns, m_ns );
    Py_XDECREF( done );
    EXPECT_EQ( value( "refused" ), "\"cannot create 'Sprite' instances\"" );
    EXPECT_EQ( pyshim::detail::check_registred_class( holder, typeid( Sprite ) ), nullptr );

    // Re-pointed, every bound method follows.
    Sprite other;
    other.setName( "other" );
    pyshim::class_core::wrap_holder( holder, &other );
    EXPECT_EQ( value( "h.getName()" ), "'other'" );
    Py_DECREF( holder );
}

TEST_F( PyshimClass, ScriptSubclassesGetAnEngineObjectAndKeepTheirAttributes )
{
    int sprites = Counters::sprites;
    ASSERT_TRUE( script(
        "class Hero(TovikTest.Sprite):\n"
        "    def __init__(self):\n"
        "        self.mark = 'set in __init__'\n"
        "    def kindName(self):\n"
        "        return 'script'\n"
        "    def own(self):\n"
        "        return 'own ' + self.getName()\n"
        "hero = Hero()\n"
        "hero.setName('Hero')\n"
        "import weakref\n"
        "ref = weakref.ref(hero)\n" ) ) << takeLog();
    EXPECT_EQ( Counters::sprites, sprites + 1 );
    PyObject * hero = object( "hero" );
    Sprite * engine = static_cast<Sprite *>( pyshim::detail::check_registred_class( hero, typeid( Sprite ) ) );
    ASSERT_NE( engine, nullptr );
    EXPECT_EQ( engine->getName(), "Hero" );

    // The bound engine method shadows the script's method of the same name
    // on the class's objects, and on those of a class derived from it; the
    // class itself keeps the script's, and the object's own entries come
    // first. A class that shadows nothing keeps the interpreter's lookup.
    EXPECT_EQ( value( "hero.kindName()" ), "'Sprite'" );
    EXPECT_EQ( value( "hero.own()" ), "'own Hero'" );
    EXPECT_EQ( value( "Hero.kindName(hero)" ), "'script'" );
    PyObject * deeper = pyshim::exec( "class Deeper(Hero):\n    pass\nclass Quiet(TovikTest.Sprite):\n    def quiet(self):\n        return 1\n"
                                      "deeper = Deeper()\nquiet = Quiet()\n", m_ns, m_ns );
    ASSERT_NE( deeper, nullptr ) << takeLog();
    Py_DECREF( deeper );
    EXPECT_EQ( value( "(deeper.kindName(), deeper.own(), quiet.kindName(), quiet.quiet())" ), "('Sprite', 'own ', 'Sprite', 1)" );
    EXPECT_EQ( value( "('__getattribute__' in vars(Hero), '__getattribute__' in vars(Quiet))" ), "(True, False)" );
    // Each script class holds the engine methods for its own objects; a
    // mixin's method before the engine class counts as the script's own.
    EXPECT_EQ( value( "(vars(Quiet)['getName'].__objclass__ is Quiet, vars(Deeper)['getName'].__objclass__ is Deeper)" ), "(True, True)" );
    PyObject * mixed = pyshim::exec( "class Named:\n    def getName(self):\n        return 'mixin'\n"
                                     "class Mixed(Named, TovikTest.Sprite):\n    pass\nclass After(TovikTest.Sprite, Named):\n    pass\n"
                                     "mixed = Mixed()\nafter = After()\nmixed.setName('m')\nafter.setName('a')\n", m_ns, m_ns );
    ASSERT_NE( mixed, nullptr ) << takeLog();
    Py_DECREF( mixed );
    EXPECT_EQ( value( "(mixed.getName(), Mixed.getName(mixed), after.getName())" ), "('m', 'mixin', 'a')" );
    EXPECT_EQ( value( "(setattr(hero, 'kindName', lambda: 'mine'), hero.kindName())[1]" ), "'mine'" );
    for( const char * name : { "deeper", "quiet", "mixed", "after" } )
    {
        delete static_cast<Sprite *>( pyshim::detail::get_class( object( name ) ) );
    }
    EXPECT_EQ( value( "('mark' in hero.__dict__, hero.mark)" ), "(True, 'set in __init__')" );
    EXPECT_EQ( value( "isinstance(hero, TovikTest.Sprite)" ), "True" );
    PyObject * done = pyshim::exec( "class Plain:\n    pass\n", m_ns, m_ns );
    ASSERT_NE( done, nullptr );
    Py_DECREF( done );
    EXPECT_TRUE( pyshim::class_scope::is_subtype( object( "Hero" ), typeid( Sprite ) ) );
    EXPECT_FALSE( pyshim::class_scope::is_subtype( object( "Plain" ), typeid( Sprite ) ) );
    EXPECT_FALSE( pyshim::class_scope::is_subtype( object( "Hero" ), typeid( Identity ) ) );
    EXPECT_FALSE( pyshim::class_scope::is_subtype( hero, typeid( Sprite ) ) );
    EXPECT_EQ( pyshim::class_scope::find_sub_type( &pyshim::class_scope::get_class_scope( typeid( Sprite ) )->pytype )
        , &pyshim::class_scope::get_class_scope( typeid( Sprite ) )->pytype );

    ASSERT_TRUE( script( "" ) );
    delete engine;
}

TEST_F( PyshimClass, ScriptClassesKeepTheirOwnLookupAndReadBackWhatTheyStore )
{
    // A lookup that a script class in the lineage defines (the class's
    // base, a mixin) stays in force under a class that shadows an engine
    // method; a store on a name a property or a slot holds reads back, as
    // every store lands in the object's dictionary.
    ASSERT_TRUE( script(
        "class Magic:\n"
        "    def __getattribute__(self, name):\n"
        "        return 'magic' if name == 'magic' else object.__getattribute__(self, name)\n"
        "class Mixed(Magic, TovikTest.Sprite):\n"
        "    def kindName(self):\n"
        "        return 'script'\n"
        "class Looking(TovikTest.Sprite):\n"
        "    def __getattribute__(self, name):\n"
        "        return 'looked' if name == 'magic' else super().__getattribute__(name)\n"
        "class Below(Looking):\n"
        "    def kindName(self):\n"
        "        return 'script'\n"
        "class Held(TovikTest.Sprite):\n"
        "    @property\n"
        "    def speed(self):\n"
        "        return 'getter'\n"
        "class Slotted(TovikTest.Sprite):\n"
        "    __slots__ = ('x',)\n"
        "class Both(Held):\n"
        "    def kindName(self):\n"
        "        return 'script'\n"
        "objects = [Mixed(), Below(), Held(), Slotted(), Both()]\n"
        "mixed, below, held, slotted, both = objects\n"
        "held.speed = 3\n"
        "slotted.x = 4\n"
        "both.speed = 5\n" ) ) << takeLog();
    EXPECT_EQ( value( "(mixed.magic, below.magic, below.getName())" ), "('magic', 'looked', '')" );
    EXPECT_EQ( value( "(held.speed, slotted.x, both.speed, both.kindName())" ), "(3, 4, 5, 'Sprite')" );
    EXPECT_EQ( value( "(held.kindName(), Held.speed.fget(held))" ), "('Sprite', 'getter')" );
    for( const char * name : { "mixed", "below", "held", "slotted", "both" } )
    {
        delete static_cast<Sprite *>( pyshim::detail::get_class( object( name ) ) );
    }
}

TEST_F( PyshimClass, StoresGoToTheDictionaryAndASetattrEntryObservesThem )
{
    ASSERT_TRUE( script(
        "o = TovikTest.Identity()\n"
        "o.x = 5\n"
        "seen = []\n"
        "o.__dict__['__setattr__'] = lambda name, value: seen.append((name, value))\n"
        "o.y = 6\n" ) ) << takeLog();
    EXPECT_EQ( value( "(o.x, o.y)" ), "(5, 6)" );
    // The object's dictionary holds what the script stored; the methods are
    // the type's.
    EXPECT_EQ( value( "sorted(k for k in o.__dict__ if not k.startswith('__'))" ), "['x', 'y']" );
    EXPECT_EQ( value( "[n for n in ('getName', 'setName') if n in vars(type(o))]" ), "['getName', 'setName']" );
    EXPECT_EQ( value( "seen" ), "[('y', 6)]" );
    PyObject * done = pyshim::exec( "o.__dict__.clear()\n", m_ns, m_ns );
    Py_XDECREF( done );

    // Deleting removes the attribute; a missing one is an AttributeError.
    ASSERT_TRUE( script( "o = TovikTest.Identity()\no.x = 1\ndel o.x\nhas = hasattr(o, 'x')\n" ) ) << takeLog();
    EXPECT_EQ( value( "has" ), "False" );
    EXPECT_FALSE( script( "o = TovikTest.Identity()\ndel o.nothing\n" ) );
    EXPECT_THAT( takeLog(), HasSubstr( "AttributeError: 'Identity' object has no attribute 'nothing'" ) );
}

TEST_F( PyshimClass, GetattrAndCallEntriesOfTheInstanceDictionary )
{
    ASSERT_TRUE( script(
        "o = TovikTest.Identity()\n"
        "other = TovikTest.Identity()\n"
        "o.__getattr__ = lambda name: None if name == 'none' else name.upper()\n"
        "calls = []\n" ) ) << takeLog();
    EXPECT_EQ( value( "o.anything" ), "'ANYTHING'" );
    EXPECT_EQ( value( "o.none" ), "<error>" );
    EXPECT_THAT( takeLog(), HasSubstr( "AttributeError" ) );
    // Found attributes and methods come first; an object without the entry
    // is unchanged.
    EXPECT_EQ( value( "(o.getName(), 'anything' in o.__dict__)" ), "('', False)" );
    EXPECT_EQ( value( "other.anything" ), "<error>" );
    EXPECT_THAT( takeLog(), HasSubstr( "AttributeError: 'Identity' object has no attribute 'anything'" ) );

    EXPECT_EQ( value( "o(1, 2)" ), "<error>" );
    EXPECT_THAT( takeLog(), HasSubstr( "TypeError: Object is not defined" ) );

    PyObject * done = pyshim::exec( "o.__dict__['__call__'] = lambda *a: calls.append(a) or 'called'\n", m_ns, m_ns );
    Py_XDECREF( done );
    EXPECT_EQ( value( "o(1, 2)" ), "'called'" );
    EXPECT_EQ( value( "o(3, k=4)" ), "'called'" );
    EXPECT_EQ( value( "[(a[0] is o,) + a[1:] for a in calls]" ), "[(True, (1, 2)), (True, (3,), {'k': 4})]" );
}

TEST_F( PyshimClass, TheDictionaryCanBeReplacedButNotRemoved )
{
    // A plain store of "__dict__" lands in the dictionary like any other, so
    // the descriptor is reached through the type.
    ASSERT_TRUE( script( "o = TovikTest.Identity()\nslot = TovikTest.Identity.__dict__['__dict__']\nslot.__set__(o, {'z': 1})\n" ) ) << takeLog();
    EXPECT_EQ( value( "(o.z, o.getName())" ), "(1, '')" );
    EXPECT_FALSE( script( "o = TovikTest.Identity()\nTovikTest.Identity.__dict__['__dict__'].__set__(o, 5)\n" ) );
    EXPECT_THAT( takeLog(), HasSubstr( "__dict__ must be set to a dictionary" ) );
    EXPECT_FALSE( script( "o = TovikTest.Identity()\nTovikTest.Identity.__dict__['__dict__'].__delete__(o)\n" ) );
    EXPECT_THAT( takeLog(), HasSubstr( "TypeError: __dict__ cannot be deleted" ) );
}

TEST_F( PyshimClass, MethodsAreInheritedAsTheyWereWhenTheClassWasDeclared )
{
    ASSERT_TRUE( script( "n = TovikTest.Node()\ns = TovikTest.Sprite()\n" ) ) << takeLog();
    Sprite * sprite = static_cast<Sprite *>( pyshim::detail::get_class( object( "s" ) ) );

    EXPECT_EQ( value( "(hasattr(n, 'lateMethod'), hasattr(s, 'lateMethod'))" ), "(True, False)" );
    // Node's own getWorldDirection replaces the one inherited from Allocator2D.
    EXPECT_EQ( value( "s.getWorldDirection()" ), "'Node'" );
    // An interface_ object has no engine object to call.
    EXPECT_EQ( pyshim::detail::get_class( object( "n" ) ), nullptr );
    EXPECT_EQ( value( "n.getAlpha()" ), "<error>" );
    EXPECT_THAT( takeLog(), HasSubstr( "RuntimeError: getAlpha() needs an engine object" ) );

    ASSERT_TRUE( script( "" ) );
    delete sprite;
}

TEST_F( PyshimClass, ASecondDeclarationOfATypeIsTheOneFound )
{
    struct Twice
    {
        int value = 0;
    };
    pyshim::class_<Twice>( "TwiceFirst" );
    pyshim::class_type_scope * first = pyshim::class_scope::get_class_scope( typeid( Twice ) );
    pyshim::class_<Twice>( "TwiceSecond" );
    pyshim::class_type_scope * second = pyshim::class_scope::get_class_scope( typeid( Twice ) );
    EXPECT_NE( first, second );
    EXPECT_TRUE( pyshim::class_scope::has_class_scope( typeid( Twice ) ) );

    // The earlier type stays in its module, and its objects are made and
    // bound by the record in force.
    ASSERT_TRUE( script( "a = TovikTest.TwiceFirst()\nb = TovikTest.TwiceSecond()\n" ) ) << takeLog();
    EXPECT_EQ( pyshim::detail::get_class_scope( object( "a" ) ), second );
    EXPECT_EQ( pyshim::detail::get_class_scope( object( "b" ) ), second );
    EXPECT_NO_THROW( pyshim::extract<Twice>( object( "b" ) ) );
}

TEST_F( PyshimClass, SubclassesOfAHolderTypeCannotBeInstantiated )
{
    Sprite sprite;
    PyObject * holder = pyshim::class_holder( &sprite );
    ASSERT_TRUE( script( "" ) );
    PyDict_SetItemString( m_ns, "h", holder );
    Py_DECREF( holder );
    PyObject * done = pyshim::exec( "class X(type(h)):\n    pass\nx = X()\nx.y = 1\n", m_ns, m_ns );
    EXPECT_EQ( done, nullptr );
    Py_XDECREF( done );
    EXPECT_THAT( takeLog(), HasSubstr( "TypeError" ) );
}

TEST_F( PyshimClass, AKindWithAnAdoptHookHandsItsEngineObjectOverBeforeInit )
{
    const int live = Counters::adoptees;
    const int adoptions = Adoptee::s_adoptions;

    // Made by the class or by a script subclass: adopted once, before
    // __init__ (which already finds itself adopted), and no longer deleted
    // with the script object.
    const struct { const char * name; const char * code; } made[] = {
        { "the class", "a = TovikTest.Adoptee()\na.setName('a')\nseen = TovikTest.adoptions()\n" },
        { "a subclass", "class A(TovikTest.Adoptee):\n    def __init__(self):\n        self.setName('sub')\n"
                        "        global seen\n        seen = TovikTest.adoptions()\na = A()\n" },
    };
    for( const auto & c : made )
    {
        SCOPED_TRACE( c.name );
        ASSERT_TRUE( script( c.code ) ) << takeLog();
        Adoptee * engine = static_cast<Adoptee *>( pyshim::detail::get_class( object( "a" ) ) );
        ASSERT_NE( engine, nullptr );
        EXPECT_EQ( Adoptee::s_last, engine );
        EXPECT_EQ( value( "seen" ), std::to_string( Adoptee::s_adoptions ) );
        ASSERT_TRUE( script( "" ) );
        EXPECT_EQ( Counters::adoptees, live + 1 );
        delete engine;
    }
    EXPECT_EQ( Adoptee::s_adoptions, adoptions + 2 );

    // A construction whose __init__ fails disposes of the engine object it
    // adopted at once; an object that outlives it is disarmed.
    ASSERT_TRUE( script( "class Bad(TovikTest.Adoptee):\n    def __init__(self):\n        global kept\n        kept = self\n"
                         "        raise ValueError('no')\ntry:\n    Bad()\nexcept ValueError:\n    pass\n" ) ) << takeLog();
    EXPECT_EQ( Adoptee::s_adoptions, adoptions + 3 );
    EXPECT_EQ( Counters::adoptees, live );
    EXPECT_EQ( value( "kept.getName()" ), "<error>" );
    EXPECT_THAT( takeLog(), HasSubstr( "RuntimeError: getName() needs an engine object" ) );
    ASSERT_TRUE( script( "" ) );

    // A free function that takes the engine object first is bound as a method.
    ASSERT_TRUE( script( "a = TovikTest.Adoptee()\na.setName('ab')\n" ) ) << takeLog();
    Adoptee * engine = static_cast<Adoptee *>( pyshim::detail::get_class( object( "a" ) ) );
    EXPECT_EQ( value( "a.describe(2)" ), "'abab'" );
    EXPECT_EQ( value( "type(TovikTest.Adoptee).__name__" ), "'engine_class'" );
    ASSERT_TRUE( script( "" ) );
    delete engine;
}

TEST_F( PyshimClass, ADisarmedObjectAndItsBoundMethodsRaiseInsteadOfReachingTheEngineObject )
{
    Sprite * sprite = new Sprite;
    sprite->setName( "gone" );
    PyObject * holder = pyshim::class_holder( sprite );
    ASSERT_TRUE( script( "" ) );
    PyDict_SetItemString( m_ns, "h", holder );
    PyObject * done = pyshim::exec( "f = h.getName\nh.mark = 1\n", m_ns, m_ns );
    ASSERT_NE( done, nullptr );
    Py_DECREF( done );

    pyshim::class_core::disarm( holder );
    delete sprite;
    for( const char * call : { "h.getName()", "f()", "h.setAlpha(0.5)" } )
    {
        EXPECT_EQ( value( call ), "<error>" ) << call;
        EXPECT_THAT( takeLog(), HasSubstr( "RuntimeError" ) ) << call;
    }
    EXPECT_EQ( value( "h.mark" ), "1" );
    Py_DECREF( holder );

    // Anything that is not a bound-class object is left alone.
    PyObject * number = PyLong_FromLong( 7 );
    pyshim::class_core::disarm( number );
    pyshim::class_core::disarm( nullptr );
    EXPECT_EQ( PyLong_AsLong( number ), 7 );
    Py_DECREF( number );
}
