/*
 * Pins down the conventions of the mt matrices: rows stored one after another, points multiplied
 * from the left as row vectors, translation in the last row. Products, adjugate, inverse and axis
 * rotation are checked on hand-worked numbers or on identities such as M x adj(M) = det(M) x I.
 * Exact comparison serves where values come out exactly or must stay untouched, a tolerance where
 * sines or rounding enter.
 */
#include "mt/mat3f.h"
#include "mt/mat4f.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    void expectNear( const mt::mat4f & _expected, const mt::mat4f & _actual, float _tolerance )
    {
        for( int i = 0; i != 4; ++i )
        {
            for( int j = 0; j != 4; ++j )
            {
                EXPECT_NEAR( _expected[i][j], _actual[i][j], _tolerance ) << "element " << i << ", " << j;
            }
        }
    }

    // Not symmetric and with a determinant of -117, so a swapped index or a transposed result
    // shows up, and an inverse exists.
    mt::mat4f someMatrix()
    {
        return mt::mat4f(
            mt::vec4f( 2.f, -1.f, 0.5f, 3.f ),
            mt::vec4f( 1.f, 4.f, -2.f, 0.f ),
            mt::vec4f( -3.f, 0.f, 1.f, 2.f ),
            mt::vec4f( 0.5f, 2.f, 1.f, -1.f ) );
    }

    const float s_pi = 3.14159265f;
}

TEST( MatrixTest, RowsAreContiguousAndIndexed )
{
    mt::mat4f m = someMatrix();
    const float * f = m.buff();
    for( int i = 0; i != 16; ++i )
    {
        // Flat element i is row i / 4, column i % 4: element 14 is row 3, column 2, which is v3.z.
        EXPECT_EQ( m[i / 4][i % 4], f[i] );
    }
    m[3][2] = 7.f;
    EXPECT_EQ( 7.f, m.v3.z );
    EXPECT_EQ( 7.f, m.buff()[14] );
}

TEST( MatrixTest, ProductsApplyLeftOperandFirst )
{
    // With row vectors, p x (A x B) = (p x A) x B: A first, then B.
    mt::mat3f scale = mt::mat3f::identity();
    scale[0][0] = 2.f;
    scale[1][1] = 2.f;
    mt::mat3f move = mt::mat3f::identity();
    move[2][0] = 10.f;
    move[2][1] = 20.f;

    const mt::vec2f p( 1.f, 1.f );
    // (1, 1) is doubled to (2, 2), then moved to (12, 22); the other order moves to (11, 21) first
    // and doubles that to (22, 42).
    EXPECT_EQ( mt::vec2f( 12.f, 22.f ), p * ( scale * move ) );
    EXPECT_EQ( mt::vec2f( 22.f, 42.f ), p * ( move * scale ) );

    // A direction ignores the translation row.
    EXPECT_EQ( mt::vec2f( 2.f, 2.f ), mt::mul_v2_m3_r( p, scale * move ) );

    mt::mat4f scale4 = mt::mat4f::identity();
    scale4[0][0] = scale4[1][1] = scale4[2][2] = 3.f;
    mt::mat4f move4 = mt::mat4f::identity();
    move4[3][0] = 1.f;
    move4[3][1] = 2.f;
    move4[3][2] = 3.f;
    EXPECT_EQ( mt::vec3f( 4.f, 5.f, 6.f ), mt::mul_v3_m4( mt::vec3f( 1.f, 1.f, 1.f ), scale4 * move4 ) );
    EXPECT_EQ( mt::vec3f( 6.f, 9.f, 12.f ), mt::mul_v3_m4( mt::vec3f( 1.f, 1.f, 1.f ), move4 * scale4 ) );
}

TEST( MatrixTest, ProductMayWriteIntoAnOperand )
{
    mt::mat4f a = someMatrix();
    mt::mat4f expected = a * a;
    // The output is also both operands, so a row written before the operands are fully read would
    // spoil the later ones. The expected product is taken first because this call overwrites a.
    mt::mul_m4_m4( a, a, a );
    EXPECT_EQ( expected, a );
}

TEST( MatrixTest, AdjugateOfIdentityIsIdentity )
{
    mt::mat4f out;
    mt::adj_m4( out, mt::mat4f::identity() );
    EXPECT_EQ( mt::mat4f::identity(), out );
}

TEST( MatrixTest, MatrixTimesAdjugateIsDeterminantTimesIdentity )
{
    const mt::mat4f in = someMatrix();
    mt::mat4f adj;
    mt::adj_m4( adj, in );

    const float det = mt::det_m4( in );
    ASSERT_GT( std::fabs( det ), 1.f );

    expectNear( mt::mat4f::identity() * det, in * adj, 1e-4f );
    expectNear( mt::mat4f::identity() * det, adj * in, 1e-4f );
}

