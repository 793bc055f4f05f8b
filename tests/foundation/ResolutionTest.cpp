/*
 * Checks a width and height pair, its ratio, and that index and named access reach the same two
 * values.
 */
#include "foundation/Resolution.h"

#include <gtest/gtest.h>

using Tovik::Resolution;

TEST( ResolutionTest, DefaultIsZeroByZero )
{
    const Resolution r;
    EXPECT_EQ( 0u, r.getWidth() );
    EXPECT_EQ( 0u, r.getHeight() );
}

TEST( ResolutionTest, RatioIsSinglePrecision )
{
    const Resolution r( 1024, 768 );
    // Dividing as integers would give 1 here.
    EXPECT_EQ( 1.3333334f, r.getRatio() );
    EXPECT_EQ( 1.25f, Resolution( 1280, 1024 ).getRatio() );
}

TEST( ResolutionTest, IndexZeroIsWidthOneIsHeight )
{
    Resolution r( 1024, 768 );
    EXPECT_EQ( 1024u, r[0] );
    EXPECT_EQ( 768u, r[1] );

    const Resolution & cr = r;
    EXPECT_EQ( 768u, cr[1] );

    // Writes through the index must show in the getters, and the setters below must show in the
    // index.
    r[0] = 800;
    r[1] = 600;
    EXPECT_EQ( 800u, r.getWidth() );
    EXPECT_EQ( 600u, r.getHeight() );

    r.setWidth( 640 );
    r.setHeight( 480 );
    EXPECT_EQ( 640u, r[0] );
    EXPECT_EQ( 480u, r[1] );
}
