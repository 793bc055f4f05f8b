/*
 * Checks the projection matrix built from field of view, aspect, near and far distances and a
 * window offset. The expected numbers come from the left-handed perspective formula for row
 * vectors with depth from 0 to 1, and setters are followed by a fresh look at the matrix to show
 * that it keeps up.
 */
#include "foundation/Frustum.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Frustum is a base of the 3-D camera and is never used alone.
    class Camera
        : public Tovik::Frustum
    {
    };
}

TEST( FrustumTest, StartValues )
{
    Camera f;
    EXPECT_EQ( 0.785375f, f.getFov() );
    EXPECT_EQ( 0.01f, f.getNear() );
    EXPECT_EQ( 2500.f, f.getFar() );
    EXPECT_EQ( 1.3333334f, f.getAspect() );
    EXPECT_EQ( 1.f, f.getFocalLength() );
    EXPECT_EQ( mt::vec2f( 0.f, 0.f ), f.getFrustumOffset() );
}

TEST( FrustumTest, DefaultProjectionIsSymmetricPerspective )
{
    Camera f;
    const mt::mat4f & p = f.getProjectionMtx();

    // The start angle is not quite pi / 4.
    const float t = std::tan( 0.3926875f );
    // This element is 1 / tan( fov / 2 ). The horizontal one is it divided by the aspect of 4 / 3,
    // hence the factor 0.75.
    EXPECT_NEAR( 2.41429f, p[1][1], 1e-5f );
    EXPECT_NEAR( 1.f / t, p[1][1], 1e-4f );
    EXPECT_NEAR( 0.75f * p[1][1], p[0][0], 1e-5f );
    // The depth terms are far / ( far - near ) and -near * far / ( far - near ), with 0.01 * 2500
    // = 25. The 1 in [2][3] copies z into w for the perspective divide.
    EXPECT_FLOAT_EQ( 2500.f / 2499.99f, p[2][2] );
    EXPECT_FLOAT_EQ( -25.f / 2499.99f, p[3][2] );
    EXPECT_EQ( 1.f, p[2][3] );
    EXPECT_EQ( 0.f, p[2][0] );
    EXPECT_EQ( 0.f, p[2][1] );

    // Everything else is zero, [3][3] included.
    const int zeros[][2] = { { 0, 1 }, { 0, 2 }, { 0, 3 }, { 1, 0 }, { 1, 2 }, { 1, 3 }, { 3, 0 }, { 3, 1 }, { 3, 3 } };
    for( const auto & z : zeros )
    {
        EXPECT_EQ( 0.f, p[z[0]][z[1]] ) << z[0] << ", " << z[1];
    }
}

TEST( FrustumTest, OffsetShiftsTheWindow )
{
    Camera f;
    f.setFrustumOffset( mt::vec2f( 1.f, 0.f ) );

    const float t = std::tan( f.getFov() / 2.f );
    // Half the window width on the near plane. The offset moves both edges by near * offset /
    // focal length, here 0.01.
    const float halfWidth = f.getAspect() * t * 0.01f;
    const float left = 0.01f - halfWidth;
    const float right = 0.01f + halfWidth;

    const mt::mat4f & p = f.getProjectionMtx();
    EXPECT_FLOAT_EQ( -0.02f / ( right - left ), p[2][0] );
    EXPECT_EQ( 0.f, p[2][1] );
    EXPECT_FLOAT_EQ( 0.02f / ( right - left ), p[0][0] );

    // A longer focal length shifts less.
    f.setFocalLength( 2.f );
    // Focal length 2 halves the shift to 0.005, so left + right drops from 0.02 to 0.01 while the
    // width stays.
    EXPECT_FLOAT_EQ( -0.01f / ( right - left ), f.getProjectionMtx()[2][0] );
}

TEST( FrustumTest, ProjectionFollowsEveryChange )
{
    Camera f;
    f.setNear( 1.f );
    f.setFar( 11.f );
    // This angle makes tan( fov / 2 ) equal 0.5, so the vertical scale is 2 and, with aspect 2,
    // the horizontal one is 1.
    f.setFov( 2.f * std::atan( 0.5f ) );
    f.setAspect( 2.f );

    const mt::mat4f & p = f.getProjectionMtx();
    EXPECT_FLOAT_EQ( 2.f, p[1][1] );
    EXPECT_FLOAT_EQ( 1.f, p[0][0] );
    EXPECT_FLOAT_EQ( 1.1f, p[2][2] );
    EXPECT_FLOAT_EQ( -1.1f, p[3][2] );

    // A point on the near plane maps to depth 0, on the far plane to 1.
    const mt::vec4f nearPoint = mt::vec4f( 0.f, 0.f, 1.f, 1.f ) * p;
    const mt::vec4f farPoint = mt::vec4f( 0.f, 0.f, 11.f, 1.f ) * p;
    // Near gives z = 1.1 - 1.1 = 0. Far gives z = 12.1 - 1.1 = 11 and w = 11, so the ratio is 1.
    EXPECT_NEAR( 0.f, nearPoint.z / nearPoint.w, 1e-6f );
    EXPECT_NEAR( 1.f, farPoint.z / farPoint.w, 1e-6f );

    f.setNear( 2.f );
    f.recalc( mt::mat4f::identity() );
    EXPECT_FLOAT_EQ( 11.f / 9.f, f.getProjectionMtx()[2][2] );
    EXPECT_FLOAT_EQ( -22.f / 9.f, f.getProjectionMtx()[3][2] );
}
