#pragma once

// Declaring engine classes to scripts: class_ (the script object owns its
// engine object), proxy_ (it never deletes it) and interface_ (no engine
// object; abstract bases whose methods derived classes inherit).

#include "pyshim/class_core.h"
#include "pyshim/constructor.h"
#include "pyshim/method_proxy.h"
#include "pyshim/type_cast.h"

#include <cstddef>
#include <new>
#include <type_traits>
#include <typeinfo>

namespace pyshim
{
    // The bound bases of a class, in declaration order, at most four.
    template<class... B>
    struct bases
    {
        static_assert( sizeof...( B ) <= 4, "a bound class names at most four bases" );
    };

    template<class T>
    const std::type_info & class_info()
    {
        return typeid( T );
    }

    // A new holder of an existing engine object, which it does not own.
    template<class T>
    PyObject * class_holder( T * _impl )
    {
        return class_core::create_holder( class_info<T>(), _impl );
    }

    namespace detail
    {
        // Values that live inside their script objects instead of on the
        // heap: plain data a copy of bytes copies and nothing destroys.
        template<class T>
        inline constexpr bool is_inline_value = std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>
            && sizeof( T ) <= 64 && alignof( T ) <= alignof( std::max_align_t );

        // The record of T in force; the registry entry is kept, since a later
        // declaration replaces the record inside the same entry.
        template<class T>
        class_type_scope * registered_scope()
        {
            static class_type_scope * const * s_slot = nullptr;
            if( s_slot == nullptr )
            {
                s_slot = class_scope::find_class_slot( class_info<T>() );
                if( s_slot == nullptr )
                {
                    return nullptr;
                }
            }
            return *s_slot;
        }
    }

    // Script objects of a bound class refer to its engine objects; those that
    // lead to no T (None, numbers, other classes) give null. Never rejects.
    template<class T>
    class extract_class_type_ptr
        : public type_cast_result<T *>
    {
    public:
        // A null engine pointer reaches scripts as None.
        PyObject * wrap( T * _value ) override
        {
            if( _value == nullptr )
            {
                return nullptr;
            }
            return class_core::create_holder( class_info<T>(), _value );
        }

        T * apply( PyObject * _obj ) override
        {
            this->valid = true;
            if( detail::is_class_object( _obj ) == false )
            {
                return nullptr;
            }
            class_type_scope * scope = detail::get_class_scope( _obj );
            void * impl = detail::get_class( _obj );
            if( scope == detail::registered_scope<T>() )
            {
                return static_cast<T *>( impl );
            }
            return static_cast<T *>( class_core::meta_cast( impl, scope, class_info<T *>().name() ) );
        }
    };

    // Values of a bound class cross by copy: the script object owns its copy.
    template<class T>
    class extract_class_type_ref
        : public type_cast_result<T>
    {
    public:
        PyObject * wrap( T _value ) override
        {
            if constexpr( detail::is_inline_value<T> )
            {
                class_type_scope * scope = detail::registered_scope<T>();
                if( scope != nullptr && scope->value_offset != 0 )
                {
                    PyObject * obj = scope->create_object( &scope->pytype, nullptr, nullptr );
                    if( obj != nullptr )
                    {
                        reinterpret_cast<py_class_type *>( obj )->impl = new( scope->value_storage( obj ) ) T( _value );
                    }
                    return obj;
                }
            }
            T * copy = new T( _value );
            PyObject * obj = class_core::create_impl( class_info<T>(), copy );
            if( obj == nullptr )
            {
                delete copy;
            }
            return obj;
        }

        // Only an object of exactly T's class that has an engine object.
        T apply( PyObject * _obj ) override
        {
            this->valid = false;
            class_type_scope * scope = detail::registered_scope<T>();
            // Most values are objects of the class's own script type.
            if( scope != nullptr && Py_TYPE( _obj ) == &scope->pytype && detail::get_class_scope( _obj ) == scope )
            {
                T * impl = static_cast<T *>( detail::get_class( _obj ) );
                if( impl != nullptr )
                {
                    this->valid = true;
                    return *impl;
                }
                return T();
            }
            if( detail::is_class_object( _obj ) && detail::get_class_scope( _obj ) == scope )
            {
                T * impl = static_cast<T *>( detail::get_class( _obj ) );
                if( impl != nullptr )
                {
                    this->valid = true;
                    return *impl;
                }
            }
            return T();
        }
    };

