/*
 * Holds a polygon as two parallel coordinate lists plus a count, and offers the steps for growing
 * convex pieces out of triangles. Add() returns a grown copy and leaves its source alone, so a
 * caller can test the result with IsConvex() and discard it, while MergeParallelEdges() thins the
 * corners in place. The lists and the count are public and kept in step by hand, so code that
 * changes the length of one has to change the others.
 */
#include "nodes/b2Polygon.h"

#include "nodes/triangle.h"

#include <cmath>

namespace mt
{
    namespace
    {
        // Wraps at the ends: with 4 corners, the one before 0 is 3, and s_next() takes 3 back to
        // 0.
        int s_previous( int _i, int _count )
        {
            return _i == 0 ? _count - 1 : _i - 1;
        }

        int s_next( int _i, int _count )
        {
            return _i == _count - 1 ? 0 : _i + 1;
        }
    }

    b2Polygon::b2Polygon()
        : count( 0 )
        , cachedArea( 0.f )
        , areaCached( false )
    {
    }

    b2Polygon::b2Polygon( const float * _xs, const float * _ys, int _count )
        : xs( _xs, _xs + _count )
        , ys( _ys, _ys + _count )
        , count( _count )
        , cachedArea( 0.f )
        , areaCached( false )
    {
    }

    b2Polygon::b2Polygon( const vec2f * _points, int _count )
        : count( _count )
        , cachedArea( 0.f )
        , areaCached( false )
    {
        xs.reserve( _count );
        ys.reserve( _count );
        for( int i = 0; i != _count; ++i )
        {
            xs.push_back( _points[i].x );
            ys.push_back( _points[i].y );
        }
    }

    b2Polygon::b2Polygon( const triangle & _triangle )
        : xs( _triangle.xs, _triangle.xs + 3 )
        , ys( _triangle.ys, _triangle.ys + 3 )
        , count( 3 )
        , cachedArea( 0.f )
        , areaCached( false )
    {
    }

    void b2Polygon::Set( const b2Polygon & _other )
    {
        xs = _other.xs;
        ys = _other.ys;
        count = _other.count;
        areaCached = false;
    }

    // Shoelace sum over the edges, including the one from the last corner to the first. The square
    // (0,0), (1,0), (1,1), (0,1) sums to 2 and gives 1; in reverse order it gives -1, and no
    // corners give 0.
    float b2Polygon::GetArea()
    {
        if( areaCached == true )
        {
            return cachedArea;
        }
        float area = 0.f;
        for( int i = 0; i != count; ++i )
        {
            const int j = s_next( i, count );
            area += xs[i] * ys[j] - xs[j] * ys[i];
        }
        cachedArea = area * 0.5f;
        areaCached = true;
        return cachedArea;
    }

    bool b2Polygon::IsCCW()
    {
        return GetArea() > 0.f;
    }

    bool b2Polygon::IsConvex() const
    {
        bool firstPositive = false;
        for( int i = 0; i != count; ++i )
        {
            const int lower = s_previous( i, count );
            const int upper = s_next( i, count );
            const float dx0 = xs[i] - xs[lower];
            const float dy0 = ys[i] - ys[lower];
            const float dx1 = xs[upper] - xs[i];
            const float dy1 = ys[upper] - ys[i];
            // The sign of the cross product of the edges into and out of corner i is the direction
            // of the turn. Only agreement is tested, so a clockwise outline can pass too.
            const bool positive = dx0 * dy1 - dx1 * dy0 >= 0.f;
            if( i == 0 )
            {
                firstPositive = positive;
            }
            else if( positive != firstPositive )
            {
                return false;
            }
        }
        return true;
    }

