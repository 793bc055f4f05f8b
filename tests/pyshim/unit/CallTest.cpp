/*
 * Checks the functions that call Python from C++ with arguments built from a format string. SetUp
 * runs a script that defines recording, failing and plain callables, and the tests fetch them from
 * its namespace with get. Calls that return something are compared by the repr the script hands
 * back, the others by the last entry of the script's calls list. takeLog supplies the printed
 * error output, which must be empty after good calls and name the exception after failed ones.
 */
#include "PyshimFixture.h"

#include "pyshim/pyshim.h"

#include <gmock/gmock.h>

#include <cstdarg>
#include <functional>

using namespace pyshim_test;
using ::testing::HasSubstr;

namespace
{
    class PyshimCall
        : public ScriptTest
    {
    protected:
        void SetUp() override
        {
            ScriptTest::SetUp();
            // answer and record return the repr of their arguments, so a test sees the values and
            // types Python received. record also stores them, for the call forms that give nothing
            // back.
            m_ns = run(
                "class Target:\n"
                "    def answer(self, *args):\n"
                "        return repr(args)\n"
                "    def fail(self):\n"
                "        raise KeyError('from the script')\n"
                "calls = []\n"
                "def record(*args):\n"
                "    calls.append(args)\n"
                "    return repr(args)\n"
                "def nothing():\n"
                "    return None\n"
                "def boom(*args):\n"
                "    raise ValueError('boom')\n"
                "target = Target()\n" );
            // A fatal failure in SetUp keeps the test body from running, so get can rely on m_ns.
            ASSERT_NE( m_ns, nullptr );
        }

        // The result is a borrowed reference owned by the namespace: callers must not release it,
        // and null means the name is not there.
        PyObject * get( const char * _name )
        {
            return PyDict_GetItemString( m_ns, _name );
        }

        // Tests pass a different number in each call, so a call that never reached record would
        // show up as the previous number here.
        std::string lastCall()
        {
            return value( "calls[-1] if calls else None" );
        }
    };

    // Takes over the reference in _result and releases it, so a call can be nested directly in the
    // argument. Null or a non-string gives "<null>". The characters belong to the Python object,
    // so they are copied before the release.
    std::string text( PyObject * _result )
    {
        std::string value = _result != nullptr && PyUnicode_Check( _result ) ? PyUnicode_AsUTF8( _result ) : "<null>";
        Py_XDECREF( _result );
        return value;
    }

    // The _va forms need a va_list, which has to come from a variadic function; this wrapper and
    // the three below let tests pass plain arguments.
    PyObject * askVa( PyObject * _callable, const char * _format, ... )
    {
        va_list va;
        va_start( va, _format );
        PyObject * result = pyshim::ask_va( _callable, _format, va );
        va_end( va );
        return result;
    }

    PyObject * askMethodVa( PyObject * _obj, const char * _name, const char * _format, ... )
    {
        va_list va;
        va_start( va, _format );
        PyObject * result = pyshim::ask_method_va( _obj, _name, _format, va );
        va_end( va );
        return result;
    }

    void callVa( PyObject * _callable, const char * _format, ... )
    {
        va_list va;
        va_start( va, _format );
        pyshim::call_va( _callable, _format, va );
        va_end( va );
    }

    void callMethodVa( PyObject * _obj, const char * _name, const char * _format, ... )
    {
        va_list va;
        va_start( va, _format );
        pyshim::call_method_va( _obj, _name, _format, va );
        va_end( va );
    }
}

