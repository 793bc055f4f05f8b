#pragma once

#include "mt/vec3f.h"
#include "mt/vec4f.h"

namespace mt
{
    // A 4x4 matrix stored by rows: views, projections and 3-D transforms.
    // Points are row vectors and row 3 holds the translation. The sixteen
    // floats are contiguous and row-major (buff()), which is how matrices
    // cross the render system interface. A default matrix is all zeros;
    // ident_m4 makes the identity.
    struct mat4f
    {
        vec4f v0;
        vec4f v1;
        vec4f v2;
        vec4f v3;

        constexpr mat4f()
        {
        }

        constexpr mat4f( const vec4f & _v0, const vec4f & _v1, const vec4f & _v2, const vec4f & _v3 )
            : v0( _v0 ), v1( _v1 ), v2( _v2 ), v3( _v3 )
        {
        }

        // Row _i (0 to 3), so m[i][j] is row i, column j; no range test.
        vec4f & operator[]( int _i )
        {
            return this->*s_rows[_i];
        }

        const vec4f & operator[]( int _i ) const
        {
            return this->*s_rows[_i];
        }

        // The sixteen floats, row by row (translation in elements 12 to 14).
        float * buff()
        {
            return &v0.x;
        }

        const float * buff() const
        {
            return &v0.x;
        }

        static constexpr mat4f identity()
        {
            return mat4f(
                vec4f( 1.f, 0.f, 0.f, 0.f ),
                vec4f( 0.f, 1.f, 0.f, 0.f ),
                vec4f( 0.f, 0.f, 1.f, 0.f ),
                vec4f( 0.f, 0.f, 0.f, 1.f ) );
        }

    private:
        static constexpr vec4f mat4f::* s_rows[4] = { &mat4f::v0, &mat4f::v1, &mat4f::v2, &mat4f::v3 };
    };

    static_assert( sizeof( mat4f ) == 16 * sizeof( float ), "mat4f must be 16 packed floats" );

    inline void ident_m4( mat4f & _m )
    {
        _m = mat4f::identity();
    }

    inline bool operator==( const mat4f & _a, const mat4f & _b )
    {
        return _a.v0 == _b.v0 && _a.v1 == _b.v1 && _a.v2 == _b.v2 && _a.v3 == _b.v3;
    }

    inline bool operator!=( const mat4f & _a, const mat4f & _b )
    {
        return !( _a == _b );
    }

    // _out = _a x _b: the ordinary product, out[i][j] = sum of a[i][k] b[k][j].
    // With row vectors, _a is applied first and _b after it. _out may be
    // either operand.
    inline void mul_m4_m4( mat4f & _out, const mat4f & _a, const mat4f & _b )
    {
        mat4f r;
        for( int i = 0; i != 4; ++i )
        {
            for( int j = 0; j != 4; ++j )
            {
                r[i][j] = _a[i][0] * _b[0][j] + _a[i][1] * _b[1][j]
                    + _a[i][2] * _b[2][j] + _a[i][3] * _b[3][j];
            }
        }
        _out = r;
    }

    inline mat4f operator*( const mat4f & _a, const mat4f & _b )
    {
        mat4f r;
        mul_m4_m4( r, _a, _b );
        return r;
    }

    inline mat4f operator*( const mat4f & _m, float _s )
    {
        return mat4f( _m.v0 * _s, _m.v1 * _s, _m.v2 * _s, _m.v3 * _s );
    }

    // A row vector by the matrix: v x m.
    inline vec4f mul_v4_m4( const vec4f & _v, const mat4f & _m )
    {
        return vec4f(
            _v.x * _m.v0.x + _v.y * _m.v1.x + _v.z * _m.v2.x + _v.w * _m.v3.x,
            _v.x * _m.v0.y + _v.y * _m.v1.y + _v.z * _m.v2.y + _v.w * _m.v3.y,
            _v.x * _m.v0.z + _v.y * _m.v1.z + _v.z * _m.v2.z + _v.w * _m.v3.z,
            _v.x * _m.v0.w + _v.y * _m.v1.w + _v.z * _m.v2.w + _v.w * _m.v3.w );
    }

    inline vec4f operator*( const vec4f & _v, const mat4f & _m )
    {
        return mul_v4_m4( _v, _m );
    }

    // A 3-D point by the matrix, translation included: (x, y, z, 1) x m,
    // without the perspective divide.
    inline vec3f mul_v3_m4( const vec3f & _v, const mat4f & _m )
    {
        return vec3f(
            _v.x * _m.v0.x + _v.y * _m.v1.x + _v.z * _m.v2.x + _m.v3.x,
            _v.x * _m.v0.y + _v.y * _m.v1.y + _v.z * _m.v2.y + _m.v3.y,
            _v.x * _m.v0.z + _v.y * _m.v1.z + _v.z * _m.v2.z + _m.v3.z );
    }

    // A 3-D direction by the matrix: rows 0 to 2 only.
    inline vec3f mul_v3_m4_r( const vec3f & _v, const mat4f & _m )
    {
        return vec3f(
            _v.x * _m.v0.x + _v.y * _m.v1.x + _v.z * _m.v2.x,
            _v.x * _m.v0.y + _v.y * _m.v1.y + _v.z * _m.v2.y,
            _v.x * _m.v0.z + _v.y * _m.v1.z + _v.z * _m.v2.z );
    }

    inline void transpose_m4( mat4f & _out, const mat4f & _in )
    {
        mat4f r;
        for( int i = 0; i != 4; ++i )
        {
            for( int j = 0; j != 4; ++j )
            {
                r[i][j] = _in[j][i];
            }
        }
        _out = r;
    }

    // Writes the adjugate of _in to _out (not divided by the determinant):
    // out[i][j] = (-1)^(i+j) det(_in without row j and column i).
    // _out and _in must be different objects.
    void adj_m4( mat4f & _out, const mat4f & _in );

    float det_m4( const mat4f & _m );

    // _out = adjugate(_in) / det(_in). The engine inverts only camera
    // matrices (rotation and translation), which are never singular; a
    // singular matrix gives false and leaves _out untouched. _out may be _in.
    bool inv_m4( mat4f & _out, const mat4f & _in );

    // Rotates _m in place about _axis by _angle radians: rows 0 to 2,
    // columns 0 to 2, are replaced by themselves times the axis-angle
    // rotation; column 3 and row 3 stay. The axis is not normalised, so an
    // axis whose length is not 1 scales as well as rotates.
    void rotate_axis_m4( mat4f & _m, const vec3f & _axis, float _angle );
}
