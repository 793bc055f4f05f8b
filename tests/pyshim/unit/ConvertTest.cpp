/*
 * Converts script values to C++ with `extract` and back with `ptr`, and compares both directions
 * with expected results. Most cases are tables: `evalIn` evaluates an expression, `checkApply`
 * sends the object through `extract`, and a thrown exception counts as rejection. The other
 * direction goes through `reprOf`, which compares the script's own repr. The tests share the
 * script log, the pending Python error, the ANSI encoding and the set of converters in force, so
 * they clear or restore what they disturb, except for converters, which stay registered.
 */
#include "PyshimFixture.h"
#include "TestClasses.h"

#include "pyshim/class.h"
#include "pyshim/type_cast.h"

#include <gmock/gmock.h>

#include <limits>
#include <vector>

using namespace pyshim_test;

namespace
{
    // When `accepted` is false, `value` is only a filler and is not compared.
    template<class T>
    struct ApplyCase
    {
        const char * expr;
        bool accepted;
        T value;
    };

    // The caller owns the returned reference. The value holds its own count, so it outlives the
    // namespace it was evaluated in.
    PyObject * evalIn( const char * _expr )
    {
        PyObject * ns = run( "" );
        PyObject * value = eval( _expr, ns );
        Py_DECREF( ns );
        return value;
    }

    // Takes over the caller's reference, so the result of `ptr` can be passed in directly without
    // a leak. A null pointer gives "<null>", which keeps it apart from the script's None.
    std::string reprOf( PyObject * _obj )
    {
        if( _obj == nullptr )
        {
            return "<null>";
        }
        PyObject * repr = PyObject_Repr( _obj );
        // The UTF-8 buffer belongs to `repr`, so the text is copied before that object is
        // released.
        std::string text = PyUnicode_AsUTF8( repr );
        Py_DECREF( repr );
        Py_DECREF( _obj );
        return text;
    }

    // `T` is the type asked of `extract`, `V` the type stored and compared. They differ where `T`
    // is a reference, which a vector of cases cannot hold: `const std::string &` is checked with
    // `std::string`.
    template<class T, class V = T>
    void checkApply( const std::vector<ApplyCase<V>> & _cases )
    {
        for( const ApplyCase<V> & c : _cases )
        {
            PyObject * obj = evalIn( c.expr );
            ASSERT_NE( obj, nullptr ) << c.expr;
            try
            {
                V value = pyshim::extract<T>( obj );
                EXPECT_TRUE( c.accepted ) << c.expr << " was accepted";
                if( c.accepted )
                {
                    EXPECT_EQ( value, c.value ) << c.expr;
                }
            }
            catch( const std::exception & )
            {
                EXPECT_FALSE( c.accepted ) << c.expr << " was rejected";
            }
            // Overflow and decoding errors never stay pending.
            EXPECT_EQ( PyErr_Occurred(), nullptr ) << c.expr;
            // Keeps a failure in this case from being reported again for the next one.
            PyErr_Clear();
            Py_DECREF( obj );
        }
        // Rejections must reach the caller only as exceptions, so even a table full of refused
        // values leaves the log empty.
        EXPECT_EQ( takeLog(), "" );
    }
}

TEST( PyshimConvert, BoolAcceptsTrueIntsAndTruncatedFloats )
{
    // Floats lose their fraction before the test for zero, so 0.5 and -0.9 both become 0 and give
    // false. 2**100 fits no C integer type but is still nonzero, hence true.
    checkApply<bool>( {
        { "True", true, true }, { "False", true, false }, { "7", true, true }, { "0", true, false },
        { "2**100", true, true }, { "0.5", true, false }, { "-0.9", true, false }, { "2.0", true, true },
        { "None", false, false }, { "'x'", false, false } } );
}

TEST( PyshimConvert, IntTruncatesFloatsAndRejectsOverflow )
{
    const int lowest = std::numeric_limits<int>::min();
    // Ints and floats differ out of range: the int 2**31 is refused, while 1e30, -1e30 and nan are
    // accepted and all come out as the lowest int.
    checkApply<int>( {
        { "3.9", true, 3 }, { "-3.9", true, -3 }, { "True", true, 1 }, { "-17", true, -17 },
        { "2**31-1", true, 2147483647 }, { "-2**31", true, lowest },
        { "2**31", false, 0 }, { "-2**31-1", false, 0 }, { "2**100", false, 0 },
        { "1e30", true, lowest }, { "-1e30", true, lowest }, { "float('nan')", true, lowest },
        { "'5'", false, 0 }, { "None", false, 0 } } );
}

