/*
 * Scans semicolon-separated text into a local array, then copies over only as many numbers as were
 * read. s_scanValues does the reading for all the casts; s_castComponents and s_castMatrix add the
 * copying for types with one or two subscripts. A cast gives true only for the full count, so
 * false can still mean a partly changed target.
 */
#include "foundation/XmlParserCastValues.h"

#include "foundation/ColourValue.h"
#include "foundation/Resolution.h"
#include "mt/mat3f.h"
#include "mt/mat4f.h"
#include "mt/quatf.h"
#include "mt/vec2f.h"
#include "mt/vec3f.h"
#include "mt/vec4f.h"

#include <cstdio>

namespace
{
    // The largest format, that of mat4f, has 12 numbers. Each array given to s_scanValues needs
    // this size, as it takes 12 element addresses whatever the format asks for.
    const int s_maxValues = 12;

    // How many of the format's numbers were read into _values (0 for an
    // empty text); the scan stops at the first that does not parse.
    template<class T>
    int s_scanValues( const char * _text, const char * _format, T * _values )
    {
        if( _text == nullptr )
        {
            return 0;
        }

        // The excess pointers are ignored by formats with fewer numbers.
        int read = std::sscanf( _text, _format
            , &_values[0], &_values[1], &_values[2], &_values[3]
            , &_values[4], &_values[5], &_values[6], &_values[7]
            , &_values[8], &_values[9], &_values[10], &_values[11] );

        // sscanf gives EOF, a negative number, when the text ends before its first number; the
        // callers loop until i equals the count, so it must not be negative.
        return read < 0 ? 0 : read;
    }

    template<class V>
    bool s_castComponents( V & _value, const char * _text, const char * _format, int _count )
    {
        float values[s_maxValues];
        int read = s_scanValues( _text, _format, values );
        for( int i = 0; i != read; ++i )
        {
            // Entries past the count were never written and must not be copied: "1;2;x" for a
            // vec3f sets components 0 and 1 and gives false.
            _value[i] = values[i];
        }

        return read == _count;
    }

    // Fills the first _columns columns of the matrix row by row.
    template<class M>
    bool s_castMatrix( M & _value, const char * _text, const char * _format, int _columns, int _count )
    {
        float values[s_maxValues];
        int read = s_scanValues( _text, _format, values );
        for( int i = 0; i != read; ++i )
        {
            // Counting from 0, number 5 goes to row 2, column 1 with 2 columns, and number 11 to
            // row 3, column 2 with 3.
            _value[i / _columns][i % _columns] = values[i];
        }

        return read == _count;
    }
}

namespace XmlParserCast
{
    bool attribute_value_cast( Tovik::Resolution & _value, const char * _text )
    {
        int values[s_maxValues];
        int read = s_scanValues( _text, "%d;%d", values );
        for( int i = 0; i != read; ++i )
        {
            // The cast wraps a negative number: -1 becomes 4294967295.
            _value[i] = static_cast<uint32_t>( values[i] );
        }

        return read == 2;
    }

    bool attribute_value_cast( Tovik::ColourValue & _value, const char * _text )
    {
        float values[s_maxValues];
        int read = s_scanValues( _text, "%f;%f;%f;%f", values );

        if( read > 0 )
        {
            _value.setR( values[0] );
        }
        if( read > 1 )
        {
            _value.setG( values[1] );
        }
        if( read > 2 )
        {
            _value.setB( values[2] );
        }
        if( read > 3 )
        {
            _value.setA( values[3] );
        }

        return read == 4;
    }

    bool attribute_value_cast( mt::vec2f & _value, const char * _text )
    {
        return s_castComponents( _value, _text, "%f;%f", 2 );
    }

    bool attribute_value_cast( mt::vec3f & _value, const char * _text )
    {
        return s_castComponents( _value, _text, "%f;%f;%f", 3 );
    }

    bool attribute_value_cast( mt::vec4f & _value, const char * _text )
    {
        return s_castComponents( _value, _text, "%f;%f;%f;%f", 4 );
    }

    bool attribute_value_cast( mt::quatf & _value, const char * _text )
    {
        return s_castComponents( _value, _text, "%f;%f;%f;%f", 4 );
    }

    bool attribute_value_cast( mt::mat3f & _value, const char * _text )
    {
        // Set before the scan, so even a null text, which gives false, leaves an identity here.
        // The format's last ";" may be absent from the text, as sscanf counts only converted
        // numbers.
        _value = mt::mat3f::identity();

        return s_castMatrix( _value, _text, "%f;%f;%f;%f;%f;%f;", 2, 6 );
    }

    bool attribute_value_cast( mt::mat4f & _value, const char * _text )
    {
        _value = mt::mat4f::identity();

        return s_castMatrix( _value, _text, "%f;%f;%f;%f;%f;%f;%f;%f;%f;%f;%f;%f;", 3, 12 );
    }
}
