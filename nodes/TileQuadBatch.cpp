/*
 * Builds and draws a single triangle list from quads owned elsewhere. The constructor obtains the
 * render object and its one pass, place() rewrites the vertices and indices from the quads, and
 * draw() sets the colour and hands the object to the renderer. Later changes to the quads show
 * only after another place(), so the list must still exist then. If no render engine exists at
 * construction, the object stays null and both place() and draw() do nothing.
 */
#include "nodes/TileQuadBatch.h"

#include "engine/RenderEngine.h"
#include "engine/RenderObject.h"
#include "foundation/ColourValue.h"
#include "foundation/Holder.h"
#include "resources/ResourceImage.h"

#include <limits>

namespace Tovik
{
    namespace
    {
        // The most quads one object holds: its indices are 16-bit.
        const std::size_t s_maxQuads = ( std::numeric_limits<uint16_t>::max() + 1u ) / 4u;

        void s_setVertex( _tVertex & _vertex, const mt::vec2f & _position, float _u, float _v )
        {
            _vertex.pos[0] = _position.x;
            _vertex.pos[1] = _position.y;
            _vertex.uv[0] = _u;
            _vertex.uv[1] = _v;
        }
    }

    TileQuadBatch::TileQuadBatch( const ResourceImage * _image, const TilePolygon::TQuadList * _quads, bool _tiled )
        : m_quads( _quads )
        , m_tiled( _tiled )
        , m_renderObject( nullptr )
    {
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( renderEngine == nullptr )
        {
            return;
        }
        m_renderObject = renderEngine->createRenderObject();
        // place() and draw() address this pass as passes[0], so it has to exist whenever the
        // object does. Tiled coordinates can run past 1 and need wrapping to repeat the image.
        m_renderObject->passes.push_back( texturedPass( _image, BF_SOURCE_ALPHA, BF_ONE_MINUS_SOURCE_ALPHA, _tiled == true ? TAM_WRAP : TAM_CLAMP ) );
    }

    RenderPass TileQuadBatch::texturedPass( const ResourceImage * _image, EBlendFactor _source, EBlendFactor _destination, ETextureAddressMode _address )
    {
        RenderPass pass;
        pass.primitiveType = PT_TRIANGLELIST;
        pass.blendSrc = _source;
        pass.blendDst = _destination;
        pass.textureStages = 1;
        pass.textureStage[0].image = _image;
        pass.textureStage[0].frame = 0;
        pass.textureStage[0].addressU = _address;
        pass.textureStage[0].addressV = _address;
        return pass;
    }

    TileQuadBatch::~TileQuadBatch()
    {
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( renderEngine != nullptr )
        {
            renderEngine->releaseRenderObject( m_renderObject );
        }
    }

    void TileQuadBatch::place()
    {
        if( m_renderObject == nullptr )
        {
            return;
        }
        // Quads beyond the limit are left out. With 65536 / 4 = 16384 quads, the last base is
        // 65532 and its highest index 65535, which just fits uint16_t.
        const std::size_t count = std::min( m_quads->size(), s_maxQuads );
        std::vector<_tVertex> & vertices = m_renderObject->vertices;
        std::vector<uint16_t> & indices = m_renderObject->passes[0].indices;
        vertices.resize( count * 4 );
        indices.resize( count * 6 );
        for( std::size_t i = 0; i != count; ++i )
        {
            const TilePolygon::TQuad & quad = ( *m_quads )[i];
            // A repeatU of 2.5 makes u run from 0 to 2.5 between p0 and p1, so the image appears
            // two and a half times.
            const float u = m_tiled == true ? quad.repeatU : 1.f;
            const float v = m_tiled == true ? quad.repeatV : 1.f;
            _tVertex * corner = &vertices[i * 4];
            s_setVertex( corner[0], quad.p0, 0.f, 0.f );
            s_setVertex( corner[1], quad.p1, u, 0.f );
            s_setVertex( corner[2], quad.p2, u, v );
            s_setVertex( corner[3], quad.p3, 0.f, v );

            // The renderer draws what turns clockwise in these axes (y down
            // on the screen, counterclockwise there).
            const mt::vec2f a = quad.p1 - quad.p0;
            const mt::vec2f b = quad.p2 - quad.p0;
            // The sign of the cross product gives the turn of p0, p1, p2. For (0, 0), (10, 0),
            // (10, 10) it is 10 * 10 - 0 * 10 = 100, so the indices become 0, 2, 1 and 0, 3, 2; a
            // negative or zero result gives 0, 1, 2 and 0, 2, 3. Both triangles follow this one
            // test, which suits a convex quad, whose halves turn the same way.
            const bool counterclockwise = a.x * b.y - a.y * b.x > 0.f;
            const uint16_t base = static_cast<uint16_t>( i * 4 );
            uint16_t * index = &indices[i * 6];
            const uint16_t second = counterclockwise == true ? 2 : 1;
            const uint16_t third = counterclockwise == true ? 1 : 2;
            const uint16_t fifth = counterclockwise == true ? 3 : 2;
            const uint16_t sixth = counterclockwise == true ? 2 : 3;
            index[0] = base;
            index[1] = static_cast<uint16_t>( base + second );
            index[2] = static_cast<uint16_t>( base + third );
            index[3] = base;
            index[4] = static_cast<uint16_t>( base + fifth );
            index[5] = static_cast<uint16_t>( base + sixth );
        }
    }

    void TileQuadBatch::draw( const ColourValue & _color )
    {
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        // The vertices are empty until the first place(), and again after one that found no quads.
        if( m_renderObject == nullptr || m_renderObject->vertices.empty() == true || renderEngine == nullptr )
        {
            return;
        }
        m_renderObject->passes[0].color = _color;
        renderEngine->renderObject( m_renderObject );
    }

    const RenderObject * TileQuadBatch::getRenderObject() const
    {
        return m_renderObject;
    }
}