TEST( PyshimConvert, UnsignedKeepsTheLowBitsOfNegativeInts )
{
    // The accepted ints run from -2**31 to 2**32-1. Negative ones wrap modulo 2**32, so -1 gives
    // 4294967295 and -2**31 gives 2147483648; -1.0 is truncated to -1 first and then wraps the
    // same way.
    checkApply<unsigned int>( {
        { "-1", true, 4294967295u }, { "4294967295", true, 4294967295u }, { "-2**31", true, 2147483648u },
        { "2**32", false, 0u }, { "-2**31-1", false, 0u }, { "3.7", true, 3u }, { "-1.0", true, 4294967295u },
        { "'x'", false, 0u } } );
    // Expects a 64-bit `size_t`: 2**64-1 and -1 both give its maximum.
    checkApply<std::size_t>( {
        { "2**64-1", true, std::numeric_limits<std::size_t>::max() }, { "-1", true, std::numeric_limits<std::size_t>::max() },
        { "2**64", false, 0u }, { "5.5", true, 5u }, { "b'1'", false, 0u } } );
}

TEST( PyshimConvert, FloatingTypesAcceptNumbersOnly )
{
    // 2**70 is refused although a float could hold its magnitude, so the limit for ints is
    // narrower than the range of the target type.
    checkApply<float>( {
        { "3", true, 3.f }, { "0.1", true, 0.1f }, { "True", true, 1.f }, { "'x'", false, 0.f }, { "2**70", false, 0.f } } );
    checkApply<double>( {
        { "0.1", true, 0.1 }, { "-7", true, -7.0 }, { "None", false, 0.0 } } );
}

TEST( PyshimConvert, TextFromStrAndBytes )
{
    // The explicit length 3 keeps the zero byte in the expected string. The lone surrogate U+DCFF
    // is how surrogateescape spells the byte 0xff.
    checkApply<std::string>( {
        { "'Held\\u00e9'", true, "Held\xc3\xa9" }, { "b'a\\x00b'", true, std::string( "a\0b", 3 ) },
        { "'\\udcff'", true, "\xff" }, { "5", false, "" }, { "None", false, "" } } );
    checkApply<const std::string &, std::string>( { { "'ref'", true, "ref" }, { "1.5", false, "" } } );

    // The char const* converter takes what the std::string one takes: text
    // the engine decoded with surrogateescape gives its bytes back.
    struct Case
    {
        const char * expr;
        const char * text;
    };
    const Case cases[] = { { "'abc'", "abc" }, { "b'abc'", "abc" }, { "'x\\udcff\\udcc0y'", "x\xff\xc0y" } };
    for( const Case & c : cases )
    {
        PyObject * obj = evalIn( c.expr );
        EXPECT_STREQ( pyshim::extract<const char *>( obj ), c.text ) << c.expr;
        EXPECT_EQ( PyErr_Occurred(), nullptr ) << c.expr;
        // `to_string` is called directly as well, since it must agree with the registered
        // converter on the same object.
        EXPECT_STREQ( pyshim::convert::to_string( obj ), c.text ) << c.expr;
        EXPECT_EQ( PyErr_Occurred(), nullptr ) << c.expr;
        Py_DECREF( obj );
    }
    // U+D800 lies outside U+DC80 to U+DCFF, the range surrogateescape maps to bytes, so it is
    // refused just like a number.
    for( const char * expr : { "5", "'\\ud800'" } )
    {
        PyObject * obj = evalIn( expr );
        EXPECT_THROW( pyshim::extract<const char *>( obj ), std::exception ) << expr;
        EXPECT_THROW( pyshim::extract<std::string>( obj ), std::exception ) << expr;
        PyErr_Clear();
        Py_DECREF( obj );
    }
    EXPECT_EQ( takeLog(), "" );

    // The bytes it had to make stay valid through the arguments of a call.
    std::vector<PyObject *> objects;
    std::vector<const char *> texts;
    for( int i = 0; i != 15; ++i )
    {
        objects.push_back( PyUnicode_DecodeUTF8( "\xff", 1, "surrogateescape" ) );
        texts.push_back( pyshim::extract<const char *>( objects.back() ) );
    }
    for( std::size_t i = 0; i != texts.size(); ++i )
    {
        EXPECT_STREQ( texts[i], "\xff" ) << i;
        // Each object is released only after its text has been compared, as the pointer may depend
        // on it.
        Py_DECREF( objects[i] );
    }
}

TEST( PyshimConvert, WideTextEndsAtItsFirstZeroAndDecodesBytesInTheAnsiCodePage )
{
    checkApply<std::wstring>( {
        { "'ab\\x00cd'", true, L"ab" }, { "'\\U0001F600'", true, L"\U0001F600" }, { "5", false, L"" } } );

    // The encoding outlasts this test, so a copy is kept and put back at the end. A failed
    // assertion inside `checkApply` returns only from that helper, so the restoring call is still
    // reached.
    const std::string saved = pyshim::convert::get_ansi_encoding();
    EXPECT_EQ( saved, "utf-8" );
    pyshim::convert::set_ansi_encoding( "cp1251" );
    checkApply<std::wstring>( { { "b'\\xc0\\xe1'", true, L"\u0410\u0431" } } );
    pyshim::convert::set_ansi_encoding( "ascii" );
    // ASCII defines nothing above 0x7f, so the byte that cp1251 decoded is now refused.
    checkApply<std::wstring>( { { "b'\\xc0'", false, L"" } } );
    pyshim::convert::set_ansi_encoding( saved.c_str() );
}

