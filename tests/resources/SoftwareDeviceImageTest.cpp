/*
 * Follows images from file bytes to real pixels: decoder, resource, texture and, for PNG, a drawn
 * sprite read back from the back buffer. The fixture puts a render engine over the Direct3D 8
 * back-end into the services, so resources compiled here create textures on the software device.
 * The PNG test demands exact colours on the screen, while the JPEG and OXB test locks the textures
 * and allows for lossy compression. Images must be released before the render system is.
 */
#include "tests/resources/ResourceFixture.h"

#include "resources/ResourceImage.h"

#include "codecs/ImageDecoderJPEG.h"
#include "codecs/ImageDecoderOXB.h"
#include "tests/support/JpegFile.h"

#include "engine/RenderObject.h"
#include "foundation/Holder.h"
#include "foundation/Resolution.h"
#include "systems/render_d3d8/DX8RenderSystem.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    // The same road as PngOnScreenTest, ending in real pixels: the render
    // engine over the Direct3D 8 back-end and its software device.
    class SoftwareDeviceImageTest
        : public TovikTest::ResourceFixture
    {
    protected:
        void SetUp() override
        {
            // The adapter configuration is shared beyond this object, so it is reset both before
            // the device is made and after it is gone.
            d3d8::resetAdapterConfig();
            ResourceFixture::SetUp();

            ASSERT_TRUE( initInterfaceSystem( &m_system ) );
            // The base SetUp has to run first, as it makes m_services. The reset replaces the
            // engine held there, so m_renderEngine and the Holder are both pointed at the new one.
            m_services->renderEngine.reset( new Tovik::RenderEngine( m_system ) );
            m_renderEngine = m_services->renderEngine.get();
            Tovik::Holder<Tovik::RenderEngine>::set( m_renderEngine );

            ASSERT_TRUE( m_renderEngine->initialize() );
            // The content resolution equals the window size, so one unit of a vertex position
            // covers one pixel.
            m_renderEngine->setContentResolution( Tovik::Resolution( 16, 16 ) );
            ASSERT_TRUE( m_renderEngine->createRenderWindow( Tovik::Resolution( 16, 16 ), 32, false, nullptr, 0, 0 ) );
        }

        void TearDown() override
        {
            // Resources give their textures back before the device goes.
            ResourceFixture::TearDown();
            releaseInterfaceSystem( m_system );
            d3d8::resetAdapterConfig();
        }

        Tovik::RenderSystemInterface * m_system = nullptr;
    };

    TEST_F( SoftwareDeviceImageTest, ThePngDrawnOneToOneGivesItsPixelsOnScreen )
    {
        // 16 x 16 in four opaque quadrants, drawn one texel to one pixel: the
        // back buffer must hold the file's pixels exactly, whether the file
        // holds the colours or a palette of them (at any bit depth, with or
        // without a tRNS chunk).
        const unsigned char colours[4][3] = { { 200, 30, 40 }, { 10, 220, 50 }, { 60, 70, 230 }, { 250, 240, 20 } };
        std::vector<unsigned char> rgba;
        std::vector<unsigned char> indices;
        for( unsigned int y = 0; y != 16; ++y )
        {
            for( unsigned int x = 0; x != 16; ++x )
            {
                // Integer division picks the quadrant: x = 9, y = 3 gives 0 * 2 + 1 = 1, the top
                // right, and x = 2, y = 12 gives 1 * 2 + 0 = 2, the bottom left.
                const unsigned int quadrant = ( y / 8 ) * 2 + x / 8;
                const unsigned char * c = colours[quadrant];
                rgba.insert( rgba.end(), { c[0], c[1], c[2], 255 } );
                // The same picture is kept twice, as colours and as palette indices, so all the
                // files must draw alike.
                indices.push_back( static_cast<unsigned char>( quadrant ) );
            }
        }

        // The four colours first, then unused entries up to the count.
        auto palette = [&colours]( unsigned int _entries, bool _transparentSpare ) {
            std::vector<unsigned char> entries;
            for( unsigned int i = 0; i != _entries; ++i )
            {
                const unsigned char * c = colours[i % 4];
                // Just the spare entries, from index 4 on, can be transparent. No pixel uses them,
                // so the file carries a tRNS chunk while the picture stays opaque.
                const unsigned char alpha = i >= 4 && _transparentSpare ? 0 : 255;
                entries.insert( entries.end(), { c[0], c[1], c[2], alpha } );
            }
            return entries;
        };

        struct Case
        {
            const char * what;
            std::string file;
        };
        // The palette size sets the bit depth: 4 entries fit in 2 bits, 5 need the 4-bit format
        // and 200 need 8 bits.
        const Case cases[] = {
            { "colours", TovikTest::makePngRGBA( 16, 16, rgba ) },
            { "2-bit palette", TovikTest::makePngPalette( 16, 16, indices, palette( 4, false ) ) },
            { "4-bit palette with tRNS", TovikTest::makePngPalette( 16, 16, indices, palette( 5, true ) ) },
            { "8-bit palette", TovikTest::makePngPalette( 16, 16, indices, palette( 200, false ) ) },
            { "8-bit palette with tRNS", TovikTest::makePngPalette( 16, 16, indices, palette( 200, true ) ) },
        };

        int index = 0;
        for( const Case & c : cases )
        {
            SCOPED_TRACE( c.what );
            ASSERT_FALSE( c.file.empty() );
            const std::string path = "img/quads" + std::to_string( index ) + ".png";
            // The index advances here, after the path has used it, so file and resource share a
            // number. Each case needs names of its own, because the earlier packs stay loaded.
            const std::string name = "Quads" + std::to_string( index++ );
            m_files.addFile( "Game/" + path, c.file );

            this->loadPack( "Game/Sprites" + name + ".resource", "Sprites" + name
                , "<DataBlock><Resource Name=\"" + name + "\" Type=\"ResourceImageDefault\"><File Path=\"" + path + "\"/></Resource></DataBlock>" );

            Tovik::ResourceImage * quads = m_manager->getResourceT<Tovik::ResourceImage>( name );
            ASSERT_NE( quads, nullptr );
            ASSERT_NE( quads->getImage( 0 ), nullptr );
            EXPECT_EQ( quads->getSize( 0 ).x, 16.f );

            // A sprite over the whole window, counter-clockwise on the screen.
            Tovik::RenderObject * sprite = m_renderEngine->createRenderObject();
            sprite->vertices.resize( 4 );
            // Each row holds x, y, u and v. The texture runs from 0 to 1 across 16 pixels, which
            // gives each texel one pixel.
            const float corners[4][4] = { { 0, 0, 0, 0 }, { 0, 16, 0, 1 }, { 16, 0, 1, 0 }, { 16, 16, 1, 1 } };
            for( int i = 0; i != 4; ++i )
            {
                sprite->vertices[i].pos[0] = corners[i][0];
                sprite->vertices[i].pos[1] = corners[i][1];
                sprite->vertices[i].uv[0] = corners[i][2];
                sprite->vertices[i].uv[1] = corners[i][3];
            }

            Tovik::RenderPass pass;
            pass.primitiveType = Tovik::PT_TRIANGLELIST;
            // The triangles are top left, bottom left, top right and then top right, bottom left,
            // bottom right. They share the diagonal and turn the same way.
            pass.indices = { 0, 1, 2, 2, 1, 3 };
            // With alpha 255 this blend gives the source colour unchanged. A texel wrongly read as
            // transparent would let the background through and fail the comparison.
            pass.blendSrc = Tovik::BF_SOURCE_ALPHA;
            pass.blendDst = Tovik::BF_ONE_MINUS_SOURCE_ALPHA;
            pass.textureStages = 1;
            pass.textureStage[0].image = quads;
            sprite->passes.push_back( pass );

            m_renderEngine->beginScene();
            m_renderEngine->renderObject( sprite );
            m_renderEngine->endScene();
            // The pass points at the image resource, so the sprite goes after the scene has ended
            // and before that image is released.
            m_renderEngine->releaseRenderObject( sprite );

            // The cast is unchecked and relies on initInterfaceSystem having made the Direct3D 8
            // system.
            d3d8::IDirect3DSurface8 * back = static_cast<Tovik::DX8RenderSystem *>( m_system )->getDevice()->backBuffer();

            for( unsigned int y = 0; y != 16; ++y )
            {
                for( unsigned int x = 0; x != 16; ++x )
                {
                    const unsigned char * c = colours[( y / 8 ) * 2 + x / 8];
                    // The back buffer value is alpha, red, green, blue from the highest byte down:
                    // { 200, 30, 40 } becomes 0xFFC81E28.
                    const std::uint32_t expected = 0xFF000000u | ( std::uint32_t( c[0] ) << 16 ) | ( std::uint32_t( c[1] ) << 8 ) | c[2];
                    ASSERT_EQ( back->pixel( x, y ), expected ) << x << "," << y;
                }
            }

            m_manager->releaseResource( quads );
            // The count is back to 0, so no case leaves an image behind for the next one.
            EXPECT_EQ( quads->countReference(), 0u );
        }
    }

    TEST_F( SoftwareDeviceImageTest, JpegAndOxbFilesBecomeTexturesBlueFirst )
    {
        // Both decoders must be registered before the first image below is compiled.
        m_decoders->registerDecoder( "jpgImage", &Tovik::ImageDecoderJPEG::genObject );
        m_decoders->registerDecoder( "oxbImage", &Tovik::ImageDecoderOXB::genObject );

        // 16 x 16 in four quadrants of red, green, blue each; the OXB gives
        // them the alpha 0, 85, 170, 255.
        const std::vector<std::vector<unsigned char>> colours = { { 200, 100, 30 }, { 20, 220, 120 }, { 90, 10, 240 }, { 250, 250, 250 } };
        // The same JPEG serves as a file of its own and as the colour part of the OXB, so both
        // textures are compared with one colour table.
        const std::string photo = TovikTest::makeJpeg( 16, 16, TovikTest::JpegColours::YCbCr, TovikTest::jpegQuadrants( 16, 16, 3, colours ) );
        // The alpha travels as a grey PNG, which is lossless, so it can be compared exactly
        // further down.
        const std::string alpha = TovikTest::makePngGrey( 16, 16, TovikTest::jpegQuadrants( 16, 16, 1, { { 0 }, { 85 }, { 170 }, { 255 } } ) );

        m_files.addFile( "Game/img/photo.jpg", photo );
        m_files.addFile( "Game/img/mask.oxb", TovikTest::makeOxb( photo, alpha ) );
        // A single grey channel: 256 bytes of 128 for 16 by 16 pixels.
        m_files.addFile( "Game/img/grey.jpg", TovikTest::makeJpeg( 16, 16, TovikTest::JpegColours::Grey, std::vector<unsigned char>( 256, 128 ) ) );

        this->loadPack( "Game/Photos.resource", "Photos"
            , "<DataBlock>"
              "<Resource Name=\"Photo\" Type=\"ResourceImageDefault\"><File Path=\"img/photo.jpg\"/></Resource>"
              "<Resource Name=\"Mask\" Type=\"ResourceImageDefault\"><File Path=\"img/mask.oxb\"/></Resource>"
              "<Resource Name=\"Grey\" Type=\"ResourceImageDefault\"><File Path=\"img/grey.jpg\"/></Resource>"
              "</DataBlock>" );

        struct Case
        {
            const char * name;
            // The alpha of the four quadrants; none: the texture has no alpha.
            std::vector<int> alpha;
        };

        const Case cases[] = {
            { "Photo", {} },
            { "Mask", { 0, 85, 170, 255 } },
        };

        for( const Case & c : cases )
        {
            Tovik::ResourceImage * resource = m_manager->getResourceT<Tovik::ResourceImage>( c.name );
            ASSERT_NE( resource, nullptr ) << c.name;
            Tovik::RenderImageInterface * texture = resource->getImage( 0 );
            ASSERT_NE( texture, nullptr ) << c.name;
            // An image without alpha must get the format whose fourth byte is unused, and one with
            // alpha the format that stores it.
            EXPECT_EQ( texture->getPixelFormat(), c.alpha.empty() ? Tovik::PF_X8R8G8B8 : Tovik::PF_A8R8G8B8 ) << c.name;

            int pitch = 0;
            // The lock also reports the pitch, the bytes from one row to the next. It has to be
            // undone before the resource is released.
            const unsigned char * pixels = texture->lock( &pitch, true );
            ASSERT_NE( pixels, nullptr ) << c.name;

            for( unsigned int y = 0; y != 16; ++y )
            {
                for( unsigned int x = 0; x != 16; ++x )
                {
                    const unsigned int quadrant = ( y / 8 ) * 2 + x / 8;
                    // Rows are stepped by the reported pitch, which need not be 16 * 4. A pixel
                    // takes four bytes in both formats.
                    const unsigned char * pixel = pixels + y * pitch + x * 4;
                    for( int channel = 0; channel != 3; ++channel )
                    {
                        // The texture stores blue first and the table red first, hence 2 -
                        // channel: { 200, 100, 30 } is expected as 30, 100, 200. JPEG changes
                        // colours slightly, so a difference of up to 3 passes.
                        ASSERT_LE( std::abs( int( pixel[channel] ) - int( colours[quadrant][2 - channel] ) ), 3 ) << c.name << " " << x << "," << y;
                    }
                    // Without alpha the fourth byte has no agreed value and is not looked at.
                    if( c.alpha.empty() == false )
                    {
                        ASSERT_EQ( pixel[3], c.alpha[quadrant] ) << c.name << " " << x << "," << y;
                    }
                }
            }

            texture->unlock();
            m_manager->releaseResource( resource );
        }

        // Grey has no pixel format the renderer takes, so the image does not
        // compile.
        EXPECT_EQ( m_manager->getResource( "Grey" ), nullptr );
        // The failure must be logged with the full path, the pack's "Game/" in front of the
        // declared one.
        EXPECT_TRUE( this->logged( "Error: Invalid image format \"Game/img/grey.jpg\"" ) );
    }
}
