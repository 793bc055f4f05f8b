#pragma once

#include "mt/vec2f.h"

#include <vector>

namespace mt
{
    struct triangle;

    // The working polygon of the convex decomposition: corners in order,
    // the last joined to the first, with its signed area cached once asked.
    class b2Polygon
    {
    public:
        // No corners.
        b2Polygon();
        b2Polygon( const float * _xs, const float * _ys, int _count );
        b2Polygon( const vec2f * _points, int _count );
        // The triangle's corners in its stored order.
        explicit b2Polygon( const triangle & _triangle );

    public:
        // Copies the other's corners; the area is computed afresh.
        void Set( const b2Polygon & _other );

        // Half the sum of x_i * y_(i+1) - x_(i+1) * y_i: positive when the
        // corners turn counterclockwise in mathematical axes.
        float GetArea();
        bool IsCCW();
        // Every corner turns the same way as corner 0; a straight corner
        // counts as turning counterclockwise.
        bool IsConvex() const;

        // A new polygon (the caller deletes it) with the triangle's third
        // corner inserted after the first shared one, or null when the
        // triangle shares fewer than two corners with it. Convexity is the
        // caller's test.
        b2Polygon * Add( const triangle & _triangle ) const;

        // Drops the corners where the outline runs on within the tolerance
        // (the sine of the turn) in the same direction, and those beside a
        // zero-length edge, never below three corners.
        void MergeParallelEdges( float _tolerance );

    public:
        std::vector<float> xs;
        std::vector<float> ys;
        int count;
        float cachedArea;
        bool areaCached;
    };
}
