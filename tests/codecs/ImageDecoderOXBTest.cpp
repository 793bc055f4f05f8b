/*
 * Decodes small OXB files built in memory and checks the pixels, the answer of decode and the
 * logged lines. An OXB file here joins a JPEG colour plane and a PNG alpha plane; the helpers make
 * both planes and makeOxb packs them. JPEG is lossy, so the expected colours come from running the
 * JPEG decoder on the same plane, while alpha is compared exactly. Output buffers are mostly
 * filled with a guard byte first, which shows what decode left alone. The last two tests go
 * through the factory function and the decoder registry instead of building the decoder directly.
 */
#include "codecs/ImageDecoderOXB.h"

#include "codecs/DecoderManager.h"
#include "codecs/ImageDecoderJPEG.h"

#include "tests/support/LogCapture.h"
#include "tests/support/PngFixture.h"
#include "tests/codecs/RefusedFiles.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/JpegFile.h"
#include "tests/support/MemoryDataStream.h"

#include <gtest/gtest.h>

#include <png.h>

#include <string>
#include <vector>

using namespace Tovik;
using TovikTest::JpegColours;

namespace
{
    // Differs from the alpha values used here (0, 85, 170, 200, 255), so an alpha byte that was
    // not written cannot pass for a decoded one.
    const unsigned char s_guard = 0xAB;

    // Logged last when the alpha plane cannot be used, whether it is refused by its header or
    // breaks off in its rows.
    const std::string s_noPngData = "ImageDecoderOXB::decode error while decoding image. Can't find png data";

    // A 2 x 2 colour plane of four colours, red, green, blue each.
    std::string s_colourPlane()
    {
        return TovikTest::makeJpeg( 2, 2, JpegColours::YCbCr, { 200, 100, 30, 20, 220, 120, 90, 10, 240, 250, 250, 250 } );
    }

    // Samples run row by row with one value per channel, so a 2 x 2 RGB plane needs twelve.
    std::string s_png( unsigned int _width, unsigned int _height, int _colorType, const std::vector<unsigned int> & _samples, int _bitDepth = 8 )
    {
        TovikTest::PngContent content;
        content.width = _width;
        content.height = _height;
        content.colorType = _colorType;
        content.bitDepth = _bitDepth;
        content.samples = _samples;
        if( _colorType == PNG_COLOR_TYPE_PALETTE )
        {
            // A palette PNG must carry a palette: three bytes an entry, 768 at 8 bits. The entries
            // are black, so an alpha of 255 can come only from the index and not from a colour
            // looked up.
            content.palette.assign( ( 1u << _bitDepth ) * 3, 0 );
        }
        return TovikTest::writePng( content );
    }

    // The alpha plane of the edge case: grey 0, 85, 170, 255.
    std::string s_alphaPlane()
    {
        return s_png( 2, 2, PNG_COLOR_TYPE_GRAY, { 0, 85, 170, 255 } );
    }

    // What the JPEG decoder itself makes of the colour plane, widened as the
    // OXB decoder asks for it: blue, green, red, 255 a pixel.
    std::vector<unsigned char> s_colourPixels()
    {
        TovikTest::MemoryDataStream stream( s_colourPlane() );
        ImageDecoderJPEG decoder( &stream, std::string() );
        // The pitch sits in the upper 16 bits of the option word: two pixels of four bytes make 8,
        // and two such rows fill the 16 bytes below.
        decoder.setOptions( ( 8u << 16 ) | DF_CUSTOM_PITCH | DF_EXPAND_TO_32BIT );
        std::vector<unsigned char> pixels( 16 );
        decoder.decode( pixels.data(), 16 );
        return pixels;
    }

    // A null info stays null through the cast, so the tests can use this to see whether the
    // decoder accepted its file.
    const ImageCodecDataInfo * s_infoOf( const ImageDecoderOXB & _decoder )
    {
        return static_cast<const ImageCodecDataInfo *>( _decoder.getCodecDataInfo() );
    }

    // GoogleTest builds a new fixture for each test, so lines logged in one test are not seen by
    // the next.
    class ImageDecoderOXBTest
        : public testing::Test
    {
    protected:
        TovikTest::LogCapture m_log;
    };

