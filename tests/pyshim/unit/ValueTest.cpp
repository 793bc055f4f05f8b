/*
 * Checks the script bindings of value classes and of node members by running Python code and
 * comparing the text that expressions give. Each test first loads a script whose namespace stays
 * in m_ns; later expressions are evaluated there, so they see the classes, functions and objects
 * the script left. C++ objects enter the same namespace through holders, which lets a test change
 * something on one side and read it on the other. Tests that put their own local objects there end
 * by running an empty script, which lets go of the old namespace while those objects still exist.
 */
#include "PyshimFixture.h"
#include "TestClasses.h"

#include "pyshim/class.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <string>

using namespace pyshim_test;

// Value classes (vec2f, Extent) keep their engine value inside each script
// object; the class's own type is called without an argument tuple, a
// script subclass through the type's call. Whatever the way, scripts see
// the same.

namespace
{
    class PyshimValue
        : public ScriptTest
    {
    protected:
        // Gives up the previous namespace before running the new code, so a test can call this
        // repeatedly and m_ns holds the latest result only. A failed run leaves m_ns null and
        // gives false, so callers assert on it before evaluating anything.
        bool script( const char * _code )
        {
            Py_XDECREF( m_ns );
            m_ns = run( _code );
            return m_ns != nullptr;
        }

        // What _expr gives in m_ns, with what it printed on standard output.
        std::string outcome( const std::string & _expr )
        {
            ::testing::internal::CaptureStdout();
            std::string result = value( _expr.c_str() );
            // Text printed through C stdio may still be buffered; it is pushed out before the
            // capture is read, so that it counts for this expression.
            std::fflush( stdout );
            return result + " | " + ::testing::internal::GetCapturedStdout();
        }
    };

    // describe(f) tells what f() made: the value, an object without an
    // engine value, or the error raised.
    const char * s_describe =
        "class Num:\n"
        "    def __float__(self):\n"
        "        return 3.0\n"
        "class Bad:\n"
        "    def __float__(self):\n"
        "        raise ValueError('no number')\n"
        "def describe(make, read):\n"
        "    try:\n"
        "        v = make()\n"
        "    except Exception as e:\n"
        "        return 'raised %s: %s' % (type(e).__name__, e)\n"
        "    try:\n"
        "        return 'made %s %r' % (type(v).__name__, read(v))\n"
        "    except Exception as e:\n"
        "        return 'made %s without a value (%s)' % (type(v).__name__, type(e).__name__)\n"
        "def vecOf(v):\n"
        "    return (v.getX(), v.getY())\n"
        "def areaOf(v):\n"
        "    return TovikTest.extentArea(v)\n"
        "class SubVec(TovikTest.vec2f):\n"
        "    pass\n"
        "class SubExtent(TovikTest.Extent):\n"
        "    pass\n"
        "typeCall = type(TovikTest.vec2f).__call__\n";
}

