/*
 * Does four-component arithmetic on a value that serves as a plain vector or as a rectangle held
 * by two corners. The operators treat the four fields alike and know nothing of the rectangle, so
 * its width is z - x and its height w - y. No constructor or operator puts the corners in order,
 * so a rectangle can end up inverted.
 */
#pragma once

#include "mt/vec2f.h"
#include "mt/vec3f.h"

namespace mt
{
    // Four floats. Also the engine's rectangle: x, y are left, top and
    // z, w are right, bottom. A default vector is (0, 0, 0, 0).
    struct vec4f
    {
        float x;
        float y;
        float z;
        float w;

        constexpr vec4f()
            : x( 0.f ), y( 0.f ), z( 0.f ), w( 0.f )
        {
        }

        constexpr vec4f( float _x, float _y, float _z, float _w )
            : x( _x ), y( _y ), z( _z ), w( _w )
        {
        }

        constexpr vec4f( const vec3f & _v, float _w )
            : x( _v.x ), y( _v.y ), z( _v.z ), w( _w )
        {
        }

        // A rectangle from its top-left and bottom-right corners.
        constexpr vec4f( const vec2f & _min, const vec2f & _max )
            : x( _min.x ), y( _min.y ), z( _max.x ), w( _max.y )
        {
        }

        // 0 is x, 1 y, 2 z, 3 w; no range test.
        float & operator[]( int _i )
        {
            return this->*s_members[_i];
        }

        float operator[]( int _i ) const
        {
            return this->*s_members[_i];
        }

        // Drops w, which for a rectangle is the bottom edge.
        vec3f to_vec3f() const
        {
            return vec3f( x, y, z );
        }

        // On a rectangle this moves each corner by its own pair: adding (5, 0, 5, 0) shifts it
        // right by 5 and keeps its size.
        vec4f & operator+=( const vec4f & _v )
        {
            x += _v.x; y += _v.y; z += _v.z; w += _v.w;
            return *this;
        }

        vec4f & operator-=( const vec4f & _v )
        {
            x -= _v.x; y -= _v.y; z -= _v.z; w -= _v.w;
            return *this;
        }

        // Scales a rectangle about the origin, not about its own corner: (10, 10, 20, 20) times 2
        // is (20, 20, 40, 40).
        vec4f & operator*=( float _s )
        {
            x *= _s; y *= _s; z *= _s; w *= _s;
            return *this;
        }

        vec4f & operator/=( float _s )
        {
            x /= _s; y /= _s; z /= _s; w /= _s;
            return *this;
        }

        // (0, 0, 0, 0), set before main() runs and never changed.
        static const vec4f zero_v4;

    private:
        // The order of this table defines the indices 0 to 3 for both forms of operator[], so it
        // must stay x, y, z, w.
        static constexpr float vec4f::* s_members[4] = { &vec4f::x, &vec4f::y, &vec4f::z, &vec4f::w };
    };

    inline vec4f operator+( const vec4f & _a, const vec4f & _b )
    {
        return vec4f( _a.x + _b.x, _a.y + _b.y, _a.z + _b.z, _a.w + _b.w );
    }

    inline vec4f operator-( const vec4f & _a, const vec4f & _b )
    {
        return vec4f( _a.x - _b.x, _a.y - _b.y, _a.z - _b.z, _a.w - _b.w );
    }

    // Negating a rectangle inverts it: (0, 0, 10, 20) gets its right and bottom edges at -10 and
    // -20, before its left and top.
    inline vec4f operator-( const vec4f & _v )
    {
        return vec4f( -_v.x, -_v.y, -_v.z, -_v.w );
    }

    inline vec4f operator*( const vec4f & _v, float _s )
    {
        return vec4f( _v.x * _s, _v.y * _s, _v.z * _s, _v.w * _s );
    }

    inline vec4f operator*( float _s, const vec4f & _v )
    {
        return vec4f( _v.x * _s, _v.y * _s, _v.z * _s, _v.w * _s );
    }

    inline vec4f operator/( const vec4f & _v, float _s )
    {
        return vec4f( _v.x / _s, _v.y / _s, _v.z / _s, _v.w / _s );
    }

    // Exact on all four fields, with no tolerance; a NaN in one of them makes the value unequal to
    // itself.
    inline bool operator==( const vec4f & _a, const vec4f & _b )
    {
        return _a.x == _b.x && _a.y == _b.y && _a.z == _b.z && _a.w == _b.w;
    }

    inline bool operator!=( const vec4f & _a, const vec4f & _b )
    {
        return !( _a == _b );
    }

    inline float dot_v4_v4( const vec4f & _a, const vec4f & _b )
    {
        return _a.x * _b.x + _a.y * _b.y + _a.z * _b.z + _a.w * _b.w;
    }

    // sqrt(x^2 + y^2 + z^2 + w^2); takes its argument by value.
    float length_v4( vec4f _v );
}
