/*
 * Evaluates an expression and returns its repr as a C++ string, which copies the characters before
 * the Python object owning them is released.
 */
#include "tests/script/support/ScriptRepr.h"

namespace TovikTest
{
    std::string scriptRepr( PyObject * _namespace, const char * _expr )
    {
        PyObject * value = PyRun_String( _expr, Py_eval_input, _namespace, _namespace );
        if( value == nullptr )
        {
            pyshim::check_error();
            return "<error>";
        }
        PyObject * repr = PyObject_Repr( value );
        Py_DECREF( value );
        std::string text = repr != nullptr ? PyUnicode_AsUTF8( repr ) : "<error>";
        Py_XDECREF( repr );
        return text;
    }
}