    TEST_F( ImageDecoderOXBTest, ARowOf16384PixelsDecodes )
    {
        // Its 65536-byte pitch does not fit the option word's 16 bits.
        const unsigned int width = 16384;
        // An even grey survives JPEG compression almost unchanged, which allows the narrow
        // tolerance below.
        const std::vector<unsigned char> grey( width * 3, 128 );
        const std::vector<unsigned int> alpha( width, 200 );
        TovikTest::MemoryDataStream stream( TovikTest::makeOxb(
            TovikTest::makeJpeg( width, 1, JpegColours::YCbCr, grey ), s_png( width, 1, PNG_COLOR_TYPE_GRAY, alpha ) ) );
        ImageDecoderOXB decoder( &stream, "oxbImage" );
        ASSERT_NE( s_infoOf( decoder ), nullptr );

        std::vector<unsigned char> pixels( width * 4, s_guard );
        // No options are set, so the decoder has to carry the pitch of 16384 * 4 = 65536 itself;
        // 16 bits end at 65535.
        EXPECT_EQ( decoder.decode( pixels.data(), width * 4 ), width * 4 );
        EXPECT_TRUE( m_log.lines().empty() );
        // The last pixel is looked at because it proves that the row was filled to its end: alpha
        // is its last byte and red the one before.
        EXPECT_EQ( pixels[width * 4 - 1], 200 );
        EXPECT_NEAR( pixels[width * 4 - 2], 128, 2 );
    }

    TEST_F( ImageDecoderOXBTest, ColourPlaneTakesItsAlphaFromThePngPlane )
    {
        struct Case
        {
            const char * name;
            // 0: the decoder's own pitch of 8 bytes.
            unsigned int pitch;
        };

        const Case cases[] = {
            { "own pitch", 0 },
            { "wider pitch", 12 },
        };

        // Packed at 8 bytes a row whatever pitch the case uses, so it is indexed by pixel number
        // alone.
        const std::vector<unsigned char> colour = s_colourPixels();
        const unsigned char alpha[4] = { 0, 85, 170, 255 };

        for( const Case & c : cases )
        {
            TovikTest::MemoryDataStream stream( TovikTest::makeOxb( s_colourPlane(), s_alphaPlane() ) );
            ImageDecoderOXB decoder( &stream, "oxbImage" );

            const ImageCodecDataInfo * info = s_infoOf( decoder );
            ASSERT_NE( info, nullptr ) << c.name;
            EXPECT_EQ( info->format, PF_A8R8G8B8 ) << c.name;
            EXPECT_EQ( info->size, 16u ) << c.name;
            EXPECT_EQ( info->width, 2u ) << c.name;
            EXPECT_EQ( info->height, 2u ) << c.name;
            EXPECT_EQ( decoder.getType(), "oxbImage" ) << c.name;

            unsigned int pitch = 8;
            // The first case leaves the options unset to exercise the decoder's own pitch.
            if( c.pitch != 0 )
            {
                pitch = c.pitch;
                decoder.setOptions( ( pitch << 16 ) | DF_CUSTOM_PITCH );
            }

            std::vector<unsigned char> pixels( pitch * 2, s_guard );
            // The answer counts the bytes of the image, not of the buffer: 16 for the 24-byte
            // buffer of the wider pitch too.
            EXPECT_EQ( decoder.decode( pixels.data(), pitch * 2 ), 16u ) << c.name;

            for( unsigned int i = 0; i != 4; ++i )
            {
                // Pixel 3 at a pitch of 12 is row 1, column 1, at byte 12 + 4 = 16.
                const unsigned char * pixel = &pixels[( i / 2 ) * pitch + ( i % 2 ) * 4];
                const unsigned char * expected = &colour[i * 4];
                EXPECT_EQ( std::vector<unsigned char>( pixel, pixel + 3 ), std::vector<unsigned char>( expected, expected + 3 ) ) << c.name << " " << i;
                EXPECT_EQ( pixel[3], alpha[i] ) << c.name << " " << i;
            }

            for( unsigned int y = 0; y != 2; ++y )
            {
                // At a pitch of 12, bytes 8 to 11 and 20 to 23 are padding and must keep the
                // guard. At a pitch of 8 both sides are empty.
                EXPECT_EQ( std::vector<unsigned char>( pixels.begin() + y * pitch + 8, pixels.begin() + ( y + 1 ) * pitch ),
                           std::vector<unsigned char>( pitch - 8, s_guard ) ) << c.name;
            }

            // The image is decoded once.
            const std::vector<unsigned char> first = pixels;
            EXPECT_EQ( decoder.decode( pixels.data(), pitch * 2 ), 0u ) << c.name;
            EXPECT_EQ( pixels, first ) << c.name;

            EXPECT_TRUE( m_log.lines().empty() ) << c.name;
        }
    }

