#include "PyshimFixture.h"

#include "pyshim/pyshim.h"

#include <gtest/gtest.h>

using namespace pyshim_test;

// The module is not linked to libpython: importing it only works when the
// executable exports the interpreter's C API.
TEST( PyshimExtension, AModuleBuiltAgainstTheHeadersOnlyImports )
{
    pyshim::set_syspath( TOVIK_SPAM_DIR );
    PyObject * spam = pyshim::module_import( "tovik_spam" );
    ASSERT_NE( spam, nullptr ) << takeLog();

    PyObject * sum = pyshim::ask_method( spam, "add", "(ii)", 40, 2 );
    ASSERT_NE( sum, nullptr );
    EXPECT_EQ( PyLong_AsLong( sum ), 42 );
    Py_DECREF( sum );

    PyObject * none = pyshim::ask_method( spam, "nothing", "()" );
    EXPECT_EQ( none, Py_None );
    Py_XDECREF( none );

    // The stdlib's own extension modules (lib-dynload) load the same way.
    PyObject * decimal = pyshim::module_import( "_decimal" );
    EXPECT_NE( decimal, nullptr ) << takeLog();
    Py_XDECREF( decimal );
    Py_DECREF( spam );
    EXPECT_EQ( takeLog(), "" );
}
