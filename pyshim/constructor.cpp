/*
 * Gives bound constructors their argument count check and a fallback vector call, which packs the
 * argument array into a tuple for the virtual call() and ignores the storage, in line with a
 * built_type() of null.
 */
#include "pyshim/constructor.h"

#include <cstdio>

namespace pyshim
{
    constructor::constructor( unsigned int _arity )
        : m_arity( _arity )
    {
    }

    unsigned int constructor::arity() const
    {
        return m_arity;
    }

    void * constructor::call_vector( PyObject * const * _args, Py_ssize_t _nargs, void * _storage )
    {
        (void)_storage;
        PyObject * args = detail::tuple_from_array( _args, _nargs );
        if( args == nullptr )
        {
            return nullptr;
        }
        void * impl = nullptr;
        try
        {
            impl = call( args );
        }
        catch( ... )
        {
            // The tuple is owned here, so a throwing conversion in call() must release it before
            // travelling on.
            Py_DECREF( args );
            throw;
        }
        Py_DECREF( args );
        return impl;
    }

    const std::type_info * constructor::built_type() const
    {
        return nullptr;
    }

    bool constructor::valid( PyObject * _args ) const
    {
        if( PyTuple_Check( _args ) == 0 )
        {
            return false;
        }
        // PyTuple_GET_SIZE does no type check, so the tuple test has to come first.
        return valid_count( PyTuple_GET_SIZE( _args ) );
    }

    bool constructor::valid_count( Py_ssize_t _nargs ) const
    {
        if( _nargs != static_cast<Py_ssize_t>( m_arity ) )
        {
            std::printf( "construct have %d args, but you call %d params", static_cast<int>( m_arity ), static_cast<int>( _nargs ) );
            return false;
        }
        return true;
    }
}
