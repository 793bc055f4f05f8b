// The resource side of the back-end: buffer ids, images and their counts,
// power-of-two sizes and the uv mask, loading with edge repetition, render
// targets with their clear colour, and a small scene drawn end to end.

#include "tests/systems/render_d3d8/RenderSystemFixture.h"

#include "systems/render_d3d8/DX8Mappings.h"
#include "systems/render_d3d8/DX8Texture.h"

#include <cstring>
#include <string>

using namespace TovikTest;
using namespace d3d8;

namespace
{
    // Adds nothing to the fixture but gives these tests a suite of their own. Each TEST_F gets a
    // fresh object, so each one calls start() itself. Device capabilities (textureCaps,
    // maxTextureSize) are put in adapterConfig() before start(), and the failCreate settings after
    // it, just before the call that has to fail.
    class DX8ResourcesTest
        : public RenderSystemFixture
    {
    };

    // A decoder of a fixed picture: the record and the options it was given.
    class FixedDecoder
        : public Tovik::ImageDecoderInterface
    {
    public:
        // Only size and format are filled in. A test can pair any format with the same pixel
        // writer, which is how the refused formats are tried without a real picture of each.
        FixedDecoder( unsigned int _width, unsigned int _height, Tovik::PixelFormat _format )
        {
            m_info.width = _width;
            m_info.height = _height;
            m_info.format = _format;
        }

        // The tests keep their decoders on the stack, so there is nothing for destructor() or
        // release() to free.
        void destructor() override {}
        void release() override {}
        const std::string & getType() const override { return m_type; }
        Tovik::DataStreamInterface * getStream() override { return nullptr; }
        const Tovik::CodecDataInfo * getCodecDataInfo() const override { return &m_info; }
        void setOptions( unsigned int _options ) override { m_options = _options; }

        // Public so that a test can read what the loader asked for, and set it to 0 to see whether
        // a later load calls setOptions() again.
        unsigned int m_options = 0;

    protected:
        // The pitch given with DF_CUSTOM_PITCH, else the width in bytes.
        unsigned int pitch_( unsigned int _pixelBytes ) const
        {
            // The upper 16 bits of the options carry the pitch in bytes: 16u << 16 with the flag
            // set gives 16. Without the flag, 3 pixels of 3 bytes give 9.
            return ( m_options & Tovik::DF_CUSTOM_PITCH ) ? m_options >> 16 : m_info.width * _pixelBytes;
        }

        Tovik::ImageCodecDataInfo m_info;

    private:
        std::string m_type = "testImage";
    };

    // 3-byte pixels, widened when asked: pixel (x, y) is blue x * 10, green
    // y * 10, red 200.
    class PictureDecoder
        : public FixedDecoder
    {
    public:
        using FixedDecoder::FixedDecoder;

        // Writes whole rows only and stops before one that would run past _size: with a pitch of
        // 16 and 40 bytes, rows 0 and 1 fit (32 bytes) and row 2, which needs 48, is left out. The
        // return value is pitch times height, however many rows were written.
        unsigned int decode( unsigned char * _buffer, unsigned int _size ) override
        {
            const unsigned int pitch = pitch_( 3 );
            const bool wide = ( m_options & Tovik::DF_EXPAND_TO_32BIT ) != 0;
            for( unsigned int y = 0; y < m_info.height && ( y + 1 ) * pitch <= _size; ++y )
            {
                for( unsigned int x = 0; x < m_info.width; ++x )
                {
                    // The step between rows is the pitch, not the width, so bytes beyond the last
                    // pixel of a row stay as they were; the loader has to fill those itself.
                    unsigned char * p = _buffer + y * pitch + x * ( wide ? 4 : 3 );
                    p[0] = static_cast<unsigned char>( x * 10 );
                    p[1] = static_cast<unsigned char>( y * 10 );
                    p[2] = 200;
                    if( wide )
                    {
                        // An opaque alpha, which shows up as the 0xFF at the top of the texel
                        // values the tests compare.
                        p[3] = 255;
                    }
                }
            }
            return pitch * m_info.height;
        }
    };

