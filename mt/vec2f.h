#pragma once

namespace mt
{
    // A 2-D point, direction, size or scale. Plain value: copied freely,
    // no invariants. A default vector is (0, 0).
    struct vec2f
    {
        float x;
        float y;

        constexpr vec2f()
            : x( 0.f ), y( 0.f )
        {
        }

        constexpr vec2f( float _x, float _y )
            : x( _x ), y( _y )
        {
        }

        // 0 is x, 1 is y; no range test.
        float & operator[]( int _i )
        {
            return _i == 0 ? x : y;
        }

        float operator[]( int _i ) const
        {
            return _i == 0 ? x : y;
        }

        vec2f & operator+=( const vec2f & _v )
        {
            x += _v.x; y += _v.y;
            return *this;
        }

        vec2f & operator-=( const vec2f & _v )
        {
            x -= _v.x; y -= _v.y;
            return *this;
        }

        vec2f & operator*=( float _s )
        {
            x *= _s; y *= _s;
            return *this;
        }

        vec2f & operator/=( float _s )
        {
            x /= _s; y /= _s;
            return *this;
        }

        // (0, 0), set before main() runs and never changed.
        static const vec2f zero_v2;
    };

    inline vec2f operator+( const vec2f & _a, const vec2f & _b )
    {
        return vec2f( _a.x + _b.x, _a.y + _b.y );
    }

    inline vec2f operator-( const vec2f & _a, const vec2f & _b )
    {
        return vec2f( _a.x - _b.x, _a.y - _b.y );
    }

    inline vec2f operator-( const vec2f & _v )
    {
        return vec2f( -_v.x, -_v.y );
    }

    inline vec2f operator*( const vec2f & _v, float _s )
    {
        return vec2f( _v.x * _s, _v.y * _s );
    }

    inline vec2f operator*( float _s, const vec2f & _v )
    {
        return vec2f( _v.x * _s, _v.y * _s );
    }

    inline vec2f operator/( const vec2f & _v, float _s )
    {
        return vec2f( _v.x / _s, _v.y / _s );
    }

    inline bool operator==( const vec2f & _a, const vec2f & _b )
    {
        return _a.x == _b.x && _a.y == _b.y;
    }

    inline bool operator!=( const vec2f & _a, const vec2f & _b )
    {
        return !( _a == _b );
    }

    inline float dot_v2_v2( const vec2f & _a, const vec2f & _b )
    {
        return _a.x * _b.x + _a.y * _b.y;
    }

    inline float sqrlength_v2( const vec2f & _v )
    {
        return _v.x * _v.x + _v.y * _v.y;
    }

    // Component-wise product (scales, parallax factors).
    inline vec2f mul_v2_v2( const vec2f & _a, const vec2f & _b )
    {
        return vec2f( _a.x * _b.x, _a.y * _b.y );
    }

    // sqrt(x^2 + y^2).
    float length_v2( const vec2f & _v );

    // The vector divided by its length; a zero vector stays zero.
    vec2f norm_v2( const vec2f & _v );

    // The vector turned a quarter turn: (-y, x).
    inline vec2f perp( const vec2f & _v )
    {
        return vec2f( -_v.y, _v.x );
    }
}
