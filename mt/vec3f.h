/*
 * Does three-component vector arithmetic by value, field by field. The compound operators change
 * the left side in place and return it, while the free operators build a new vector from their
 * arguments. Indexing goes through a static table of member pointers. Only the length and
 * normalizing functions need a square root, so they are declared here and defined out of line.
 */
#pragma once

#include "mt/vec2f.h"

namespace mt
{
    // A 3-D position or direction. Plain value; a default vector is (0, 0, 0).
    struct vec3f
    {
        float x;
        float y;
        float z;

        constexpr vec3f()
            : x( 0.f ), y( 0.f ), z( 0.f )
        {
        }

        constexpr vec3f( float _x, float _y, float _z )
            : x( _x ), y( _y ), z( _z )
        {
        }

        constexpr vec3f( const vec2f & _v, float _z )
            : x( _v.x ), y( _v.y ), z( _z )
        {
        }

        // 0 is x, 1 is y, 2 is z; no range test.
        float & operator[]( int _i )
        {
            return this->*s_members[_i];
        }

        float operator[]( int _i ) const
        {
            return this->*s_members[_i];
        }

        // Drops z; vec3f( v.to_vec2f(), v.z ) gives v back.
        vec2f to_vec2f() const
        {
            return vec2f( x, y );
        }

        vec3f & operator+=( const vec3f & _v )
        {
            x += _v.x; y += _v.y; z += _v.z;
            return *this;
        }

        vec3f & operator-=( const vec3f & _v )
        {
            x -= _v.x; y -= _v.y; z -= _v.z;
            return *this;
        }

        vec3f & operator*=( float _s )
        {
            x *= _s; y *= _s; z *= _s;
            return *this;
        }

        // _s is a copy, so v /= v.x divides all three fields by the old x: (2, 4, 6) becomes (1,
        // 2, 3). There is no test for 0.
        vec3f & operator/=( float _s )
        {
            x /= _s; y /= _s; z /= _s;
            return *this;
        }

    private:
        // Indexing through member pointers keeps operator[] well defined
        // without relying on the fields being an array.
        static constexpr float vec3f::* s_members[3] = { &vec3f::x, &vec3f::y, &vec3f::z };
    };

    inline vec3f operator+( const vec3f & _a, const vec3f & _b )
    {
        return vec3f( _a.x + _b.x, _a.y + _b.y, _a.z + _b.z );
    }

    inline vec3f operator-( const vec3f & _a, const vec3f & _b )
    {
        return vec3f( _a.x - _b.x, _a.y - _b.y, _a.z - _b.z );
    }

    inline vec3f operator-( const vec3f & _v )
    {
        return vec3f( -_v.x, -_v.y, -_v.z );
    }

    inline vec3f operator*( const vec3f & _v, float _s )
    {
        return vec3f( _v.x * _s, _v.y * _s, _v.z * _s );
    }

    inline vec3f operator*( float _s, const vec3f & _v )
    {
        return vec3f( _v.x * _s, _v.y * _s, _v.z * _s );
    }

    inline vec3f operator/( const vec3f & _v, float _s )
    {
        return vec3f( _v.x / _s, _v.y / _s, _v.z / _s );
    }

    // Exact, with no tolerance: 0 equals -0, and a vector holding NaN differs even from itself.
    inline bool operator==( const vec3f & _a, const vec3f & _b )
    {
        return _a.x == _b.x && _a.y == _b.y && _a.z == _b.z;
    }

    inline bool operator!=( const vec3f & _a, const vec3f & _b )
    {
        return !( _a == _b );
    }

    inline float dot_v3_v3( const vec3f & _a, const vec3f & _b )
    {
        return _a.x * _b.x + _a.y * _b.y + _a.z * _b.z;
    }

    // The order of the arguments matters: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapped it
    // gives (0, 0, -1).
    inline vec3f cross_v3_v3( const vec3f & _a, const vec3f & _b )
    {
        return vec3f(
            _a.y * _b.z - _a.z * _b.y,
            _a.z * _b.x - _a.x * _b.z,
            _a.x * _b.y - _a.y * _b.x );
    }

    // Enough for comparing distances without a square root: (1, 2, 2) gives 9, where length_v3
    // gives 3.
    inline float sqrlength_v3( const vec3f & _v )
    {
        return dot_v3_v3( _v, _v );
    }

    float length_v3( const vec3f & _v );

    // The vector divided by its length; a zero vector stays zero.
    vec3f norm_v3( const vec3f & _v );
}
