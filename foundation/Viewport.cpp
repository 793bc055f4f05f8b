/*
 * Tests points and boxes against a rectangle and shifts it for parallax, with testBBox passing its
 * corners to testRectangle.
 */
#include "foundation/Viewport.h"

namespace Tovik
{
    bool Viewport::testPoint( const mt::vec2f & _point ) const
    {
        return begin.x <= _point.x && begin.y <= _point.y
            && _point.x < end.x && _point.y < end.y;
    }

    bool Viewport::testRectangle( const mt::vec2f & _min, const mt::vec2f & _max ) const
    {
        return begin.x < _max.x && _min.x < end.x
            && begin.y < _max.y && _min.y < end.y;
    }

    bool Viewport::testBBox( const mt::box2f & _bbox ) const
    {
        return testRectangle( _bbox.minimum, _bbox.maximum );
    }

    void Viewport::parallax( const mt::vec2f & _factor )
    {
        // Taken before begin changes. Corners (100, 50) and (300, 150) with factor (0.5, 0.5)
        // become (50, 25) and (250, 125).
        mt::vec2f size = end - begin;
        begin = mt::mul_v2_v2( begin, _factor );
        end = begin + size;
    }
}
