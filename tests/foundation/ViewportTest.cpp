/*
 * Checks the hit tests and the parallax shift of a rectangular view given by its begin and end
 * corners. The point and overlap tests share one constant view of 100 by 50 at the origin, while
 * the parallax test changes a view of its own.
 */
#include "foundation/Viewport.h"

#include <gtest/gtest.h>

#include <string>

using Tovik::Viewport;

namespace
{
    const Viewport s_view( mt::vec2f( 0.f, 0.f ), mt::vec2f( 100.f, 50.f ) );
}

TEST( ViewportTest, TestPointHasBeginInsideAndEndOutside )
{
    struct Case
    {
        mt::vec2f point;
        bool inside;
    };

    // The range is half open on both axes: x = 0 is inside and x = 100 is outside, so two views
    // side by side do not both claim a point on their common edge.
    const Case cases[] = {
        { { 0.f, 0.f }, true },
        { { 50.f, 25.f }, true },
        { { 99.9f, 49.9f }, true },
        { { 100.f, 50.f }, false },
        { { 100.f, 10.f }, false },
        { { 10.f, 50.f }, false },
        { { -0.1f, 10.f }, false },
        { { 10.f, -0.1f }, false },
    };

    for( const Case & c : cases )
    {
        EXPECT_EQ( c.inside, s_view.testPoint( c.point ) ) << c.point.x << ", " << c.point.y;
    }
}

TEST( ViewportTest, RectangleAndBoxOverlapIsStrict )
{
    struct Case
    {
        std::string name;
        mt::vec2f min;
        mt::vec2f max;
        bool overlaps;
    };

    // Overlap needs min below the view's end and max above its begin on both axes, without
    // equality. The point box at 30, 30 passes since 30 < 50 and 30 > 0; the one at 0, 0 fails
    // because 0 > 0 is false.
    const Case cases[] = {
        { "inside", { 10.f, 10.f }, { 20.f, 20.f }, true },
        { "around", { -10.f, -10.f }, { 200.f, 200.f }, true },
        { "across the end corner", { 90.f, 40.f }, { 110.f, 60.f }, true },
        { "touches the left edge", { -10.f, 10.f }, { 0.f, 20.f }, false },
        { "touches the top edge", { 10.f, -10.f }, { 20.f, 0.f }, false },
        { "touches the right edge", { 100.f, 10.f }, { 110.f, 20.f }, false },
        { "touches the bottom edge", { 10.f, 50.f }, { 20.f, 60.f }, false },
        { "far away", { 500.f, 500.f }, { 600.f, 600.f }, false },
        // A box of zero size at a point inside still overlaps.
        { "zero size inside", { 30.f, 30.f }, { 30.f, 30.f }, true },
        { "zero size at begin", { 0.f, 0.f }, { 0.f, 0.f }, false },
    };

    for( const Case & c : cases )
    {
        EXPECT_EQ( c.overlaps, s_view.testRectangle( c.min, c.max ) ) << c.name;
        // The box overload has to give the same answer as the one with two corners.
        EXPECT_EQ( c.overlaps, s_view.testBBox( mt::box2f( c.min, c.max ) ) ) << c.name;
    }
}

TEST( ViewportTest, ParallaxScalesBeginAndKeepsSize )
{
    Viewport v( mt::vec2f( 100.f, 50.f ), mt::vec2f( 900.f, 650.f ) );
    v.parallax( mt::vec2f( 0.5f, 1.f ) );
    // Begin is multiplied per axis, 100 * 0.5 = 50 and 50 * 1 = 50, and end follows at the old
    // size of 800 by 600.
    EXPECT_EQ( mt::vec2f( 50.f, 50.f ), v.begin );
    EXPECT_EQ( mt::vec2f( 850.f, 650.f ), v.end );

    // The call works on the already shifted view, not on the original: y goes from 50 to 100, and
    // end.y from 650 to 700.
    v.parallax( mt::vec2f( 0.f, 2.f ) );
    EXPECT_EQ( mt::vec2f( 0.f, 100.f ), v.begin );
    EXPECT_EQ( mt::vec2f( 800.f, 700.f ), v.end );
}