// Equality between the three ways of calling would also hold if they were all wrong alike, so a
// few direct results are compared with fixed texts after the loop.
TEST_F( PyshimValue, EveryWayOfCallingAValueClassBuildsTheSame )
{
    ASSERT_TRUE( script( s_describe ) ) << takeLog();
    // The lists cover the right count, too few, too many, keywords, unpacking, and values whose
    // conversion works, fails or raises. Each is pasted into source text as it stands.
    const char * arguments[] = {
        "1.5, 2", "", "1.0", "1.0, 2.0, 3.0", "x=1.0, y=2.0", "1.0, 2.0, z=3.0", "*(4.0, 5.0)",
        "'one', 2.0", "1.0, 'two'", "Num(), Num()", "Bad(), 1.0", "None, 1.0", "True, 2",
    };
    for( const char * args : arguments )
    {
        for( const auto & kind : { std::make_pair( "vec2f", "vecOf" ), std::make_pair( "Extent", "areaOf" ) } )
        {
            const std::string cls = std::string( "TovikTest." ) + kind.first;
            // Both operands would be plain character pointers; making one a std::string compares
            // the text instead of the addresses.
            const std::string sub = std::string( "Sub" ) + ( kind.first == std::string( "vec2f" ) ? "Vec" : "Extent" );
            const std::string read = kind.second;
            // The class's own call, the type's call with a tuple of
            // arguments, and a script subclass.
            const std::string direct = outcome( "describe(lambda: " + cls + "(" + args + "), " + read + ")" );
            // An empty list gives "typeCall(TovikTest.vec2f, )", which Python accepts because of
            // the trailing comma rule.
            const std::string viaType = outcome( "describe(lambda: typeCall(" + cls + ", " + args + "), " + read + ")" );
            const std::string viaSub = outcome( "describe(lambda: " + sub + "(" + args + "), " + read + ")" );
            EXPECT_EQ( direct, viaType ) << kind.first << "(" << args << ")";
            std::string expected = direct;
            // Only the class name may differ for the subclass: "made vec2f (1.5, 2.0)" becomes
            // "made SubVec (1.5, 2.0)". An outcome that reports a raised error has no such name
            // and must match unchanged.
            const std::size_t name = expected.find( std::string( "made " ) + kind.first );
            if( name != std::string::npos )
            {
                // The 5 skips "made " with its space, so just the class name is replaced.
                expected.replace( name + 5, std::string( kind.first ).size(), sub );
            }
            EXPECT_EQ( expected, viaSub ) << kind.first << "(" << args << ")";
        }
    }
    takeLog();

    // What the direct calls give.
    EXPECT_EQ( outcome( "describe(lambda: TovikTest.vec2f(1.5, 2), vecOf)" ), "'made vec2f (1.5, 2.0)' | " );
    EXPECT_EQ( outcome( "describe(lambda: TovikTest.vec2f(True, 2), vecOf)" ), "'made vec2f (1.0, 2.0)' | " );
    EXPECT_EQ( outcome( "describe(lambda: TovikTest.Extent(2, 3), areaOf)" ), "'made Extent 6.0' | " );
    // Keywords are not counted as parameters, hence the 0 in the message. The call still makes an
    // object, and the RuntimeError comes only when extentArea asks it for its engine value.
    EXPECT_EQ( outcome( "describe(lambda: TovikTest.Extent(x=1.0, y=2.0), areaOf)" )
        , "'made Extent without a value (RuntimeError)' | construct have 2 args, but you call 0 params" );
    // With the right count but an argument that does not convert, the call itself raises and no
    // object is made.
    EXPECT_EQ( outcome( "describe(lambda: TovikTest.vec2f(1.0, 'two'), vecOf)" )
        , "'raised RuntimeError: invalid argument: the script value does not convert to the engine type' | " );
    takeLog();
}

// Deleting every second object and then making new ones gives freed memory a chance to be used
// again; a value shared or misplaced would show up as a wrong number in a survivor.
TEST_F( PyshimValue, AValueHeldByAScriptStaysItsOwnWhileOthersComeAndGo )
{
    ASSERT_TRUE( script(
        "kept = [TovikTest.vec2f(i, -i) for i in range(200)]\n"
        "areas = [TovikTest.Extent(i, 2) for i in range(200)]\n"
        "for i in range(1000):\n"
        "    TovikTest.vec2f(i, i)\n"
        "    TovikTest.Extent(i, i)\n"
        "del kept[::2], areas[::2]\n"
        "more = [(TovikTest.vec2f(7, 7), TovikTest.Extent(7, 7)) for i in range(200)]\n"
        "made = [TovikTest.makeExtent(i, 3) for i in range(3)]\n" ) ) << takeLog();
    // The slice removes indexes 0, 2, 4 and so on, so the 100 survivors are those made with 1, 3,
    // up to 199.
    EXPECT_EQ( value( "[v.getX() for v in kept] == list(range(1, 200, 2)) and all(v.getY() == -v.getX() for v in kept)" ), "True" );
    EXPECT_EQ( value( "[TovikTest.extentArea(a) for a in areas] == [2.0 * i for i in range(1, 200, 2)]" ), "True" );
    EXPECT_EQ( value( "all(TovikTest.extentArea(e) == 49.0 and v.getX() == 7.0 for v, e in more)" ), "True" );
    EXPECT_EQ( value( "[TovikTest.extentArea(e) for e in made]" ), "[0.0, 3.0, 6.0]" );

    // Each object's engine value lies inside the object itself.
    PyObject * area = PyList_GetItem( PyDict_GetItemString( m_ns, "areas" ), 0 );
    const char * begin = reinterpret_cast<const char *>( area );
    // Both pointers are viewed as bytes so that the engine value's place can be measured from the
    // start of the script object.
    const char * impl = static_cast<const char *>( pyshim::detail::get_class( area ) );
    // The value must start after the object header and end within the type's basic size; together
    // the two checks rule out a separate allocation.
    EXPECT_GE( impl, begin + sizeof( pyshim::py_class_type ) );
    EXPECT_LE( impl + sizeof( Extent ), begin + Py_TYPE( area )->tp_basicsize );

    // Engine values cross by copy, both ways.
    Sprite sprite;
    PyObject * holder = pyshim::class_holder( &sprite );
    PyDict_SetItemString( m_ns, "s", holder );
    // The dictionary took its own reference, so the one received from class_holder is dropped
    // here.
    Py_DECREF( holder );
    // A tuple is evaluated from left to right: the position is stored with x 1.0, then the
    // script's vector is changed to 9.0, and the stored position must still read 1.0. The slice
    // drops the results of the two setters.
    EXPECT_EQ( value( "(s.setPosition(kept[0]), kept[0].setX(9.0), s.getPosition().getX(), kept[0].getX())[2:]" ), "(1.0, 9.0)" );
    EXPECT_EQ( sprite.getPosition().x, 1.f );
    // Each call wraps the position in a new script object, so a script that changes the result
    // does not move the sprite.
    EXPECT_EQ( value( "s.getPosition() is s.getPosition()" ), "False" );
    ASSERT_TRUE( script( "" ) );
}

