/*
 * Splits a simple outline, concave or not, into convex pieces of few corners. decompose_concave
 * turns the outline clockwise, TriangulatePolygon cuts it into triangles by clipping ears, and
 * PolygonizeTriangles glues neighbouring triangles together while the result stays convex. An
 * outline that touches itself is first split by ResolvePinchPoint, and each part goes through
 * TriangulatePolygon again. The clockwise order matters throughout the clipping, because IsEar
 * tells convex corners from reflex ones by the sign of a cross product.
 */
#include "nodes/PolygonDecomposition.h"

#include "nodes/b2Polygon.h"
#include "nodes/triangle.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace mt
{
    namespace
    {
        // Corners closer than this in both axes are one pinch point.
        const float s_pinchTolerance = 0.001f;
        // A direction shorter than this is left unnormalised.
        const float s_normalizeLength = 1e-6f;
        // Most corners of one convex piece.
        const int s_maxPieceCorners = 8;
        // Most pieces appended to the result.
        const int s_maxPieces = 50;
        // 2 degrees in radians: the turn below which a corner is merged away.
        const float s_parallelTolerance = 0.0349066f;

        float s_cross( const vec2f & _a, const vec2f & _b )
        {
            // Positive when _b points to the left of _a with y upwards: (1, 0) and (0, 1) give 1.
            return _a.x * _b.y - _a.y * _b.x;
        }

        vec2f s_normalized( const vec2f & _v )
        {
            const float length = std::sqrt( _v.x * _v.x + _v.y * _v.y );
            // Leaving a tiny vector as it is avoids a division by zero; its cross products then
            // stay near zero, which rates the ear as poor.
            return length > s_normalizeLength ? _v / length : _v;
        }

        bool s_degenerate( const triangle & _t )
        {
            // The comparison is exact and looks for repeated corners only; three different corners
            // on one line pass as a proper triangle.
            return ( _t.xs[0] == _t.xs[1] && _t.ys[0] == _t.ys[1] )
                || ( _t.xs[1] == _t.xs[2] && _t.ys[1] == _t.ys[2] )
                || ( _t.xs[0] == _t.xs[2] && _t.ys[0] == _t.ys[2] );
        }

        // The sine of the smallest angle of the ear at _i of the outline.
        float s_earShape( int _i, const std::vector<float> & _xs, const std::vector<float> & _ys, int _m )
        {
            const int lower = remainder( _i - 1, _m );
            const int upper = remainder( _i + 1, _m );
            const vec2f d1 = s_normalized( vec2f( _xs[upper] - _xs[_i], _ys[upper] - _ys[_i] ) );
            const vec2f d2 = s_normalized( vec2f( _xs[_i] - _xs[lower], _ys[_i] - _ys[lower] ) );
            const vec2f d3 = s_normalized( vec2f( _xs[lower] - _xs[upper], _ys[lower] - _ys[upper] ) );
            // The cross product of two unit vectors is the sine of the angle between them, and the
            // smallest angle of a triangle has the smallest sine. An equilateral ear scores about
            // 0.866, a sliver close to 0.
            return std::min( std::fabs( s_cross( d1, d2 ) ), std::min( std::fabs( s_cross( d2, d3 ) ), std::fabs( s_cross( d3, d1 ) ) ) );
        }

        // Triangulates one side of a pinch split into a buffer of its own.
        int s_triangulatePart( const b2Polygon & _part, std::vector<triangle> & _triangles )
        {
            // A part of count corners gives at most count - 2 triangles, so the buffer has room to
            // spare; the minimum of 1 keeps it from being empty.
            _triangles.assign( std::max( _part.count, 1 ), triangle() );
            return TriangulatePolygon( _part.xs.data(), _part.ys.data(), _part.count, _triangles.data() );
        }
    }

    int remainder( int _x, int _m )
    {
        // The sign of % follows the dividend, so -1 % 5 is -1 and the loop lifts it to 4. _m must
        // be positive.
        int r = _x % _m;
        while( r < 0 )
        {
            r += _m;
        }
        return r;
    }

    void ReversePolygon( float * _xs, float * _ys, int _count )
    {
        if( _count == 1 )
        {
            return;
        }
        // Both arrays are turned together so that each x keeps its y.
        std::reverse( _xs, _xs + _count );
        std::reverse( _ys, _ys + _count );
    }

    bool IsEar( int _i, const float * _xs, const float * _ys, int _count )
    {
        if( _i >= _count || _i < 0 || _count < 3 )
        {
            return false;
        }
        const int lower = _i == 0 ? _count - 1 : _i - 1;
        const int upper = _i == _count - 1 ? 0 : _i + 1;
        const vec2f corner( _xs[_i], _ys[_i] );
        const vec2f before( _xs[lower], _ys[lower] );
        const vec2f after( _xs[upper], _ys[upper] );
        // On a clockwise outline a positive value is a left turn, hence a reflex corner that
        // cannot be clipped. For (0, 0), (0, 1), (1, 1) the middle corner gives 0 * 0 - 1 * 1 = -1
        // and goes on to the next test; a straight corner gives 0 and does too.
        if( s_cross( corner - before, after - corner ) > 0.f )
        {
            return false;
        }
        const triangle ear( corner, after, before );
        for( int j = 0; j != _count; ++j )
        {
            if( j == _i || j == lower || j == upper )
            {
                continue;
            }
            // Another corner inside means that the outline reaches into the ear, and cutting it
            // off would cover ground outside the polygon.
            if( ear.isInside( vec2f( _xs[j], _ys[j] ) ) == true )
            {
                return false;
            }
        }
        return true;
    }

    bool ResolvePinchPoint( const b2Polygon & _in, b2Polygon & _a, b2Polygon & _b )
    {
        const int count = _in.count;
        if( count < 3 )
        {
            return false;
        }

        int pinchA = -1;
        int pinchB = -1;
        for( int i = 0; i != count && pinchA == -1; ++i )
        {
            for( int j = i + 1; j != count; ++j )
            {
                // Direct neighbours that coincide are no pinch, since splitting between them would
                // separate nothing. Only the first pair is taken; further ones are found when the
                // parts are triangulated.
                if( std::fabs( _in.xs[i] - _in.xs[j] ) < s_pinchTolerance && std::fabs( _in.ys[i] - _in.ys[j] ) < s_pinchTolerance && j != i + 1 )
                {
                    pinchA = i;
                    pinchB = j;
                    break;
                }
            }
        }
        if( pinchA == -1 )
        {
            return false;
        }

        // Each part keeps one of the two coinciding corners. With 8 corners and a pinch at 2 and
        // 5, _a gets 2, 3, 4 and _b gets 5, 6, 7, 0, 1.
        const int sizeA = pinchB - pinchA;
        if( sizeA == count )
        {
            return false;
        }
        const int sizeB = count - sizeA;

        std::vector<float> xs( sizeA );
        std::vector<float> ys( sizeA );
        for( int k = 0; k != sizeA; ++k )
        {
            xs[k] = _in.xs[pinchA + k];
            ys[k] = _in.ys[pinchA + k];
        }
        _a.Set( b2Polygon( xs.data(), ys.data(), sizeA ) );

        xs.assign( sizeB, 0.f );
        ys.assign( sizeB, 0.f );
        for( int k = 0; k != sizeB; ++k )
        {
            const int index = remainder( pinchB + k, count );
            xs[k] = _in.xs[index];
            ys[k] = _in.ys[index];
        }
        _b.Set( b2Polygon( xs.data(), ys.data(), sizeB ) );
        return true;
    }

    int TriangulatePolygon( const float * _xs, const float * _ys, int _count, triangle * _results )
    {
        if( _count < 3 )
        {
            return 0;
        }

        const b2Polygon outline( _xs, _ys, _count );
        b2Polygon partA;
        b2Polygon partB;
        // Both parts have fewer corners than the outline, so the recursion ends.
        if( ResolvePinchPoint( outline, partA, partB ) == true )
        {
            std::vector<triangle> trianglesA;
            std::vector<triangle> trianglesB;
            const int countA = s_triangulatePart( partA, trianglesA );
            const int countB = s_triangulatePart( partB, trianglesB );
            // A failure on either side fails the whole outline, while a part with under three
            // corners just adds 0 triangles.
            if( countA == -1 || countB == -1 )
            {
                return -1;
            }
            std::copy( trianglesA.begin(), trianglesA.begin() + countA, _results );
            std::copy( trianglesB.begin(), trianglesB.begin() + countB, _results + countA );
            return countA + countB;
        }

        // Clipping removes corners, so it works on copies and leaves the caller's arrays
        // untouched.
        std::vector<float> xs( _xs, _xs + _count );
        std::vector<float> ys( _ys, _ys + _count );
        std::vector<triangle> made;
        made.reserve( _count - 2 );
        int m = _count;
        // Each round cuts one corner and makes one triangle: 5 corners take two rounds, and the
        // closing triangle brings the total to 3, the count - 2 that _results must have room for.
        while( m > 3 )
        {
            // Shapes are never negative, so the first ear found beats this value even when it is
            // flat. Clipping the best-shaped ear first avoids slivers, and a tie keeps the lower
            // index.
            float best = -10.f;
            int ear = -1;
            for( int i = 0; i != m; ++i )
            {
                if( IsEar( i, xs.data(), ys.data(), m ) == false )
                {
                    continue;
                }
                const float shape = s_earShape( i, xs, ys, m );
                if( shape > best )
                {
                    best = shape;
                    ear = i;
                }
            }

            if( ear == -1 )
            {
                // The rest of the outline stays uncovered.
                std::copy( made.begin(), made.end(), _results );
                return made.empty() == true ? -1 : static_cast<int>( made.size() );
            }

            const int last = m - 1;
            const int under = ear == 0 ? last : ear - 1;
            const int over = ear == last ? 0 : ear + 1;
            made.push_back( triangle( vec2f( xs[ear], ys[ear] ), vec2f( xs[over], ys[over] ), vec2f( xs[under], ys[under] ) ) );
            xs.erase( xs.begin() + ear );
            ys.erase( ys.begin() + ear );
            --m;
        }

        // The remaining three corners are stored as if corner 1 were the ear, in the same order of
        // ear, next and previous as above.
        made.push_back( triangle( vec2f( xs[1], ys[1] ), vec2f( xs[2], ys[2] ), vec2f( xs[0], ys[0] ) ) );
        std::copy( made.begin(), made.end(), _results );
        return static_cast<int>( made.size() );
    }

    int PolygonizeTriangles( const triangle * _triangles, int _count, std::list<polygon> & _out, int _maximum )
    {
        if( _count <= 0 )
        {
            return 0;
        }

        std::vector<bool> covered( _count, false );
        for( int i = 0; i != _count; ++i )
        {
            // Triangles with repeated corners are marked as used from the start, so they neither
            // begin a piece nor join one; if all are such, the result is 0.
            covered[i] = s_degenerate( _triangles[i] );
        }

        int pieces = 0;
        for( ;; )
        {
            const std::vector<bool>::iterator first = std::find( covered.begin(), covered.end(), false );
            if( first == covered.end() )
            {
                break;
            }
            const int current = static_cast<int>( first - covered.begin() );
            b2Polygon piece( _triangles[current] );
            // The seed is marked at once, so every round uses up at least one triangle and the
            // outer loop ends.
            covered[current] = true;

            // Twice through the list from the start, so that a triangle that
            // fits only after another one joined still gets its turn.
            int index = 0;
            for( int pass = 0; pass != 2 * _count; ++pass )
            {
                while( index >= _count )
                {
                    index -= _count;
                }
                if( covered[index] == false )
                {
                    // Add returns a new polygon that is owned here, or null when the triangle
                    // cannot be joined.
                    std::unique_ptr<b2Polygon> grown( piece.Add( _triangles[index] ) );
                    // A rejected candidate leaves the piece unchanged, and its triangle stays free
                    // for a later turn or another piece.
                    if( grown != nullptr && grown->count <= s_maxPieceCorners && grown->IsConvex() == true )
                    {
                        piece.Set( *grown );
                        covered[index] = true;
                    }
                }
                ++index;
            }

            // Pieces past the limit are still built and counted but not appended: 60 pieces with a
            // limit of 50 return 60 and add 50 to _out.
            if( pieces < _maximum )
            {
                piece.MergeParallelEdges( s_parallelTolerance );
                // Merging can take away corners, and what is left with fewer than three is neither
                // appended nor counted.
                if( piece.count >= 3 )
                {
                    polygon corners;
                    corners.reserve( piece.count );
                    for( int i = 0; i != piece.count; ++i )
                    {
                        corners.push_back( vec2f( piece.xs[i], piece.ys[i] ) );
                    }
                    _out.push_back( corners );
                }
            }
            if( piece.count >= 3 )
            {
                ++pieces;
            }
        }
        return pieces;
    }

    int decompose_concave( const std::vector<vec2f> & _points, std::list<polygon> & _out )
    {
        const int n = static_cast<int>( _points.size() );
        if( n == 0 )
        {
            return 0;
        }
        if( n < 3 )
        {
            _out.push_back( _points );
            return n;
        }

        b2Polygon outline( _points.data(), n );
        // Triangulating n corners yields at most n - 2 triangles, and TriangulatePolygon writes
        // without checking the room.
        std::vector<triangle> triangles( n - 2 );
        // Ear clipping takes clockwise outlines.
        if( outline.IsCCW() == true )
        {
            ReversePolygon( outline.xs.data(), outline.ys.data(), n );
        }
        const int made = TriangulatePolygon( outline.xs.data(), outline.ys.data(), n, triangles.data() );
        // Zero counts as failure here as well: 4 corners with 0 and 2 coinciding split into two
        // parts of 2 corners, which give no triangles.
        if( made < 1 )
        {
            return -1;
        }
        return PolygonizeTriangles( triangles.data(), made, _out, s_maxPieces );
    }
}