    // An alpha plane (PF_A8), as the PNG decoder delivers grey: pixel (x, y)
    // is x * 10 + y.
    class PlaneDecoder
        : public FixedDecoder
    {
    public:
        PlaneDecoder( unsigned int _width, unsigned int _height )
            : FixedDecoder( _width, _height, Tovik::PF_A8 )
        {
        }

        unsigned int decode( unsigned char * _buffer, unsigned int _size ) override
        {
            const unsigned int pitch = pitch_( 1 );
            for( unsigned int y = 0; y < m_info.height && ( y + 1 ) * pitch <= _size; ++y )
            {
                for( unsigned int x = 0; x < m_info.width; ++x )
                {
                    // For pictures under ten rows high, and small enough to stay within a byte,
                    // each pixel has its own value, so a swapped x and y or a wrong pitch shows:
                    // (2, 1) is 21 while (1, 2) is 12.
                    _buffer[y * pitch + x] = static_cast<unsigned char>( x * 10 + y );
                }
            }
            return pitch * m_info.height;
        }
    };
}

TEST_F( DX8ResourcesTest, BufferIdsCountFromOneAndAreNeverReused )
{
    ASSERT_TRUE( start() );
    EXPECT_EQ( 1u, m_system->createVertexBuffer( 10 ) );
    EXPECT_EQ( 2u, m_system->createVertexBuffer( 10 ) );
    m_system->releaseVertexBuffer( 1 );
    m_system->releaseVertexBuffer( 77 );   // unknown ids are harmless
    // Id 1 is free again by now, yet the next buffer is 3, so an old id can't come to mean a newer
    // buffer.
    EXPECT_EQ( 3u, m_system->createVertexBuffer( 10 ) );
    // Index buffers have a count of their own, which starts at 1 although three vertex buffers
    // were made before.
    EXPECT_EQ( 1u, m_system->createIndexBuffer( 10 ) );
    // A released id locks to null instead of reaching the old memory.
    EXPECT_EQ( nullptr, m_system->lockVertexBuffer( 1 ) );

    // Each setting makes one creation fail; the vertex buffer made at the end of the test succeeds
    // again.
    adapterConfig().failCreateVertexBuffer = 1;
    adapterConfig().failCreateIndexBuffer = 1;
    m_log.clear();
    EXPECT_EQ( 0u, m_system->createVertexBuffer( 10 ) );
    EXPECT_EQ( 0u, m_system->createIndexBuffer( 10 ) );
    // A failed buffer is reported by the id 0 alone, with no log line, unlike a failed image.
    EXPECT_TRUE( m_log.received().empty() );
    // The failed creation used up no id: the last good one was 3, so this is 4.
    EXPECT_EQ( 4u, m_system->createVertexBuffer( 10 ) );
}