// Every format the engine calls scripts with.
TEST_F( PyshimCall, EveryEngineFormatBuildsItsArguments )
{
    PyObject * record = get( "record" );
    PyObject * o = get( "target" );
    PyObject * p = PyUnicode_FromString( "p" );
    PyObject * q = PyUnicode_FromString( "q" );
    const std::string t = "Target object at";

    EXPECT_EQ( text( pyshim::ask( record, "()" ) ), "()" );
    EXPECT_EQ( text( pyshim::ask( record, "(f)", 16.0 ) ), "(16.0,)" );
    EXPECT_THAT( text( pyshim::ask( record, "(O)", o ) ), HasSubstr( t ) );
    // The repr of target ends in an address that changes from run to run, so only the part from
    // its closing ">" on is compared.
    EXPECT_THAT( text( pyshim::ask( record, "(Ob)", o, 1 ) ), HasSubstr( ">, 1)" ) );
    // 4000000000 is above the signed 32-bit maximum of 2147483647, so it arrives as a positive
    // number only if "I" is read as unsigned.
    EXPECT_THAT( text( pyshim::ask( record, "(OI)", o, 4000000000u ) ), HasSubstr( ">, 4000000000)" ) );
    EXPECT_THAT( text( pyshim::ask( record, "(OIIb)", o, 3u, 4u, 0 ) ), HasSubstr( ">, 3, 4, 0)" ) );
    EXPECT_THAT( text( pyshim::ask( record, "(OIb)", o, 2u, 1 ) ), HasSubstr( ">, 2, 1)" ) );
    // Variadic arguments carry floating-point values as double, so "f" has to read a double.
    EXPECT_THAT( text( pyshim::ask( record, "(Offi)", o, 1.5, 2.5, 7 ) ), HasSubstr( ">, 1.5, 2.5, 7)" ) );
    EXPECT_EQ( text( pyshim::ask( record, "(OO)", p, q ) ), "('p', 'q')" );
    EXPECT_EQ( text( pyshim::ask( record, "(OOO)", p, q, p ) ), "('p', 'q', 'p')" );
    EXPECT_EQ( takeLog(), "" );

    Py_DECREF( p );
    Py_DECREF( q );
}

TEST_F( PyshimCall, AskFormsReturnTheResultAndCallFormsCallOnly )
{
    PyObject * record = get( "record" );
    PyObject * target = get( "target" );

    EXPECT_EQ( text( askVa( record, "(i)", 1 ) ), "(1,)" );
    EXPECT_EQ( text( pyshim::ask_ts( record, "(i)", 2 ) ), "(2,)" );
    EXPECT_EQ( text( pyshim::ask_method( target, "answer", "(i)", 3 ) ), "(3,)" );
    EXPECT_EQ( text( askMethodVa( target, "answer", "(i)", 4 ) ), "(4,)" );
    EXPECT_EQ( text( pyshim::ask_method_ts( target, "answer", "(i)", 5 ) ), "(5,)" );

    // From here on the forms return nothing, so the script's own list shows whether the call
    // arrived.
    pyshim::call( record, "(i)", 10 );
    EXPECT_EQ( lastCall(), "(10,)" );
    callVa( record, "(i)", 11 );
    EXPECT_EQ( lastCall(), "(11,)" );
    pyshim::call_ts( record, "(i)", 12 );
    EXPECT_EQ( lastCall(), "(12,)" );
    pyshim::call_ne( record, "(i)", 13 );
    EXPECT_EQ( lastCall(), "(13,)" );
    EXPECT_EQ( takeLog(), "" );
}

TEST_F( PyshimCall, CallingAMethodByNameOnAModule )
{
    PyObject * module = pyshim::module_init( "CallTarget" );
    PyObject * record = get( "record" );
    // get gives a borrowed reference, so one is added for the module to hold.
    Py_INCREF( record );
    pyshim::module_addobject( module, "onEvent", record );

    // The name is looked up as an attribute of the module. A plain function stored there gets no
    // self, so record sees (20,) and nothing before it.
    pyshim::call_method( module, "onEvent", "(i)", 20 );
    EXPECT_EQ( lastCall(), "(20,)" );
    callMethodVa( module, "onEvent", "(i)", 21 );
    EXPECT_EQ( lastCall(), "(21,)" );
    pyshim::call_method_ts( module, "onEvent", "(i)", 22 );
    EXPECT_EQ( lastCall(), "(22,)" );
    EXPECT_EQ( takeLog(), "" );
}

// Callers must be able to tell a script that returns None from one that fails: the first gives
// Py_None with a reference to release, the second gives null.
TEST_F( PyshimCall, ANoneAnswerIsANewReferenceToNone )
{
    PyObject * result = pyshim::ask( get( "nothing" ), "()" );
    EXPECT_EQ( result, Py_None );
    Py_XDECREF( result );
}

