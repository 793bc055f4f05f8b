/*
 * Gives the determinant and the inverse of the 3x3 matrix, the inverse being the adjugate divided
 * by the determinant.
 */
#include "mt/mat3f.h"

namespace mt
{
    float det_m3( const mat3f & _m )
    {
        return _m[0][0] * ( _m[1][1] * _m[2][2] - _m[1][2] * _m[2][1] )
            - _m[0][1] * ( _m[1][0] * _m[2][2] - _m[1][2] * _m[2][0] )
            + _m[0][2] * ( _m[1][0] * _m[2][1] - _m[1][1] * _m[2][0] );
    }

    bool inv_m3( mat3f & _out, const mat3f & _in )
    {
        float det = det_m3( _in );
        // Only an exact zero counts as singular; a tiny determinant passes and can give very large
        // entries.
        if( det == 0.f )
        {
            return false;
        }

        const mat3f & m = _in;
        // The cofactors are written already transposed: for a pure translation by (5, 7) the last
        // row comes out as (-5, -7, 1).
        mat3f adj(
            vec3f( m[1][1] * m[2][2] - m[1][2] * m[2][1],
                m[0][2] * m[2][1] - m[0][1] * m[2][2],
                m[0][1] * m[1][2] - m[0][2] * m[1][1] ),
            vec3f( m[1][2] * m[2][0] - m[1][0] * m[2][2],
                m[0][0] * m[2][2] - m[0][2] * m[2][0],
                m[0][2] * m[1][0] - m[0][0] * m[1][2] ),
            vec3f( m[1][0] * m[2][1] - m[1][1] * m[2][0],
                m[0][1] * m[2][0] - m[0][0] * m[2][1],
                m[0][0] * m[1][1] - m[0][1] * m[1][0] ) );

        float inv = 1.f / det;
        _out = mat3f( adj.v0 * inv, adj.v1 * inv, adj.v2 * inv );
        return true;
    }
}
