#pragma once

#include <box2d/b2_math.h>

// What Box2D takes as a polygon without asserting: b2PolygonShape::Set
// welds points closer than half the linear slop, hulls the rest, and on a
// degenerate result asserts and makes a 2 m box instead.
namespace Box2DShapeCheck
{
    // The points (metres) make a convex hull of at least three corners and
    // an area Box2D's mass computation accepts; at most
    // b2_maxPolygonVertices points, all finite.
    bool isValidPolygon( const b2Vec2 * _points, int _count );
}
