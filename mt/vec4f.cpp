/*
 * Defines the shared zero value and a length over all four components.
 */
#include "mt/vec4f.h"

#include <cmath>

namespace mt
{
    const vec4f vec4f::zero_v4( 0.f, 0.f, 0.f, 0.f );

    float length_v4( vec4f _v )
    {
        return std::sqrt( _v.x * _v.x + _v.y * _v.y + _v.z * _v.z + _v.w * _v.w );
    }
}
