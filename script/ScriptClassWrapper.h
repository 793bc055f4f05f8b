#pragma once

#include "pyshim/pyshim.h"

namespace Tovik
{
    class Node;

    // The maker of one node kind's script object. Instances live as long as
    // the process and are never deleted through this base.
    class ScriptClassWrapper
    {
    public:
        // A new script object for the node (a new reference), or null.
        virtual PyObject * wrap( Node * _node ) = 0;

    protected:
        ~ScriptClassWrapper() = default;
    };
}
