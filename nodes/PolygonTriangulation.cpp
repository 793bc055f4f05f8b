/*
 * Cuts an outline into triangles by ear clipping, working on a list of corner indices so that the
 * contour itself stays unchanged. The sign of the outline's area decides whether the indices run
 * forwards or backwards, which lets the ear test assume counterclockwise order. The main loop
 * moves three neighbouring positions round the list, writes out an ear when it finds one and
 * removes its middle corner, until two corners are left or the budget of failed tries runs out.
 */
#include "nodes/PolygonTriangulation.h"

namespace mt
{
    namespace
    {
        // Twice the smallest area an ear may have.
        const float s_earEpsilon = 1e-10f;

        float s_cross( const vec2f & _a, const vec2f & _b )
        {
            return _a.x * _b.y - _a.y * _b.x;
        }

        // Shoelace sum, the modulo joining the last corner to the first: (0,0), (1,0), (1,1),
        // (0,1) sums to 2 and gives 1, and the same square listed backwards gives -1.
        float s_signedArea( const std::vector<vec2f> & _contour )
        {
            const std::size_t n = _contour.size();
            float area = 0.f;
            for( std::size_t i = 0; i != n; ++i )
            {
                const vec2f & a = _contour[i];
                const vec2f & b = _contour[( i + 1 ) % n];
                area += a.x * b.y - b.x * a.y;
            }
            return area * 0.5f;
        }
    }

    bool snip( const std::vector<vec2f> & _contour, unsigned int _u, unsigned int _v, unsigned int _w, unsigned int _n, const unsigned int * _V )
    {
        const vec2f & A = _contour[_V[_u]];
        const vec2f & B = _contour[_V[_v]];
        const vec2f & C = _contour[_V[_w]];
        if( s_cross( B - A, C - A ) < s_earEpsilon )
        {
            return false;
        }
        for( unsigned int p = 0; p != _n; ++p )
        {
            if( p == _u || p == _v || p == _w )
            {
                continue;
            }
            const vec2f & P = _contour[_V[p]];
            // The tests use >=, so a corner at the same position as one of the ear's own corners
            // blocks the ear too.
            if( s_cross( C - B, P - B ) >= 0.f && s_cross( A - C, P - C ) >= 0.f && s_cross( B - A, P - A ) >= 0.f )
            {
                return false;
            }
        }
        return true;
    }

    bool triangulate( const std::vector<vec2f> & _contour, std::vector<vec2f> & _out )
    {
        const unsigned int n = static_cast<unsigned int>( _contour.size() );
        if( n < 3 )
        {
            return false;
        }

        std::vector<unsigned int> V( n );
        const bool counterclockwise = s_signedArea( _contour ) > 0.f;
        for( unsigned int i = 0; i != n; ++i )
        {
            V[i] = counterclockwise == true ? i : n - 1 - i;
        }

        unsigned int nv = n;
        unsigned int attempts = 2 * nv;
        // Starting at the last position makes the first triple wrap: with 4 corners it is u = 3, v
        // = 0, w = 1.
        unsigned int v = nv - 1;
        while( nv > 2 )
        {
            if( attempts == 0 )
            {
                return false;
            }
            --attempts;

            // Clipping the last position leaves v equal to nv, hence the wrap: removing position 3
            // of 4 gives v = 3, nv = 3 and u = 0.
            const unsigned int u = v < nv ? v : 0;
            v = u + 1 < nv ? u + 1 : 0;
            const unsigned int w = v + 1 < nv ? v + 1 : 0;

            if( snip( _contour, u, v, w, nv, V.data() ) == true )
            {
                _out.push_back( _contour[V[u]] );
                _out.push_back( _contour[V[v]] );
                _out.push_back( _contour[V[w]] );
                // The next pass starts at v again, now the clipped corner's
                // follower.
                V.erase( V.begin() + v );
                --nv;
                attempts = 2 * nv;
            }
        }
        return true;
    }
}
