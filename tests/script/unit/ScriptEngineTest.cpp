/*
 * Checks the script engine's calls, lookups, reference counting, bool conversion and object
 * wrapping against a running Python interpreter. The call tests share a small script whose record
 * function keeps the argument tuples it receives in the list calls. A test calls through the
 * engine and then reads that list back as text, so it sees what reached Python and not just what
 * came back to C++. The bool tests watch the script log as well as the answer, and the wrap test
 * uses its own wrapper objects in place of real script classes.
 */
#include "tests/script/support/ScriptTestEnvironment.h"

#include "foundation/Holder.h"
#include "script/ScriptClassWrapperFactory.h"
#include "script/ScriptEngine.h"

#include <gmock/gmock.h>

using namespace TovikTest;
using ::testing::HasSubstr;
using Tovik::Holder;
using Tovik::ScriptEngine;

namespace
{
    class ScriptEngineCalls
        : public ScriptTest
    {
    protected:
        void SetUp() override
        {
            ScriptTest::SetUp();
            engine = Holder<ScriptEngine>::get();
            // A fatal failure in SetUp keeps the test body from running, so the tests can use
            // engine without a null check of their own.
            ASSERT_NE( engine, nullptr );
            // The functions are attributes of a Module instance, not of its class, so Python
            // passes no self and record sees just the arguments given. It answers the length after
            // the append: 1 for the first call of a test, as calls starts empty again here.
            script(
                "calls = []\n"
                "def record(*args):\n"
                "    calls.append(args)\n"
                "    return len(calls)\n"
                "def nothing():\n"
                "    return None\n"
                "def boom(*args):\n"
                "    raise ValueError('boom from the script')\n"
                "class Module:\n"
                "    pass\n"
                "module = Module()\n"
                "module.record = record\n"
                "module.boom = boom\n" );
        }

        // Takes over the caller's reference: the result is released here and must not be used
        // afterwards. A null result becomes a text of its own, so a call that failed shows up as a
        // mismatch in the comparison and stays distinct from a real None.
        std::string text( PyObject * _result )
        {
            if( _result == nullptr )
            {
                return "<null>";
            }
            PyObject * repr = PyObject_Repr( _result );
            // The UTF-8 buffer belongs to the repr object, so it has to be copied into the string
            // before that object is released.
            std::string value = PyUnicode_AsUTF8( repr );
            Py_DECREF( repr );
            Py_DECREF( _result );
            return value;
        }

        ScriptEngine * engine = nullptr;
    };

    TEST_F( ScriptEngineCalls, CallFunctionPassesTheBuiltArgumentsAndDropsTheResult )
    {
        PyObject * node = name( "module" );
        // The parentheses in the format make an argument tuple even for a single value. Here O
        // passes the object itself and b turns the 1 into a Python int, so calls[0] becomes
        // (module, 1) and the slice [1:] checked below is (1,).
        engine->callFunction( name( "record" ), "(Ob)", node, 1 );
        engine->callFunction( name( "record" ), "()" );
        EXPECT_EQ( repr( "len(calls), calls[0][0] is module, calls[0][1:], calls[1]" ), "(2, True, (1,), ())" );
    }

    TEST_F( ScriptEngineCalls, ScriptErrorsArePrintedAndClearedByEveryForm )
    {
        PyObject * module = name( "module" );
        engine->callFunction( name( "boom" ), "(i)", 3 );
        // An error left pending would surface in some later, unrelated Python call, so printing it
        // is not enough: the indicator must be null again.
        EXPECT_EQ( PyErr_Occurred(), nullptr );
        EXPECT_THAT( takeScriptOutput(), HasSubstr( "ValueError: boom from the script" ) );

        // Null is the answer for a call that raised. A function that returns nothing answers the
        // None object instead, so a caller can tell the two apart.
        EXPECT_EQ( engine->askFunction( name( "boom" ), "()" ), nullptr );
        EXPECT_THAT( takeScriptOutput(), HasSubstr( "ValueError: boom from the script" ) );

        EXPECT_EQ( engine->askModuleFunction( module, "boom", "()" ), nullptr );
        EXPECT_THAT( takeScriptOutput(), HasSubstr( "ValueError" ) );

        engine->callModuleFunction( module, "boom", "()" );
        EXPECT_THAT( takeScriptOutput(), HasSubstr( "ValueError" ) );
        EXPECT_EQ( PyErr_Occurred(), nullptr );
    }

