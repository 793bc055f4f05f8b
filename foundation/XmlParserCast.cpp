/*
 * Turns attribute text into plain values, one overload per type, each giving true only when it has
 * stored something. Null text fails for the number and bool casts but counts as an empty string.
 */
#include "foundation/XmlParserCast.h"

#include <cstdio>

namespace XmlParserCast
{
    bool attribute_value_cast( float & _value, const char * _text )
    {
        if( _text == nullptr )
        {
            return false;
        }

        // An empty text gives EOF and a non-number 0, so only 1 means a value was stored.
        return std::sscanf( _text, "%f", &_value ) == 1;
    }

    bool attribute_value_cast( int & _value, const char * _text )
    {
        if( _text == nullptr )
        {
            return false;
        }

        return std::sscanf( _text, "%d", &_value ) == 1;
    }

    bool attribute_value_cast( unsigned int & _value, const char * _text )
    {
        // Scanned into a local, so a failed parse leaves the caller's value alone.
        int value = 0;
        if( attribute_value_cast( value, _text ) == false )
        {
            return false;
        }

        _value = static_cast<unsigned int>( value );

        return true;
    }

    bool attribute_value_cast( bool & _value, const char * _text )
    {
        if( _text == nullptr )
        {
            return false;
        }

        unsigned int value = 0;
        // "2" scans and gives true, while the word "true" does not scan and fails.
        if( std::sscanf( _text, "%u", &value ) != 1 )
        {
            return false;
        }

        _value = value != 0;

        return true;
    }

    bool attribute_value_cast( std::string & _value, const char * _text )
    {
        if( _text == nullptr )
        {
            _value.clear();
            return true;
        }

        _value = _text;

        return true;
    }
}