// Covers three ways for the dictionary to appear: asking with vars(), storing an attribute, and
// assigning a whole dictionary through the type's descriptor.
TEST_F( PyshimValue, AValueMakesItsDictionaryWhenAScriptFirstAsksOrStores )
{
    ASSERT_TRUE( script(
        "e = TovikTest.Extent(2, 3)\n"
        "fresh = vars(e)\n"
        "e.tag = 'a'\n"
        "f = TovikTest.Extent(1, 1)\n"
        "TovikTest.Extent.__dict__['__dict__'].__set__(f, {'given': 1})\n"
        "class SubExtent(TovikTest.Extent):\n"
        "    pass\n"
        "s = SubExtent(4, 4)\n"
        "s.tag = 'b'\n" ) ) << takeLog();
    // The dictionary got from vars() before e.tag was stored must be the very one that later holds
    // the tag. The areas, 2 * 3 and 4 * 4, show that attributes leave the engine value alone.
    EXPECT_EQ( value( "(fresh, fresh is vars(e), e.tag, vars(e), f.given, vars(s), TovikTest.extentArea(e), TovikTest.extentArea(s))" )
        , "({'tag': 'a'}, True, 'a', {'tag': 'a'}, 1, {'tag': 'b'}, 6.0, 16.0)" );
    EXPECT_EQ( value( "(e.__dict__.pop('tag'), hasattr(e, 'tag'), hasattr(TovikTest.Extent(1, 1), 'tag'))" ), "('a', False, False)" );
    // An expression that raises gives the text "<error>", and the Python message is then looked
    // for in the log.
    EXPECT_EQ( value( "TovikTest.Extent(1, 1).missing" ), "<error>" );
    EXPECT_THAT( takeLog(), ::testing::HasSubstr( "AttributeError: 'Extent' object has no attribute 'missing'" ) );
}

TEST_F( PyshimValue, CyclesThroughValuesAreCollected )
{
    ASSERT_TRUE( script(
        "import gc\n"
        "dead = []\n"
        "class Flag:\n"
        "    def __del__(self):\n"
        "        dead.append(1)\n"
        "class SubExtent(TovikTest.Extent):\n"
        "    pass\n"
        "def cycles():\n"
        "    e = TovikTest.Extent(2, 3)\n"
        "    e.me = e\n"
        "    e.flag = Flag()\n"
        "    f = TovikTest.Extent(1, 1)\n"
        "    TovikTest.Extent.__dict__['__dict__'].__set__(f, {'me': f, 'flag': Flag()})\n"
        "    v = TovikTest.vec2f(1, 2)\n"
        "    v.me = v\n"
        "    v.flag = Flag()\n"
        "    s = SubExtent(4, 4)\n"
        "    s.me = s\n"
        "    s.flag = Flag()\n"
        "cycles()\n"
        "before = len(dead)\n"
        "gc.collect()\n" ) ) << takeLog();
    // Each of the four objects refers to itself, so none dies when cycles() returns and the count
    // is 0 at that point. The collector must then follow each object's dictionary to free its
    // Flag, which makes 4.
    EXPECT_EQ( value( "(before, len(dead))" ), "(0, 4)" );
}

