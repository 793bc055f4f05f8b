#pragma once

#include "mt/vec2f.h"
#include "mt/vec3f.h"

namespace mt
{
    // A 3x3 matrix stored by rows: the engine's 2-D affine transform. Points
    // are row vectors: rows 0 and 1 hold the linear part, row 2 the
    // translation, and the third column is (0, 0, 1). A default matrix is
    // all zeros; ident_m3 makes the identity.
    struct mat3f
    {
        vec3f v0;
        vec3f v1;
        vec3f v2;

        constexpr mat3f()
        {
        }

        constexpr mat3f( const vec3f & _v0, const vec3f & _v1, const vec3f & _v2 )
            : v0( _v0 ), v1( _v1 ), v2( _v2 )
        {
        }

        // Row _i (0 to 2), so m[i][j] is row i, column j; no range test.
        vec3f & operator[]( int _i )
        {
            return this->*s_rows[_i];
        }

        const vec3f & operator[]( int _i ) const
        {
            return this->*s_rows[_i];
        }

        static constexpr mat3f identity()
        {
            return mat3f( vec3f( 1.f, 0.f, 0.f ), vec3f( 0.f, 1.f, 0.f ), vec3f( 0.f, 0.f, 1.f ) );
        }

    private:
        static constexpr vec3f mat3f::* s_rows[3] = { &mat3f::v0, &mat3f::v1, &mat3f::v2 };
    };

    inline void ident_m3( mat3f & _m )
    {
        _m = mat3f::identity();
    }

    inline bool operator==( const mat3f & _a, const mat3f & _b )
    {
        return _a.v0 == _b.v0 && _a.v1 == _b.v1 && _a.v2 == _b.v2;
    }

    inline bool operator!=( const mat3f & _a, const mat3f & _b )
    {
        return !( _a == _b );
    }

    // _out = _a x _b: the ordinary product, out[i][j] = sum of a[i][k] b[k][j],
    // summed in that order. With row vectors, _a is applied first and _b
    // after it. _out may be either operand. Written out by rows: indexing
    // through the member pointers would cost every entry its lookups.
    inline void mul_m3_m3( mat3f & _out, const mat3f & _a, const mat3f & _b )
    {
        auto row = [&_b]( const vec3f & _r )
        {
            return vec3f(
                _r.x * _b.v0.x + _r.y * _b.v1.x + _r.z * _b.v2.x,
                _r.x * _b.v0.y + _r.y * _b.v1.y + _r.z * _b.v2.y,
                _r.x * _b.v0.z + _r.y * _b.v1.z + _r.z * _b.v2.z );
        };
        const mat3f r( row( _a.v0 ), row( _a.v1 ), row( _a.v2 ) );
        _out = r;
    }

    inline mat3f operator*( const mat3f & _a, const mat3f & _b )
    {
        mat3f r;
        mul_m3_m3( r, _a, _b );
        return r;
    }

    // A 2-D point by the matrix, translation included: (x, y, 1) x m.
    inline vec2f mul_v2_m3( const vec2f & _v, const mat3f & _m )
    {
        return vec2f(
            _v.x * _m.v0.x + _v.y * _m.v1.x + _m.v2.x,
            _v.x * _m.v0.y + _v.y * _m.v1.y + _m.v2.y );
    }

    // A 2-D direction by the matrix: the same without the translation row.
    inline vec2f mul_v2_m3_r( const vec2f & _v, const mat3f & _m )
    {
        return vec2f(
            _v.x * _m.v0.x + _v.y * _m.v1.x,
            _v.x * _m.v0.y + _v.y * _m.v1.y );
    }

    inline vec2f operator*( const vec2f & _v, const mat3f & _m )
    {
        return mul_v2_m3( _v, _m );
    }

    // A full row vector by the matrix: v x m.
    inline vec3f mul_v3_m3( const vec3f & _v, const mat3f & _m )
    {
        return vec3f(
            _v.x * _m.v0.x + _v.y * _m.v1.x + _v.z * _m.v2.x,
            _v.x * _m.v0.y + _v.y * _m.v1.y + _v.z * _m.v2.y,
            _v.x * _m.v0.z + _v.y * _m.v1.z + _v.z * _m.v2.z );
    }

    inline vec3f operator*( const vec3f & _v, const mat3f & _m )
    {
        return mul_v3_m3( _v, _m );
    }

    inline void transpose_m3( mat3f & _out, const mat3f & _in )
    {
        mat3f r;
        for( int i = 0; i != 3; ++i )
        {
            for( int j = 0; j != 3; ++j )
            {
                r[i][j] = _in[j][i];
            }
        }
        _out = r;
    }

    float det_m3( const mat3f & _m );

    // The inverse of _in written to _out; false (and _out untouched) when
    // the matrix is singular. _out may be _in.
    bool inv_m3( mat3f & _out, const mat3f & _in );
}
