#pragma once

// The constructor of a bound class: builds the engine object from a script
// call's argument tuple.

#include "pyshim/type_cast.h"

#include <tuple>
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

        unsigned int arity() const;

    protected:
        // False for a non-tuple (silently) and for a tuple of another size
        // (with a line on standard output).
        bool valid( PyObject * _args ) const;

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
            return build_( _args, std::index_sequence_for<A...>() );
        }

    private:
        template<std::size_t... I>
        static T * build_( PyObject * _args, std::index_sequence<I...> )
        {
            (void)_args;
            // Braces: the arguments convert left to right.
            std::tuple<typename extract_return<A>::type...> values{ extract<A>( PyTuple_GET_ITEM( _args, I ) )... };
            return new T( std::get<I>( values )... );
        }
    };
}
