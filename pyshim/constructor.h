#pragma once

// The constructor of a bound class: builds the engine object from a script
// call's argument tuple.

#include "pyshim/type_cast.h"

#include <new>
#include <tuple>
#include <typeinfo>
#include <utility>

namespace pyshim
{
    // Argument types of one constructor, at most four.
    template<class... A>
    struct init
    {
        static_assert( sizeof...( A ) <= 4, "a bound constructor takes at most four arguments" );
    };

    class constructor
    {
    public:
        explicit constructor( unsigned int _arity );
        virtual ~constructor() = default;

        // The new engine object, or null when the arguments do not fit.
        virtual void * call( PyObject * _args ) = 0;

        // The same from the arguments as a vector call passes them. When
        // _storage is given and built_type() names the class, the engine
        // object is built there (inside the script object) and _storage
        // comes back; otherwise it is made on the heap as call() makes it.
        virtual void * call_vector( PyObject * const * _args, Py_ssize_t _nargs, void * _storage );

        // The value type this constructor can build in place; null when it
        // only makes engine objects on the heap.
        virtual const std::type_info * built_type() const;

        unsigned int arity() const;

    protected:
        // False for a non-tuple (silently) and for a tuple of another size
        // (with a line on standard output).
        bool valid( PyObject * _args ) const;
        bool valid_count( Py_ssize_t _nargs ) const;

    private:
        unsigned int m_arity;
    };

    template<class T, class Init>
    class constructor_params;

    template<class T, class... A>
    class constructor_params<T, init<A...>>
        : public constructor
    {
    public:
        constructor_params()
            : constructor( sizeof...( A ) )
        {
        }

        void * call( PyObject * _args ) override
        {
            if( valid( _args ) == false )
            {
                return nullptr;
            }
            return build_( &PyTuple_GET_ITEM( _args, 0 ), nullptr, std::index_sequence_for<A...>() );
        }

        void * call_vector( PyObject * const * _args, Py_ssize_t _nargs, void * _storage ) override
        {
            if( valid_count( _nargs ) == false )
            {
                return nullptr;
            }
            return build_( _args, _storage, std::index_sequence_for<A...>() );
        }

        const std::type_info * built_type() const override
        {
            return &typeid( T );
        }

    private:
        template<std::size_t... I>
        static T * build_( PyObject * const * _args, void * _storage, std::index_sequence<I...> )
        {
            (void)_args;
            // Braces: the arguments convert left to right.
            std::tuple<typename extract_return<A>::type...> values{ extract<A>( _args[I] )... };
            if( _storage != nullptr )
            {
                return new( _storage ) T( std::get<I>( values )... );
            }
            return new T( std::get<I>( values )... );
        }
    };
}
