#pragma once

// One bound method of a bound class: the record a class keeps per binding,
// and the self object that every script object's copy of the method carries.

#include "pyshim/pyshim.h"

namespace pyshim
{
    class class_type_scope;
    struct py_class_type;

    // Converts the arguments, calls one engine member on the right engine
    // object and converts its result. Both calls give a new reference, or null
    // with a script error pending.
    class method_proxy_interface
    {
    public:
        virtual ~method_proxy_interface() = default;

        virtual PyObject * call( void * _impl, class_type_scope * _scope ) = 0;
        virtual PyObject * call( void * _impl, class_type_scope * _scope, PyObject * _args ) = 0;
    };

    // The self object of one bound method of one script object. It holds no
    // reference to the script object; impl was copied when the object was made.
    struct py_method_self
    {
        PyObject_HEAD
        method_proxy_interface * proxy;
        void * impl;
        class_type_scope * scope;
        // The owner of impl, when the script object owns its engine object;
        // one reference.
        PyObject * owner;
    };

    // Records never move: bound methods point at method_def and self_type.
    // A class that inherits a record shares it rather than copying the readied
    // type object.
    class method_type_scope
    {
    public:
        method_type_scope();
        method_type_scope( const method_type_scope & ) = delete;
        method_type_scope & operator = ( const method_type_scope & ) = delete;

        // The class type is not used. The caller chose the entry by arity:
        // method_call_callback0 for none, method_call_callback1 otherwise.
        void setup( PyTypeObject * _class_type, const char * _name, method_proxy_interface * _proxy, PyCFunction _entry, int _arity );

        // The bound method of this record for one script object; new reference.
        PyObject * instance( py_class_type * _object );

    public:
        const char * name;
        method_proxy_interface * proxy;
        PyMethodDef method_def;
        PyTypeObject self_type;
    };

    // The entries of bound methods; a native exception never leaves them. The
    // one of a method without arguments is a vector call (METH_FASTCALL).
    PyObject * method_call_callback0( PyObject * _self, PyObject * const * _args, Py_ssize_t _nargs, PyObject * _kwnames );
    PyObject * method_call_callback1( PyObject * _self, PyObject * _args );

    namespace detail
    {
        // The empty type template every type of the library starts from.
        PyTypeObject make_empty_type();

        // False, with the TypeError set, when a call gives the wrong number of
        // arguments to something that takes _arity (at least one).
        bool check_arity( PyObject * _args, int _arity );

        // The engine pointer as a pointer to the declaring class of a member,
        // or null when no registered base path reaches it.
        void * meta_cast_scope( void * _impl, const char * _class_type_name, const char * _ptr_type_name, class_type_scope * _scope );
    }
}
