#include "mt/polygon.h"
#include "mt/vec3f.h"

#include <cmath>

namespace mt
{
    namespace
    {
        const float s_epsilon = 0.00001f;
        const int s_maxIterations = 100;

        // The placed points of the two polygons. They live for the whole
        // program and keep their capacity, so the picker's per-frame tests
        // stop allocating once they have grown to the largest polygons.
        std::vector<vec2f> s_placedA;
        std::vector<vec2f> s_placedB;

        // Rotate by the unit direction, then translate. False when a placed
        // point is not finite (content casts accept "nan" and "inf"): no
        // comparison of the search below holds for such a point.
        bool s_place( std::vector<vec2f> & _out, const polygon & _poly,
            const vec2f & _dir, const vec2f & _pos )
        {
            _out.resize( _poly.size() );
            bool finite = true;
            for( std::size_t i = 0; i != _poly.size(); ++i )
            {
                const vec2f & p = _poly[i];
                _out[i].x = p.x * _dir.x - p.y * _dir.y + _pos.x;
                _out[i].y = p.x * _dir.y + p.y * _dir.x + _pos.y;
                finite = finite && std::isfinite( _out[i].x ) && std::isfinite( _out[i].y );
            }
            return finite;
        }

        // The first point with the largest dot product with _d: a later
        // point wins only when it is strictly larger.
        vec3f s_support( const std::vector<vec2f> & _points, const vec3f & _d )
        {
            std::size_t best = 0;
            float bestDot = _points[0].x * _d.x + _points[0].y * _d.y;
            for( std::size_t i = 1; i != _points.size(); ++i )
            {
                float dot = _points[i].x * _d.x + _points[i].y * _d.y;
                if( dot > bestDot )
                {
                    bestDot = dot;
                    best = i;
                }
            }
            return vec3f( _points[best].x, _points[best].y, 0.f );
        }

        vec3f s_minkowskiSupport( const vec3f & _d )
        {
            return s_support( s_placedA, _d ) - s_support( s_placedB, -_d );
        }

        // The simplex, oldest point first.
        struct Simplex
        {
            vec3f points[3];
            int count;
        };

        enum class Outcome
        {
            Continue,
            Overlap
        };

        // The segment case: P newest, Q older. Leaves the simplex and the
        // direction ready for the next support point.
        Outcome s_doLine( Simplex & _s, vec3f & _d )
        {
            const vec3f P = _s.points[1];
            const vec3f Q = _s.points[0];
            const vec3f PO = -P;
            const vec3f PQ = Q - P;

            if( dot_v3_v3( PQ, PO ) <= 0.f )
            {
                _s.points[0] = P;
                _s.count = 1;
                _d = PO;
                return Outcome::Continue;
            }

            vec3f m = cross_v3_v3( PQ, PO );
            if( length_v3( m ) <= s_epsilon )
            {
                return Outcome::Overlap;
            }

            _d = cross_v3_v3( m, PQ );
            return Outcome::Continue;
        }

        // The triangle case: P newest, Q, R oldest.
        Outcome s_doTriangle( Simplex & _s, vec3f & _d )
        {
            const vec3f P = _s.points[2];
            const vec3f Q = _s.points[1];
            const vec3f R = _s.points[0];
            const vec3f PO = -P;
            const vec3f PQ = Q - P;
            const vec3f PR = R - P;
            const vec3f f = cross_v3_v3( PQ, PR );

            if( dot_v3_v3( cross_v3_v3( f, PQ ), PO ) < -s_epsilon )
            {
                // Outside the edge PQ: drop R.
                _s.points[0] = Q;
                _s.points[1] = P;
                _s.count = 2;
                return s_doLine( _s, _d );
            }

            if( dot_v3_v3( cross_v3_v3( f, PR ), PO ) > s_epsilon )
            {
                // Outside the edge PR: drop Q.
                if( dot_v3_v3( PR, PO ) > 0.f )
                {
                    _s.points[0] = R;
                    _s.points[1] = P;
                    _s.count = 2;

                    vec3f m = cross_v3_v3( PR, PO );
                    if( length_v3( m ) <= s_epsilon )
                    {
                        return Outcome::Overlap;
                    }
                    _d = cross_v3_v3( m, PR );
                    return Outcome::Continue;
                }

                _s.points[0] = P;
                _s.count = 1;
                _d = PO;
                return Outcome::Continue;
            }

            // Planar points always end here: the origin is inside.
            float fo = dot_v3_v3( f, PO );
            if( std::fabs( fo ) <= s_epsilon )
            {
                return Outcome::Overlap;
            }

            _d = fo > 0.f ? f : -f;
            return Outcome::Continue;
        }
    }

    bool intersect_poly_poly( const polygon & _a, const polygon & _b,
        const vec2f & _dirA, const vec2f & _posA,
        const vec2f & _dirB, const vec2f & _posB )
    {
        if( _a.empty() || _b.empty() )
        {
            return false;
        }

        bool finiteA = s_place( s_placedA, _a, _dirA, _posA );
        bool finiteB = s_place( s_placedB, _b, _dirB, _posB );
        if( finiteA == false || finiteB == false )
        {
            return false;
        }

        Simplex simplex;
        simplex.points[0] = s_support( s_placedA, vec3f( 1.f, 0.f, 0.f ) )
            - s_support( s_placedB, vec3f( -1.f, 0.f, 0.f ) );
        simplex.count = 1;

        vec3f d = -simplex.points[0];

        for( int iteration = 0; iteration != s_maxIterations; ++iteration )
        {
            vec3f w = s_minkowskiSupport( d );
            if( dot_v3_v3( w, d ) <= 0.f )
            {
                return false;
            }

            // Finite planar points never keep three (the triangle case ends
            // the search), but products of huge coordinates overflow to
            // infinity and can. The simplex has no room for a fourth point:
            // the search is undecided, which counts as an overlap, as at the
            // iteration cap.
            if( simplex.count == 3 )
            {
                return true;
            }

            simplex.points[simplex.count++] = w;

            Outcome outcome = simplex.count == 2
                ? s_doLine( simplex, d )
                : s_doTriangle( simplex, d );

            if( outcome == Outcome::Overlap )
            {
                return true;
            }
        }

        // Undecided after the hundredth iteration: count it as an overlap.
        return true;
    }
}
