/*
 * Checks mt::intersect_poly_poly, which tells whether two polygons overlap once each is turned by
 * a direction and moved to a position. A table pairs polygons and placements with the expected
 * answer and asks twice, the second time with the operands swapped. Further tests pin down which
 * way a direction turns, that one call's sizes do not leak into the next, and what NaN, infinity
 * and huge coordinates give.
 */
#include "mt/polygon.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
    // The local origin is the lower left corner, not the centre: a square of 10 placed at (5, 5)
    // without a turn covers 5 to 15 on both axes.
    mt::polygon square( float _size )
    {
        return mt::polygon{ { 0.f, 0.f }, { _size, 0.f }, { _size, _size }, { 0.f, _size } };
    }

    // A direction works as the cosine and sine of the turn, so (1, 0) leaves the polygon as it is.
    const mt::vec2f s_noTurn( 1.f, 0.f );

    struct Case
    {
        std::string name;
        mt::polygon a;
        mt::polygon b;
        mt::vec2f dirA;
        mt::vec2f posA;
        mt::vec2f dirB;
        mt::vec2f posB;
        bool expected;
    };
}

TEST( IntersectPolyPolyTest, Table )
{
    const mt::polygon point{ { 0.f, 0.f } };
    const mt::polygon triangle{ { 0.f, 0.f }, { 10.f, 0.f }, { 0.f, 10.f } };

    const Case cases[] = {
        { "empty a", mt::polygon(), square( 10.f ), s_noTurn, { 0.f, 0.f }, s_noTurn, { 0.f, 0.f }, false },
        { "empty b", square( 10.f ), mt::polygon(), s_noTurn, { 0.f, 0.f }, s_noTurn, { 0.f, 0.f }, false },
        { "both empty", mt::polygon(), mt::polygon(), s_noTurn, { 0.f, 0.f }, s_noTurn, { 0.f, 0.f }, false },
        // The first search direction is zero, so w.d = 0 ends the search.
        { "coincident points", point, point, s_noTurn, { 5.f, 5.f }, s_noTurn, { 5.f, 5.f }, false },
        { "overlapping squares", square( 10.f ), square( 10.f ), s_noTurn, { 0.f, 0.f }, s_noTurn, { 5.f, 5.f }, true },
        { "same square", square( 10.f ), square( 10.f ), s_noTurn, { 3.f, 4.f }, s_noTurn, { 3.f, 4.f }, true },
        { "separated in x", square( 10.f ), square( 10.f ), s_noTurn, { 0.f, 0.f }, s_noTurn, { 20.f, 0.f }, false },
        { "separated in y", square( 10.f ), square( 10.f ), s_noTurn, { 0.f, 0.f }, s_noTurn, { 0.f, -15.f }, false },
        { "separated diagonally", square( 10.f ), square( 10.f ), s_noTurn, { 0.f, 0.f }, s_noTurn, { 11.f, 11.f }, false },
        { "small inside big", square( 100.f ), square( 2.f ), s_noTurn, { 0.f, 0.f }, s_noTurn, { 40.f, 50.f }, true },
        { "big around small", square( 2.f ), square( 100.f ), s_noTurn, { 40.f, 50.f }, s_noTurn, { 0.f, 0.f }, true },
        { "point inside square", point, square( 10.f ), s_noTurn, { 4.f, 6.f }, s_noTurn, { 0.f, 0.f }, true },
        { "point outside square", point, square( 10.f ), s_noTurn, { 14.f, 6.f }, s_noTurn, { 0.f, 0.f }, false },
        // The hypotenuse of the triangle runs from (10, 0) to (0, 10).
        { "point beyond hypotenuse", point, triangle, s_noTurn, { 6.f, 6.f }, s_noTurn, { 0.f, 0.f }, false },
        { "point below hypotenuse", point, triangle, s_noTurn, { 4.f, 4.f }, s_noTurn, { 0.f, 0.f }, true },
        // Turned a quarter, the square (0,0)-(10,10) covers x in [-10, 0].
        { "quarter turn overlaps", square( 10.f ), point, { 0.f, 1.f }, { 0.f, 0.f }, s_noTurn, { -5.f, 5.f }, true },
        { "quarter turn leaves", square( 10.f ), point, { 0.f, 1.f }, { 0.f, 0.f }, s_noTurn, { 5.f, 5.f }, false },
    };

    for( const Case & c : cases )
    {
        EXPECT_EQ( c.expected, mt::intersect_poly_poly( c.a, c.b, c.dirA, c.posA, c.dirB, c.posB ) ) << c.name;
        // Overlap is symmetric: swapping the polygons and placements must agree.
        EXPECT_EQ( c.expected, mt::intersect_poly_poly( c.b, c.a, c.dirB, c.posB, c.dirA, c.posA ) ) << c.name << " swapped";
    }
}

