#pragma once

// One bound method of a bound class: the record a class keeps per binding,
// and the method descriptor through which every object of the class calls
// it.

#include "pyshim/class_type_scope.h"
#include "pyshim/pyshim.h"

namespace pyshim
{
    // Converts the arguments (as the interpreter's vector call passes them),
    // calls one engine member on the right engine object and converts its
    // result: a new reference, or null with a script error pending.
    class method_proxy_interface
    {
    public:
        virtual ~method_proxy_interface() = default;

        virtual PyObject * call( void * _impl, class_type_scope * _scope, PyObject * const * _args, Py_ssize_t _nargs ) = 0;
    };

    // Records never move: the interpreter's method descriptors point at
    // method_def. A class that inherits a record shares it.
    //
    // The methods live on the class's types, not in each object: the
    // interpreter then finds a method through the type's own lookup cache
    // and calls its entry straight with the object, as it does for the
    // methods of any C extension type. Each record therefore needs an entry
    // of its own (the descriptor passes the entry only the object and the
    // arguments); it takes one of a fixed set of entries, and a record made
    // when none is left is called through a slower, equal path.
    class method_type_scope
    {
    public:
        method_type_scope();
        method_type_scope( const method_type_scope & ) = delete;
        method_type_scope & operator = ( const method_type_scope & ) = delete;

        // The class type and the arity are not used: every entry takes the
        // vector call, which builds no argument tuple.
        void setup( PyTypeObject * _class_type, const char * _name, method_proxy_interface * _proxy, int _arity );

        // The object that makes this record a method of _type (a descriptor
        // the type keeps in its dictionary under name); new reference, or
        // null with the error pending.
        PyObject * descriptor( PyTypeObject * _type );

        // Calls the proxy on the engine object of _self (an object of the
        // class or of a class that shares the record); a native exception
        // never leaves it. Without parameters the arguments are ignored.
        PyObject * call( PyObject * _self, PyObject * const * _args, Py_ssize_t _nargs, PyObject * _kwnames );

    public:
        const char * name;
        method_proxy_interface * proxy;
        PyMethodDef method_def;
        // Whether method_def's entry is this record's own; otherwise the
        // entry is the shared one, which takes the record from its self.
        bool own_entry;
    };

    namespace detail
    {
        // The empty type template every type of the library starts from.
        PyTypeObject make_empty_type();

        // False, with the TypeError set, when a call gives the wrong number of
        // arguments to something that takes _arity (at least one).
        bool check_arity( PyObject * _args, int _arity );
        bool check_arity( Py_ssize_t _nargs, int _arity );

        // The engine pointer as a pointer to the declaring class of a member,
        // or null when no registered base path reaches it.
        void * meta_cast_scope( void * _impl, const char * _class_type_name, const char * _ptr_type_name, class_type_scope * _scope );
    }

    // Inline: every call of a method runs it.
    inline PyObject * method_type_scope::call( PyObject * _self, PyObject * const * _args, Py_ssize_t _nargs, PyObject * _kwnames )
    {
        if( _kwnames != nullptr && PyTuple_GET_SIZE( _kwnames ) != 0 )
        {
            PyErr_Format( PyExc_TypeError, "%.200s() takes no keyword arguments", name );
            return nullptr;
        }
        py_class_type * self = reinterpret_cast<py_class_type *>( _self );
        try
        {
            return proxy->call( self->impl, self->scope, _args, _nargs );
        }
        catch( ... )
        {
            detail::set_exception_error();
        }
        return nullptr;
    }
}
