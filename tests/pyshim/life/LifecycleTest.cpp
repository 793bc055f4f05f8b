/*
 * Takes the embedded interpreter through whole lives: a plain start and stop, a start with thread
 * support, a script that calls sys.exit, and a shutdown with bound value objects still around. The
 * helper functions return 0 when all their checks hold and another number otherwise, and
 * EXPECT_EXIT compares that number as an exit code. Each helper starts and stops the interpreter
 * itself, so it relies on beginning in a process where none is running.
 */
#include "pyshim/class.h"
#include "pyshim/pyshim.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Each case runs in a child process of its own: the interpreter starts once
// per process there, and the child's exit code carries the verdict.

namespace
{
    int startAndStop()
    {
        if( pyshim::is_initialized() || pyshim::initialize() == false || pyshim::is_initialized() == false )
        {
            return 1;
        }
        // Starting twice keeps the running interpreter.
        if( pyshim::initialize() == false )
        {
            return 2;
        }
        PyObject * module = pyshim::module_init( "Tovik" );
        pyshim::set_currentmodule( module );
        if( pyshim::get_currentmodule() != module )
        {
            return 3;
        }
        // The current module belongs to the interpreter being stopped, so its pointer has to be
        // reset to null and not left dangling.
        pyshim::finalize();
        if( pyshim::is_initialized() || pyshim::get_currentmodule() != nullptr )
        {
            return 4;
        }
        // Stopping a stopped interpreter does nothing.
        pyshim::finalize();
        return 0;
    }

    int startThreadedAndStop()
    {
        if( pyshim::initialize_ts() == false )
        {
            return 1;
        }
        // The lock is released: only the _ts forms may run here.
        PyGILState_STATE state = PyGILState_Ensure();
        PyObject * len = PyDict_GetItemString( PyEval_GetBuiltins(), "len" );
        // The dictionary lookup gives a borrowed reference; len needs one of its own to stay valid
        // once the lock is released.
        Py_INCREF( len );
        PyGILState_Release( state );

        // The outer parentheses build the argument tuple and the inner ones its single argument,
        // so this is len((1, 2)), which is 2. Likewise "(())" below calls len on an empty tuple.
        PyObject * size = pyshim::ask_ts( len, "((ii))", 1, 2 );
        state = PyGILState_Ensure();
        bool right = size != nullptr && PyLong_AsLong( size ) == 2;
        Py_XDECREF( size );
        PyGILState_Release( state );
        pyshim::call_ts( len, "(())" );
        PyObject * missing = pyshim::ask_method_ts( len, "nothing", "()" );
        state = PyGILState_Ensure();
        // A missing method answers with None, not null, and the reference is released under the
        // lock like any other.
        bool none = missing == Py_None;
        Py_XDECREF( missing );
        Py_DECREF( len );
        PyGILState_Release( state );

        pyshim::finalize();
        return right && none && pyshim::is_initialized() == false ? 0 : 2;
    }

    struct Pair
    {
        Pair() = default;
        Pair( float _a, float _b )
            : a( _a )
            , b( _b )
        {
        }

        float a = 0.f;
        float b = 0.f;
    };

    // Value objects released while the interpreter runs are kept for
    // reuse; those released while it stops, and those kept, go with it.
    int valuesGoWithTheInterpreter()
    {
        if( pyshim::initialize() == false )
        {
            return 1;
        }
        PyObject * module = pyshim::module_init( "Values" );
        pyshim::set_currentmodule( module );
        pyshim::class_<Pair>( "Pair" );
        pyshim::class_core::def_init( pyshim::base_<Pair>::scope(), new pyshim::constructor_params<Pair, pyshim::init<float, float>>() );
        PyObject * globals = PyDict_New();
        PyDict_SetItemString( globals, "__builtins__", PyEval_GetBuiltins() );
        // The script leaves values in different states: 50 still in kept, many already released by
        // the loop and by del, and one held by the module as Values.last.
        PyObject * done = pyshim::exec( "import Values\n"
                                        "kept = [Values.Pair(i, i) for i in range(100)]\n"
                                        "for i in range(100):\n"
                                        "    Values.Pair(i, -i)\n"
                                        "del kept[::2]\n"
                                        "Values.last = Values.Pair(1, 2)\n", globals, globals );
        const bool ran = done != nullptr;
        Py_XDECREF( done );
        PyObject * kept = PyDict_GetItemString( globals, "kept" );
        // del kept[::2] removes indexes 0, 2, ... 98, so the odd values remain and index 49 holds
        // the former index 99, whose a is 99.
        const bool right = kept != nullptr && PyList_Size( kept ) == 50
            && pyshim::extract<Pair>( PyList_GetItem( kept, 49 ) ).a == 99.f;
        // kept is borrowed from globals, so the checks on it must come before this. Values.last
        // stays behind for the shutdown to deal with.
        Py_DECREF( globals );
        pyshim::finalize();
        return ran && right ? 0 : 2;
    }
}

TEST( PyshimLifecycle, StartsAndStops )
{
    EXPECT_EXIT( std::exit( startAndStop() ), ::testing::ExitedWithCode( 0 ), "" );
}

TEST( PyshimLifecycle, StartsWithThreadSupportAndStops )
{
    EXPECT_EXIT( std::exit( startThreadedAndStop() ), ::testing::ExitedWithCode( 0 ), "" );
}

TEST( PyshimLifecycle, SystemExitInACallEndsTheProcess )
{
    // sys.exit(3) raises SystemExit inside the call, and the process is expected to end there with
    // code 3. std::exit(0) is reached only if pyshim::call returns, and then the codes differ and
    // the test fails.
    EXPECT_EXIT(
        {
            pyshim::initialize();
            PyObject * globals = PyDict_New();
            PyDict_SetItemString( globals, "__builtins__", PyEval_GetBuiltins() );
            PyObject * done = pyshim::exec( "import sys\ndef quit():\n    sys.exit(3)\n", globals, globals );
            Py_XDECREF( done );
            pyshim::call( PyDict_GetItemString( globals, "quit" ), "()" );
            std::exit( 0 );
        }, ::testing::ExitedWithCode( 3 ), "" );
}

TEST( PyshimLifecycle, ValueObjectsGoWithTheInterpreter )
{
    EXPECT_EXIT( std::exit( valuesGoWithTheInterpreter() ), ::testing::ExitedWithCode( 0 ), "" );
}