TEST_F( DX8ResourcesTest, MappingsOfTheEngineValues )
{
    using namespace Tovik;
    // Plain numbers cast to the enums pin down what the mappings give for them: ZERO for blend
    // factor 10, NONE for cull mode 7, and no primitives for primitive type 9 below.
    EXPECT_EQ( D3DBLEND_ZERO, DX8Mappings::toBlend( static_cast<EBlendFactor>( 10 ) ) );
    EXPECT_EQ( D3DBLEND_INVSRCALPHA, DX8Mappings::toBlend( BF_ONE_MINUS_SOURCE_ALPHA ) );
    EXPECT_EQ( D3DTADDRESS_CLAMP, DX8Mappings::toAddress( TAM_CLAMP ) );
    EXPECT_EQ( D3DTADDRESS_MIRROR, DX8Mappings::toAddress( TAM_MIRROR ) );
    EXPECT_EQ( D3DCULL_CW, DX8Mappings::toCull( CM_CULL_CW ) );
    EXPECT_EQ( D3DCULL_NONE, DX8Mappings::toCull( static_cast<ECullMode>( 7 ) ) );
    // A format without a Direct3D counterpart maps to UNKNOWN. Later tests use PF_L16 for this
    // reason when image creation has to fail.
    EXPECT_EQ( D3DFMT_UNKNOWN, DX8Mappings::toFormat( PF_L16 ) );
    EXPECT_EQ( D3DFMT_G16R16, DX8Mappings::toFormat( PF_SHORT_GR ) );
    struct Case
    {
        EPrimitiveType type;
        unsigned int indices, primitives;
    };
    // Lists divide and drop the remainder (6 / 3 = 2 triangles, 5 / 2 = 2 lines). Strips and fans
    // subtract the starting vertices: 6 - 2 = 4 triangles, 5 - 1 = 4 lines, and 2 - 2 = 0 for a
    // fan too short to draw.
    const Case cases[] = { { PT_TRIANGLELIST, 6, 2 }, { PT_TRIANGLESTRIP, 6, 4 }, { PT_LINESTRIP, 5, 4 },
                           { PT_LINELIST, 5, 2 }, { PT_TRIANGLEFAN, 2, 0 }, { static_cast<EPrimitiveType>( 9 ), 6, 0 } };
    for( const Case & c : cases )
    {
        // Starts at a value no case expects, so a mapping that leaves the output untouched fails,
        // also where 0 is expected.
        unsigned int primitives = 99;
        DX8Mappings::toPrimitive( c.type, c.indices, &primitives );
        EXPECT_EQ( c.primitives, primitives ) << "type " << c.type;
    }
    // Pairs of input and result: 0 gives 1, a power of two stays as it is, and anything between
    // goes up to the next one, so 65 becomes 128.
    const unsigned int sizes[][2] = { { 0, 1 }, { 1, 1 }, { 3, 4 }, { 64, 64 }, { 65, 128 }, { 100, 128 } };
    for( const auto & s : sizes )
    {
        EXPECT_EQ( s[1], DX8Mappings::firstPO2From( s[0] ) );
    }
}

TEST_F( DX8ResourcesTest, ImagesArePowerOfTwoWhereTheDeviceNeedsItWithAUvMask )
{
    struct Case
    {
        bool pow2;
        UINT textureWidth, textureHeight;
        float maskU, maskV;
    };
    // The mask is the share of the texture the picture fills: 100 / 128 = 0.78125 and 60 / 64 =
    // 0.9375. Both are exact in a float, so they can be compared with EXPECT_EQ. Without the
    // power-of-two need the texture has the picture's size and the mask is 1.
    const Case cases[] = { { true, 128, 64, 0.78125f, 0.9375f }, { false, 100, 60, 1.0f, 1.0f } };
    for( const Case & c : cases )
    {
        // Each case needs a new system, because the changed capability has to be in place before
        // start().
        releaseInterfaceSystem( m_system );
        initInterfaceSystem( &m_system );
        adapterConfig().textureCaps = c.pow2 ? D3DPTEXTURECAPS_POW2 : 0;
        ASSERT_TRUE( start() );
        Tovik::RenderImageInterface * image = m_system->createImage( "sprite", 100, 60, Tovik::PF_R8G8B8 );
        ASSERT_NE( nullptr, image );
        // The Direct3D texture and the uv mask are read through the concrete class.
        Tovik::DX8Texture * texture = static_cast<Tovik::DX8Texture *>( image );
        D3DSURFACE_DESC desc;
        texture->getInterface()->GetLevelDesc( 0, &desc );
        EXPECT_EQ( c.textureWidth, desc.Width );
        EXPECT_EQ( c.textureHeight, desc.Height );
        // The 24-bit format asked for becomes a 32-bit one without alpha, and the image reports
        // the format it really has.
        EXPECT_EQ( D3DFMT_X8R8G8B8, desc.Format );
        // The width reported is the one asked for, even where the texture behind it is 128 wide.
        EXPECT_EQ( 100u, image->getWidth() );
        EXPECT_EQ( Tovik::PF_X8R8G8B8, image->getPixelFormat() );
        EXPECT_EQ( c.maskU, texture->getUVMask()[0] );
        EXPECT_EQ( c.maskV, texture->getUVMask()[1] );
        m_system->releaseImage( image );
    }
}

