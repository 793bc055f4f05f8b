/*
 * Turns an engine free function into a callable of a script module. def_function() builds a
 * permanent record with a Python type and a method definition, creates a small self object that
 * carries the erased function pointer, and joins both in a builtin function. On a call the
 * interpreter hands that self to the trampoline, which recovers the pointer through
 * extract_from_py_function() and casts it back to its real type.
 */
#include "pyshim/def.h"

#include <cstdio>
#include <list>

namespace pyshim
{
    namespace detail
    {
        static const char * s_function_doc = "Embedding function cpp";
        static const char * s_function_self_doc = "Embedding function from cpp";

        // Every exported function's record, in export order, until exit.
        static std::list<def_type_scope> s_garbageTypeObjects;

        static void py_dealloc( PyObject * _obj )
        {
            Py_TYPE( _obj )->tp_free( _obj );
        }

        def_type_scope::def_type_scope()
            : method_def{ nullptr, nullptr, 0, nullptr }
            , self_type( make_empty_type() )
        {
        }

        void def_function( const char * _name, void (*_function)(), PyCFunction _trampoline, int _arity, PyObject * _module )
        {
            (void)_arity;
            PyObject * module = _module != nullptr ? _module : get_currentmodule();

            s_garbageTypeObjects.emplace_back();
            def_type_scope & record = s_garbageTypeObjects.back();

            // The name pointer is stored, not copied, here and in the method definition, so the
            // string must live as long as the record.
            record.self_type.tp_name = _name;
            record.self_type.tp_basicsize = sizeof( py_function_self );
            record.self_type.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
            record.self_type.tp_doc = s_function_self_doc;
            record.self_type.tp_dealloc = &py_dealloc;
            if( PyType_Ready( &record.self_type ) < 0 )
            {
                std::printf( "invalid embedding class '%s' \n", _name );
                PyErr_Clear();
            }

            record.method_def.ml_name = _name;
            record.method_def.ml_meth = _trampoline;
            // METH_NOARGS would make the interpreter reject extra arguments before method0 could
            // ignore them.
            record.method_def.ml_flags = METH_VARARGS;
            record.method_def.ml_doc = s_function_doc;

            py_function_self * self = PyObject_New( py_function_self, &record.self_type );
            if( self == nullptr )
            {
                check_error();
                return;
            }
            self->function = _function;

            PyObject * function = PyCFunction_NewEx( &record.method_def, reinterpret_cast<PyObject *>( self ), nullptr );
            // The function object holds its own reference to self, so self dies with it, or right
            // here if creation failed.
            Py_DECREF( self );
            if( function == nullptr )
            {
                check_error();
                return;
            }
            if( module == nullptr )
            {
                Py_DECREF( function );
                return;
            }
            module_addobject( module, _name, function );
        }

        void (*extract_from_py_function( PyObject * _self ))()
        {
            return reinterpret_cast<py_function_self *>( _self )->function;
        }
    }
}
