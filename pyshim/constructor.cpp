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

    bool constructor::valid( PyObject * _args ) const
    {
        if( PyTuple_Check( _args ) == 0 )
        {
            return false;
        }
        Py_ssize_t size = PyTuple_GET_SIZE( _args );
        if( size != static_cast<Py_ssize_t>( m_arity ) )
        {
            std::printf( "construct have %d args, but you call %d params", static_cast<int>( m_arity ), static_cast<int>( size ) );
            return false;
        }
        return true;
    }
}
