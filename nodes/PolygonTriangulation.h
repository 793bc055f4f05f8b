#pragma once

#include "mt/vec2f.h"

#include <vector>

namespace mt
{
    // The tile polygon's fill: ear clipping over the outline's corner
    // indices, taken counterclockwise (in mathematical axes) whichever way
    // the outline runs; an outline of zero area is taken reversed. Appends
    // three corners per triangle to _out, each triangle counterclockwise,
    // n - 2 triangles for n corners. False for fewer than 3 corners and when
    // 2 * (corners left) tries in a row find no ear (a self-intersecting,
    // self-touching or flat outline); the triangles appended so far stay.
    bool triangulate( const std::vector<vec2f> & _contour, std::vector<vec2f> & _out );

    // Whether corner _V[_v], between _V[_u] and _V[_w], is an ear of the _n
    // corners listed in _V: it turns counterclockwise by more than a sliver
    // and no other listed corner lies inside or on the triangle.
    bool snip( const std::vector<vec2f> & _contour, unsigned int _u, unsigned int _v, unsigned int _w, unsigned int _n, const unsigned int * _V );
}
