/*
 * Binds engine methods as Python descriptors and provides the helpers the method proxies use for
 * counting arguments and casting the object. setup() fills a record and tries to claim an entry
 * that already knows its record; descriptor() then makes a plain method descriptor. When the
 * entries have run out, sharedEntry_() serves instead and finds the record and the class through a
 * self object. Both routes end in the record's call(), and setup() must run before descriptor().
 */
#include "pyshim/method_type_scope.h"

#include "pyshim/class_type_scope.h"
#include "pyshim/method_entries.h"

#include <cstdio>
#include <cstring>

namespace pyshim
{
    static const char * s_method_doc = "Embedding function cpp";

    namespace
    {
        // The self of the shared entry: the record to call and the type whose
        // objects it applies to, one reference (a script may keep the
        // function past its class; the class's dictionary holding it makes a
        // cycle the collector breaks).
        struct py_record_self
        {
            PyObject_HEAD
            method_type_scope * record;
            PyTypeObject * type;
        };

        int recordSelfTraverse_( PyObject * _obj, visitproc _visit, void * _arg )
        {
            // Without this visit the collector could not account for the reference to the class,
            // and the cycle through its dictionary would never be freed.
            PyObject * type = reinterpret_cast<PyObject *>( reinterpret_cast<py_record_self *>( _obj )->type );
            return type != nullptr ? _visit( type, _arg ) : 0;
        }

        void recordSelfDealloc_( PyObject * _obj )
        {
            // Untracking comes first, so that a collection set off by dropping the type cannot
            // visit a half-destroyed object.
            PyObject_GC_UnTrack( _obj );
            Py_CLEAR( reinterpret_cast<py_record_self *>( _obj )->type );
            PyObject_GC_Del( _obj );
        }

        PyTypeObject * recordSelfType_()
        {
            static PyTypeObject s_type = detail::make_empty_type();
            // A null name marks the type as not ready yet; a failed PyType_Ready puts it back so
            // that the next call tries again.
            if( s_type.tp_name == nullptr )
            {
                s_type.tp_name = "engine method";
                s_type.tp_basicsize = sizeof( py_record_self );
                s_type.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC;
                s_type.tp_doc = "Embedding function from cpp";
                s_type.tp_traverse = &recordSelfTraverse_;
                s_type.tp_dealloc = &recordSelfDealloc_;
                if( PyType_Ready( &s_type ) < 0 )
                {
                    s_type.tp_name = nullptr;
                    return nullptr;
                }
            }
            return &s_type;
        }

        // A record without an entry of its own is a plain function taking
        // the object first, made a method by an instance-method wrapper;
        // it checks the object as a method descriptor would.
        PyObject * sharedEntry_( PyObject * _self, PyObject * const * _args, Py_ssize_t _nargs, PyObject * _kwnames )
        {
            py_record_self * self = reinterpret_cast<py_record_self *>( _self );
            if( _nargs < 1 || PyObject_TypeCheck( _args[0], self->type ) == 0 )
            {
                PyErr_Format( PyExc_TypeError, "descriptor '%s' for '%.100s' objects needs such an object first", self->record->name, self->type->tp_name );
                return nullptr;
            }
            // The object is the first argument here: for obj.m( 5 ) _nargs is 2, and the record
            // gets obj, the rest of the array and a count of 1.
            return self->record->call( _args[0], _args + 1, _nargs - 1, _kwnames );
        }
    }

    namespace detail
    {
        PyTypeObject make_empty_type()
        {
            PyTypeObject type{};
            Py_SET_REFCNT( &type, 1 );
            return type;
        }

        bool check_arity( Py_ssize_t _nargs, int _arity )
        {
            if( _nargs != _arity )
            {
                error_message( "invalid function call args is not equal %d != %d\n", static_cast<int>( _nargs ), _arity );
                return false;
            }
            return true;
        }

        bool check_arity( PyObject * _args, int _arity )
        {
            return check_arity( PyTuple_GET_SIZE( _args ), _arity );
        }

        void * meta_cast_scope( void * _impl, const char * _class_type_name, const char * _ptr_type_name, class_type_scope * _scope )
        {
            // Equal type names may sit at different addresses, for example in separate shared
            // libraries, so strcmp follows the cheap pointer test.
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
        , own_entry( false )
    {
    }

    void method_type_scope::setup( PyTypeObject * _class_type, const char * _name, method_proxy_interface * _proxy, int _arity )
    {
        (void)_class_type;
        (void)_arity;

        name = _name;
        proxy = _proxy;

        // The entry keeps this record's address and is never handed back, so the record must not
        // move from here on, and each further setup() would use up another entry.
        _PyCFunctionFastWithKeywords entry = detail::claim_method_entry( this );
        own_entry = entry != nullptr;
        if( own_entry == false )
        {
            entry = &sharedEntry_;
        }
        method_def.ml_name = _name;
        // The stored pointer type is only nominal: the flags below make the interpreter call it
        // with an argument array, a count and keyword names.
        method_def.ml_meth = reinterpret_cast<PyCFunction>( reinterpret_cast<void ( * )()>( entry ) );
        method_def.ml_flags = METH_FASTCALL | METH_KEYWORDS;
        method_def.ml_doc = s_method_doc;
    }

    PyObject * method_type_scope::descriptor( PyTypeObject * _type )
    {
        if( own_entry == true )
        {
            return PyDescr_NewMethod( _type, &method_def );
        }
        PyTypeObject * selfType = recordSelfType_();
        if( selfType == nullptr )
        {
            return nullptr;
        }
        py_record_self * self = PyObject_GC_New( py_record_self, selfType );
        if( self == nullptr )
        {
            return nullptr;
        }
        self->record = this;
        Py_INCREF( _type );
        self->type = _type;
        // Both fields must be set before tracking, since the collector may traverse the object
        // from then on.
        PyObject_GC_Track( self );
        PyObject * function = PyCFunction_NewEx( &method_def, reinterpret_cast<PyObject *>( self ), nullptr );
        Py_DECREF( self );
        if( function == nullptr )
        {
            return nullptr;
        }
        PyObject * method = PyInstanceMethod_New( function );
        Py_DECREF( function );
        return method;
    }
}