TEST_F( DX8ResourcesTest, ImageCountsAndDuplicateNames )
{
    ASSERT_TRUE( start() );
    Tovik::RenderImageInterface * image = m_system->createImage( "a", 4, 4, Tovik::PF_A8R8G8B8 );
    // A successful getImage() counts as a use as well, so the image has two users after this line.
    // The releases further down have to make up for it.
    EXPECT_EQ( image, m_system->getImage( "a" ) );
    EXPECT_EQ( nullptr, m_system->getImage( "b" ) );
    // Taken while the texture of "a" exists, so the count must stay the same through the duplicate
    // creations and be one lower after the last release.
    const unsigned int liveBefore = device()->liveChildren();

    // A second image of the same name is the first one, counted once more;
    // releasing it must not free the first while that is still in use.
    // Asked at another size or format, it says which one the caller gets.
    m_log.clear();
    EXPECT_EQ( image, m_system->createImage( "a", 8, 8, Tovik::PF_A8R8G8B8 ) );
    EXPECT_EQ( liveBefore, device()->liveChildren() );
    EXPECT_TRUE( logged( "DX8RenderSystem: image a exists as 4x4 format 12, not 8x8 format 12\n" ) );
    m_log.clear();
    EXPECT_EQ( image, m_system->createImage( "a", 4, 4, Tovik::PF_A8 ) );
    EXPECT_TRUE( logged( "DX8RenderSystem: image a exists as 4x4 format 12, not 4x4 format 3\n" ) );
    m_log.clear();
    EXPECT_EQ( image, m_system->createImage( "a", 4, 4, Tovik::PF_A8R8G8B8 ) );
    EXPECT_TRUE( m_log.received().empty() );
    // Five uses are held here: the first creation, getImage() and three repeated creations. Four
    // releases leave one.
    m_system->releaseImage( image );
    m_system->releaseImage( image );
    m_system->releaseImage( image );
    m_system->releaseImage( image );
    ASSERT_EQ( image, m_system->getImage( "a" ) );   // one user left (plus this one)
    // The lock proves the texture itself is still there, not just the name.
    EXPECT_NE( nullptr, image->lock( nullptr, true ) );
    image->unlock();
    m_system->releaseImage( image );
    m_system->releaseImage( image );
    // The two uses left are gone, so the name is no longer found; a lookup that fails adds no use.
    EXPECT_EQ( nullptr, m_system->getImage( "a" ) );
    EXPECT_EQ( liveBefore - 1, device()->liveChildren() );

    // Render targets likewise.
    Tovik::RenderImageInterface * target = m_system->createRenderTargetImage( "rt", 8, 8 );
    EXPECT_EQ( target, m_system->createRenderTargetImage( "rt", 8, 8 ) );
    // Drops one of two uses. The target must still be found by name and cleared below.
    m_system->releaseImage( target );
    m_system->beginScene();
    m_system->setRenderTarget( "rt", true );
    EXPECT_EQ( 0xFF00FFFFu, texel( target, 0, 0 ) );
    m_system->endScene();
    m_system->releaseImage( target );

    // Creation failures log and give null.
    adapterConfig().failCreateTexture = 1;
    m_log.clear();
    EXPECT_EQ( nullptr, m_system->createImage( "c", 5, 6, Tovik::PF_A8R8G8B8 ) );
    EXPECT_TRUE( logged( "DX8RenderSystem: can't create texture c 5x6\n" ) );
    // Fails through the format, not through the device setting, which the call before has used up.
    EXPECT_EQ( nullptr, m_system->createImage( "d", 4, 4, Tovik::PF_L16 ) );
    // The colour texture can be made here, but the target is refused as a whole when its depth
    // buffer can't be.
    adapterConfig().failCreateDepthStencil = 1;
    EXPECT_EQ( nullptr, m_system->createRenderTargetImage( "e", 4, 4 ) );
    EXPECT_TRUE( logged( "Can't create render target depth buffer\n" ) );
    // The same setting as for plain images also fails a render target's texture, with a log line
    // of its own.
    adapterConfig().failCreateTexture = 1;
    EXPECT_EQ( nullptr, m_system->createRenderTargetImage( "f", 4, 2 ) );
    EXPECT_TRUE( logged( "DX8RenderSystem: can't create RenderTexture f 4x2\n" ) );
}

