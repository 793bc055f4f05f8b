#pragma once

#include "tests/script/support/ScriptTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace TovikTest
{
    // A personality module of that name, made from the source as if it had
    // been imported; "calls" is the test namespace's list, shared with it.
    inline void addPersonality( PyObject * _namespace, const std::string & _name, const std::string & _source )
    {
        PyObject * module = PyModule_New( _name.c_str() );
        PyObject * dict = PyModule_GetDict( module );
        PyDict_SetItemString( dict, "__builtins__", PyEval_GetBuiltins() );
        PyDict_SetItemString( dict, "calls", PyDict_GetItemString( _namespace, "calls" ) );
        PyObject * done = PyRun_String( _source.c_str(), Py_file_input, dict, dict );
        ASSERT_NE( done, nullptr ) << takeScriptOutput();
        Py_DECREF( done );
        PyDict_SetItemString( PyImport_GetModuleDict(), _name.c_str(), module );
        Py_DECREF( module );
    }
}