    TEST_F( ScriptEngineCalls, AskFunctionAnswersTheResultAsTheScriptGaveIt )
    {
        EXPECT_EQ( text( engine->askFunction( name( "nothing" ), "()" ) ), "None" );
        EXPECT_EQ( text( engine->askFunction( name( "record" ), "(s)", "a" ) ), "1" );
    }

    TEST_F( ScriptEngineCalls, ModuleFunctionsByName )
    {
        PyObject * module = name( "module" );

        // A float passed through variable arguments arrives as a double, which is what f reads.
        // 2.5 has an exact binary form, so the list prints it unchanged.
        EXPECT_EQ( text( engine->askModuleFunction( module, "record", "(f)", 2.5 ) ), "1" );
        // A missing attribute calls nothing: None for the ask form.
        EXPECT_EQ( text( engine->askModuleFunction( module, "missing", "()" ) ), "None" );
        engine->callModuleFunction( module, "missing", "()" );
        engine->callModuleFunction( module, "record", "(I)", 7u );
        // Four calls were made, but the two on the missing attribute left no entry: just the
        // tuples from 2.5 and 7u remain, in call order.
        EXPECT_EQ( repr( "calls" ), "[(2.5,), (7,)]" );
        EXPECT_EQ( takeScriptOutput(), "" );
    }

    TEST_F( ScriptEngineCalls, HasAndGetModuleFunction )
    {
        PyObject * module = name( "module" );
        EXPECT_TRUE( engine->hasModuleFunction( module, "record" ) );
        EXPECT_FALSE( engine->hasModuleFunction( module, "missing" ) );
        EXPECT_FALSE( engine->hasModuleFunction( module, "" ) );
        // A failed attribute lookup raises AttributeError inside Python, so asking for a missing
        // name must not leave that error pending.
        EXPECT_EQ( PyErr_Occurred(), nullptr );

        PyObject * function = engine->getModuleFunction( module, "record" );
        ASSERT_EQ( function, name( "record" ) );
        // The test treats the function it got as a reference it owns. The count is read while that
        // reference is still held, so giving it back must lower the count by exactly one.
        std::size_t before = pyshim::refcount( function );
        engine->decref( function );
        EXPECT_EQ( pyshim::refcount( function ), before - 1 );
    }

    TEST_F( ScriptEngineCalls, MethodsOfAScriptObject )
    {
        PyObject * module = name( "module" );
        EXPECT_TRUE( engine->hasMethod( module, "record" ) );
        EXPECT_FALSE( engine->hasMethod( module, "missing" ) );
        // A null object counts as having no methods, and callMethod on null below must likewise do
        // nothing.
        EXPECT_FALSE( engine->hasMethod( nullptr, "record" ) );

        engine->callMethod( module, "record", "(ii)", 1, 2 );
        engine->callMethod( module, "missing", "()" );
        engine->callMethod( nullptr, "record", "()" );
        // One tuple for three calls: the missing method and the null object were skipped without
        // reaching record.
        EXPECT_EQ( repr( "calls" ), "[(1, 2)]" );
    }

    TEST_F( ScriptEngineCalls, IncrefAndDecrefMoveTheCountByOne )
    {
        PyObject * function = name( "record" );
        std::size_t before = pyshim::refcount( function );
        engine->incref( function );
        EXPECT_EQ( pyshim::refcount( function ), before + 1 );
        engine->decref( function );
        EXPECT_EQ( pyshim::refcount( function ), before );
    }

    class ScriptEngineParseBool
        : public ScriptTest
    {
    };

