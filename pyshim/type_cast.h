#pragma once

// Converters between engine values and script objects, and their registry.
// A converter registers itself when it is constructed; the one constructed
// last for a type is in force.

#include "pyshim/pyshim.h"

#include <exception>
#include <type_traits>
#include <typeinfo>

namespace pyshim
{
    // The untyped converter handle the registry holds.
    class type_cast
    {
    public:
        // Whether the last apply accepted its script object.
        bool valid = false;
    };

    namespace detail
    {
        // Converters are keyed by the type's name text, so two descriptions of
        // one type find the same entry.
        void register_type_info_extract( const std::type_info & _info, type_cast * _cast );
        type_cast * find_type_info_extract( const std::type_info & _info );
        // The registry entry of a type, or null when none was ever registered.
        // Entries never move and a later registration replaces the converter
        // inside the entry, so a caller may keep the entry and read it later.
        type_cast * const * find_type_info_slot( const std::type_info & _info );

        // Looks the entry up until one exists, then keeps it.
        template<class T>
        type_cast * find_cast()
        {
            static type_cast * const * s_slot = nullptr;
            if( s_slot == nullptr )
            {
                s_slot = find_type_info_slot( typeid( T ) );
                if( s_slot == nullptr )
                {
                    return nullptr;
                }
            }
            return *s_slot;
        }
    }

    template<class T>
    void registration_type_cast( type_cast * _cast )
    {
        detail::register_type_info_extract( typeid( T ), _cast );
    }

    // Converters live for the whole run and are never deleted through this
    // base, so it has no virtual destructor.
    template<class T>
    class type_cast_result
        : public type_cast
    {
    public:
        type_cast_result()
        {
            registration_type_cast<T>( this );
        }

        // A new reference, or null.
        virtual PyObject * wrap( T _value ) = 0;
        // Sets valid; a rejected object gives a default value.
        virtual T apply( PyObject * _obj ) = 0;
    };

    // What extract throws when a script value has no converter or is refused.
    class bad_extract
        : public std::exception
    {
    public:
        const char * what() const noexcept override
        {
            return "invalid argument: the script value does not convert to the engine type";
        }
    };

    template<class T>
    struct extract_return
    {
        typedef std::remove_cv_t<std::remove_reference_t<T>> type;
    };

    namespace detail
    {
        template<class T>
        struct is_const_ref
            : std::bool_constant<std::is_reference_v<T> && std::is_const_v<std::remove_reference_t<T>>>
        {
        };

        // A pointer type with no converter of its own uses its pointee's; only
        // the pointee's zero value is accepted, as the null pointer, since any
        // other script number would become an address the engine writes to.
        template<class P>
        P extract_pointee( PyObject * _obj )
        {
            typedef std::remove_cv_t<std::remove_pointer_t<P>> U;
            if constexpr( std::is_arithmetic_v<U> )
            {
                type_cast_result<U> * cast = static_cast<type_cast_result<U> *>( find_cast<U>() );
                if( cast != nullptr )
                {
                    U value = cast->apply( _obj );
                    if( cast->valid && value == U() )
                    {
                        return nullptr;
                    }
                }
            }
            (void)_obj;
            check_error();
            throw bad_extract();
        }
    }

    // The engine value of a script object. Throws bad_extract when there is no
    // converter or the converter refuses the object; a pending script error is
    // printed first, except in the const& forms.
    template<class T>
    typename extract_return<T>::type extract( PyObject * _obj )
    {
        typedef typename extract_return<T>::type V;

        type_cast_result<V> * cast = static_cast<type_cast_result<V> *>( detail::find_cast<V>() );
        if( cast == nullptr )
        {
            if constexpr( std::is_pointer_v<V> )
            {
                return detail::extract_pointee<V>( _obj );
            }
            throw bad_extract();
        }

        V value = cast->apply( _obj );
        if( cast->valid == false )
        {
            if constexpr( detail::is_const_ref<T>::value == false )
            {
                check_error();
            }
            throw bad_extract();
        }
        return value;
    }

    // The script object of an engine value, a new reference; None when the
    // type has no converter or the converter gives nothing.
    template<class T>
    PyObject * ptr( T _value )
    {
        typedef typename extract_return<T>::type V;

        type_cast_result<V> * cast = static_cast<type_cast_result<V> *>( detail::find_cast<V>() );
        if( cast == nullptr )
        {
            return ret_none();
        }
        PyObject * obj = cast->wrap( _value );
        if( obj == nullptr )
        {
            check_error();
            return ret_none();
        }
        return obj;
    }
}