TEST_F( PyshimCall, ScriptErrorsArePrintedAndClearedInEveryForm )
{
    PyObject * boom = get( "boom" );
    PyObject * target = get( "target" );

    struct Case
    {
        const char * form;
        std::function<PyObject *()> ask;
    };
    // The lambdas bring all forms to one signature. The call forms have no result and return null
    // by hand, so for them the checks of the error state and the log carry the test.
    const Case cases[] = {
        { "ask", [&] { return pyshim::ask( boom, "(i)", 1 ); } },
        { "ask_va", [&] { return askVa( boom, "(i)", 1 ); } },
        { "ask_ne", [&] { return pyshim::ask_ne( boom, "(i)", 1 ); } },
        { "ask_ts", [&] { return pyshim::ask_ts( boom, "(i)", 1 ); } },
        { "ask_method", [&] { return pyshim::ask_method( target, "fail", "()" ); } },
        { "ask_method_va", [&] { return askMethodVa( target, "fail", "()" ); } },
        { "ask_method_ts", [&] { return pyshim::ask_method_ts( target, "fail", "()" ); } },
        { "call", [&] { pyshim::call( boom, "(i)", 1 ); return nullptr; } },
        { "call_va", [&] { callVa( boom, "(i)", 1 ); return nullptr; } },
        { "call_ne", [&] { pyshim::call_ne( boom, "(i)", 1 ); return nullptr; } },
        { "call_ts", [&] { pyshim::call_ts( boom, "(i)", 1 ); return nullptr; } },
        { "call_method", [&] { pyshim::call_method( target, "fail", "()" ); return nullptr; } },
        { "call_method_va", [&] { callMethodVa( target, "fail", "()" ); return nullptr; } },
        { "call_method_ts", [&] { pyshim::call_method_ts( target, "fail", "()" ); return nullptr; } },
    };
    for( const Case & c : cases )
    {
        EXPECT_EQ( c.ask(), nullptr ) << c.form;
        EXPECT_EQ( PyErr_Occurred(), nullptr ) << c.form;
        std::string log = takeLog();
        EXPECT_THAT( log, HasSubstr( "Traceback" ) ) << c.form;
        // Which text appears depends on the target: boom raises ValueError, Target.fail raises
        // KeyError. Python prints a KeyError's argument as its repr, hence the quotes.
        EXPECT_THAT( log, ::testing::AnyOf( HasSubstr( "ValueError: boom" ), HasSubstr( "KeyError: 'from the script'" ) ) ) << c.form;
    }
}

// A failed lookup is not treated like a method that raises: the ask forms give None with a
// reference to release, where a raising method gives null. The lookup error is still printed and
// cleared.
TEST_F( PyshimCall, AMissingMethodGivesNoneOrNoCallAndPrintsTheLookupError )
{
    PyObject * target = get( "target" );

    PyObject * result = pyshim::ask_method( target, "missing", "()" );
    EXPECT_EQ( result, Py_None );
    Py_XDECREF( result );
    EXPECT_THAT( takeLog(), HasSubstr( "AttributeError" ) );

    result = askMethodVa( target, "missing", "()" );
    EXPECT_EQ( result, Py_None );
    Py_XDECREF( result );
    EXPECT_THAT( takeLog(), HasSubstr( "AttributeError" ) );

    callMethodVa( target, "missing", "(i)", 1 );
    EXPECT_THAT( takeLog(), HasSubstr( "AttributeError" ) );
    EXPECT_EQ( PyErr_Occurred(), nullptr );
}

TEST_F( PyshimCall, ArgumentsThatAreNotATupleFailTheCall )
{
    PyObject * record = get( "record" );
    // Without parentheses "i" builds a bare int, which cannot serve as the argument tuple; "(i)"
    // would build (5,).
    EXPECT_EQ( pyshim::ask( record, "i", 5 ), nullptr );
    EXPECT_THAT( takeLog(), HasSubstr( "TypeError" ) );

    // A format the value-building rules refuse: a null object for "O".
    EXPECT_EQ( pyshim::ask( record, "(O)", static_cast<PyObject *>( nullptr ) ), nullptr );
    EXPECT_THAT( takeLog(), HasSubstr( "SystemError" ) );

    PyObject * number = PyLong_FromLong( 3 );
    // Here the arguments are a valid empty tuple and the object itself, an int, is what cannot be
    // called.
    EXPECT_EQ( pyshim::ask( number, "()" ), nullptr );
    EXPECT_THAT( takeLog(), HasSubstr( "not callable" ) );
    Py_DECREF( number );
}

// Both _ne forms are entered with an error already set. The call must still go through, and the
// empty log at the end covers both. Only that earlier error is dropped silently: one raised by the
// called script is printed, as the table of forms above checks for ask_ne and call_ne.
TEST_F( PyshimCall, NoErrorFormsDiscardAPendingErrorUnprinted )
{
    PyErr_SetString( PyExc_RuntimeError, "stale error" );
    PyObject * result = pyshim::ask_ne( get( "record" ), "(i)", 1 );
    EXPECT_EQ( text( result ), "(1,)" );

    PyErr_SetString( PyExc_RuntimeError, "stale error" );
    pyshim::call_ne( get( "record" ), "(i)", 2 );
    EXPECT_EQ( lastCall(), "(2,)" );
    EXPECT_EQ( takeLog(), "" );
}