TEST( PyshimConvert, WrapGivesScriptValues )
{
    EXPECT_EQ( reprOf( pyshim::ptr<bool>( true ) ), "True" );
    EXPECT_EQ( reprOf( pyshim::ptr<int>( -5 ) ), "-5" );
    EXPECT_EQ( reprOf( pyshim::ptr<unsigned int>( 4294967295u ) ), "4294967295" );
    EXPECT_EQ( reprOf( pyshim::ptr<std::size_t>( std::numeric_limits<std::size_t>::max() ) ), "18446744073709551615" );
    EXPECT_EQ( reprOf( pyshim::ptr<float>( 0.5f ) ), "0.5" );
    EXPECT_EQ( reprOf( pyshim::ptr<double>( 0.1 ) ), "0.1" );
    EXPECT_EQ( reprOf( pyshim::ptr<const char *>( "Held\xc3\xa9" ) ), "'Held\xc3\xa9'" );
    EXPECT_EQ( reprOf( pyshim::ptr<const char *>( nullptr ) ), "None" );
    EXPECT_EQ( reprOf( pyshim::ptr<std::string>( std::string( "a\0b", 3 ) ) ), "'a\\x00b'" );
    EXPECT_EQ( reprOf( pyshim::ptr<const std::string &>( "Hero" ) ), "'Hero'" );
    // The expected literal is split because `b` is a hex digit and would otherwise be read as part
    // of the `\x90` escape.
    EXPECT_EQ( reprOf( pyshim::ptr<std::wstring>( L"\u0410b" ) ), "'\xd0\x90" "b'" );
    // No converter for long.
    EXPECT_EQ( reprOf( pyshim::ptr<long>( 5 ) ), "None" );

    // Bytes that are not UTF-8 (an ANSI file name) survive the round trip.
    PyObject * escaped = pyshim::ptr<std::string>( "caf\xe9" );
    EXPECT_EQ( pyshim::extract<std::string>( escaped ), "caf\xe9" );
    Py_DECREF( escaped );

    // Objects pass through as they are: the producer handed over a reference.
    PyObject * obj = PyList_New( 0 );
    EXPECT_EQ( pyshim::extract<PyObject *>( obj ), obj );
    EXPECT_EQ( pyshim::ptr<PyObject *>( obj ), obj );
    Py_DECREF( obj );
    EXPECT_EQ( takeLog(), "" );
}

TEST( PyshimConvert, PointersWithoutAConverterUseThePointeesOnlyForNull )
{
    PyObject * zero = evalIn( "0" );
    PyObject * five = evalIn( "5" );
    EXPECT_EQ( pyshim::extract<int *>( zero ), nullptr );
    // Any other number would become an address the engine writes to.
    EXPECT_THROW( pyshim::extract<int *>( five ), std::exception );
    Py_DECREF( zero );
    Py_DECREF( five );

    struct Unknown
    {
    };
    PyObject * none = evalIn( "None" );
    // Without a converter even None is refused for a value type, while wrapping a null pointer to
    // the same type still gives None.
    EXPECT_THROW( pyshim::extract<Unknown>( none ), std::exception );
    EXPECT_EQ( reprOf( pyshim::ptr<Unknown *>( nullptr ) ), "None" );
    Py_DECREF( none );
}

TEST( PyshimConvert, ClassPointersFollowTheRegisteredBases )
{
    PyObject * ns = run( "sprite = TovikTest.Sprite()\nvec = TovikTest.vec2f(1.0, 2.0)\nidentity = TovikTest.Identity()\n" );
    ASSERT_NE( ns, nullptr );
    PyObject * spriteObj = PyDict_GetItemString( ns, "sprite" );
    Sprite * sprite = static_cast<Sprite *>( pyshim::detail::get_class( spriteObj ) );
    ASSERT_NE( sprite, nullptr );

    EXPECT_EQ( pyshim::extract<Node *>( spriteObj ), static_cast<Node *>( sprite ) );
    // Two upcasts, Sprite to Node to Identity.
    EXPECT_EQ( pyshim::extract<Identity *>( spriteObj ), static_cast<Identity *>( sprite ) );
    void * allocator = pyshim::class_core::meta_cast( sprite, pyshim::detail::get_class_scope( spriteObj ), typeid( Allocator2D * ).name() );
    EXPECT_EQ( allocator, static_cast<Allocator2D *>( sprite ) );
    // The `Allocator2D` part does not start at the address of the `Sprite`, so a cast that passed
    // the pointer through unadjusted would fail here.
    EXPECT_NE( allocator, static_cast<void *>( sprite ) );

    // Pointer converters never reject: what leads to no Node gives null.
    for( const char * other : { "vec", "identity" } )
    {
        // `vec` is unrelated to `Node`, and `identity` is only a base of it: the search goes from
        // derived to base, not down.
        EXPECT_EQ( pyshim::extract<Node *>( PyDict_GetItemString( ns, other ) ), nullptr ) << other;
    }
    PyObject * none = evalIn( "None" );
    EXPECT_EQ( pyshim::extract<Node *>( none ), nullptr );
    Py_DECREF( none );

    EXPECT_EQ( reprOf( pyshim::ptr<Node *>( nullptr ) ), "None" );
    Py_DECREF( ns );
    // Sprite is a proxy_ class: its script objects never delete it.
    delete sprite;
}

