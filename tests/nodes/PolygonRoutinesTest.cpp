// The tile polygon's two triangulators: the fill's ear clipping and the
// convex decomposition of its physics body, on outlines whose triangles and
// pieces are worked out by hand.

#include "nodes/PolygonDecomposition.h"
#include "nodes/PolygonTriangulation.h"
#include "nodes/b2Polygon.h"
#include "nodes/triangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <string>
#include <vector>

namespace
{
    typedef std::vector<mt::vec2f> Points;

    // Half the sum of x_i * y_(i+1) - x_(i+1) * y_i, in doubles.
    double s_area( const Points & _points )
    {
        double area = 0.0;
        for( std::size_t i = 0; i != _points.size(); ++i )
        {
            const mt::vec2f & a = _points[i];
            const mt::vec2f & b = _points[( i + 1 ) % _points.size()];
            area += double( a.x ) * b.y - double( b.x ) * a.y;
        }
        return area * 0.5;
    }

    Points s_reversed( Points _points )
    {
        std::reverse( _points.begin(), _points.end() );
        return _points;
    }

    std::string s_text( const Points & _points )
    {
        std::string text;
        for( const mt::vec2f & p : _points )
        {
            text += "(" + std::to_string( p.x ) + ", " + std::to_string( p.y ) + ") ";
        }
        return text;
    }

    // Every triangle turns counterclockwise and together they cover the
    // outline's area, no more (they cannot overlap and still add up).
    void s_expectFillCovers( const Points & _outline, const Points & _fill )
    {
        ASSERT_EQ( 0u, _fill.size() % 3 );
        ASSERT_EQ( 3 * ( _outline.size() - 2 ), _fill.size() );
        double covered = 0.0;
        for( std::size_t i = 0; i != _fill.size(); i += 3 )
        {
            const double area = s_area( Points( _fill.begin() + i, _fill.begin() + i + 3 ) );
            EXPECT_GT( area, 0.0 ) << "triangle " << i / 3;
            covered += area;
        }
        // Integer corners: the areas add up exactly.
        EXPECT_EQ( std::fabs( s_area( _outline ) ), covered );
    }

    // Each piece is convex and counterclockwise with 3 to 8 corners; the
    // pieces cover the outline's area, exactly for integer corners.
    void s_expectPiecesCover( const Points & _outline, const std::list<mt::polygon> & _pieces, double _tolerance = 0.0 )
    {
        double covered = 0.0;
        for( const mt::polygon & piece : _pieces )
        {
            EXPECT_GE( piece.size(), 3u );
            EXPECT_LE( piece.size(), 8u );
            mt::b2Polygon polygon( piece.data(), static_cast<int>( piece.size() ) );
            EXPECT_TRUE( polygon.IsConvex() ) << s_text( piece );
            EXPECT_GT( s_area( piece ), 0.0 ) << s_text( piece );
            covered += s_area( piece );
        }
        EXPECT_NEAR( std::fabs( s_area( _outline ) ), covered, _tolerance * std::fabs( s_area( _outline ) ) );
    }