// The 3 x 3 picture lies in a 4 x 4 texture. Repeating its last column and row keeps filtering at
// the picture's edge from mixing in texels the decoder never wrote.
TEST_F( DX8ResourcesTest, LoadingWidensPixelsAndRepeatsTheEdges )
{
    adapterConfig().textureCaps = D3DPTEXTURECAPS_POW2;
    ASSERT_TRUE( start() );
    PictureDecoder decoder( 3, 3, Tovik::PF_R8G8B8 );
    Tovik::RenderImageInterface * image = m_system->loadImage( "picture", &decoder );
    ASSERT_NE( nullptr, image );
    // The pitch handed over is that of the texture, 4 texels of 4 bytes, and not the 9 bytes a row
    // of the picture takes.
    EXPECT_EQ( Tovik::DF_CUSTOM_PITCH | Tovik::DF_EXPAND_TO_32BIT | ( 16u << 16 ), decoder.m_options );
    // Pixel (2, 1) is blue 20 (0x14), green 10 (0x0A), red 200 (0xC8) and alpha 255, stored in
    // that byte order and read back as one 32-bit value.
    EXPECT_EQ( 0xFFC80A14u, texel( image, 2, 1 ) );
    // Column 2 repeated into column 3, row 2 into row 3 of the 4 x 4 texture.
    EXPECT_EQ( texel( image, 2, 1 ), texel( image, 3, 1 ) );
    EXPECT_EQ( texel( image, 1, 2 ), texel( image, 1, 3 ) );

    // A second load of the same name is the loaded image, not decoded again.
    decoder.m_options = 0;
    EXPECT_EQ( image, m_system->loadImage( "picture", &decoder ) );
    // A second decoding would have set options again, so the 0 shows that the decoder was left
    // alone.
    EXPECT_EQ( 0u, decoder.m_options );
    // Both loads counted as a use, so two releases are needed.
    m_system->releaseImage( image );
    m_system->releaseImage( image );
}

TEST_F( DX8ResourcesTest, DecodedFormatsLoadAsThemselvesOrAreRefusedWithALogLine )
{
    adapterConfig().textureCaps = D3DPTEXTURECAPS_POW2;
    ASSERT_TRUE( start() );

    // An alpha plane loads as one: a byte a pixel, the edges repeated.
    PlaneDecoder plane( 3, 3 );
    Tovik::RenderImageInterface * image = m_system->loadImage( "plane", &plane );
    ASSERT_NE( nullptr, image );
    EXPECT_EQ( Tovik::PF_A8, image->getPixelFormat() );
    int pitch = 0;
    const unsigned char * bits = image->lock( &pitch, true );
    ASSERT_NE( nullptr, bits );
    // Row 1, byte 2: 2 * 10 + 1. The index is in bytes, since a pixel takes one.
    EXPECT_EQ( 21, bits[1 * pitch + 2] );
    EXPECT_EQ( bits[1 * pitch + 2], bits[1 * pitch + 3] );
    EXPECT_EQ( bits[2 * pitch + 1], bits[3 * pitch + 1] );
    image->unlock();
    m_system->releaseImage( image );

    struct Case
    {
        Tovik::PixelFormat format;
        const char * line;
    };
    // The first two formats are refused when the texture is created, the last one only after it
    // exists. The lines give the picture's size, 3x3, not the rounded one.
    const Case cases[] = {
        { Tovik::PF_L16, "DX8RenderSystem: can't create texture picture 3x3\n" },
        { Tovik::PF_SHORT_RGBA, "DX8RenderSystem: can't create texture picture 3x3\n" },
        // A texture the device makes but decoded rows cannot fill.
        { Tovik::PF_R5G6B5, "DX8RenderSystem: can't load texture picture of format 6\n" },
    };
    for( const Case & c : cases )
    {
        m_log.clear();
        const unsigned int liveBefore = device()->liveChildren();
        PictureDecoder decoder( 3, 3, c.format );
        EXPECT_EQ( nullptr, m_system->loadImage( "picture", &decoder ) ) << c.format;
        EXPECT_TRUE( logged( c.line ) ) << c.format;
        // Nothing may stay under the name; otherwise the next case, which loads "picture" again,
        // would get the image left by this one.
        EXPECT_EQ( nullptr, m_system->getImage( "picture" ) ) << c.format;
        // Matters most for the last case, where a texture was made and has to be freed again on
        // refusal.
        EXPECT_EQ( liveBefore, device()->liveChildren() ) << c.format;
    }
}

