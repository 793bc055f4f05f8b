/*
 * Gives each test a render system of its own on a freshly reset adapter, and the helpers to draw
 * on it and read back the result. A test calls start before it draws; setPixelProjection then lets
 * drawRect take its corners in target pixels. The log system handed over in start collects the
 * messages that logged searches.
 */
#include "tests/systems/render_d3d8/RenderSystemFixture.h"

#include <cstring>

namespace TovikTest
{
    std::uint32_t texel( Tovik::RenderImageInterface * _image, unsigned int _x, unsigned int _y )
    {
        int pitch = 0;
        unsigned char * bits = _image->lock( &pitch, true );
        std::uint32_t value = 0;
        if( bits != nullptr )
        {
            // The pitch is the row length in bytes and a pixel takes four: with a pitch of 64,
            // pixel (3, 2) is at 2 * 64 + 3 * 4 = 140. A lock that gives no bits leaves the value
            // 0.
            std::memcpy( &value, bits + _y * pitch + _x * 4, 4 );
            _image->unlock();
        }
        return value;
    }

    void RenderSystemFixture::SetUp()
    {
        d3d8::resetAdapterConfig();
        ASSERT_TRUE( initInterfaceSystem( &m_system ) );
    }

    void RenderSystemFixture::TearDown()
    {
        releaseInterfaceSystem( m_system );
        d3d8::resetAdapterConfig();
    }

    bool RenderSystemFixture::start( unsigned int _width, unsigned int _height, bool _fullscreen )
    {
        // The window is only tried once initialize has succeeded.
        return m_system->initialize( &m_log ) &&
               m_system->createRenderWindow( _width, _height, 32, _fullscreen, nullptr, 0, 0 );
    }

    d3d8::IDirect3DDevice8 * RenderSystemFixture::device()
    {
        return static_cast<Tovik::DX8RenderSystem *>( m_system )->getDevice();
    }

    bool RenderSystemFixture::logged( const std::string & _part ) const
    {
        for( const RecordingLogSystem::Message & m : m_log.received() )
        {
            if( m.text.find( _part ) != std::string::npos )
            {
                return true;
            }
        }
        return false;
    }

    void RenderSystemFixture::setPixelProjection( unsigned int _width, unsigned int _height )
    {
        float m[16] = {};
        // Maps x from 0.._width to -1..1 and y from 0.._height to 1..-1, as pixel rows count
        // downwards. For a width of 32, x = 8 gives 8 * 2 / 32 - 1 = -0.5.
        m[0] = 2.0f / _width;
        m[5] = -2.0f / _height;
        m[10] = 1.0f;
        m[12] = -1.0f;
        m[13] = 1.0f;
        m[15] = 1.0f;
        m_system->setProjectionMatrix( m );
    }

    void RenderSystemFixture::drawRect( float _x0, float _y0, float _x1, float _y1, float _u1, float _v1 )
    {
        // Zero means no buffers yet; later calls fill the same pair again.
        if( m_vertexBuffer == 0 )
        {
            m_vertexBuffer = m_system->createVertexBuffer( 4 );
            m_indexBuffer = m_system->createIndexBuffer( 6 );
        }
        // Texel offset: pixel edges lie half a pixel before the centres.
        const float ox = m_system->getTexelOffsetX(), oy = m_system->getTexelOffsetY();
        // The floats are copied as raw vertices: position in the first three, texture coordinates
        // in the last two. The corners run top left, top right, bottom right, bottom left.
        const float v[4][8] = { { _x0 - ox, _y0 - oy, 0, 0, 0, 0, 0, 0 },
                                { _x1 - ox, _y0 - oy, 0, 0, 0, 0, _u1, 0 },
                                { _x1 - ox, _y1 - oy, 0, 0, 0, 0, _u1, _v1 },
                                { _x0 - ox, _y1 - oy, 0, 0, 0, 0, 0, _v1 } };
        void * vertices = m_system->lockVertexBuffer( m_vertexBuffer );
        ASSERT_NE( nullptr, vertices );
        std::memcpy( vertices, v, sizeof( v ) );
        m_system->unlockVertexBuffer( m_vertexBuffer );
        const std::uint16_t i[6] = { 0, 1, 2, 0, 2, 3 };
        void * indices = m_system->lockIndexBuffer( m_indexBuffer );
        ASSERT_NE( nullptr, indices );
        std::memcpy( indices, i, sizeof( i ) );
        m_system->unlockIndexBuffer( m_indexBuffer );
        m_system->setVertexBuffer( m_vertexBuffer );
        m_system->setIndexBuffer( m_indexBuffer );
        m_system->drawIndexedPrimitive( Tovik::PT_TRIANGLELIST, 0, 0, 4, 6 );
    }
}
