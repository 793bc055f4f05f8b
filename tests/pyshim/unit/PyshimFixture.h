#pragma once

// The interpreter is started once per test process (CPython does not restart
// cleanly), with a logger of our own as sys.stderr and sys.stdout and a small
// hierarchy of engine-like classes bound into the module "TovikTest".

#include "pyshim/pyshim.h"

#include <gtest/gtest.h>

#include <string>

namespace pyshim_test
{
    // Everything scripts wrote to sys.stdout and sys.stderr since the last
    // call, which clears it.
    std::string takeLog();

    // The module the test classes and functions are bound into.
    PyObject * testModule();

    // Runs statements in a fresh namespace that has done "import TovikTest";
    // the namespace (new reference) or null.
    PyObject * run( const char * _code );
    // The value of an expression in _globals; new reference or null.
    PyObject * eval( const char * _expr, PyObject * _globals );
    // The repr of an expression's value ("<error>" when it fails).
    std::string evalRepr( const char * _expr, PyObject * _globals );

    // A folder of its own for files a test writes (scripts, packages).
    std::string makeTempDir( const char * _name );
    void writeFile( const std::string & _path, const std::string & _text );

    // A test that runs script code in its own namespace m_ns, and leaves no
    // script error pending behind it.
    class ScriptTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            takeLog();
        }

        void TearDown() override
        {
            Py_XDECREF( m_ns );
            m_ns = nullptr;
            EXPECT_EQ( PyErr_Occurred(), nullptr );
        }

        // The repr of an expression evaluated in m_ns.
        std::string value( const char * _expr )
        {
            return evalRepr( _expr, m_ns );
        }

        PyObject * m_ns = nullptr;
    };

    // Live counters of the engine-like test classes.
    struct Counters
    {
        static int colours;
        static int sprites;
        static int adoptees;
    };
}