TEST_F( DX8ResourcesTest, SizesPastTheDevicesLargestTextureAreRefusedWithALogLine )
{
    adapterConfig().maxTextureSize = 64;
    ASSERT_TRUE( start() );

    struct Case
    {
        unsigned int width;
        unsigned int height;
        bool made;
    };
    // Exactly the limit is allowed. Width and height are each tried one past it on their own, so a
    // check of only one of them would fail.
    const Case cases[] = {
        { 64, 64, true },
        { 65, 1, false },
        { 1, 65, false },
        { 4294967295u, 4294967295u, false },
        // Rounded up to a power of two this would wrap round to 0.
        { 2147483649u, 1, false },
    };
    int index = 0;
    for( const Case & c : cases )
    {
        // A new name for each case, so that no case can be handed an image from an earlier one.
        const std::string name = "big" + std::to_string( index++ );
        const std::string size = std::to_string( c.width ) + "x" + std::to_string( c.height );
        m_log.clear();
        Tovik::RenderImageInterface * image = m_system->createImage( name, c.width, c.height, Tovik::PF_A8R8G8B8 );
        Tovik::RenderImageInterface * target = m_system->createRenderTargetImage( name + "rt", c.width, c.height );
        EXPECT_EQ( c.made, image != nullptr ) << size;
        EXPECT_EQ( c.made, target != nullptr ) << size;
        if( c.made )
        {
            EXPECT_TRUE( m_log.received().empty() ) << size;
            m_system->releaseImage( image );
            m_system->releaseImage( target );
            continue;
        }
        EXPECT_TRUE( logged( "DX8RenderSystem: texture " + name + " " + size + " is larger than the device's largest texture 64x64\n" ) ) << size;
        // The two kinds of image are refused with different wording, so both lines are looked for.
        EXPECT_TRUE( logged( "DX8RenderSystem: render target " + name + "rt " + size + " is larger than the device's largest texture 64x64\n" ) ) << size;
    }
}

TEST_F( DX8ResourcesTest, RenderTargetsClearOncePerFrameToOpaqueCyan )
{
    ASSERT_TRUE( start( 16, 16 ) );
    Tovik::RenderImageInterface * target = m_system->createRenderTargetImage( "layer", 8, 8 );
    setPixelProjection( 8, 8 );
    m_system->beginScene();
    m_system->setRenderTarget( "layer", true );
    // The far corner is read to show that the clear covers the whole target.
    EXPECT_EQ( 0xFF00FFFFu, texel( target, 7, 7 ) );
    m_system->setTextureFactor( 0xFFFF0000u );
    drawRect( 0, 0, 2, 2 );
    m_system->setRenderTarget( "Window", true );
    // The target was already cleared in this scene, so the red drawn before the switch to the
    // window must survive, although clearing is asked for again.
    m_system->setRenderTarget( "layer", true );   // not cleared a second time
    EXPECT_EQ( 0xFFFF0000u, texel( target, 1, 1 ) );

    // An unknown name changes nothing.
    m_log.clear();
    m_system->setRenderTarget( "nothing", true );
    EXPECT_TRUE( logged( "Warning: Invalid Render Target name \"nothing\"\n" ) );
    // The failed switch must not end the scene either: the rectangle that follows still lands in
    // "layer".
    EXPECT_TRUE( device()->inScene() );
    drawRect( 2, 2, 3, 3 );
    EXPECT_EQ( 0xFFFF0000u, texel( target, 2, 2 ) );
    m_system->endScene();

    // The next frame clears it again.
    m_system->beginScene();
    m_system->setRenderTarget( "layer", true );
    // This texel was red at the end of the last frame. Cyan here shows that beginScene() makes the
    // target due for clearing again.
    EXPECT_EQ( 0xFF00FFFFu, texel( target, 1, 1 ) );
    m_system->endScene();
    m_system->releaseImage( target );
}

