#pragma once

#include "mt/polygon.h"
#include "mt/vec2f.h"

#include <list>
#include <vector>

namespace mt
{
    struct triangle;
    class b2Polygon;

    // The tile polygon's physics shapes: the outline cut into triangles by
    // ear clipping (split first at pinch points, always clipping the
    // best-shaped ear), merged greedily into convex pieces of at most 8
    // corners, of which at most 50 are appended to _out. Answers the number
    // of pieces formed (which may exceed what was appended), 0 for no
    // points, n for 1 or 2 points (appended as one polygon as they are),
    // and -1 when no triangle could be made. When ear clipping stops early
    // the pieces cover only part of the outline, without a report.
    int decompose_concave( const std::vector<vec2f> & _points, std::list<polygon> & _out );

    // Ear clipping of a clockwise outline into _results, which has room for
    // _count - 2 triangles. Answers the triangles written: 0 for fewer than
    // 3 corners, -1 when none could be made.
    int TriangulatePolygon( const float * _xs, const float * _ys, int _count, triangle * _results );

    // Splits the outline at the first pair of non-neighbouring corners that
    // lie within 0.001 of each other in both axes.
    bool ResolvePinchPoint( const b2Polygon & _in, b2Polygon & _a, b2Polygon & _b );

    // Corner _i turns clockwise (or straight) and no other corner lies
    // strictly inside the triangle it cuts off.
    bool IsEar( int _i, const float * _xs, const float * _ys, int _count );

    // Greedy merge of the triangles into convex pieces of at most 8 corners;
    // at most _maximum are appended to _out, but every piece formed counts.
    int PolygonizeTriangles( const triangle * _triangles, int _count, std::list<polygon> & _out, int _maximum );

    void ReversePolygon( float * _xs, float * _ys, int _count );

    // _x modulo _m, never negative.
    int remainder( int _x, int _m );
}
