#pragma once

// The proxy of one bound engine member: argument count check, conversions,
// the call on the right part of the engine object, and the result.

#include "pyshim/class_type_scope.h"
#include "pyshim/method_type_scope.h"
#include "pyshim/type_cast.h"

#include <cstring>
#include <functional>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace pyshim
{
    namespace detail
    {
        // Converts the arguments to A..., calls f with them and converts the
        // result; their count has been checked.
        template<class R, class... A>
        struct invoker
        {
            static constexpr int arity = static_cast<int>( sizeof...( A ) );

            template<class F>
            static PyObject * call( F && _f, PyObject * const * _args )
            {
                return call_( _f, _args, std::index_sequence_for<A...>() );
            }

        private:
            template<class F, std::size_t... I>
            static PyObject * call_( F & _f, PyObject * const * _args, std::index_sequence<I...> )
            {
                (void)_args;
                // Braces: the arguments convert left to right.
                std::tuple<typename extract_return<A>::type...> values{ extract<A>( _args[I] )... };
                if constexpr( std::is_void_v<R> )
                {
                    _f( std::get<I>( values )... );
                    return ret_none();
                }
                else
                {
                    return ptr<R>( _f( std::get<I>( values )... ) );
                }
            }
        };

        template<class M>
        struct member_traits;

        template<class R, class C, class... A>
        struct member_traits<R (C::*)( A... )>
        {
            typedef C class_type;
            typedef invoker<R, A...> invoker_type;
        };

        template<class R, class C, class... A>
        struct member_traits<R (C::*)( A... ) const>
        {
            typedef C class_type;
            typedef invoker<R, A...> invoker_type;
        };

        template<class R, class C, class... A>
        struct member_traits<R (C::*)( A... ) noexcept>
        {
            typedef C class_type;
            typedef invoker<R, A...> invoker_type;
        };

        template<class R, class C, class... A>
        struct member_traits<R (C::*)( A... ) const noexcept>
        {
            typedef C class_type;
            typedef invoker<R, A...> invoker_type;
        };

        // A free function that takes the engine object first: bound like a
        // member, for a script method the engine class has no member of its
        // own for.
        template<class R, class C, class... A>
        struct member_traits<R (*)( C *, A... )>
        {
            typedef C class_type;
            typedef invoker<R, A...> invoker_type;
        };
    }

    // Owns the proxies of one (bound class, member type) pair until the
    // process exits; by then the interpreter has been shut down.
    class delete_holder
    {
    public:
        delete_holder() = default;
        delete_holder( const delete_holder & ) = delete;
        delete_holder & operator = ( const delete_holder & ) = delete;
        ~delete_holder()
        {
            for( method_proxy_interface * proxy : m_proxies )
            {
                delete proxy;
            }
            m_proxies.clear();
        }

        void add( method_proxy_interface * _proxy )
        {
            m_proxies.push_back( _proxy );
        }

    private:
        std::vector<method_proxy_interface *> m_proxies;
    };

    // C is the class that declares the member, which may be a base of the
    // class the method is bound on.
    template<class C, class M>
    class method_proxy final
        : public method_proxy_interface
    {
        typedef typename detail::member_traits<M>::invoker_type invoker_type;

    public:
        // T is the class the method is bound on. Its fixed upcast to C lets a
        // member of a base that is not itself declared (Resource::isCompile
        // bound on Node) reach its object.
        template<class T>
        method_proxy( const char * _name, M _member, T * )
            : name( _name )
            , ptr_type_name( typeid( C * ).name() )
            , class_type_name( typeid( C ).name() )
            , member( _member )
            , m_bound_type_name( typeid( T ).name() )
            , m_bound_ptr_type_name( typeid( T * ).name() )
            , m_bound_upcast( &upcast_<T> )
        {
        }

        PyObject * call( void * _impl, class_type_scope * _scope, PyObject * const * _args, Py_ssize_t _nargs ) override
        {
            if constexpr( invoker_type::arity != 0 )
            {
                if( _nargs != invoker_type::arity && detail::check_arity( _nargs, invoker_type::arity ) == false )
                {
                    return nullptr;
                }
            }
            return invoke_( _impl, _scope, _args );
        }

    public:
        const char * name;
        const char * ptr_type_name;
        const char * class_type_name;
        M member;

    private:
        template<class T>
        static void * upcast_( void * _impl )
        {
            return static_cast<C *>( static_cast<T *>( _impl ) );
        }

        __attribute__( ( always_inline ) ) C * self_( void * _impl, class_type_scope * _scope ) const
        {
            // Most calls are on an object of the declaring class itself, or
            // again on one of the class the last call that needed a cast had.
            if( _scope->type_name == class_type_name )
            {
                return static_cast<C *>( _impl );
            }
            return castSelf_( _impl, _scope );
        }

        // Out of line, so that the common call above stays lean.
        __attribute__( ( noinline ) ) C * castSelf_( void * _impl, class_type_scope * _scope ) const
        {
            void * self = nullptr;
            if( _scope == m_castScope )
            {
                self = _scope->metacast( ptr_type_name, _impl );
            }
            else
            {
                if( std::strcmp( _scope->type_name, class_type_name ) != 0 )
                {
                    m_castScope = _scope;
                }
                self = detail::meta_cast_scope( _impl, class_type_name, ptr_type_name, _scope );
            }
            if( self == nullptr && _impl != nullptr && m_bound_type_name != class_type_name )
            {
                void * bound = detail::meta_cast_scope( _impl, m_bound_type_name, m_bound_ptr_type_name, _scope );
                if( bound != nullptr )
                {
                    self = m_bound_upcast( bound );
                }
            }
            return static_cast<C *>( self );
        }

        __attribute__( ( always_inline ) ) PyObject * invoke_( void * _impl, class_type_scope * _scope, PyObject * const * _args )
        {
            C * self = self_( _impl, _scope );
            if( self == nullptr )
            {
                // No engine object: an abstract base's object, a refused
                // construction, or one whose engine object has been destroyed.
                PyErr_Format( PyExc_RuntimeError, "%s() needs an engine object, and this object has none", name );
                return nullptr;
            }
            M fn = member;
            return invoker_type::call( [self, fn]( auto &&... _a ) -> decltype( auto )
            {
                return std::invoke( fn, self, std::forward<decltype( _a )>( _a )... );
            }, _args );
        }

        const char * m_bound_type_name;
        const char * m_bound_ptr_type_name;
        pycast_type m_bound_upcast;
        // The class of the last object that needed a cast to reach C; its
        // records never move, and its type is never C's.
        mutable class_type_scope * m_castScope = nullptr;
    };
}
