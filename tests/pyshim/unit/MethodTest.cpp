/*
 * Calls bound C++ methods and functions from script code and checks the outcome on both sides. The
 * fixture places two engine-side sprites in the script namespace as s and o; expressions run
 * through value() or raised(), and the tests then read the C++ objects for the effect. Results are
 * compared as repr text, so strings carry their quotes and a line end shows as a backslash and n.
 * The namespace is released in TearDown, before the sprites its holders refer to are destroyed.
 */
#include "PyshimFixture.h"
#include "TestClasses.h"

#include "pyshim/class.h"

#include <gmock/gmock.h>

#include <deque>
#include <string>

using namespace pyshim_test;
using ::testing::HasSubstr;

namespace
{
    // A sprite made by the engine and held by a script, like a scene's node.
    class PyshimMethod
        : public ScriptTest
    {
    protected:
        // The base class empties the log first. bind() writes into m_ns, so the namespace has to
        // exist before the sprites are bound.
        void SetUp() override
        {
            ScriptTest::SetUp();
            m_sprite.setName( "Hero" );
            m_other.setName( "Child" );
            m_ns = run( "" );
            ASSERT_NE( m_ns, nullptr );
            bind( "s", &m_sprite );
            bind( "o", &m_other );
        }

        void bind( const char * _name, Sprite * _sprite )
        {
            // class_holder gives a new reference and the dictionary adds its own; after the
            // release the namespace alone keeps the holder.
            PyObject * holder = pyshim::class_holder( _sprite );
            PyDict_SetItemString( m_ns, _name, holder );
            Py_DECREF( holder );
        }

        // The text of the error that _expr raised, caught by the script itself.
        std::string raised( const char * _expr )
        {
            // The expression must fit on one line, as it becomes the body of the try block. With
            // s.setAlpha() the handler stores the type name and message in caught; without an
            // exception caught stays None, and the result is None without quotes.
            std::string code = std::string( "try:\n    " ) + _expr + "\n    caught = None\nexcept Exception as e:\n    caught = type(e).__name__ + ': ' + str(e)\n";
            PyObject * done = pyshim::exec( code.c_str(), m_ns, m_ns );
            Py_XDECREF( done );
            return value( "caught" );
        }

        // The fixture owns both sprites. Holders refer to them, so changes made by a script show
        // up here directly.
        Sprite m_sprite;
        Sprite m_other;
    };
}

TEST_F( PyshimMethod, ArgumentCountsAreCheckedForMethodsWithParameters )
{
    // 0.25 is exact in a float, so the comparison below can be exact too; it shows that the
    // rejected calls never reached the setter.
    m_sprite.setAlpha( 0.25f );
    EXPECT_EQ( raised( "s.setAlpha()" ), "'TypeError: invalid function call args is not equal 0 != 1\\n'" );
    EXPECT_EQ( raised( "s.setAlpha(1.0, 2.0)" ), "'TypeError: invalid function call args is not equal 2 != 1\\n'" );
    EXPECT_EQ( m_sprite.getAlpha(), 0.25f );

    // Without parameters, whatever the script passes is ignored.
    EXPECT_EQ( value( "s.getName(1, 2)" ), "'Hero'" );
    // Keywords are refused for both kinds of method, even for getName, which ignores extra
    // positional arguments.
    EXPECT_EQ( raised( "s.setName(name='x')" ), "'TypeError: setName() takes no keyword arguments'" );
    EXPECT_EQ( raised( "s.getName(k=1)" ), "'TypeError: getName() takes no keyword arguments'" );
    EXPECT_EQ( m_sprite.getName(), "Hero" );
}

TEST_F( PyshimMethod, MembersRunOnTheRightPartOfTheEngineObject )
{
    // Allocator2D sits at an offset inside Sprite: the upcast must move.
    EXPECT_EQ( value( "s.setPosition(TovikTest.vec2f(3.0, 4.0))" ), "None" );
    EXPECT_EQ( m_sprite.getPosition().x, 3.f );
    EXPECT_EQ( value( "(s.getPosition().getX(), s.getPosition().getY())" ), "(3.0, 4.0)" );

    // The doubled backslash leaves the escape for Python to read. The character arrives in C++ as
    // the UTF-8 bytes C3 A9 and is turned back into one character on the way out.
    EXPECT_EQ( value( "s.setName('Held\\u00e9')" ), "None" );
    EXPECT_EQ( m_sprite.getName(), "Held\xc3\xa9" );
    EXPECT_EQ( value( "s.getName() == 'Held\\u00e9'" ), "True" );

    // A virtual member bound on Node answers with Sprite's override.
    EXPECT_EQ( value( "s.kindName()" ), "'Sprite'" );

    // Resource is no declared class; the binding reaches it through Node.
    EXPECT_EQ( value( "s.isCompile()" ), "False" );
    // The state changes in C++ alone, and the same holder sees it at the next call because it
    // refers to the sprite itself.
    m_sprite.compile();
    EXPECT_EQ( value( "s.isCompile()" ), "True" );
}

