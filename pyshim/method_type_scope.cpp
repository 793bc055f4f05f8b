#include "pyshim/method_type_scope.h"

#include "pyshim/class_type_scope.h"

#include <cstdio>
#include <cstring>

namespace pyshim
{
    static const char * s_method_doc = "Embedding function cpp";
    static const char * s_method_self_doc = "Embedding function from cpp";

    static void py_dealloc( PyObject * _obj )
    {
        Py_CLEAR( reinterpret_cast<py_method_self *>( _obj )->owner );
        Py_TYPE( _obj )->tp_free( _obj );
    }

    namespace detail
    {
        PyTypeObject make_empty_type()
        {
            PyTypeObject type{};
            Py_SET_REFCNT( &type, 1 );
            return type;
        }

        bool check_arity( PyObject * _args, int _arity )
        {
            Py_ssize_t size = PyTuple_GET_SIZE( _args );
            if( size != _arity )
            {
                error_message( "invalid function call args is not equal %d != %d\n", static_cast<int>( size ), _arity );
                return false;
            }
            return true;
        }

        void * meta_cast_scope( void * _impl, const char * _class_type_name, const char * _ptr_type_name, class_type_scope * _scope )
        {
            if( _scope->type_name == _class_type_name || std::strcmp( _scope->type_name, _class_type_name ) == 0 )
            {
                return _impl;
            }
            return _scope->metacast( _ptr_type_name, _impl );
        }
    }

    method_type_scope::method_type_scope()
        : name( nullptr )
        , proxy( nullptr )
        , method_def{ nullptr, nullptr, 0, nullptr }
        , self_type( detail::make_empty_type() )
    {
    }

    void method_type_scope::setup( PyTypeObject * _class_type, const char * _name, method_proxy_interface * _proxy, PyCFunction _entry, int _arity )
    {
        (void)_class_type;

        name = _name;
        proxy = _proxy;

        self_type.tp_name = _name;
        self_type.tp_basicsize = sizeof( py_method_self );
        self_type.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
        self_type.tp_doc = s_method_self_doc;
        self_type.tp_dealloc = &py_dealloc;
        if( PyType_Ready( &self_type ) < 0 )
        {
            std::printf( "invalid embedding class '%s' \n", _name );
            PyErr_Clear();
        }

        method_def.ml_name = _name;
        method_def.ml_meth = _entry;
        // A method without arguments takes the vector call, which builds no
        // argument tuple; the arguments a script passes it are ignored either way.
        method_def.ml_flags = _arity == 0 ? METH_FASTCALL | METH_KEYWORDS : METH_VARARGS;
        method_def.ml_doc = s_method_doc;
    }

    PyObject * method_type_scope::instance( py_class_type * _object )
    {
        py_method_self * self = PyObject_New( py_method_self, &self_type );
        if( self == nullptr )
        {
            return nullptr;
        }
        self->proxy = proxy;
        self->scope = _object->scope;
        self->impl = _object->impl;
        self->owner = _object->owner;
        Py_XINCREF( self->owner );

        PyObject * function = PyCFunction_NewEx( &method_def, reinterpret_cast<PyObject *>( self ), nullptr );
        Py_DECREF( self );
        return function;
    }

    PyObject * method_call_callback0( PyObject * _self, PyObject * const * _args, Py_ssize_t _nargs, PyObject * _kwnames )
    {
        (void)_args;
        (void)_nargs;
        if( _kwnames != nullptr && PyTuple_GET_SIZE( _kwnames ) != 0 )
        {
            // The words of the argument-tuple call, which names the method
            // alone (the self type carries its name).
            PyErr_Format( PyExc_TypeError, "%.200s() takes no keyword arguments", Py_TYPE( _self )->tp_name );
            return nullptr;
        }
        py_method_self * self = reinterpret_cast<py_method_self *>( _self );
        try
        {
            return self->proxy->call( self->impl, self->scope );
        }
        catch( ... )
        {
            detail::set_exception_error();
        }
        return nullptr;
    }

    PyObject * method_call_callback1( PyObject * _self, PyObject * _args )
    {
        py_method_self * self = reinterpret_cast<py_method_self *>( _self );
        try
        {
            return self->proxy->call( self->impl, self->scope, _args );
        }
        catch( ... )
        {
            detail::set_exception_error();
        }
        return nullptr;
    }
}