    // Matches the triangle's corners against the polygon's, then copies the outline with the
    // unmatched corner slotted into the shared edge. For (0,0), (2,0), (2,2), (0,2) and a triangle
    // (2,0), (4,1), (2,2), corners 1 and 2 match and (4,1) goes in after corner 1.
    b2Polygon * b2Polygon::Add( const triangle & _triangle ) const
    {
        int firstP = -1;
        int firstT = -1;
        int secondP = -1;
        int secondT = -1;
        for( int i = 0; i != count; ++i )
        {
            int matched = -1;
            for( int t = 0; t != 3 && matched == -1; ++t )
            {
                // The comparison is exact, so shared corners have to be copies of the same
                // coordinates, not values computed twice with different rounding.
                if( _triangle.xs[t] == xs[i] && _triangle.ys[t] == ys[i] )
                {
                    matched = t;
                }
            }
            if( matched == -1 )
            {
                continue;
            }
            if( firstP == -1 )
            {
                firstP = i;
                firstT = matched;
            }
            else
            {
                secondP = i;
                secondT = matched;
            }
        }

        // The shared edge is the closing one: the tip goes after the last corner.
        if( firstP == 0 && secondP == count - 1 )
        {
            // firstT and secondT need no swap, because the tip search below treats them alike.
            firstP = count - 1;
            secondP = 0;
        }
        if( secondP == -1 )
        {
            return nullptr;
        }

        int tip = 0;
        while( tip == firstT || tip == secondT )
        {
            ++tip;
        }

        b2Polygon * grown = new b2Polygon();
        grown->count = count + 1;
        grown->xs.reserve( count + 1 );
        grown->ys.reserve( count + 1 );
        for( int i = 0; i != count; ++i )
        {
            grown->xs.push_back( xs[i] );
            grown->ys.push_back( ys[i] );
            if( i == firstP )
            {
                grown->xs.push_back( _triangle.xs[tip] );
                grown->ys.push_back( _triangle.ys[tip] );
            }
        }
        return grown;
    }

    void b2Polygon::MergeParallelEdges( float _tolerance )
    {
        if( count <= 3 )
        {
            return;
        }

        // Judged over the corners as they are on entry, in index order.
        std::vector<bool> dropped( count, false );
        int remaining = count;
        for( int i = 0; i != count; ++i )
        {
            const int lower = s_previous( i, count );
            const int upper = s_next( i, count );
            float dx0 = xs[i] - xs[lower];
            float dy0 = ys[i] - ys[lower];
            float dx1 = xs[upper] - xs[i];
            float dy1 = ys[upper] - ys[i];
            const float norm0 = std::sqrt( dx0 * dx0 + dy0 * dy0 );
            const float norm1 = std::sqrt( dx1 * dx1 + dy1 * dy1 );
            // An edge of zero length has no direction, and normalising it below would divide by
            // zero.
            if( norm0 == 0.f || norm1 == 0.f )
            {
                if( remaining > 3 )
                {
                    dropped[i] = true;
                    --remaining;
                }
                continue;
            }
            dx0 /= norm0;
            dy0 /= norm0;
            dx1 /= norm1;
            dy1 /= norm1;
            const float cross = dx0 * dy1 - dx1 * dy0;
            const float dot = dx0 * dx1 + dy0 * dy1;
            // After normalising, cross is the sine and dot the cosine of the turn. The dot test
            // keeps the tip of a spike, where the outline doubles back and the sine is 0 as well.
            // In (0,0), (1,0), (2,0), (2,2), (0,2), corner 1 has cross 0 and dot 1 and is dropped.
            if( std::fabs( cross ) < _tolerance && dot > 0.f && remaining > 3 )
            {
                dropped[i] = true;
                --remaining;
            }
        }

        if( remaining == count )
        {
            return;
        }

        std::vector<float> keptXs;
        std::vector<float> keptYs;
        keptXs.reserve( remaining );
        keptYs.reserve( remaining );
        for( int i = 0; i != count; ++i )
        {
            if( dropped[i] == false )
            {
                keptXs.push_back( xs[i] );
                keptYs.push_back( ys[i] );
            }
        }
        xs.swap( keptXs );
        ys.swap( keptYs );
        count = remaining;
    }
}
