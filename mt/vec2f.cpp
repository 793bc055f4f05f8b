/*
 * Defines the shared zero vector and the square-root helpers; norm_v2 tests for length 0 first, so
 * it never divides by zero.
 */
#include "mt/vec2f.h"

#include <cmath>

namespace mt
{
    const vec2f vec2f::zero_v2( 0.f, 0.f );

    float length_v2( const vec2f & _v )
    {
        return std::sqrt( _v.x * _v.x + _v.y * _v.y );
    }

    vec2f norm_v2( const vec2f & _v )
    {
        float len = length_v2( _v );
        if( len == 0.f )
        {
            return _v;
        }
        return _v / len;
    }
}