TEST_F( PyshimMethod, ArgumentAndResultKindsConvert )
{
    EXPECT_EQ( value( "s.place(3, 0.5, True, 'tag')" ), "'3/0.500000/on/tag'" );
    // An argument of the wrong type is a RuntimeError, whereas a wrong number of arguments is a
    // TypeError.
    EXPECT_THAT( raised( "s.place(3, 0.5, True, 7)" ), HasSubstr( "RuntimeError: invalid argument" ) );

    // A negative number wraps round in the unsigned parameter: -1 becomes 2^32 - 1 = 4294967295.
    EXPECT_EQ( value( "s.setId(-1)" ), "None" );
    EXPECT_EQ( m_sprite.getId(), 4294967295u );
    EXPECT_EQ( value( "s.getId()" ), "4294967295" );

    EXPECT_EQ( value( "s.getChild()" ), "None" );
    EXPECT_EQ( value( "s.setChild(o)" ), "None" );
    // The very pointer behind o is passed, not a copy. None stands for the null pointer in both
    // directions.
    EXPECT_EQ( m_sprite.getChild(), &m_other );
    EXPECT_EQ( value( "s.getChild().getName()" ), "'Child'" );
    EXPECT_EQ( value( "s.setChild(None)" ), "None" );
    EXPECT_EQ( m_sprite.getChild(), nullptr );

    // No converter for long: None.
    EXPECT_EQ( value( "s.getLong()" ), "None" );
}

TEST_F( PyshimMethod, NativeExceptionsBecomeScriptErrorsOfTheCallingScript )
{
    struct Case
    {
        const char * call;
        // The text raised() gives. fail(0) throws nothing, hence None; the MemoryError has no
        // message, so its text ends after the colon and space.
        const char * error;
    };
    const Case cases[] = {
        { "s.fail(0)", "None" },
        { "s.fail(1)", "'IndexError: index 7 is out of range'" },
        { "s.fail(2)", "'RuntimeError: the engine refused'" },
        { "s.fail(3)", "'MemoryError: '" },
        { "s.fail(4)", "'RuntimeError: unidentifiable C++ exception'" },
        { "TovikTest.throwOutOfRange(1)", "'IndexError: no such slot'" },
    };
    for( const Case & c : cases )
    {
        EXPECT_EQ( raised( c.call ), c.error ) << c.call;
    }
    // Nothing is printed: the error goes to the calling script, which catches it here.
    EXPECT_EQ( takeLog(), "" );
}

TEST_F( PyshimMethod, MethodsLiveOnTheTypeAndApplyOnlyToItsObjects )
{
    EXPECT_EQ( value( "type(s).getName(s)" ), "'Hero'" );
    EXPECT_THAT( raised( "type(s).getName(5)" ), HasSubstr( "TypeError" ) );
    // The object's type has to be checked before the member runs, or the memory of a vec2f would
    // be read as a Colour.
    EXPECT_THAT( raised( "TovikTest.Color.getR(TovikTest.vec2f(1, 2))" ), HasSubstr( "TypeError" ) );
}

