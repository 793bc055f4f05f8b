/*
 * Lays quads along an outline in local space. Each edge gets a tile strip for each declaration
 * that accepts its angle, and the corner at its end gets a junction if the next edge resolves to
 * the same declaration, otherwise a plug. Quads are appended to the polygon's lists, so those must
 * be empty beforehand and copied to world space afterwards.
 */
#include "nodes/TilePolygon.h"

#include "mt/vec2f.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceTilePolygon.h"

#include <cmath>

// The edge tiles of a tile polygon: the angle of each edge, the declaration
// that holds it, and the tile, junction and plug quads built from them.

namespace Tovik
{
    namespace
    {
        // Degrees per radian.
        const float s_degrees = 57.295776f;
        // Lengths below this count as zero.
        const float s_tinyLength = 0.00001f;

        // Brought into [0, 360), then into (-180, 180].
        float s_wrapDegrees( float _angle )
        {
            // The floor step turns -270 into 90, and the last step turns 270 into -90; 180 stays
            // as it is.
            if( _angle >= 360.f || _angle < 0.f )
            {
                _angle -= 360.f * std::floor( _angle / 360.f );
            }
            if( _angle > 180.f )
            {
                _angle -= 360.f;
            }
            return _angle;
        }

        // The image's frame 0 size, when it has one to tile with.
        bool s_imageSize( const ResourceImage * _image, mt::vec2f & _size )
        {
            if( _image == nullptr )
            {
                return false;
            }
            _size = _image->getSize( 0 );
            return _size.x > 0.f && _size.y > 0.f;
        }
    }

    float TilePolygon::edgeAngle( const mt::vec2f & _a, const mt::vec2f & _b )
    {
        const mt::vec2f d = _b - _a;
        const float length = mt::length_v2( d );
        if( length < s_tinyLength )
        {
            return 0.f;
        }
        const float k = d.x / length;
        float angle = 0.f;
        // Rounding can carry the cosine slightly past -1 or 1, where acos has no result. At 1 or
        // above the angle keeps its initial 0.
        if( k <= -1.f )
        {
            angle = 180.f;
        }
        else if( k < 1.f )
        {
            angle = std::acos( k ) * s_degrees;
        }
        // acos covers only 0 to 180, so the sign comes from y: the edge (0, -10) gives -90, and
        // (-10, 0) gives 180.
        return d.y < 0.f ? -angle : angle;
    }

    bool TilePolygon::matchesAngle( const TileDecl & _decl, float _angle )
    {
        // Measuring from the lower end lets a range cross 180. From 135 to -135 the span is 90:
        // angle 180 lies at offset 45 and matches, angle 0 lies at -135 and does not.
        const float span = s_wrapDegrees( _decl.maxAngle - _decl.minAngle );
        const float offset = s_wrapDegrees( _angle - _decl.minAngle );
        return 0.f <= offset && offset <= span;
    }

    const TileDecl * TilePolygon::getNextTileDecl_( const std::vector<TileDecl> & _decls, std::size_t _edge ) const
    {
        const std::size_t n = m_vertices.size();
        const float angle = edgeAngle( m_vertices[_edge], m_vertices[( _edge + 1 ) % n] );
        for( const TileDecl & decl : _decls )
        {
            if( matchesAngle( decl, angle ) == true )
            {
                return &decl;
            }
        }
        // Null equals no declaration, so the caller ends the run with a plug.
        return nullptr;
    }

    bool TilePolygon::makeCornerQuad_( const ResourceImage * _image, const mt::vec2f & _corner, const mt::vec2f & _in, const mt::vec2f & _out, TQuad & _quad ) const
    {
        mt::vec2f size;
        if( s_imageSize( _image, size ) == false )
        {
            return false;
        }
        // The edges' normals scaled by their lengths: the longer edge weighs
        // more. Where the outline turns straight back there is no bisector.
        const mt::vec2f sum = mt::perp( _in ) + mt::perp( _out );
        const float length = mt::length_v2( sum );
        if( length < s_tinyLength )
        {
            return false;
        }
        // Edges (10, 0) and (0, 10) have normals of equal length, so the quad is turned by 45
        // degrees. The repeat counts are left as the caller set them.
        const mt::vec2f bisector = sum / length;
        const mt::vec2f tangent = mt::perp( bisector );
        const mt::vec2f across = bisector * ( size.y * 0.5f );
        const mt::vec2f along = tangent * ( size.x * 0.5f );
        _quad.p0 = _corner - across - along;
        _quad.p1 = _corner - across + along;
        _quad.p2 = _corner + across + along;
        _quad.p3 = _corner + across - along;
        return true;
    }

    void TilePolygon::proccessEdges_()
    {
        const std::vector<TileDecl> & decls = m_resource->getTileDecls();
        const std::size_t n = m_vertices.size();
        for( std::size_t i = 0; i != n; ++i )
        {
            const mt::vec2f & start = m_vertices[i];
            const mt::vec2f & end = m_vertices[( i + 1 ) % n];
            const mt::vec2f & further = m_vertices[( i + 2 ) % n];
            const mt::vec2f d = end - start;
            const mt::vec2f d2 = further - end;
            const float angle = edgeAngle( start, end );

            for( const TileDecl & decl : decls )
            {
                if( matchesAngle( decl, angle ) == false )
                {
                    continue;
                }

                mt::vec2f size;
                const float length = mt::length_v2( d );
                // An edge of no length has no side to put a tile on.
                if( decl.imageName.empty() == false && s_imageSize( decl.image, size ) == true && length >= s_tinyLength )
                {
                    // perp keeps the length, so this is half the image height at a right angle to
                    // the edge, and the strip is centred on the edge.
                    const mt::vec2f offset = mt::perp( d ) / length * ( size.y * 0.5f );
                    TQuad quad;
                    quad.p0 = start - offset;
                    quad.p1 = end - offset;
                    quad.p2 = end + offset;
                    quad.p3 = start + offset;
                    // An edge of length 100 with a 40 x 20 image repeats 2.5 times along; the
                    // strip is 20 wide, so it repeats once across.
                    quad.repeatU = length / size.x;
                    quad.repeatV = mt::length_v2( quad.p1 - quad.p2 ) / size.y;
                    m_tileQuads[decl.image].push_back( quad );
                }

                const TileDecl * next = getNextTileDecl_( decls, ( i + 1 ) % n );
                TQuad corner;
                // Comparing addresses works because the lookup walks this same vector. It returns
                // the first match, so a next edge that also fits this declaration still gets a
                // plug when an earlier one claims it.
                if( next == &decl )
                {
                    // Without a junction image the corner stays bare; no plug takes its place.
                    if( decl.juncImageName.empty() == false && makeCornerQuad_( decl.juncImage, end, d, d2, corner ) == true )
                    {
                        m_juncQuads[decl.juncImage].push_back( corner );
                    }
                }
                else if( makeCornerQuad_( m_plugImage, end, d, d2, corner ) == true )
                {
                    m_plugQuads.push_back( corner );
                }
            }
        }
    }
}
