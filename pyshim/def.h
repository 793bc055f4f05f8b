#pragma once

// Exporting engine free functions as functions of a script module.

#include "pyshim/method_proxy.h"
#include "pyshim/type_cast.h"

namespace pyshim
{
    namespace detail
    {
        // The self object of one exported function.
        struct py_function_self
        {
            PyObject_HEAD
            // Cast back to its own type by the trampoline.
            void (*function)();
        };

        // One record per exported function; records never move.
        struct def_type_scope
        {
            def_type_scope();

            PyMethodDef method_def;
            PyTypeObject self_type;
        };

        // The arity is not used: the caller chose the trampoline by arity.
        void def_function( const char * _name, void (*_function)(), PyCFunction _trampoline, int _arity, PyObject * _module );
        void (*extract_from_py_function( PyObject * _self ))();
    }

    template<class F>
    struct def_proxy;

    // The trampolines of one function type; a native exception never leaves
    // them.
    template<class R, class... A>
    struct def_proxy<R (*)( A... )>
    {
        typedef R (*function_type)( A... );
        typedef detail::invoker<R, A...> invoker_type;

        // Any arguments the script passed are ignored.
        static PyObject * method0( PyObject * _self, PyObject * )
        {
            return invoke_( _self, nullptr );
        }

        static PyObject * method1( PyObject * _self, PyObject * _args )
        {
            if( detail::check_arity( _args, invoker_type::arity ) == false )
            {
                return nullptr;
            }
            return invoke_( _self, _args );
        }

    private:
        static PyObject * invoke_( PyObject * _self, PyObject * _args )
        {
            function_type function = reinterpret_cast<function_type>( detail::extract_from_py_function( _self ) );
            try
            {
                return invoker_type::call( [function]( auto &&... _a ) -> decltype( auto )
                {
                    return function( std::forward<decltype( _a )>( _a )... );
                }, _args != nullptr ? &PyTuple_GET_ITEM( _args, 0 ) : nullptr );
            }
            catch( ... )
            {
                detail::set_exception_error();
            }
            return nullptr;
        }
    };

    // Exports a free function under _name; a null module means the current
    // module. The module keeps it for good.
    template<class R, class... A>
    void def( const char * _name, R (*_function)( A... ), PyObject * _module = nullptr )
    {
        typedef def_proxy<R (*)( A... )> proxy;
        PyCFunction trampoline = sizeof...( A ) != 0 ? &proxy::method1 : &proxy::method0;
        detail::def_function( _name, reinterpret_cast<void (*)()>( _function ), trampoline
            , static_cast<int>( sizeof...( A ) ), _module );
    }
}