TEST_F( DX8ResourcesTest, DrawingWaitsForAnIndexBufferAndTheWindowIsNeverCleared )
{
    ASSERT_TRUE( start( 16, 16 ) );
    setPixelProjection( 16, 16 );
    Tovik::RenderImageInterface * target = m_system->createRenderTargetImage( "layer", 8, 8 );
    m_system->beginScene();
    IDirect3DSurface8 * back = device()->backBuffer();
    const std::uint32_t before = back->pixel( 1, 1 );

    // A vertex buffer covering the window, but no index buffer set yet.
    const unsigned int vertices = m_system->createVertexBuffer( 4 );
    // Four corners of eight floats each. In Direct3D 8 pixel centres lie on whole coordinates, so
    // -0.5 to 15.5 covers pixels 0 to 15 exactly.
    const float quad[4][8] = { { -0.5f, -0.5f, 0, 0, 0, 0, 0, 0 }, { 15.5f, -0.5f, 0, 0, 0, 0, 1, 0 },
                               { 15.5f, 15.5f, 0, 0, 0, 0, 1, 1 }, { -0.5f, 15.5f, 0, 0, 0, 0, 0, 1 } };
    void * locked = m_system->lockVertexBuffer( vertices );
    ASSERT_NE( nullptr, locked );
    std::memcpy( locked, quad, sizeof( quad ) );
    m_system->unlockVertexBuffer( vertices );
    m_system->setVertexBuffer( vertices );
    // Every colour bit is flipped from what the pixel holds, so a draw that did go through could
    // not leave the same colour: black would turn white.
    m_system->setTextureFactor( before ^ 0x00FFFFFFu );
    m_system->drawIndexedPrimitive( Tovik::PT_TRIANGLELIST, 0, 0, 4, 6 );
    EXPECT_EQ( before, back->pixel( 1, 1 ) );

    // What the window shows stays when it is made current again with clear.
    m_system->setTextureFactor( 0xFFFF0000u );
    drawRect( 0, 0, 4, 4 );
    // Makes sure there is red to lose before the switch away and back.
    ASSERT_EQ( 0xFFFF0000u, back->pixel( 1, 1 ) );
    m_system->setRenderTarget( "layer", true );
    m_system->setRenderTarget( "Window", true );
    EXPECT_EQ( 0xFFFF0000u, back->pixel( 1, 1 ) );
    m_system->endScene();
    m_system->releaseVertexBuffer( vertices );
    m_system->releaseImage( target );
}