TEST( IntersectPolyPolyTest, DirectionZeroOneTurnsAQuarter )
{
    // Placing by (0, 1) maps the local (1, 0) to (0, 1) and (0, 1) to (-1, 0).
    const mt::polygon pointX{ { 1.f, 0.f } };
    const mt::polygon pointY{ { 0.f, 1.f } };
    const mt::polygon probe = square( 0.2f );
    const mt::vec2f turn( 0.f, 1.f );

    // The probe's corner is set 0.1 below and left of the expected point, so it covers -0.1 to 0.1
    // in x and 0.9 to 1.1 in y with (0, 1) in its middle.
    EXPECT_TRUE( mt::intersect_poly_poly( pointX, probe, turn, { 0.f, 0.f }, s_noTurn, { -0.1f, 0.9f } ) );
    // This probe sits round (1, 0), where the point would still be if the turn were ignored.
    EXPECT_FALSE( mt::intersect_poly_poly( pointX, probe, turn, { 0.f, 0.f }, s_noTurn, { 0.9f, -0.1f } ) );
    // Round (-1, 0); a turn the other way would put the point at (1, 0).
    EXPECT_TRUE( mt::intersect_poly_poly( pointY, probe, turn, { 0.f, 0.f }, s_noTurn, { -1.1f, -0.1f } ) );

    // The position is added after the turn.
    EXPECT_TRUE( mt::intersect_poly_poly( pointX, probe, turn, { 10.f, 20.f }, s_noTurn, { 9.9f, 20.9f } ) );
}

TEST( IntersectPolyPolyTest, ScratchArraysFollowPolygonSizes )
{
    // A large polygon, then a small one: the scratch arrays must be resized,
    // not keep stale points from the previous call.
    mt::polygon big;
    // The 64 points lie on one line at y = 1000, x from 0 to 63, so the polygon has no area; the
    // square reaching from 998 to 1003 in y still crosses it.
    for( int i = 0; i != 64; ++i )
    {
        big.push_back( mt::vec2f( static_cast<float>( i ), 1000.f ) );
    }
    EXPECT_TRUE( mt::intersect_poly_poly( big, square( 5.f ), s_noTurn, { 0.f, 0.f }, s_noTurn, { 10.f, 998.f } ) );
    // Were points 4 to 63 still there, the hull of the unit square and those points would reach up
    // to y = 1000 and cover the second square.
    EXPECT_FALSE( mt::intersect_poly_poly( square( 1.f ), square( 1.f ), s_noTurn, { 0.f, 0.f }, s_noTurn, { 10.f, 998.f } ) );
}

TEST( IntersectPolyPolyTest, NonFiniteOrHugePlacementsEndTheSearch )
{
    // Content casts accept "nan" and "inf", so any coordinate may arrive
    // non-finite: no overlap. Huge finite ones overflow the search's cross
    // products to infinity and leave it undecided, which counts as overlap.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const mt::polygon triangle{ { 0.f, 0.f }, { 10.f, 0.f }, { 0.f, 10.f } };
    const mt::polygon nanPoint{ { 0.f, 0.f }, { nan, 1.f }, { 1.f, 1.f } };

    // In the last row the big square runs from -1e19 to 9e19 in x and from -1 upwards in y, so it
    // does hold the unit square. A product such as 1e20 x 1e20 is beyond the range of float.
    const Case cases[] = {
        { "nan point", nanPoint, square( 10.f ), s_noTurn, { 0.f, 0.f }, s_noTurn, { 0.f, 0.f }, false },
        { "nan position", square( 10.f ), square( 10.f ), s_noTurn, { nan, nan }, s_noTurn, { 0.f, 0.f }, false },
        { "nan direction", square( 10.f ), triangle, { nan, 0.f }, { 0.f, 0.f }, s_noTurn, { 1.f, 1.f }, false },
        { "infinite position", square( 10.f ), square( 10.f ), s_noTurn, { inf, 0.f }, s_noTurn, { 0.f, 0.f }, false },
        { "huge square around a small one", square( 1.f ), square( 1e20f ), s_noTurn, { 0.f, 0.f }, s_noTurn, { -1e19f, -1.f }, true },
    };

    for( const Case & c : cases )
    {
        EXPECT_EQ( c.expected, mt::intersect_poly_poly( c.a, c.b, c.dirA, c.posA, c.dirB, c.posB ) ) << c.name;
        // The swap hands the NaN or infinity to the other operand, so both sides of the search
        // meet it.
        EXPECT_EQ( c.expected, mt::intersect_poly_poly( c.b, c.a, c.dirB, c.posB, c.dirA, c.posA ) ) << c.name << " swapped";
    }
}
