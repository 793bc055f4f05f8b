/*
 * Stores three corners in counterclockwise order and tests whether a point lies strictly inside
 * them.
 */
#include "nodes/triangle.h"

namespace mt
{
    triangle::triangle()
        : xs{ 0.f, 0.f, 0.f }
        , ys{ 0.f, 0.f, 0.f }
    {
    }

    triangle::triangle( const vec2f & _p1, const vec2f & _p2, const vec2f & _p3 )
    {
        const vec2f a = _p2 - _p1;
        const vec2f b = _p3 - _p1;
        // For (0,0), (0,1), (1,0) the cross product is 0 * 0 - 1 * 1 = -1, so the second and third
        // corners are exchanged.
        const bool ccw = a.x * b.y - a.y * b.x > 0.f;
        const vec2f & second = ccw == true ? _p2 : _p3;
        const vec2f & third = ccw == true ? _p3 : _p2;
        xs[0] = _p1.x; ys[0] = _p1.y;
        xs[1] = second.x; ys[1] = second.y;
        xs[2] = third.x; ys[2] = third.y;
    }

    bool triangle::isInside( const vec2f & _point ) const
    {
        const float px = _point.x;
        const float py = _point.y;
        // A point beyond all three corners on one side of an axis cannot be inside, which spares
        // the products below.
        if( ( px < xs[0] && px < xs[1] && px < xs[2] ) || ( px > xs[0] && px > xs[1] && px > xs[2] )
            || ( py < ys[0] && py < ys[1] && py < ys[2] ) || ( py > ys[0] && py > ys[1] && py > ys[2] ) )
        {
            return false;
        }

        // Barycentric coordinates along the edges 0-2 (s) and 0-1 (r).
        const vec2f a( xs[2] - xs[0], ys[2] - ys[0] );
        const vec2f b( xs[1] - xs[0], ys[1] - ys[0] );
        const vec2f q( px - xs[0], py - ys[0] );
        const float aa = dot_v2_v2( a, a );
        const float ab = dot_v2_v2( a, b );
        const float aq = dot_v2_v2( a, q );
        const float bb = dot_v2_v2( b, b );
        const float bq = dot_v2_v2( b, q );
        const float denominator = aa * bb - ab * ab;
        if( denominator == 0.f )
        {
            return false;
        }
        const float k = 1.f / denominator;
        const float s = ( bb * aq - ab * bq ) * k;
        const float r = ( aa * bq - ab * aq ) * k;
        // For (0,0), (4,0), (0,4), the point (1,1) gives s = r = 0.25 and is inside, while (2,2)
        // gives 0.5 and 0.5, whose sum of 1 puts it on an edge and so outside.
        return s > 0.f && r > 0.f && s + r < 1.f;
    }
}