TEST_F( PyshimMethod, MethodsPastTheLastEntryOfTheirOwnAnswerAlike )
{
    // Far more methods than there are entries of their own: the later ones
    // take the shared entry, which must behave the same.
    struct Many
    {
        int value = 7;
        int get() const { return value; }
        void set( int _value ) { value = _value; }
    };
    // A deque never moves its elements when it grows at the end, so the character pointers given
    // to def() stay valid. In a growing vector, short strings would move together with their text.
    // Static storage keeps the names for the rest of the process.
    static std::deque<std::string> s_names;
    pyshim::class_<Many> declaration( "Many" );
    for( int i = 0; i < 5000; ++i )
    {
        s_names.push_back( "get" + std::to_string( i ) );
        declaration.def( s_names.back().c_str(), &Many::get );
    }
    declaration.def( "set", &Many::set );

    Many held;
    PyObject * holder = pyshim::class_holder( &held );
    PyDict_SetItemString( m_ns, "h", holder );
    Py_DECREF( holder );
    // The bound method kept in last is called later without looking the name up again, so it must
    // carry its object with it.
    PyObject * done = pyshim::exec( "m = TovikTest.Many()\nlast = m.get4999\n", m_ns, m_ns );
    ASSERT_NE( done, nullptr ) << takeLog();
    Py_DECREF( done );
    EXPECT_EQ( value( "(m.get0(), m.get4999(), last(), h.get4999(), m.get4999(1, 2))" ), "(7, 7, 7, 7, 7)" );
    // A tuple is evaluated from left to right, so each set takes effect before the get after it. m
    // and h are separate objects: 9 in one, 3 in the other.
    EXPECT_EQ( value( "(m.set(9), m.get4999(), h.set(3), h.get4999())" ), "(None, 9, None, 3)" );
    EXPECT_EQ( held.value, 3 );
    EXPECT_EQ( raised( "m.set()" ), "'TypeError: invalid function call args is not equal 0 != 1\\n'" );
    EXPECT_EQ( raised( "m.get4999(k=1)" ), "'TypeError: get4999() takes no keyword arguments'" );
    EXPECT_THAT( raised( "TovikTest.Many.get4999(5)" ), HasSubstr( "TypeError" ) );
    // h wraps an object made in C++, and the method taken from TovikTest.Many refuses it; m, made
    // by calling that class, is accepted below.
    EXPECT_THAT( raised( "TovikTest.Many.get4999(h)" ), HasSubstr( "TypeError" ) );
    EXPECT_EQ( value( "TovikTest.Many.get4999(m)" ), "9" );

    // A script class's copy, taken out, keeps its class; the two go
    // together once nothing else holds them.
    done = pyshim::exec( "import gc, weakref\nclass Sub(TovikTest.Many):\n    pass\nsub = Sub()\nf = vars(Sub)['get4999'].__func__\n"
                         "ref = weakref.ref(Sub)\ndel Sub, sub\ngc.collect()\n", m_ns, m_ns );
    ASSERT_NE( done, nullptr ) << takeLog();
    Py_DECREF( done );
    EXPECT_EQ( raised( "f(m)" ), "\"TypeError: descriptor 'get4999' for 'Sub' objects needs such an object first\"" );
    // f alone still keeps the class alive, so ref() returns it; calling that makes a new object,
    // whose value starts at 7.
    EXPECT_EQ( value( "(f(ref()()), ref() is None)" ), "(7, False)" );
    // A Python class is part of reference cycles, so dropping f is not enough: the collector has
    // to run before the weak reference goes dead.
    done = pyshim::exec( "del f\ngc.collect()\n", m_ns, m_ns );
    ASSERT_NE( done, nullptr ) << takeLog();
    Py_DECREF( done );
    EXPECT_EQ( value( "ref() is None" ), "True" );
    EXPECT_EQ( takeLog(), "" );
}

TEST_F( PyshimMethod, BoundMethodsAndFunctionsCarryTheirDocs )
{
    // The registration passes no doc text, so the method and the function both show the default
    // one.
    EXPECT_EQ( value( "s.getName.__doc__" ), "'Embedding function cpp'" );
    EXPECT_EQ( value( "TovikTest.addInts.__doc__" ), "'Embedding function cpp'" );
    // A method taken from an object is bound to that object.
    EXPECT_EQ( value( "(s.getName.__self__ is s, o.getName.__self__ is o)" ), "(True, True)" );
    EXPECT_EQ( value( "(s.getName(), o.getName())" ), "('Hero', 'Child')" );
}

TEST_F( PyshimMethod, ExportedFunctions )
{
    // Names that are missing drop out of the list, so a failure shows which function was not
    // exported.
    EXPECT_EQ( value( "[n for n in ('addInts', 'greeting', 'throwOutOfRange', 'makeVec', 'colourRed', 'nodeName', 'noNode', 'passThrough', 'nothing') if hasattr(TovikTest, n)]" )
        , "['addInts', 'greeting', 'throwOutOfRange', 'makeVec', 'colourRed', 'nodeName', 'noNode', 'passThrough', 'nothing']" );
    EXPECT_EQ( value( "TovikTest.addInts(2, 3)" ), "5" );
    EXPECT_EQ( raised( "TovikTest.addInts(2)" ), "'TypeError: invalid function call args is not equal 1 != 2\\n'" );
    EXPECT_EQ( raised( "TovikTest.addInts(a=1, b=2)" ), "'TypeError: addInts() takes no keyword arguments'" );
    // Without parameters the arguments are ignored.
    EXPECT_EQ( value( "TovikTest.greeting(1, 2)" ), "'hello'" );
    EXPECT_EQ( value( "TovikTest.nothing()" ), "None" );

    EXPECT_EQ( value( "TovikTest.makeVec(1.0, 2.0).getY()" ), "2.0" );
    EXPECT_EQ( value( "TovikTest.colourRed(TovikTest.Color(0.25, 0, 0, 1))" ), "0.25" );
    EXPECT_THAT( raised( "TovikTest.colourRed(5)" ), HasSubstr( "RuntimeError: invalid argument" ) );

    EXPECT_EQ( value( "(TovikTest.nodeName(s), TovikTest.nodeName(None), TovikTest.noNode())" ), "('Hero', '<null>', None)" );
    // An object parameter goes through unconverted, so the script gets back the same list and not
    // an equal one.
    EXPECT_EQ( value( "(lambda x: TovikTest.passThrough(x) is x)([])" ), "True" );
    EXPECT_EQ( takeLog(), "" );
}
