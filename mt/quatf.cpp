/*
 * Computes a quaternion's length from its dot product with itself, and normalizes by the inverse
 * length while passing a zero quaternion through.
 */
#include "mt/quatf.h"

#include <cmath>

namespace mt
{
    float length_q( const quatf & _q )
    {
        return std::sqrt( dot_q_q( _q, _q ) );
    }

    quatf norm_q( const quatf & _q )
    {
        float len = length_q( _q );
        if( len == 0.f )
        {
            return _q;
        }
        float inv = 1.f / len;
        return quatf( _q.w * inv, _q.x * inv, _q.y * inv, _q.z * inv );
    }
}
