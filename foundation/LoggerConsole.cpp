#include "foundation/LoggerConsole.h"

#include "foundation/StringConversion.h"

#include <cstdio>

namespace Tovik
{
    LoggerConsole::LoggerConsole()
        : m_allocated( false )
    {
    }

    LoggerConsole::~LoggerConsole()
    {
        // Only a console this object allocated would be freed; it never allocates one.
        (void)m_allocated;
    }

    bool LoggerConsole::write( const void * _data, int _count )
    {
        if( _data == nullptr || _count <= 0 )
        {
            return true;
        }

        return std::fwrite( _data, 1, static_cast<size_t>( _count ), stderr ) == static_cast<size_t>( _count );
    }

    void LoggerConsole::write( const std::string & _text )
    {
        std::string ansi = StringConversion::s_utf8ToAnsi( _text );

        std::fwrite( ansi.data(), 1, ansi.size(), stderr );
    }

    void LoggerConsole::write( int _value )
    {
        std::fprintf( stderr, "%d", _value );
    }

    void LoggerConsole::write( float _value )
    {
        // A stream's default formatting of a double: six significant digits.
        std::fprintf( stderr, "%g", static_cast<double>( _value ) );
    }

    void LoggerConsole::flush()
    {
    }
}
