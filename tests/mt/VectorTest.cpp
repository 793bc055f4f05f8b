/*
 * Checks the small mt types by worked values: lengths and arithmetic of the vectors, the component
 * order of the quaternion, and the growing and overlap rules of the 2D box. Several checks write
 * by index and read by name, which ties index order to field order.
 */
#include "mt/box2f.h"
#include "mt/quatf.h"
#include "mt/vec2f.h"
#include "mt/vec3f.h"
#include "mt/vec4f.h"

#include <gtest/gtest.h>

TEST( VectorTest, Lengths )
{
    EXPECT_FLOAT_EQ( 5.f, mt::length_v2( mt::vec2f( 3.f, -4.f ) ) );
    EXPECT_FLOAT_EQ( 13.f, mt::length_v3( mt::vec3f( 3.f, 4.f, 12.f ) ) );
    EXPECT_FLOAT_EQ( 3.f, mt::length_v4( mt::vec4f( 1.f, 2.f, 2.f, 0.f ) ) );
    EXPECT_FLOAT_EQ( 2.f, mt::length_v4( mt::vec4f( 1.f, -1.f, 1.f, -1.f ) ) );

    EXPECT_EQ( mt::vec2f( 0.6f, -0.8f ), mt::norm_v2( mt::vec2f( 3.f, -4.f ) ) );
    // Length 0 cannot be divided by, so the zero vector comes back as it is instead of as NaN.
    EXPECT_EQ( mt::vec2f( 0.f, 0.f ), mt::norm_v2( mt::vec2f( 0.f, 0.f ) ) );
}

TEST( VectorTest, ZeroConstantsAndDefaults )
{
    EXPECT_EQ( mt::vec2f( 0.f, 0.f ), mt::vec2f::zero_v2 );
    EXPECT_EQ( mt::vec4f( 0.f, 0.f, 0.f, 0.f ), mt::vec4f::zero_v4 );
    EXPECT_EQ( mt::vec2f::zero_v2, mt::vec2f() );
}

TEST( VectorTest, ArithmeticAndIndexing )
{
    mt::vec3f a( 1.f, 2.f, 3.f );
    const mt::vec3f b( 4.f, 5.f, 6.f );
    EXPECT_EQ( mt::vec3f( 5.f, 7.f, 9.f ), a + b );
    EXPECT_EQ( mt::vec3f( -3.f, -3.f, -3.f ), a - b );
    EXPECT_EQ( mt::vec3f( 2.f, 4.f, 6.f ), a * 2.f );
    EXPECT_EQ( mt::vec3f( 0.5f, 1.f, 1.5f ), a / 2.f );
    EXPECT_FLOAT_EQ( 32.f, mt::dot_v3_v3( a, b ) );
    // x cross y gives +z, which fixes the sign; swapped operands would give -z.
    EXPECT_EQ( mt::vec3f( 0.f, 0.f, 1.f ), mt::cross_v3_v3( mt::vec3f( 1.f, 0.f, 0.f ), mt::vec3f( 0.f, 1.f, 0.f ) ) );

    a[2] = 9.f;
    EXPECT_EQ( 9.f, a.z );
    EXPECT_EQ( 5.f, b[1] );

    mt::vec4f r( 1.f, 2.f, 3.f, 4.f );
    r[3] = 8.f;
    EXPECT_EQ( 8.f, r.w );

    mt::vec2f v( 1.f, 2.f );
    v[1] = 5.f;
    EXPECT_EQ( 5.f, v.y );
    EXPECT_EQ( mt::vec2f( 3.f, 10.f ), mt::mul_v2_v2( v, mt::vec2f( 3.f, 2.f ) ) );
}

TEST( VectorTest, QuaternionConstructorTakesWFirst )
{
    // The constructor takes w, x, y, z, but the index runs x, y, z, w: the first argument, 1, is
    // read back as q[3].
    const mt::quatf q( 1.f, 2.f, 3.f, 4.f );
    EXPECT_EQ( 2.f, q.x );
    EXPECT_EQ( 3.f, q.y );
    EXPECT_EQ( 4.f, q.z );
    EXPECT_EQ( 1.f, q.w );
    EXPECT_EQ( 2.f, q[0] );
    EXPECT_EQ( 1.f, q[3] );

    // Composing with the identity changes nothing.
    EXPECT_EQ( q, q * mt::quatf() );
    EXPECT_EQ( q, mt::quatf() * q );
}

TEST( BoxTest, ResetAddAndMerge )
{
    mt::box2f box;
    // Resetting shrinks the box to one point. The starting point matters: from (0, 0) the minimum
    // below would stay at 0 rather than reach (2, 1).
    mt::reset_box2f( box, mt::vec2f( 5.f, 5.f ) );
    EXPECT_EQ( box.minimum, box.maximum );

    mt::add_internal_point( box, mt::vec2f( 2.f, 8.f ) );
    mt::add_internal_point( box, mt::vec2f( 9.f, 1.f ) );
    mt::add_internal_point( box, mt::vec2f( 4.f, 4.f ) );
    EXPECT_EQ( mt::box2f( mt::vec2f( 2.f, 1.f ), mt::vec2f( 9.f, 8.f ) ), box );

    mt::box2f other( mt::vec2f( 0.f, 3.f ), mt::vec2f( 5.f, 12.f ) );
    // Merged by component: x runs from min(2, 0) to max(9, 5), y from min(1, 3) to max(8, 12).
    mt::merge_box( box, other );
    EXPECT_EQ( mt::box2f( mt::vec2f( 0.f, 1.f ), mt::vec2f( 9.f, 12.f ) ), box );
}

TEST( BoxTest, IntersectionIsStrict )
{
    const mt::box2f a( mt::vec2f( 0.f, 0.f ), mt::vec2f( 10.f, 10.f ) );
    EXPECT_TRUE( mt::intersect_box_box( a, mt::box2f( mt::vec2f( 9.f, 9.f ), mt::vec2f( 20.f, 20.f ) ) ) );
    EXPECT_FALSE( mt::intersect_box_box( a, mt::box2f( mt::vec2f( 10.f, 0.f ), mt::vec2f( 20.f, 10.f ) ) ) );
    EXPECT_FALSE( mt::intersect_box_box( a, mt::box2f( mt::vec2f( 0.f, -5.f ), mt::vec2f( 10.f, 0.f ) ) ) );
}
