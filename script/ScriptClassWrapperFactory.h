#pragma once

#include "script/ScriptClassWrapper.h"

#include <string>

namespace Tovik
{
    // The wrappers of the node kinds, by node type name. The registry does
    // not own the wrappers; it lives until the process exits.
    class ScriptClassWrapperFactory
    {
    public:
        // A name registered before keeps its first wrapper.
        static void regWrapping( const std::string & _type, ScriptClassWrapper * _wrapper );

        // The script object the type's wrapper makes for the node (a new
        // reference); null when no wrapper is registered under the name.
        static PyObject * wrap( const std::string & _type, Node * _node );
    };
}
