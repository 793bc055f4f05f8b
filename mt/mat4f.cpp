/*
 * Determinant, adjugate, inverse and axis rotation of the row-major 4x4 matrix. The first three
 * rest on 3x3 minors: adj_m4 takes sixteen of them, and inv_m4 gets both its result and its
 * determinant from that adjugate, without calling det_m4. The rotation stands apart and changes
 * its matrix in place.
 */
#include "mt/mat4f.h"

#include <cmath>

namespace mt
{
    namespace
    {
        // The determinant of _m without row _row and column _col, its 3x3
        // expanded by the first remaining row.
        float s_minor( const mat4f & _m, int _row, int _col )
        {
            float e[3][3];
            int r = 0;
            for( int i = 0; i != 4; ++i )
            {
                if( i == _row )
                {
                    continue;
                }
                int c = 0;
                for( int j = 0; j != 4; ++j )
                {
                    if( j == _col )
                    {
                        continue;
                    }
                    // r and c count only the kept rows and columns, so the gap closes up: without
                    // row 1, row 2 of _m lands in e[1].
                    e[r][c++] = _m[i][j];
                }
                ++r;
            }

            return e[0][0] * ( e[1][1] * e[2][2] - e[1][2] * e[2][1] )
                - e[0][1] * ( e[1][0] * e[2][2] - e[1][2] * e[2][0] )
                + e[0][2] * ( e[1][0] * e[2][1] - e[1][1] * e[2][0] );
        }
    }

    void adj_m4( mat4f & _out, const mat4f & _in )
    {
        for( int i = 0; i != 4; ++i )
        {
            for( int j = 0; j != 4; ++j )
            {
                float sign = ( ( i + j ) & 1 ) ? -1.f : 1.f;
                // Swapping i and j in the minor does the transposing: out[0][1] is minus the minor
                // without row 1 and column 0.
                _out[i][j] = sign * s_minor( _in, j, i );
            }
        }
    }

    float det_m4( const mat4f & _m )
    {
        float det = 0.f;
        for( int j = 0; j != 4; ++j )
        {
            float sign = ( j & 1 ) ? -1.f : 1.f;
            det += sign * _m[0][j] * s_minor( _m, 0, j );
        }
        return det;
    }

    bool inv_m4( mat4f & _out, const mat4f & _in )
    {
        // A separate adjugate, since adj_m4 still reads _in while it writes and _out may be _in.
        mat4f adj;
        adj_m4( adj, _in );

        // Row 0 of _in against column 0 of its adjugate is the determinant.
        float det = _in[0][0] * adj[0][0] + _in[0][1] * adj[1][0]
            + _in[0][2] * adj[2][0] + _in[0][3] * adj[3][0];
        if( det == 0.f )
        {
            return false;
        }

        _out = adj * ( 1.f / det );
        return true;
    }

    void rotate_axis_m4( mat4f & _m, const vec3f & _axis, float _angle )
    {
        const float k = std::cos( _angle );
        const float n = std::sin( _angle );
        const float t = 1.f - k;
        const float x = _axis.x;
        const float y = _axis.y;
        const float z = _axis.z;

        // For row vectors: with axis (0, 0, 1) and a quarter turn, the row (1, 0, 0) becomes about
        // (0, -1, 0).
        const float R[3][3] = {
            { k + t * x * x, t * x * y - n * z, t * x * z + n * y },
            { t * x * y + n * z, k + t * y * y, t * y * z - n * x },
            { t * x * z - n * y, t * y * z + n * x, k + t * z * z } };

        for( int i = 0; i != 3; ++i )
        {
            vec4f & row = _m[i];
            // Copied first, because row refers into _m and the loop below overwrites it.
            const float r0 = row.x;
            const float r1 = row.y;
            const float r2 = row.z;
            for( int j = 0; j != 3; ++j )
            {
                row[j] = r0 * R[0][j] + r1 * R[1][j] + r2 * R[2][j];
            }
        }
    }
}