TEST_F( PyshimValue, ArgumentsOfAValueTypeConvertAlikeWhateverTheirKind )
{
    Vec2 engineValue( 5.f, 6.f );
    Sprite sprite;
    ASSERT_TRUE( script( "class SubVec(TovikTest.vec2f):\n    pass\n" ) ) << takeLog();
    PyObject * holder = pyshim::class_holder( &sprite );
    // This holder refers to a Vec2 that lives in C++, unlike the vectors scripts construct, yet it
    // must convert to the same argument.
    PyObject * valueHolder = pyshim::class_holder( &engineValue );
    PyDict_SetItemString( m_ns, "s", holder );
    PyDict_SetItemString( m_ns, "held", valueHolder );
    Py_DECREF( holder );
    Py_DECREF( valueHolder );

    const char * refused = "RuntimeError: invalid argument: the script value does not convert to the engine type";
    // An object of the right class is not enough: vec2f() prints its message, has no engine value,
    // and is refused like a tuple or another class.
    const struct { const char * argument; const char * result; const char * printed; } cases[] = {
        { "TovikTest.vec2f(1, 2)", "(1.0, 2.0)", "" },
        { "SubVec(3, 4)", "(3.0, 4.0)", "" },
        { "held", "(5.0, 6.0)", "" },
        { "TovikTest.makeVec(7, 8)", "(7.0, 8.0)", "" },
        { "TovikTest.vec2f()", refused, "construct have 2 args, but you call 0 params" },
        { "(1.0, 2.0)", refused, "" },
        { "TovikTest.Extent(1, 2)", refused, "" },
        { "TovikTest.Color(1, 0, 0, 1)", refused, "" },
        { "None", refused, "" },
        { "1.0", refused, "" },
    };
    // Passing m_ns as both globals and locals puts place() beside s and lets it find s when
    // called. On refusal it returns the error before reading the position, so an earlier case's
    // position cannot pass for a result.
    PyObject * done = pyshim::exec(
        "def place(arg):\n"
        "    try:\n"
        "        s.setPosition(arg)\n"
        "    except Exception as e:\n"
        "        return '%s: %s' % (type(e).__name__, e)\n"
        "    p = s.getPosition()\n"
        "    return repr((p.getX(), p.getY()))\n", m_ns, m_ns );
    ASSERT_NE( done, nullptr ) << takeLog();
    Py_DECREF( done );
    for( const auto & c : cases )
    {
        // The quotes come from the representation of the string place() returns, so the first case
        // reads '(1.0, 2.0)' followed by the bar and no printed text.
        EXPECT_EQ( outcome( std::string( "place(" ) + c.argument + ")" ), std::string( "'" ) + c.result + "' | " + c.printed ) << c.argument;
    }
    ASSERT_TRUE( script( "" ) );
}

// Instances of three classes take turns at the same calls, so a pointer adjustment worked out for
// one class and wrongly kept for the next would write to the wrong place.
TEST_F( PyshimValue, AMemberOfABaseReachesTheRightPartOfObjectsOfEveryClassInTurn )
{
    // setPosition lies in the second base: its cast moves the pointer.
    Sprite sprite;
    Node node;
    PyObject * spriteHolder = pyshim::class_holder( &sprite );
    PyObject * nodeHolder = pyshim::class_holder( &node );
    ASSERT_TRUE( script( "class Hero(TovikTest.Sprite):\n    pass\nhero = Hero()\n" ) ) << takeLog();
    PyDict_SetItemString( m_ns, "s", spriteHolder );
    PyDict_SetItemString( m_ns, "n", nodeHolder );
    Py_DECREF( spriteHolder );
    Py_DECREF( nodeHolder );
    // In the last round, i is 2. The sprite was last at index 3, giving position (2, 3); in the
    // reversed list it was last at index 5, giving alpha 2 + 5 = 7.
    PyObject * done = pyshim::exec(
        "objects = [s, n, hero, s, hero, n]\n"
        "for i in range(3):\n"
        "    for k, o in enumerate(objects):\n"
        "        o.setPosition(TovikTest.vec2f(i, k))\n"
        "        o.setName('%d/%d' % (i, k))\n"
        "    for k, o in enumerate(reversed(objects)):\n"
        "        o.setAlpha(i + k)\n", m_ns, m_ns );
    ASSERT_NE( done, nullptr ) << takeLog();
    Py_DECREF( done );
    // Each object keeps what its last call in each loop gave it.
    EXPECT_EQ( value( "[(o.getPosition().getX(), o.getPosition().getY(), o.getName(), o.getAlpha()) for o in objects[:3]]" )
        , "[(2.0, 3.0, '2/3', 7.0), (2.0, 5.0, '2/5', 6.0), (2.0, 4.0, '2/4', 5.0)]" );
    EXPECT_EQ( sprite.getPosition().y, 3.f );
    EXPECT_EQ( node.getPosition().y, 5.f );
    EXPECT_EQ( node.getName(), "2/5" );
    EXPECT_EQ( sprite.getAlpha(), 7.f );
    // The test deletes the Sprite behind hero itself. The pointer comes back untyped, so the cast
    // must name the class it was made as.
    delete static_cast<Sprite *>( pyshim::detail::get_class( PyDict_GetItemString( m_ns, "hero" ) ) );
    ASSERT_TRUE( script( "" ) );
}
