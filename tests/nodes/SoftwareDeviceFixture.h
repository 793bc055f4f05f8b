/*
 * Lets a test paint images, place nodes that show them, draw one frame and compare the back buffer
 * with a function of the pixel's coordinates. A test usually goes through paint, addImage, node,
 * drawScene and expectFrame in that order, each using what the earlier ones made. The fixture
 * records the images and nodes it hands out and gives them back in TearDown, so tests must not
 * free them. Teardown runs from the nodes down to the render system, because each layer uses the
 * one below.
 */
#pragma once

#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "interfaces/RenderImageInterface.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"
#include "scene/Node.h"
#include "systems/render_d3d8/DX8RenderSystem.h"
#include "tests/nodes/FakeImage.h"
#include "tests/support/EngineServices.h"
#include "tests/support/FakeFileSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TovikTest
{
    // Channels run from 0 to 255 and are floats, so a test can expect a blend such as 127.5
    // without rounding it first.
    struct Rgb
    {
        float r;
        float g;
        float b;
        // Only painted images use it.
        float a = 255.f;
    };

    const Rgb s_red = { 255, 0, 0 };
    const Rgb s_green = { 0, 255, 0 };
    const Rgb s_blue = { 0, 0, 255 };
    const Rgb s_white = { 255, 255, 255 };
    const Rgb s_black = { 0, 0, 0 };

    // The Direct3D 8 back-end over its software device, drawing into a
    // 32 x 32 window of a 32 x 32 content resolution, behind the engine
    // services; the test's images, image resources and nodes, and the
    // frame read back pixel by pixel.
    class SoftwareDeviceFixture
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Reset here and again in TearDown, so that adapter settings changed by one test don't
            // reach the next.
            d3d8::resetAdapterConfig();
            ASSERT_TRUE( initInterfaceSystem( &m_system ) );
            m_services.reset( new TovikTest::EngineServices( &m_files, m_system ) );
            m_engine = m_services->renderEngine.get();
            ASSERT_TRUE( m_engine->initialize() );
            m_engine->setContentResolution( Tovik::Resolution( 32, 32 ) );
            // The window has the size of the content resolution, so one content unit covers one
            // pixel and node positions can be read as pixel coordinates.
            ASSERT_TRUE( m_engine->createRenderWindow( Tovik::Resolution( 32, 32 ), 32, false, nullptr, 0, 0 ) );
        }

        void TearDown() override
        {
            // Nodes go first, while the resources and the engine they were drawn with still exist.
            for( Tovik::Node * node : m_nodes )
            {
                node->destroy();
            }
            m_nodes.clear();
            // The resources only point at the test's images, which go back here.
            m_services->resources.reset();
            Tovik::Holder<Tovik::ResourceManager>::clear();
            for( Tovik::RenderImageInterface * image : m_images )
            {
                // This needs the engine, which m_services owns, so it has to come before the
                // services are reset.
                m_engine->releaseImage( image );
            }
            m_services.reset();
            // The services were built on this system, so it is released only after they are gone.
            releaseInterfaceSystem( m_system );
            d3d8::resetAdapterConfig();
        }

        // A render image of the size whose pixel (x, y) has the colour the
        // function gives, opaque unless it says otherwise.
        Tovik::RenderImageInterface * paint( const std::string & _name, unsigned int _width, unsigned int _height
            , const std::function<Rgb( unsigned int, unsigned int )> & _colour )
        {
            Tovik::RenderImageInterface * image = m_engine->createImage( _name, static_cast<float>( _width ), static_cast<float>( _height ), Tovik::PF_A8R8G8B8 );
            // EXPECT and an explicit return, because gtest's ASSERT macros only work in functions
            // that return void.
            EXPECT_NE( image, nullptr );
            if( image == nullptr )
            {
                return nullptr;
            }
            int pitch = 0;
            unsigned char * bits = image->lock( &pitch, false );
            EXPECT_NE( bits, nullptr );
            for( unsigned int y = 0; bits != nullptr && y != _height; ++y )
            {
                for( unsigned int x = 0; x != _width; ++x )
                {
                    const Rgb c = _colour( x, y );
                    // Rows are pitch bytes apart, which may be more than width * 4. With a pitch
                    // of 128, pixel (2, 1) starts at byte 128 + 8 = 136.
                    unsigned char * p = bits + y * pitch + x * 4;
                    // A8R8G8B8 is a 32-bit value with alpha on top, so in little-endian memory
                    // blue comes first. The casts drop fractions: 127.5 is stored as 127.
                    p[0] = static_cast<unsigned char>( c.b );
                    p[1] = static_cast<unsigned char>( c.g );
                    p[2] = static_cast<unsigned char>( c.r );
                    p[3] = static_cast<unsigned char>( c.a );
                }
            }
            image->unlock();
            // Recorded so that TearDown can release it; frames made from the image only borrow the
            // pointer.
            m_images.push_back( image );
            return image;
        }

        // Frames of whole images at offset (0, 0).
        void addImage( const std::string & _name, const std::vector<Tovik::RenderImageInterface *> & _images, bool _alpha )
        {
            std::vector<Tovik::ResourceImage::ImageFrame> frames;
            for( Tovik::RenderImageInterface * image : _images )
            {
                Tovik::ResourceImage::ImageFrame frame;
                frame.size = mt::vec2f( static_cast<float>( image->getWidth() ), static_cast<float>( image->getHeight() ) );
                // Equal to size, so the frame stands for a whole image with no trimmed border.
                frame.maxSize = frame.size;
                frame.isAlpha = _alpha;
                frame.image = image;
                frames.push_back( frame );
            }
            ASSERT_TRUE( m_services->resources->registerResource( new TovikTest::FakeImage( _name, std::move( frames ) ) ) );
        }

        // T needs a default constructor, setImageResource and setLocalPosition, and must derive
        // from Node to fit the list.
        template<class T>
        T * node( const std::string & _image, const mt::vec2f & _at )
        {
            T * made = new T();
            made->setImageResource( _image );
            made->setLocalPosition( _at );
            m_nodes.push_back( made );
            return made;
        }

        void drawScene()
        {
            m_engine->beginScene();
            // Nodes are drawn in the order they were made, so a test that overlaps them creates
            // the lower one first.
            for( Tovik::Node * made : m_nodes )
            {
                made->render( 0 );
            }
            m_engine->endScene();
        }

        // Splits 0xFF804020 into 128, 64 and 32. The top byte is dropped, and a keeps its default
        // of 255.
        static Rgb unpack( std::uint32_t _argb )
        {
            return Rgb{ static_cast<float>( ( _argb >> 16 ) & 0xFF ), static_cast<float>( ( _argb >> 8 ) & 0xFF ), static_cast<float>( _argb & 0xFF ) };
        }

        // Every pixel of the 32 x 32 back buffer against the function.
        void expectFrame( const std::function<Rgb( unsigned int, unsigned int )> & _expected )
        {
            // The cast holds only while m_system is the Direct3D 8 back-end; a different system
            // would need its own way to read pixels.
            d3d8::IDirect3DSurface8 * back = static_cast<Tovik::DX8RenderSystem *>( m_system )->getDevice()->backBuffer();
            for( unsigned int y = 0; y != 32; ++y )
            {
                for( unsigned int x = 0; x != 32; ++x )
                {
                    const Rgb want = _expected( x, y );
                    const Rgb got = unpack( back->pixel( x, y ) );
                    // One step of rounding per channel.
                    EXPECT_NEAR( got.r, want.r, 1.f ) << x << "," << y;
                    // With this tolerance an expected 127.5 accepts both 127 and 128. EXPECT lets
                    // the loop go on, so one run lists every wrong pixel by its coordinates.
                    EXPECT_NEAR( got.g, want.g, 1.f ) << x << "," << y;
                    EXPECT_NEAR( got.b, want.b, 1.f ) << x << "," << y;
                }
            }
        }

        TovikTest::FakeFileSystem m_files;
        Tovik::RenderSystemInterface * m_system = nullptr;
        std::unique_ptr<TovikTest::EngineServices> m_services;
        // Borrowed from m_services, and not valid once that is reset.
        Tovik::RenderEngine * m_engine = nullptr;
        std::vector<Tovik::Node *> m_nodes;
        std::vector<Tovik::RenderImageInterface *> m_images;
    };
}