    // How an object of a class_ kind deletes the engine object it owns.
    // Specialise it for a class that is not deleted through its own type (an
    // interface whose destructor is protected, owned as a concrete handle).
    template<class T>
    struct class_destroy
    {
        static void destroy( T * _impl )
        {
            delete _impl;
        }
    };

    template<class T, class Bases = bases<>>
    class base_;

    template<class T, class... B>
    class base_<T, bases<B...>>
    {
    public:
        // A value kind (_value true) keeps each engine value inside its
        // script object.
        base_( const char * _name, newfunc _new, destructor _dealloc, PyObject * _module, bool _value = false )
        {
            class_core::create_new_type_scope( class_info<T>(), _name, _module, _new, _dealloc
                , _value == true ? sizeof( T ) : 0, alignof( T ) );
            setup_bases();
            setup_method_from_base();
        }

        virtual ~base_() = default;

        static class_type_scope * scope()
        {
            return detail::registered_scope<T>();
        }

        // Binds a member of T or of one of T's bases; the declaration comes
        // back, so bindings chain.
        template<class M>
        base_ & def( const char * _name, M _member )
        {
            typedef typename detail::member_traits<M>::class_type C;
            static_assert( std::is_base_of_v<C, T>, "the member belongs to neither the class nor one of its bases" );

            static delete_holder s_proxyDeleter;
            method_proxy<C, M> * proxy = new method_proxy<C, M>( _name, _member, static_cast<T *>( nullptr ) );
            s_proxyDeleter.add( proxy );
            class_core::def_method( _name, proxy, detail::member_traits<M>::invoker_type::arity, class_info<T>() );
            return *this;
        }

        static PyObject * new_( PyTypeObject * _type, PyObject * _args, PyObject * )
        {
            // Arguments that are no tuple build nothing.
            if( PyTuple_Check( _args ) == 0 )
            {
                return new_vector_( _type, nullptr, 0 );
            }
            return new_vector_( _type, &PyTuple_GET_ITEM( _args, 0 ), PyTuple_GET_SIZE( _args ) );
        }

        // The call of the class's own script type: what meta_call does for
        // it (keywords go to nothing, nothing adopts, __init__ does
        // nothing), with no argument tuple made.
        static PyObject * vectorcall_( PyObject * _type, PyObject * const * _args, size_t _nargsf, PyObject * _kwnames )
        {
            class_type_scope * record = scope();
            if( record == nullptr || reinterpret_cast<PyTypeObject *>( _type ) != &record->pytype || record->adopt != nullptr )
            {
                return detail::meta_call_vector( _type, _args, _nargsf, _kwnames );
            }
            return new_vector_( &record->pytype, _args, PyVectorcall_NARGS( _nargsf ) );
        }

        // Null _args: nothing to build from.
        static PyObject * new_vector_( PyTypeObject * _type, PyObject * const * _args, Py_ssize_t _nargs )
        {
            class_type_scope * record = scope();
            if constexpr( detail::is_inline_value<T> )
            {
                if( record != nullptr && record->value_offset != 0
                    && ( record->pyconstructor == nullptr || record->constructor_builds == &class_info<T>() ) )
                {
                    return new_value_( _type, record, _args, _nargs );
                }
            }
            void * impl = nullptr;
            try
            {
                impl = record != nullptr && _args != nullptr ? record->construct_vector( _args, _nargs, nullptr ) : nullptr;
            }
            catch( ... )
            {
                detail::set_exception_error();
                return nullptr;
            }
            PyObject * obj = class_core::new_impl( _type, record, impl );
            if( obj == nullptr && impl != nullptr )
            {
                // Nobody else has seen the new engine object.
                class_type_scope * record = scope();
                if( record != nullptr && record->destroy == nullptr && record->discard != nullptr )
                {
                    record->discard( impl );
                }
                else
                {
                    class_destroy<T>::destroy( static_cast<T *>( impl ) );
                }
            }
            return obj;
        }

        // A value kind's object, its engine value built inside it.
        static PyObject * new_value_( PyTypeObject * _type, class_type_scope * _record, PyObject * const * _args, Py_ssize_t _nargs )
        {
            PyObject * obj = _record->create_object( _type, nullptr, nullptr );
            if( obj == nullptr || _args == nullptr || _record->pyconstructor == nullptr )
            {
                return obj;
            }
            try
            {
                reinterpret_cast<py_class_type *>( obj )->impl = _record->pyconstructor->call_vector( _args, _nargs, _record->value_storage( obj ) );
            }
            catch( ... )
            {
                detail::set_exception_error();
                Py_DECREF( obj );
                return nullptr;
            }
            return obj;
        }