TEST( PyshimConvert, ClassValuesCrossByCopy )
{
    PyObject * ns = run( "vec = TovikTest.vec2f(1.0, 2.0)\ncolour = TovikTest.Color(0.5, 0, 0, 1)\n" );
    ASSERT_NE( ns, nullptr );
    PyObject * vecObj = PyDict_GetItemString( ns, "vec" );

    Vec2 copy = pyshim::extract<const Vec2 &>( vecObj );
    EXPECT_EQ( copy.x, 1.f );
    PyObject * done = pyshim::exec( "vec.setX(9.0)\n", ns, ns );
    Py_XDECREF( done );
    // The setter changed the engine object, not the copy taken earlier: `copy.x` stays 1 while a
    // fresh `extract` reads 9.
    EXPECT_EQ( copy.x, 1.f );
    EXPECT_EQ( pyshim::extract<Vec2>( vecObj ).x, 9.f );

    // A value or reference has no null to fall back on, so the wrong class throws here, where a
    // pointer would come back null.
    EXPECT_THROW( pyshim::extract<const Vec2 &>( PyDict_GetItemString( ns, "colour" ) ), std::exception );
    PyObject * number = evalIn( "3" );
    EXPECT_THROW( pyshim::extract<Vec2>( number ), std::exception );
    Py_DECREF( number );

    // A new object each time, owning its own copy.
    PyObject * first = pyshim::ptr<Vec2>( Vec2( 3.f, 4.f ) );
    // The temporary dies at the end of this statement. Reading `y` as 4 further down shows that
    // the script object does not refer to it.
    PyObject * second = pyshim::ptr<const Vec2 &>( Vec2( 3.f, 4.f ) );
    ASSERT_NE( first, nullptr );
    EXPECT_NE( first, second );
    EXPECT_NE( pyshim::detail::get_class( first ), pyshim::detail::get_class( second ) );
    EXPECT_EQ( pyshim::extract<Vec2>( second ).y, 4.f );
    Py_DECREF( first );
    Py_DECREF( second );
    Py_DECREF( ns );
    EXPECT_EQ( takeLog(), "" );
}

namespace
{
    struct Token
    {
        int value;
    };

    // `Offset` marks which converter did the work, as it is added in both directions: with 100,
    // the number 1 becomes 101.
    template<int Offset>
    class TokenCast
        : public pyshim::type_cast_result<Token>
    {
    public:
        PyObject * wrap( Token _token ) override
        {
            return PyLong_FromLong( _token.value + Offset );
        }

        Token apply( PyObject * _obj ) override
        {
            // A refused object is reported through `valid`, not by throwing; the returned `Token`
            // is then just a 0.
            valid = PyLong_Check( _obj ) != 0;
            return Token{ valid ? static_cast<int>( PyLong_AsLong( _obj ) ) + Offset : 0 };
        }
    };
}

TEST( PyshimConvert, TheConverterConstructedLastIsInForce )
{
    PyObject * one = PyLong_FromLong( 1 );
    // Constructing the object is all it takes to put it in force. It is static because lookups
    // return its address, so it must outlive the test body.
    static TokenCast<100> s_first;
    EXPECT_EQ( pyshim::extract<Token>( one ).value, 101 );
    EXPECT_EQ( reprOf( pyshim::ptr<Token>( Token{ 1 } ) ), "101" );

    // Built only when control gets here, so the checks above still meet the first converter. From
    // now on 1 becomes 201 both ways.
    static TokenCast<200> s_second;
    EXPECT_EQ( pyshim::extract<Token>( one ).value, 201 );
    EXPECT_EQ( reprOf( pyshim::ptr<Token>( Token{ 1 } ) ), "201" );
    EXPECT_EQ( pyshim::detail::find_type_info_extract( typeid( Token ) ), &s_second );
    Py_DECREF( one );
}