    // A plane that does not qualify fails the decode but not the construction: the info is there
    // in each case, and the refusal shows in the log and in the answer 0.
    TEST_F( ImageDecoderOXBTest, AlphaPlaneMustBeAnEightBitSingleChannelPngOfTheSameSize )
    {
        struct Case
        {
            const char * name;
            std::string png;
            // Empty: the plane is taken.
            std::vector<std::string> lines;
        };

        const Case cases[] = {
            // A palette plane gives its indices, whatever its colours.
            { "palette", s_png( 2, 2, PNG_COLOR_TYPE_PALETTE, { 0, 85, 170, 255 } ), {} },
            { "packed palette", s_png( 2, 2, PNG_COLOR_TYPE_PALETTE, { 0, 1, 2, 3 }, 2 ), { s_noPngData } },
            { "grey", s_png( 2, 2, PNG_COLOR_TYPE_GRAY, { 0, 85, 170, 255 } ), {} },
            { "other size", s_png( 3, 2, PNG_COLOR_TYPE_GRAY, { 0, 85, 170, 255, 1, 2 } ), { s_noPngData } },
            { "rgb", s_png( 2, 2, PNG_COLOR_TYPE_RGB, std::vector<unsigned int>( 12, 85 ) ), { s_noPngData } },
            { "missing", std::string(), { "PNG codec error: Bad or not PNG file", s_noPngData } },
        };

        const std::vector<unsigned char> colour = s_colourPixels();

        for( const Case & c : cases )
        {
            TovikTest::MemoryDataStream stream( TovikTest::makeOxb( s_colourPlane(), c.png ) );
            ImageDecoderOXB decoder( &stream, "oxbImage" );
            ASSERT_NE( s_infoOf( decoder ), nullptr ) << c.name;
            // Drops what construction may have logged, so the lines compared are those of decode.
            m_log.clear();

            std::vector<unsigned char> pixels( 16, s_guard );
            const unsigned int decoded = decoder.decode( pixels.data(), 16 );
            EXPECT_EQ( m_log.lines(), c.lines ) << c.name;

            if( c.lines.empty() )
            {
                EXPECT_EQ( decoded, 16u ) << c.name;
                // Pixel 0 is the telling one: the widened colour plane alone would leave 255 here,
                // not 0.
                EXPECT_EQ( pixels[3], 0 ) << c.name;
                EXPECT_EQ( pixels[15], 255 ) << c.name;
            }
            else
            {
                // The colour plane stays, with alpha 255.
                EXPECT_EQ( decoded, 0u ) << c.name;
                EXPECT_EQ( pixels, colour ) << c.name;
            }
        }
    }

    TEST_F( ImageDecoderOXBTest, CorruptAlphaRowsLeaveAZeroImageAndFailTheDecode )
    {
        // The header and the start of the image data are good; the data
        // itself ends early, so reading the rows fails.
        const std::string alpha = s_alphaPlane();
        // Cutting six bytes after this position keeps the chunk name and the two-byte zlib header,
        // and drops the compressed rows.
        const std::string::size_type data = alpha.find( "IDAT" );
        ASSERT_NE( data, std::string::npos );

        TovikTest::MemoryDataStream stream( TovikTest::makeOxb( s_colourPlane(), alpha.substr( 0, data + 4 + 2 ) ) );
        ImageDecoderOXB decoder( &stream, "oxbImage" );
        ASSERT_NE( s_infoOf( decoder ), nullptr );

        std::vector<unsigned char> pixels( 16, s_guard );
        EXPECT_EQ( decoder.decode( pixels.data(), 16 ), 0u );
        // Unlike a plane refused by its header, which leaves the colours with alpha 255, a failure
        // while reading rows leaves the whole image zero.
        EXPECT_EQ( pixels, std::vector<unsigned char>( 16, 0 ) );

        const std::vector<std::string> lines = m_log.lines();
        ASSERT_FALSE( lines.empty() );
        // Lines before the last one come from reading the PNG and are not pinned down here.
        EXPECT_EQ( lines.back(), s_noPngData );

        // Nothing is tried again.
        std::vector<unsigned char> again( 16, s_guard );
        EXPECT_EQ( decoder.decode( again.data(), 16 ), 0u );
        EXPECT_EQ( again, std::vector<unsigned char>( 16, s_guard ) );
    }

