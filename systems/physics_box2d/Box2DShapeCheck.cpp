/*
 * Predicts whether a set of points will survive as a Box2D polygon, so that callers can refuse bad
 * shapes beforehand. The points pass through four stages in order: range and finiteness checks,
 * welding of near duplicates, a convex hull, and an area test on that hull. A failed stage ends
 * the check with false, and the caller's array is only read.
 */
#include "systems/physics_box2d/Box2DShapeCheck.h"

#include <box2d/b2_common.h>
#include <box2d/b2_settings.h>

#include <cmath>

namespace Box2DShapeCheck
{
    namespace
    {
        // The weld distance b2PolygonShape::Set uses.
        const float s_weldDistance = 0.5f * b2_linearSlop;

        // Box2D's mass computation asserts an area above b2_epsilon; a margin
        // keeps rounding in our sum from letting a sliver through.
        const float s_minimumArea = 4.f * b2_epsilon;

        // Left to right, then bottom to top.
        bool s_before( const b2Vec2 & _a, const b2Vec2 & _b )
        {
            return _a.x < _b.x || ( _a.x == _b.x && _a.y < _b.y );
        }

        // Twice the signed area of the triangle _o, _a, _b: positive for a left turn at _a,
        // negative for a right turn and zero when the three are in line.
        float s_cross( const b2Vec2 & _o, const b2Vec2 & _a, const b2Vec2 & _b )
        {
            return b2Cross( _a - _o, _b - _o );
        }
    }

    bool isValidPolygon( const b2Vec2 * _points, int _count )
    {
        // The upper bound also protects the fixed arrays below, which have no other size check.
        if( _points == nullptr || _count < 3 || _count > b2_maxPolygonVertices )
        {
            return false;
        }

        b2Vec2 unique[b2_maxPolygonVertices];
        int uniqueCount = 0;
        for( int i = 0; i != _count; ++i )
        {
            const b2Vec2 & point = _points[i];
            if( std::isfinite( point.x ) == false || std::isfinite( point.y ) == false )
            {
                return false;
            }
            bool welded = false;
            for( int j = 0; j != uniqueCount; ++j )
            {
                // Each point is compared only with points already kept, so the first of a close
                // group survives. Squared distances avoid a square root.
                if( b2DistanceSquared( point, unique[j] ) < s_weldDistance * s_weldDistance )
                {
                    welded = true;
                    break;
                }
            }
            if( welded == false )
            {
                unique[uniqueCount++] = point;
            }
        }
        if( uniqueCount < 3 )
        {
            return false;
        }

        // Andrew's monotone chain: the hull's area is what Box2D's own hull
        // will enclose, whatever order the points came in.
        for( int i = 1; i < uniqueCount; ++i )
        {
            const b2Vec2 point = unique[i];
            int j = i;
            while( j > 0 && s_before( point, unique[j - 1] ) == true )
            {
                unique[j] = unique[j - 1];
                --j;
            }
            unique[j] = point;
        }
        b2Vec2 hull[2 * b2_maxPolygonVertices];
        int hullCount = 0;
        for( int i = 0; i != uniqueCount; ++i )
        {
            // Dropping the middle point on zero as well as on a right turn removes points lying
            // along an edge. For the unit square sorted as (0,0), (0,1), (1,0), (1,1), adding
            // (1,0) gives a cross of -1 and drops (0,1), which the upper pass picks up again.
            while( hullCount >= 2 && s_cross( hull[hullCount - 2], hull[hullCount - 1], unique[i] ) <= 0.f )
            {
                --hullCount;
            }
            hull[hullCount++] = unique[i];
        }
        // Keeps the upper pass from popping the rightmost point, where the lower chain ends.
        const int lowerCount = hullCount + 1;
        for( int i = uniqueCount - 2; i >= 0; --i )
        {
            while( hullCount >= lowerCount && s_cross( hull[hullCount - 2], hull[hullCount - 1], unique[i] ) <= 0.f )
            {
                --hullCount;
            }
            hull[hullCount++] = unique[i];
        }
        // The first point closes the chain.
        --hullCount;
        // Points all in line leave just their two ends here.
        if( hullCount < 3 )
        {
            return false;
        }

        float area = 0.f;
        for( int i = 1; i + 1 < hullCount; ++i )
        {
            // A fan of triangles from hull[0]; the unit square adds 0.5 twice.
            area += 0.5f * s_cross( hull[0], hull[i], hull[i + 1] );
        }
        return area > s_minimumArea;
    }
}
