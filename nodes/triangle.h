#pragma once

#include "mt/vec2f.h"

namespace mt
{
    // One triangle of the convex decomposition, its corners always stored
    // counterclockwise (in mathematical axes: clockwise on the screen).
    struct triangle
    {
        float xs[3];
        float ys[3];

        // All corners at the origin.
        triangle();
        // Stored (p1, p2, p3) when they turn counterclockwise, otherwise
        // (p1, p3, p2); a degenerate triangle is stored (p1, p3, p2).
        triangle( const vec2f & _p1, const vec2f & _p2, const vec2f & _p3 );

        vec2f corner( int _i ) const
        {
            return vec2f( xs[_i], ys[_i] );
        }

        // Strictly inside: a point on an edge or a corner is outside, and a
        // degenerate triangle holds no point.
        bool isInside( const vec2f & _point ) const;
    };
}
