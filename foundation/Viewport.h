#pragma once

#include "mt/box2f.h"
#include "mt/vec2f.h"

namespace Tovik
{
    // A rectangle of two corners, begin (top left) and end (bottom right),
    // in the same coordinates as the points and boxes it tests. A default
    // viewport is (0, 0)-(0, 0); its owner assigns the corners before use.
    class Viewport
    {
    public:
        constexpr Viewport()
        {
        }

        constexpr Viewport( const mt::vec2f & _begin, const mt::vec2f & _end )
            : begin( _begin ), end( _end )
        {
        }

    public:
        // The begin edges are inside, the end edges outside.
        bool testPoint( const mt::vec2f & _point ) const;
        // Strict overlap: a rectangle that only touches an edge is outside.
        bool testRectangle( const mt::vec2f & _min, const mt::vec2f & _max ) const;
        bool testBBox( const mt::box2f & _bbox ) const;

        // Scales the begin corner by _factor per axis and moves the end
        // corner with it, so the size stays: the shift of a parallax layer.
        void parallax( const mt::vec2f & _factor );

    public:
        mt::vec2f begin;
        mt::vec2f end;
    };
}
