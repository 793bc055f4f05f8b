#pragma once

#include "mt/vec2f.h"

#include <vector>

namespace mt
{
    // An outline: an ordered, growable array of points, such as a hot
    // spot's area.
    typedef std::vector<vec2f> polygon;

    // Whether polygon _a, placed by the unit direction _dirA and the
    // position _posA, and polygon _b, placed by _dirB and _posB, overlap
    // (a GJK test on the Minkowski difference, tolerance 0.00001). An empty
    // polygon overlaps nothing. Not re-entrant: the placed points go into
    // scratch arrays shared by every call, so that per-frame tests allocate
    // nothing once the arrays have grown.
    bool intersect_poly_poly( const polygon & _a, const polygon & _b,
        const vec2f & _dirA, const vec2f & _posA,
        const vec2f & _dirB, const vec2f & _posB );
}
