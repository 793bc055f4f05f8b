/*
 * Gathers binary, text and number writes in one string, in call order, and copies that string
 * aside at each flush so that flushed and pending output can be told apart.
 */
#include "tests/support/MemoryOutStream.h"

#include <cstdio>

namespace TovikTest
{
    bool MemoryOutStream::write( const void * _data, int _count )
    {
        if( _data == nullptr || _count <= 0 )
        {
            return true;
        }

        // The write is refused whole, never cut: with a limit of 10 and 8 bytes held, 3 more fail
        // and 2 more fit. The text and number overloads don't consult the limit.
        if( m_byteLimit >= 0 && static_cast<long long>( m_text.size() ) + _count > m_byteLimit )
        {
            return false;
        }

        m_text.append( static_cast<const char *>( _data ), static_cast<std::string::size_type>( _count ) );

        return true;
    }

    void MemoryOutStream::write( const std::string & _text )
    {
        m_text += _text;
    }

    void MemoryOutStream::write( int _value )
    {
        m_text += std::to_string( _value );
    }

    void MemoryOutStream::write( float _value )
    {
        char buffer[64];
        // %g keeps six significant digits and drops trailing zeros, so 0.5 gives "0.5" and 1234567
        // gives "1.23457e+06".
        std::snprintf( buffer, sizeof( buffer ), "%g", static_cast<double>( _value ) );
        m_text += buffer;
    }

    void MemoryOutStream::flush()
    {
        m_flushed = m_text;
        ++m_flushCount;
    }

    const std::string & MemoryOutStream::text() const
    {
        return m_text;
    }

    const std::string & MemoryOutStream::flushedText() const
    {
        return m_flushed;
    }

    int MemoryOutStream::flushCount() const
    {
        return m_flushCount;
    }

    void MemoryOutStream::clear()
    {
        // The byte limit stays in force; only the text, its flushed copy and the count start
        // afresh.
        m_text.clear();
        m_flushed.clear();
        m_flushCount = 0;
    }

    void MemoryOutStream::setByteLimit( long long _limit )
    {
        m_byteLimit = _limit;
    }
}