        static PyObject * new_interface( PyTypeObject * _type, PyObject * _args, PyObject * )
        {
            (void)_args;
            return class_core::new_impl( _type, scope(), nullptr );
        }

        // The engine object goes with its owner (class_core::dealloc_impl).
        static void dealloc_( PyObject * _obj )
        {
            class_core::dealloc_impl( _obj );
        }

        static void destroy_( void * _impl )
        {
            class_destroy<T>::destroy( static_cast<T *>( _impl ) );
        }

        // For a kind whose engine objects the engine takes over (proxy_): an
        // object a script's call of the class made hands its new engine
        // object to _adopt before its __init__ runs. One whose __init__
        // fails has it disposed of with _discard; one never adopted owns it
        // still and disposes of it with _discard when the interpreter frees
        // the object.
        base_ & adopt( pyadopt_type _adopt, pydestroy_type _discard )
        {
            class_type_scope * record = scope();
            if( record != nullptr )
            {
                record->adopt = _adopt;
                record->discard = _discard;
            }
            return *this;
        }

        static void dealloc_only_python( PyObject * _obj )
        {
            class_core::dealloc_impl( _obj );
        }

        template<class Base>
        static void * meta_cast( void * _impl )
        {
            return static_cast<Base *>( static_cast<T *>( _impl ) );
        }

        void setup_bases()
        {
            ( addBase_<B>(), ... );
        }

        void setup_method_from_base()
        {
            ( class_core::add_method_from_scope( scope(), class_scope::get_class_scope( class_info<B>() ) ), ... );
        }

        virtual void setup_extract()
        {
        }

    protected:
        static void installDefaultConstructor_()
        {
            if constexpr( std::is_default_constructible_v<T> )
            {
                class_core::def_init( scope(), new constructor_params<T, init<>>() );
            }
        }

        static void registerConverters_()
        {
            static extract_class_type_ptr<T> s_registartor_ptr;
            if constexpr( std::is_default_constructible_v<T> && std::is_copy_constructible_v<T> )
            {
                static extract_class_type_ref<T> s_registartor_ref;
            }
        }

    private:
        template<class Base>
        void addBase_()
        {
            static_assert( std::is_base_of_v<Base, T>, "a bound base must be a base of the class" );
            // A base that was never declared has no record to inherit from.
            class_type_scope * base = class_scope::get_class_scope( class_info<Base>() );
            if( base != nullptr )
            {
                class_core::add_base_to_scope( scope(), class_info<Base *>().name(), base, &meta_cast<Base> );
            }
        }
    };

    template<class T, class Bases = bases<>>
    class class_
        : public base_<T, Bases>
    {
        typedef base_<T, Bases> base_type;

    public:
        explicit class_( const char * _name, PyObject * _module = nullptr )
            : base_type( _name, &base_type::new_, &base_type::dealloc_, _module, detail::is_inline_value<T> )
        {
            base_type::scope()->destroy = &base_type::destroy_;
            base_type::scope()->pytype.tp_vectorcall = &base_type::vectorcall_;
            setup_extract();
            base_type::installDefaultConstructor_();
        }

        void setup_extract() override
        {
            base_type::registerConverters_();
        }
    };

    template<class T, class Bases = bases<>>
    class proxy_
        : public base_<T, Bases>
    {
        typedef base_<T, Bases> base_type;

    public:
        proxy_( const char * _name, bool _setup_extract, PyObject * _module = nullptr )
            : base_type( _name, &base_type::new_, &base_type::dealloc_only_python, _module )
        {
            if( _setup_extract )
            {
                setup_extract();
            }
            base_type::installDefaultConstructor_();
        }

        void setup_extract() override
        {
            base_type::registerConverters_();
        }
    };

    template<class T, class Bases = bases<>>
    class interface_
        : public base_<T, Bases>
    {
        typedef base_<T, Bases> base_type;

    public:
        explicit interface_( const char * _name, PyObject * _module = nullptr )
            : base_type( _name, &base_type::new_interface, &base_type::dealloc_only_python, _module )
        {
        }
    };
}