    TEST_F( ScriptEngineParseBool, TakesBoolsAndNumbersAndRefusesTheRest )
    {
        struct Case
        {
            const char * expr;
            bool value;
            bool refused;
        };
        // Refused cases must answer false and also write one entry to the log, which sets None
        // apart from a plain False. The integer 10 ** 30 does not fit a 64-bit integer and must
        // still count as true. The rule is not Python's own truth test: 0.5 is false here while
        // bool(0.5) is True, and the non-empty string and list are refused.
        const Case cases[] = {
            { "True", true, false },
            { "False", false, false },
            { "1", true, false },
            { "0", false, false },
            { "-3", true, false },
            { "10 ** 30", true, false },
            { "0.5", false, false },
            { "-1.7", true, false },
            { "None", false, true },
            { "'True'", false, true },
            { "[1]", false, true },
        };
        script( "" );
        ScriptEngine * engine = Holder<ScriptEngine>::get();
        for( const Case & c : cases )
        {
            // Emptied for each case, so that the size checked below counts what this value alone
            // caused.
            scriptLog().clear();
            // Evaluates the text as one expression and gives a new reference, which the end of the
            // loop body releases.
            PyObject * value = PyRun_String( c.expr, Py_eval_input, m_ns, m_ns );
            ASSERT_NE( value, nullptr ) << c.expr;
            EXPECT_EQ( engine->parseBool( value ), c.value ) << c.expr;
            EXPECT_EQ( scriptLog().written().size(), c.refused ? 1u : 0u ) << c.expr;
            EXPECT_EQ( PyErr_Occurred(), nullptr ) << c.expr;
            Py_DECREF( value );
        }
        // What a call that raised answers: refused as None is.
        scriptLog().clear();
        EXPECT_FALSE( engine->parseBool( nullptr ) );
        EXPECT_EQ( scriptLog().written().size(), 1u );
        takeScriptOutput();
    }

    // Answers its mark as a Python int instead of building a script object, so the value shows
    // which wrapper was used. It also keeps the node pointer and the number of calls for the test
    // to compare.
    class CountingWrapper
        : public Tovik::ScriptClassWrapper
    {
    public:
        explicit CountingWrapper( long _mark )
            : mark( _mark )
        {
        }

        PyObject * wrap( Tovik::Node * _node ) override
        {
            lastNode = _node;
            ++calls;
            return PyLong_FromLong( mark );
        }

        long mark;
        int calls = 0;
        Tovik::Node * lastNode = nullptr;
    };

    TEST( ScriptEngineWrap, TheWrapperOfTheTypeNameMakesTheObjectAndTheFirstRegistrationStays )
    {
        // The factory is given the addresses of these wrappers and the test never takes them back,
        // so static storage keeps them valid after the test body ends.
        static CountingWrapper s_first( 1 );
        static CountingWrapper s_second( 2 );
        Tovik::ScriptClassWrapperFactory::regWrapping( "WrapTestKind", &s_first );
        Tovik::ScriptClassWrapperFactory::regWrapping( "WrapTestKind", &s_second );

        ScriptEngine * engine = Holder<ScriptEngine>::get();
        // Not a real node, just a distinct address to follow through the engine. CountingWrapper
        // stores it without reading through it.
        Tovik::Node * node = reinterpret_cast<Tovik::Node *>( &s_first );
        PyObject * object = engine->wrap( "WrapTestKind", node );
        ASSERT_NE( object, nullptr );
        // Mark 1 belongs to the first registration. The second wrapper must also show no calls, so
        // it was not tried and then dropped.
        EXPECT_EQ( PyLong_AsLong( object ), 1 );
        Py_DECREF( object );
        EXPECT_EQ( s_first.lastNode, node );
        EXPECT_EQ( s_second.calls, 0 );

        EXPECT_EQ( engine->wrap( "Layer2D", node ), nullptr );
        EXPECT_EQ( engine->wrap( "", node ), nullptr );
    }
}
