#pragma once

// The attribute, call and dictionary hooks of the bound classes' script
// types, and what a script class derived from one needs at its creation.

#include "pyshim/pyshim.h"

namespace pyshim
{
    namespace detail
    {
        // The "__dict__" entry of every script type made here.
        extern PyGetSetDef instance_getsets[];

        // The lookup of a type some object of which holds a "__getattr__"
        // attribute: the interpreter's own, then that entry.
        PyObject * class_getattro_hooked( PyObject * _obj, PyObject * _name );
        PyObject * class_call( PyObject * _obj, PyObject * _args, PyObject * _kwds );

        // The collector reaches cycles through an object's dictionary (a
        // method taken from the object and stored on it refers back to it).
        int class_traverse( PyObject * _obj, visitproc _visit, void * _arg );
        int class_clear( PyObject * _obj );

        // The bound script type a type derives from (itself, for one), or
        // null when it derives from none.
        PyTypeObject * bound_base( PyTypeObject * _type );

        // Called for every new script class of a bound class. The class gets
        // the engine methods as its own, so the interpreter's short cut for
        // a method of the object's exact type serves its objects too; where
        // the script defines a method under an engine method's name, the
        // class keeps the script's and its objects answer the engine's; where
        // it holds a data descriptor (a property, a slot), its objects'
        // own entries still come before it.
        // False with the error pending when the class cannot be so made.
        bool bind_engine_methods( PyTypeObject * _type );
    }
}