    TEST_F( ImageDecoderOXBTest, RefusesBuffersThatDoNotHoldTheWholeImage )
    {
        struct Case
        {
            const char * name;
            // 0: the decoder's own pitch of 8 bytes.
            unsigned int pitch;
            // Byte count handed to decode; the buffer itself is larger.
            unsigned int size;
            std::string line;
        };

        const std::string tooSmall = "ImageDecoderOXB::decode error - invalid buffer size. Can decode only whole image at once";
        const std::string badPitch = "ImageDecoderOXB::decode error, invalid buffer pitch or size";

        // Each case breaks one rule. Size 8 holds one row of two; 16 / 16 is also one row; 14 is a
        // multiple of 7, but 7 is less than the 8 bytes of a row; 20 leaves 4 over at a pitch of
        // 8.
        const Case cases[] = {
            { "one row", 0, 8, tooSmall },
            // 16 bytes, as many as the image has, but at a pitch of 16 only
            // its first row fits.
            { "rows at a wide pitch", 16, 16, tooSmall },
            { "pitch below the row", 7, 14, badPitch },
            { "size not a multiple of the pitch", 0, 20, badPitch },
        };

        for( const Case & c : cases )
        {
            TovikTest::MemoryDataStream stream( TovikTest::makeOxb( s_colourPlane(), s_alphaPlane() ) );
            ImageDecoderOXB decoder( &stream, "oxbImage" );
            if( c.pitch != 0 )
            {
                decoder.setOptions( ( c.pitch << 16 ) | DF_CUSTOM_PITCH );
            }
            m_log.clear();

            // Room behind the size given, to see that nothing lands there.
            std::vector<unsigned char> pixels( c.size + 32, s_guard );
            EXPECT_EQ( decoder.decode( pixels.data(), c.size ), 0u ) << c.name;
            EXPECT_EQ( pixels, std::vector<unsigned char>( c.size + 32, s_guard ) ) << c.name;
            // One line and no more: the checks stop at the first that fails.
            EXPECT_EQ( m_log.lines(), std::vector<std::string>{ c.line } ) << c.name;
        }
    }

    TEST_F( ImageDecoderOXBTest, RegistryRefusesFilesWithoutAThreeComponentColourPlane )
    {
        // The two bytes quoted for the PNG are the fifth and sixth of its signature, so the JPEG
        // is looked for four bytes into the file.
        TovikTest::expectRefused( &ImageDecoderOXB::genObject, "oxbImage", "picture.oxb", {
            { "png named oxb", s_alphaPlane(), { "Not a JPEG file: starts with 0x0d 0x0a" } },
            { "grey colour plane", TovikTest::makeOxb( TovikTest::makeJpeg( 2, 2, JpegColours::Grey, { 1, 2, 3, 4 } ), s_alphaPlane() ),
              { "ImageDecoderOXB error: the colour plane is not a three-component JPEG" } },
        }, m_log );
    }

    TEST_F( ImageDecoderOXBTest, RegistryDecodesAFileAndClosesItsStream )
    {
        TovikTest::FakeFileSystem files;
        files.addFile( "art/a.oxb", TovikTest::makeOxb( s_colourPlane(), s_alphaPlane() ) );

        // Declared after the file system it points to, and so destroyed before it.
        DecoderManager decoders( &files );
        // The registered name is the file's extension followed by the kind asked for below: oxb
        // and Image.
        decoders.registerDecoder( "oxbImage", &ImageDecoderOXB::genObject );

        ImageDecoderInterface * decoder = decoders.createDecoderT<ImageDecoderInterface>( "art/a.oxb", "Image" );
        ASSERT_NE( decoder, nullptr );

        std::vector<unsigned char> pixels( 16 );
        EXPECT_EQ( decoder->decode( pixels.data(), 16 ), 16u );
        // Byte 7 is the alpha of the second pixel, so the PNG plane was applied on this path too.
        EXPECT_EQ( pixels[7], 85 );

        // The count is taken while the manager still lives, so it is the release of the decoder
        // that must close the stream.
        decoders.releaseDecoder( decoder );
        EXPECT_EQ( files.openStreamCount(), 0 );
        EXPECT_TRUE( m_log.lines().empty() );
    }
}