TEST_F( DX8ResourcesTest, SmallSceneThroughTheInterface )
{
    ASSERT_TRUE( start( 16, 16 ) );
    setPixelProjection( 16, 16 );
    Tovik::RenderImageInterface * sprite = m_system->createImage( "sprite", 2, 2, Tovik::PF_A8R8G8B8 );
    int pitch = 0;
    unsigned char * bits = sprite->lock( &pitch, false );
    const std::uint32_t texels[4] = { 0xFFFF0000u, 0x00000000u, 0x80FFFFFFu, 0xFF00FF00u };
    // Copied row by row, 2 texels of 4 bytes each, because the pitch may be larger than 8.
    std::memcpy( bits, texels, 8 );
    std::memcpy( bits + pitch, texels + 2, 8 );
    sprite->unlock();

    // A layer drawn into, then used as a texture in the window.
    Tovik::RenderImageInterface * layer = m_system->createRenderTargetImage( "layer", 4, 4 );
    m_system->beginScene();
    m_system->setRenderTarget( "layer", true );
    // The projection is set anew with each change of target, as a pixel is a different share of a
    // 4 x 4 layer than of a 16 x 16 window.
    setPixelProjection( 4, 4 );
    m_system->setTextureFactor( 0xFF0000FFu );
    drawRect( 1, 1, 3, 3 );
    m_system->setRenderTarget( "Window", false );
    setPixelProjection( 16, 16 );
    m_system->setTextureFactor( 0xFFFFFFFFu );
    m_system->setTexture( 0, layer );
    drawRect( 8, 8, 12, 12 );

    // Point-sampled sprite, scaled twice: each texel covers 2 x 2 pixels.
    m_system->setTextureFiltering( false );
    m_system->setFullscreenMode( 16, 16, false );   // filtering takes effect at the reset
    m_system->beginScene();
    setPixelProjection( 16, 16 );
    m_system->setTexture( 0, sprite );
    m_system->setTextureFactor( 0xFFFFFFFFu );
    drawRect( 0, 0, 4, 4 );
    // The source replaces what is there, so the second copy of the sprite shows its texels without
    // blending.
    m_system->setBlendFactor( Tovik::BF_ONE, Tovik::BF_ZERO );
    drawRect( 4, 0, 8, 4 );
    m_system->endScene();

    IDirect3DSurface8 * back = device()->backBuffer();
    // Two pixels to a texel: pixel (1, 1) falls in texel (0, 0), (3, 0) in (1, 0), (0, 3) in (0,
    // 1) and (3, 3) in (1, 1).
    EXPECT_EQ( 0xFFFF0000u, back->pixel( 1, 1 ) );
    EXPECT_EQ( 0xFF000000u, back->pixel( 3, 0 ) );   // alpha 0: not drawn over the clear colour
    // The alpha 0x80 is 128 of 255, and white scaled by it over black gives 128, or 0x80, in each
    // colour.
    EXPECT_EQ( 0xFF808080u, back->pixel( 0, 3 ) );   // half white over black
    EXPECT_EQ( 0xFF00FF00u, back->pixel( 3, 3 ) );
    // The same half-transparent texel as above, since the second copy starts at x = 4; its alpha
    // no longer dims the white.
    EXPECT_EQ( 0xFFFFFFFFu, back->pixel( 4, 2 ) );   // ONE, ZERO: the texel as it is
    // Unbinds the sprite, the last texture set, before it is released.
    m_system->setTexture( 0, nullptr );
    m_system->releaseImage( sprite );
    m_system->releaseImage( layer );
}

TEST_F( DX8ResourcesTest, ReleasingTheCurrentTargetReturnsDrawingToTheWindow )
{
    ASSERT_TRUE( start( 16, 16 ) );
    setPixelProjection( 16, 16 );
    Tovik::RenderImageInterface * target = m_system->createRenderTargetImage( "layer", 8, 8 );
    m_system->beginScene();
    m_system->setRenderTarget( "layer", true );
    // This drops the only use while the target is being drawn to, in the middle of a scene.
    m_system->releaseImage( target );
    // The switch back happens in the release itself, with no setRenderTarget() call, and the scene
    // goes on in the back buffer.
    EXPECT_EQ( device()->backBuffer(), device()->currentTarget() );
    m_system->setTextureFactor( 0xFFFF0000u );
    drawRect( 0, 0, 2, 2 );
    m_system->endScene();
    EXPECT_EQ( 0xFFFF0000u, device()->backBuffer()->pixel( 1, 1 ) );
    m_system->swapBuffers();
}
