/*
 * Draws particle quads directly through the render system. The constructor sets up the window, the
 * texture and an index buffer that stays fixed, and each drawFrame rewrites the vertex buffer and
 * then issues the draws. The engine serves to set up the window, while drawFrame goes past it to
 * m_system. Colour travels as render state and not in the vertices, which is why particles of
 * different colours cannot share a draw call.
 */
#include "bench/particles/DeviceParticleScene.h"

#include "engine/RenderEngine.h"
#include "foundation/Resolution.h"
#include "interfaces/RenderImageInterface.h"
#include "interfaces/_tVertex.h"
#include "platform/d3d8/AdapterConfig.h"
#include "systems/render_d3d8/DX8RenderSystem.h"

#include <cstring>

namespace particlebench
{
    namespace
    {
        // Room for more particles than the scene holds, within 16-bit indices.
        constexpr unsigned int s_room = 12000;
    }

    DeviceParticleScene::DeviceParticleScene()
    {
        d3d8::resetAdapterConfig();
        initInterfaceSystem( &m_system );
        m_engine.reset( new Tovik::RenderEngine( m_system ) );
        m_engine->initialize();
        m_engine->setContentResolution( Tovik::Resolution( s_frameWidth, s_frameHeight ) );
        m_engine->createRenderWindow( Tovik::Resolution( s_frameWidth, s_frameHeight ), 32, false, nullptr, 0, 0 );

        m_texture = m_system->createImage( "dot", s_texels, s_texels, Tovik::PF_A8R8G8B8 );
        int pitch = 0;
        unsigned char * bits = m_texture->lock( &pitch, false );
        // Plain colour, because the source-alpha blend in drawFrame multiplies by alpha itself;
        // premultiplied texels would be darkened twice.
        const std::vector<std::uint32_t> texels = particleTexels( false );
        for( int y = 0; y != s_texels; ++y )
        {
            // Copied row by row because the locked pitch may be wider than the 32 bytes of a texel
            // row.
            std::memcpy( bits + y * pitch, &texels[y * s_texels], s_texels * 4 );
        }
        m_texture->unlock();

        m_vertices = m_system->createVertexBuffer( s_room * 4 );
        m_indices = m_system->createIndexBuffer( s_room * 6 );
        std::uint16_t * index = static_cast<std::uint16_t *>( m_system->lockIndexBuffer( m_indices ) );
        // The quads differ only in their vertices, so the indices are written once for the whole
        // room. The highest is 12000 * 4 - 1 = 47999, which fits 16 bits.
        for( unsigned int i = 0; i != s_room; ++i )
        {
            const std::uint16_t b = static_cast<std::uint16_t>( i * 4 );
            // Two triangles sharing the edge from b + 1 to b + 3; for i = 2 they are 8, 11, 9 and
            // 9, 11, 10.
            const std::uint16_t quad[6] = { b, static_cast<std::uint16_t>( b + 3 ), static_cast<std::uint16_t>( b + 1 )
                , static_cast<std::uint16_t>( b + 1 ), static_cast<std::uint16_t>( b + 3 ), static_cast<std::uint16_t>( b + 2 ) };
            std::memcpy( index + i * 6, quad, sizeof( quad ) );
        }
        m_system->unlockIndexBuffer( m_indices );
    }

    DeviceParticleScene::~DeviceParticleScene()
    {
        m_system->releaseVertexBuffer( m_vertices );
        m_system->releaseIndexBuffer( m_indices );
        m_system->releaseImage( m_texture );
        // Reset by hand, since the member's own destruction would come after this body, when the
        // render system it was built on is already released.
        m_engine.reset();
        releaseInterfaceSystem( m_system );
        d3d8::resetAdapterConfig();
    }

    void DeviceParticleScene::drawFrame( const std::vector<Tovik::RenderParticle> & _quads )
    {
        // Quads past s_room are dropped, because both buffers are sized for that many.
        const unsigned int count = static_cast<unsigned int>( std::min<std::size_t>( _quads.size(), s_room ) );

        // The node's vertex order: corners 1, 0, 3, 2 with the texture's
        // left-top, right-top, right-bottom, left-bottom.
        Tovik::_tVertex * vertex = static_cast<Tovik::_tVertex *>( m_system->lockVertexBuffer( m_vertices ) );
        static const int s_order[4] = { 1, 0, 3, 2 };
        for( unsigned int i = 0; i != count; ++i )
        {
            const Tovik::RenderParticle & quad = _quads[i];
            const float uv[4][2] = { { quad.uv[0], quad.uv[1] }, { quad.uv[2], quad.uv[1] }, { quad.uv[2], quad.uv[3] }, { quad.uv[0], quad.uv[3] } };
            for( int k = 0; k != 4; ++k )
            {
                vertex->pos[0] = quad.x[s_order[k]];
                vertex->pos[1] = quad.y[s_order[k]];
                vertex->pos[2] = 0.5f;
                vertex->uv[0] = uv[k][0];
                vertex->uv[1] = uv[k][1];
                ++vertex;
            }
        }
        m_system->unlockVertexBuffer( m_vertices );

        m_system->beginScene();
        m_system->setVertexBuffer( m_vertices );
        m_system->setIndexBuffer( m_indices );
        m_system->setTexture( 0, m_texture );
        m_system->setBlendFactor( Tovik::BF_SOURCE_ALPHA, Tovik::BF_ONE_MINUS_SOURCE_ALPHA );
        unsigned int factor = 0;
        // Makes the first particle set the factor whatever its colour, even 0, as the value left
        // from the last frame is not tracked.
        bool factorKnown = false;
        for( unsigned int i = 0; i != count; ++i )
        {
            if( factorKnown == false || _quads[i].color != factor )
            {
                factor = _quads[i].color;
                factorKnown = true;
                m_system->setTextureFactor( factor );
            }
            // Particle i owns the six indices from i * 6, and these already point at its own four
            // vertices.
            m_system->drawIndexedPrimitive( Tovik::PT_TRIANGLELIST, 0, i * 6, count * 4, 6 );
        }
        m_system->endScene();
    }

    const void * DeviceParticleScene::frameBits() const
    {
        // The cast is unchecked, so m_system must really be a DX8RenderSystem.
        return static_cast<Tovik::DX8RenderSystem *>( m_system )->getDevice()->backBuffer()->bits();
    }
}