    const Points s_square = { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } };
    const Points s_lShape = { { 0, 0 }, { 200, 0 }, { 200, 100 }, { 100, 100 }, { 100, 200 }, { 0, 200 } };

    TEST( PolygonFill, GivesTheTrianglesOfTheEarClippingInTheirOrder )
    {
        const struct
        {
            const char * name;
            Points outline;
            Points triangles;
        } cases[] = {
            { "square", s_square, { { 0, 100 }, { 0, 0 }, { 100, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } } },
            // Clockwise: the reversed list (10, 0), (0, 10), (0, 0) is walked
            // from its last entry.
            { "triangle clockwise", { { 0, 0 }, { 0, 10 }, { 10, 0 } }, { { 0, 0 }, { 10, 0 }, { 0, 10 } } },
            { "triangle", { { 0, 0 }, { 10, 0 }, { 0, 10 } }, { { 0, 10 }, { 0, 0 }, { 10, 0 } } },
            // The reflex corner (100, 100) is never an ear; the first try at
            // (0, 0) finds (100, 100) on the triangle's edge.
            { "L-shape", s_lShape, { { 0, 0 }, { 200, 0 }, { 200, 100 }, { 100, 100 }, { 100, 200 }, { 0, 200 },
                { 0, 0 }, { 200, 100 }, { 100, 100 }, { 100, 100 }, { 0, 200 }, { 0, 0 } } },
            // A straight corner stays a corner: three triangles.
            { "square with a corner mid-side", { { 0, 0 }, { 50, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } },
                { { 0, 100 }, { 0, 0 }, { 50, 0 }, { 50, 0 }, { 100, 0 }, { 100, 100 }, { 100, 100 }, { 0, 100 }, { 50, 0 } } },
        };
        for( const auto & c : cases )
        {
            SCOPED_TRACE( c.name );
            Points fill;
            ASSERT_TRUE( mt::triangulate( c.outline, fill ) );
            EXPECT_EQ( s_text( c.triangles ), s_text( fill ) );
            s_expectFillCovers( c.outline, fill );

            // Only the exact reverse of the list walks the same corners.
            Points reversed;
            ASSERT_TRUE( mt::triangulate( s_reversed( c.outline ), reversed ) );
            EXPECT_EQ( s_text( fill ), s_text( reversed ) );
        }
    }

    TEST( PolygonFill, AppendsToWhatTheListHolds )
    {
        Points fill = { { 7, 7 } };
        ASSERT_TRUE( mt::triangulate( s_square, fill ) );
        ASSERT_EQ( 7u, fill.size() );
        EXPECT_EQ( mt::vec2f( 7, 7 ), fill[0] );
        EXPECT_EQ( mt::vec2f( 0, 100 ), fill[1] );
    }

    TEST( PolygonFill, FailsOnOutlinesWithoutEnoughEars )
    {
        const struct
        {
            const char * name;
            Points outline;
        } cases[] = {
            { "no corners", {} },
            { "one corner", { { 1, 1 } } },
            { "two corners", { { 0, 0 }, { 10, 0 } } },
            { "collinear", { { 0, 0 }, { 10, 0 }, { 20, 0 }, { 30, 0 } } },
            { "self-touching", { { 0, 0 }, { 50, 50 }, { 100, 0 }, { 100, 100 }, { 50, 50 }, { 0, 100 } } },
        };
        for( const auto & c : cases )
        {
            SCOPED_TRACE( c.name );
            Points fill;
            EXPECT_FALSE( mt::triangulate( c.outline, fill ) );
            EXPECT_EQ( 0u, fill.size() % 3 );
        }
    }

    TEST( PolygonFill, AnEarHoldsNoOtherCornerNotEvenOnItsEdge )
    {
        const Points contour = { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 5, 0 } };
        const unsigned int V[] = { 0, 1, 2, 3 };
        // (5, 0) lies on the edge from (0, 0) to (10, 0): an ear only while
        // it is not among the corners listed.
        EXPECT_TRUE( mt::snip( contour, 0, 1, 2, 3, V ) );
        EXPECT_FALSE( mt::snip( contour, 0, 1, 2, 4, V ) );
        // A corner turning clockwise is no ear.
        EXPECT_FALSE( mt::snip( contour, 2, 1, 0, 3, V ) );
    }

    TEST( PolygonDecomposition, MergesTheTrianglesIntoConvexPieces )
    {
        const struct
        {
            const char * name;
            Points outline;
            int answer;
            std::vector<std::size_t> corners;
        } cases[] = {
            { "square", s_square, 1, { 4 } },
            { "triangle", { { 0, 0 }, { 10, 0 }, { 0, 10 } }, 1, { 3 } },
            { "L-shape", s_lShape, 2, { 4, 4 } },
            // The repeated corner is split off at the pinch test and makes
            // nothing.
            { "last corner repeats the first", { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 }, { 0, 0 } }, 1, { 4 } },
            // The merge drops the straight corner.
            { "square with a corner mid-side", { { 0, 0 }, { 50, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } }, 1, { 4 } },
            // Split at the shared corner into two triangles.
            { "self-touching", { { 0, 0 }, { 50, 50 }, { 100, 0 }, { 100, 100 }, { 50, 50 }, { 0, 100 } }, 2, { 3, 3 } },
        };
        for( const auto & c : cases )
        {
            SCOPED_TRACE( c.name );
            for( const Points & outline : { c.outline, s_reversed( c.outline ) } )
            {
                std::list<mt::polygon> pieces;
                EXPECT_EQ( c.answer, mt::decompose_concave( outline, pieces ) );
                std::vector<std::size_t> corners;
                for( const mt::polygon & piece : pieces )
                {
                    corners.push_back( piece.size() );
                }
                EXPECT_EQ( c.corners, corners );
                s_expectPiecesCover( outline, pieces );
            }
        }
    }

    TEST( PolygonDecomposition, TheSquareBecomesItselfCounterclockwise )
    {
        std::list<mt::polygon> pieces;
        ASSERT_EQ( 1, mt::decompose_concave( s_square, pieces ) );
        // The reversed square (0, 100), (100, 100), (100, 0), (0, 0): all four
        // ears are alike, so the first is cut, stored (0, 100), (0, 0),
        // (100, 100); the other triangle's tip (100, 0) joins after (0, 0).
        EXPECT_EQ( s_text( { { 0, 100 }, { 0, 0 }, { 100, 0 }, { 100, 100 } } ), s_text( pieces.front() ) );
    }

    TEST( PolygonDecomposition, OneOrTwoPointsComeBackAsTheyAre )
    {
        std::list<mt::polygon> pieces( 1, mt::polygon{ { 9, 9 } } );
        EXPECT_EQ( 0, mt::decompose_concave( {}, pieces ) );
        EXPECT_EQ( 1u, pieces.size() );
        EXPECT_EQ( 1, mt::decompose_concave( { { 1, 2 } }, pieces ) );
        EXPECT_EQ( 2, mt::decompose_concave( { { 1, 2 }, { 3, 4 } }, pieces ) );
        ASSERT_EQ( 3u, pieces.size() );
        EXPECT_EQ( ( mt::polygon{ { 1, 2 }, { 3, 4 } } ), pieces.back() );
    }

    TEST( PolygonDecomposition, KeepsAtMostFiftyPiecesButCountsThemAll )
    {
        // A comb of 60 teeth on a base: no convex piece spans two teeth.
        const int teeth = 60;
        Points comb = { { 0, 0 }, { 20.f * ( teeth - 1 ) + 10.f, 0 } };
        for( int k = teeth - 1; k >= 0; --k )
        {
            const float left = 20.f * k;
            comb.push_back( mt::vec2f( left + 10.f, 30 ) );
            comb.push_back( mt::vec2f( left, 30 ) );
            if( k != 0 )
            {
                comb.push_back( mt::vec2f( left, 10 ) );
                comb.push_back( mt::vec2f( left - 10.f, 10 ) );
            }
        }
        std::list<mt::polygon> pieces;
        const int answer = mt::decompose_concave( comb, pieces );
        EXPECT_GE( answer, teeth );
        EXPECT_EQ( 50u, pieces.size() );
    }

    TEST( PolygonDecomposition, ARegularPolygonOfTwentyCornersTakesSeveralPieces )
    {
        Points circle;
        for( int i = 0; i != 20; ++i )
        {
            const double angle = 2.0 * 3.14159265358979 * i / 20.0;
            circle.push_back( mt::vec2f( static_cast<float>( 100.0 * std::cos( angle ) ), static_cast<float>( 100.0 * std::sin( angle ) ) ) );
        }
        std::list<mt::polygon> pieces;
        const int answer = mt::decompose_concave( circle, pieces );
        EXPECT_GE( answer, 3 );
        EXPECT_EQ( static_cast<std::size_t>( answer ), pieces.size() );
        s_expectPiecesCover( circle, pieces, 1e-5 );
    }

    TEST( PolygonDecomposition, TheWorkingPolygonGrowsByATriangleOnASharedEdge )
    {
        const mt::b2Polygon square( s_square.data(), 4 );
        // Sharing the closing edge (0, 100)-(0, 0): the tip goes last.
        std::unique_ptr<mt::b2Polygon> grown( square.Add( mt::triangle( mt::vec2f( 0, 0 ), mt::vec2f( 0, 100 ), mt::vec2f( -50, 50 ) ) ) );
        ASSERT_NE( nullptr, grown );
        ASSERT_EQ( 5, grown->count );
        EXPECT_EQ( -50.f, grown->xs[4] );
        EXPECT_TRUE( grown->IsConvex() );
        // One shared corner is not enough.
        EXPECT_EQ( nullptr, square.Add( mt::triangle( mt::vec2f( 0, 0 ), mt::vec2f( -10, 0 ), mt::vec2f( 0, -10 ) ) ) );
    }

    TEST( PolygonDecomposition, MergingParallelEdgesKeepsThreeCornersAndSpikes )
    {
        // Three straight corners on a triangle's side: only two may go.
        const Points line = { { 0, 0 }, { 10, 0 }, { 20, 0 }, { 30, 0 }, { 40, 0 }, { 20, 20 } };
        mt::b2Polygon merged( line.data(), 6 );
        merged.MergeParallelEdges( 0.0349066f );
        EXPECT_EQ( 3, merged.count );
        // A spike that turns straight back stays.
        const Points spike = { { 0, 0 }, { 10, 0 }, { 20, 0 }, { 10, 0 }, { 10, 10 } };
        mt::b2Polygon kept( spike.data(), 5 );
        kept.MergeParallelEdges( 0.0349066f );
        EXPECT_EQ( 4, kept.count );
    }

    TEST( PolygonDecomposition, TheStrictTriangleTestLeavesEdgesAndCornersOutside )
    {
        const mt::triangle t( mt::vec2f( 0, 0 ), mt::vec2f( 0, 10 ), mt::vec2f( 10, 0 ) );
        // Stored counterclockwise.
        EXPECT_EQ( 10.f, t.xs[1] );
        EXPECT_TRUE( t.isInside( mt::vec2f( 2, 2 ) ) );
        EXPECT_FALSE( t.isInside( mt::vec2f( 5, 0 ) ) );
        EXPECT_FALSE( t.isInside( mt::vec2f( 0, 0 ) ) );
        EXPECT_FALSE( t.isInside( mt::vec2f( 6, 6 ) ) );
        const mt::triangle flat( mt::vec2f( 0, 0 ), mt::vec2f( 5, 0 ), mt::vec2f( 10, 0 ) );
        EXPECT_FALSE( flat.isInside( mt::vec2f( 5, 0 ) ) );
        EXPECT_EQ( 2, mt::remainder( -3, 5 ) );
    }
}
