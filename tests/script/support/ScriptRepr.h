#pragma once

#include "pyshim/pyshim.h"

#include <string>

namespace TovikTest
{
    // The repr of an expression evaluated in the namespace ("<error>", with
    // the error printed, when it fails).
    std::string scriptRepr( PyObject * _namespace, const char * _expr );
}
