#pragma once

#include "mt/vec2f.h"

namespace mt
{
    // An axis-aligned 2-D box of a minimum and a maximum corner. Plain
    // value: nothing keeps minimum <= maximum; reset_box2f starts a box at
    // a point and add_internal_point grows it. A default box is
    // (0, 0)-(0, 0).
    struct box2f
    {
        vec2f minimum;
        vec2f maximum;

        constexpr box2f()
        {
        }

        constexpr box2f( const vec2f & _minimum, const vec2f & _maximum )
            : minimum( _minimum ), maximum( _maximum )
        {
        }
    };

    inline bool operator==( const box2f & _a, const box2f & _b )
    {
        return _a.minimum == _b.minimum && _a.maximum == _b.maximum;
    }

    inline bool operator!=( const box2f & _a, const box2f & _b )
    {
        return !( _a == _b );
    }

    // Minimum = maximum = the point.
    inline void reset_box2f( box2f & _box, const vec2f & _point )
    {
        _box.minimum = _point;
        _box.maximum = _point;
    }

    // Per axis, lowers the minimum when the point is smaller and raises the
    // maximum when it is larger.
    inline void add_internal_point( box2f & _box, float _x, float _y )
    {
        if( _x < _box.minimum.x ) _box.minimum.x = _x;
        if( _x > _box.maximum.x ) _box.maximum.x = _x;
        if( _y < _box.minimum.y ) _box.minimum.y = _y;
        if( _y > _box.maximum.y ) _box.maximum.y = _y;
    }

    inline void add_internal_point( box2f & _box, const vec2f & _point )
    {
        add_internal_point( _box, _point.x, _point.y );
    }

    // Per axis, the smaller minimum and the larger maximum of both boxes.
    inline void merge_box( box2f & _box, const box2f & _other )
    {
        if( _other.minimum.x < _box.minimum.x ) _box.minimum.x = _other.minimum.x;
        if( _other.minimum.y < _box.minimum.y ) _box.minimum.y = _other.minimum.y;
        if( _other.maximum.x > _box.maximum.x ) _box.maximum.x = _other.maximum.x;
        if( _other.maximum.y > _box.maximum.y ) _box.maximum.y = _other.maximum.y;
    }

    // Strict overlap: boxes that only touch along an edge do not intersect.
    inline bool intersect_box_box( const box2f & _a, const box2f & _b )
    {
        return _a.minimum.x < _b.maximum.x && _b.minimum.x < _a.maximum.x
            && _a.minimum.y < _b.maximum.y && _b.minimum.y < _a.maximum.y;
    }

    inline vec2f box_size( const box2f & _box )
    {
        return _box.maximum - _box.minimum;
    }
}
