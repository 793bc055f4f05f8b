/*
 * Answers the engine's render calls out of plain memory, with no device behind them. The engine
 * creates a vertex buffer and then its index buffer, locks them by handle and writes into ordinary
 * vectors; a draw call only adds to a counter. Settings, scene and layer calls are empty, and
 * requests for images or lights give null, so code run against it must cope with having none.
 * Buffers live as long as the object, since releasing one does nothing.
 */
#pragma once

#include "interfaces/RenderSystemInterface.h"

#include <cstdint>
#include <vector>

namespace TovikBench
{
    // A render system that keeps the two buffer pairs the engine fills and
    // does nothing else, so a benchmark measures the engine's own cost.
    class NullRenderSystem final
        : public Tovik::RenderSystemInterface
    {
    public:
        // Only ever goes up here; a caller that wants the draws of one frame has to reset it or
        // take a difference.
        unsigned int draws = 0;

        bool initialize( Tovik::LogSystemInterface * ) override { return true; }
        bool createRenderWindow( unsigned int, unsigned int, int, bool, void *, int, int ) override { return true; }
        const std::vector<int> & getResolutionList() override { return m_resolutions; }
        float getTexelOffsetX() override { return 0.5f; }
        float getTexelOffsetY() override { return 0.5f; }
        void screenshot( Tovik::RenderImageInterface *, const float * ) override {}
        void render() override {}
        void setContentResolution( const unsigned int * ) override {}
        void setProjectionMatrix( const float * ) override {}
        void setViewMatrix( const float * ) override {}
        void setWorldMatrix( const float * ) override {}

        // Adds a pair: _count vertices and an index vector that stays empty until
        // createIndexBuffer. Vertex handles are odd, 1 for the first pair and 3 for the second, so
        // 0 is never given out.
        unsigned int createVertexBuffer( unsigned int _count ) override
        {
            m_vertices.emplace_back( _count );
            m_indices.emplace_back();
            return static_cast<unsigned int>( m_vertices.size() * 2 - 1 );
        }

        void releaseVertexBuffer( unsigned int ) override {}
        // Handle 3 gives (3 - 1) / 2 = 1, the second pair. The handle must come from
        // createVertexBuffer, as it is not checked. The pointer stays good when more buffers are
        // added, because growing the outer vector moves the inner ones without moving their
        // contents.
        void * lockVertexBuffer( unsigned int _handle ) override { return m_vertices[( _handle - 1 ) / 2].data(); }
        void unlockVertexBuffer( unsigned int ) override {}
        void setVertexBuffer( unsigned int ) override {}

        // Sizes the index vector of the newest pair, so it must follow the createVertexBuffer it
        // belongs to. The handle is the even number after that pair's vertex handle: 2 for the
        // first, 4 for the second.
        unsigned int createIndexBuffer( unsigned int _count ) override
        {
            m_indices.back().resize( _count );
            return static_cast<unsigned int>( m_vertices.size() * 2 );
        }

        void releaseIndexBuffer( unsigned int ) override {}
        // The same formula serves even handles because the division drops the half: 4 gives 3 / 2
        // = 1, the pair that vertex handle 3 also names.
        void * lockIndexBuffer( unsigned int _handle ) override { return m_indices[( _handle - 1 ) / 2].data(); }
        void unlockIndexBuffer( unsigned int ) override {}
        void setIndexBuffer( unsigned int ) override {}

        void drawIndexedPrimitive( Tovik::EPrimitiveType, unsigned int, unsigned int, unsigned int, unsigned int ) override { ++draws; }
        void setTexture( unsigned int, Tovik::RenderImageInterface * ) override {}
        void setTextureAddressing( unsigned int, Tovik::ETextureAddressMode, Tovik::ETextureAddressMode ) override {}
        void setTextureFactor( unsigned int ) override {}
        void setBlendFactor( Tovik::EBlendFactor, Tovik::EBlendFactor ) override {}
        void setCullMode( Tovik::ECullMode ) override {}
        Tovik::RenderImageInterface * createImage( const std::string &, unsigned int, unsigned int, Tovik::PixelFormat ) override { return nullptr; }
        Tovik::RenderImageInterface * createRenderTargetImage( const std::string &, unsigned int, unsigned int ) override { return nullptr; }
        Tovik::RenderImageInterface * loadImage( const std::string &, Tovik::ImageDecoderInterface * ) override { return nullptr; }
        void releaseImage( Tovik::RenderImageInterface * ) override {}
        Tovik::RenderImageInterface * getImage( const std::string & ) override { return nullptr; }
        void beginScene() override {}
        void endScene() override {}
        void swapBuffers() override {}
        void beginLayer2D() override {}
        void endLayer2D() override {}
        void beginLayer3D() override {}
        void endLayer3D() override {}
        void setRenderArea( const float * ) override {}
        void setFullscreenMode( unsigned int, unsigned int, bool ) override {}
        void setRenderTarget( const std::string &, bool ) override {}
        Tovik::LightInterface * createLight( const std::string & ) override { return nullptr; }
        void releaseLight( Tovik::LightInterface * ) override {}
        void setTextureFiltering( bool ) override {}
        void onWindowMovedOrResized() override {}
        void onWindowClose() override {}

    private:
        std::vector<int> m_resolutions;
        std::vector<std::vector<Tovik::_tVertex>> m_vertices;
        std::vector<std::vector<uint16_t>> m_indices;
    };
}