TEST( MatrixTest, InverseOfCameraMatrix )
{
    mt::mat4f camera = mt::mat4f::identity();
    mt::rotate_axis_m4( camera, mt::vec3f( 0.f, 1.f, 0.f ), 0.7f );
    camera[3][0] = 5.f;
    camera[3][1] = -2.f;
    camera[3][2] = 9.f;

    mt::mat4f inverse;
    ASSERT_TRUE( mt::inv_m4( inverse, camera ) );
    expectNear( mt::mat4f::identity(), camera * inverse, 1e-5f );

    mt::mat4f untouched = mt::mat4f::identity();
    // The default matrix has no inverse here; the refusal must leave the output alone, which is
    // why it starts as the identity.
    EXPECT_FALSE( mt::inv_m4( untouched, mt::mat4f() ) );
    EXPECT_EQ( mt::mat4f::identity(), untouched );
}

TEST( MatrixTest, Inverse3x3 )
{
    // A quarter turn scaled by 2 with translation (7, 3): the determinant is 4 and the inverse's
    // last row is (-1.5, 3.5, 1).
    mt::mat3f m( mt::vec3f( 0.f, 2.f, 0.f ), mt::vec3f( -2.f, 0.f, 0.f ), mt::vec3f( 7.f, 3.f, 1.f ) );
    mt::mat3f inverse;
    ASSERT_TRUE( mt::inv_m3( inverse, m ) );
    const mt::mat3f product = m * inverse;
    for( int i = 0; i != 3; ++i )
    {
        for( int j = 0; j != 3; ++j )
        {
            EXPECT_NEAR( i == j ? 1.f : 0.f, product[i][j], 1e-6f );
        }
    }
    EXPECT_FALSE( mt::inv_m3( inverse, mt::mat3f() ) );
}

TEST( MatrixTest, RotateAxisTurnsAboutTheAxis )
{
    // Each row becomes row x R, so the identity turns into R itself: a
    // quarter turn about z gives row 0 = (k, -n, 0) = (0, -1, 0).
    mt::mat4f m = mt::mat4f::identity();
    mt::rotate_axis_m4( m, mt::vec3f( 0.f, 0.f, 1.f ), s_pi / 2.f );

    const mt::mat4f expected(
        mt::vec4f( 0.f, -1.f, 0.f, 0.f ),
        mt::vec4f( 1.f, 0.f, 0.f, 0.f ),
        mt::vec4f( 0.f, 0.f, 1.f, 0.f ),
        mt::vec4f( 0.f, 0.f, 0.f, 1.f ) );
    expectNear( expected, m, 1e-6f );
}

TEST( MatrixTest, RotateAxisKeepsColumnThreeAndTranslation )
{
    mt::mat4f m = someMatrix();
    const mt::mat4f before = m;
    mt::rotate_axis_m4( m, mt::vec3f( 1.f, 2.f, 3.f ), 0.4f );

    // Compared exactly: these elements must not take part in the rotation at all, even with an
    // axis that is not of unit length.
    EXPECT_EQ( before.v3, m.v3 );
    for( int i = 0; i != 3; ++i )
    {
        EXPECT_EQ( before[i][3], m[i][3] );
    }
}

TEST( MatrixTest, RotateAxisWithLongAxisScales )
{
    // The axis is not normalised: for a half turn (k = -1, t = 2) about an
    // axis of length 2 along z, element [2][2] is k + t z^2 = 7, not 1.
    mt::mat4f m = mt::mat4f::identity();
    mt::rotate_axis_m4( m, mt::vec3f( 0.f, 0.f, 2.f ), s_pi );
    EXPECT_NEAR( 7.f, m[2][2], 1e-5f );

    // The same angle about the unit axis keeps lengths.
    mt::mat4f unit = mt::mat4f::identity();
    // With z = 1 the same formula gives k + t = -1 + 2 = 1, and [0][0] is k alone, -1.
    mt::rotate_axis_m4( unit, mt::vec3f( 0.f, 0.f, 1.f ), s_pi );
    EXPECT_NEAR( 1.f, unit[2][2], 1e-6f );
    EXPECT_NEAR( -1.f, unit[0][0], 1e-6f );

    // Zero angle with a long axis: R = I + 0, nothing scales yet.
    mt::mat4f none = someMatrix();
    mt::rotate_axis_m4( none, mt::vec3f( 0.f, 0.f, 2.f ), 0.f );
    expectNear( someMatrix(), none, 1e-6f );
}
