/*
 * Takes lengths by square root and normalizes by them, returning a zero-length vector as it came.
 */
#include "mt/vec3f.h"

#include <cmath>

namespace mt
{
    float length_v3( const vec3f & _v )
    {
        return std::sqrt( _v.x * _v.x + _v.y * _v.y + _v.z * _v.z );
    }

    vec3f norm_v3( const vec3f & _v )
    {
        float len = length_v3( _v );
        if( len == 0.f )
        {
            return _v;
        }
        return _v / len;
    }
}
