/*
 * Encodes tiny images into in-memory streams and checks three things together: the bytes written,
 * the value encode returns and the lines that reach the log. Successful output is read back either
 * through the decodePng helper or through ImageDecoderPNG. The failing cases expect an answer of
 * zero and then look at what got into the stream or the log. An encoder serves for one image, so
 * each encoding that should succeed builds its own encoder and stream, with options set before
 * encode.
 */
#include "codecs/ImageDecoderPNG.h"
#include "codecs/ImageEncoderPNG.h"

#include "tests/support/LogCapture.h"
#include "tests/support/PngFile.h"
#include "tests/support/PngFixture.h"
#include "tests/support/MemoryDataStream.h"
#include "tests/support/MemoryOutStream.h"

#include <gtest/gtest.h>

#include <png.h>

#include <string>
#include <vector>

using namespace Tovik;
using TovikTest::LogCapture;
using TovikTest::MemoryDataStream;
using TovikTest::MemoryOutStream;

namespace
{
    // Sets just the three fields the encoding tests vary; anything else in the info keeps what its
    // construction gives it.
    ImageCodecDataInfo s_image( unsigned int _width, unsigned int _height, PixelFormat _format )
    {
        ImageCodecDataInfo info;
        info.width = _width;
        info.height = _height;
        info.format = _format;
        return info;
    }

    class ImageEncoderPNGTest
        : public testing::Test
    {
    protected:
        LogCapture m_log;
        // As a fixture member the stream outlives the encoders that test bodies build on its
        // address.
        MemoryOutStream m_out;
    };

    TEST_F( ImageEncoderPNGTest, WritesTheThreeFormatsFromBlueFirstPixels )
    {
        struct Case
        {
            const char * what;
            PixelFormat format;
            // Zero leaves setOptions uncalled, so rows are taken as tightly packed: 2 pixels of 4
            // bytes make a row of 8.
            unsigned int pitch;
            std::vector<unsigned char> buffer;
            int colorType;
            // Red, green, blue, alpha of the two pixels read back.
            std::vector<unsigned char> rgba;
            // Counts source bytes including padding, not the size of the PNG. The R8G8B8 case
            // answers 8 although its two pixels fill only 6 bytes.
            unsigned int answer;
        };

        // Source pixels lie in memory as blue, green, red, so 30, 20, 10 must read back as 10, 20,
        // 30. The 99s and the trailing 1, 2 are bytes that must not show up in the picture; where
        // the file has no alpha, 255 is read back.
        const Case cases[] = {
            { "A8R8G8B8", PF_A8R8G8B8, 0, { 30, 20, 10, 40, 70, 60, 50, 80 },
                PNG_COLOR_TYPE_RGB_ALPHA, { 10, 20, 30, 40, 50, 60, 70, 80 }, 8 },
            { "X8R8G8B8 drops its fourth byte", PF_X8R8G8B8, 0, { 30, 20, 10, 99, 70, 60, 50, 99 },
                PNG_COLOR_TYPE_RGB, { 10, 20, 30, 255, 50, 60, 70, 255 }, 8 },
            { "R8G8B8 with a pitch of 8", PF_R8G8B8, 8, { 30, 20, 10, 70, 60, 50, 1, 2 },
                PNG_COLOR_TYPE_RGB, { 10, 20, 30, 255, 50, 60, 70, 255 }, 8 },
        };

        for( const Case & c : cases )
        {
            MemoryOutStream out;
            ImageEncoderPNG encoder( &out, "pngImage" );
            if( c.pitch != 0 )
            {
                // The pitch travels in the upper 16 bits of the options and the flag in the lower
                // ones, so a pitch has to stay below 65536.
                encoder.setOptions( ( c.pitch << 16 ) | DF_CUSTOM_PITCH );
            }

            // The case table is const, so a copy supplies a writable pointer.
            std::vector<unsigned char> buffer = c.buffer;
            const ImageCodecDataInfo info = s_image( 2, 1, c.format );
            EXPECT_EQ( encoder.encode( buffer.data(), &info ), c.answer ) << c.what;

            const TovikTest::DecodedPng picture = TovikTest::decodePng( out.text() );
            // A width of zero counts as a picture that could not be read. The assertion ends the
            // whole test, so later cases do not run after it.
            ASSERT_NE( picture.width, 0u ) << c.what;
            EXPECT_EQ( picture.colorType, c.colorType ) << c.what;
            EXPECT_EQ( picture.width, 2u );
            EXPECT_EQ( picture.height, 1u );
            EXPECT_EQ( picture.rgba, c.rgba ) << c.what;
        }

        EXPECT_TRUE( m_log.lines().empty() );
    }

    TEST_F( ImageEncoderPNGTest, RoundTripsThroughTheDecoderByteForByte )
    {
        struct Case
        {
            PixelFormat format;
            unsigned int bytes;
        };

        // 17 x 5 with 3 bytes of padding after every row.
        const unsigned int width = 17;
        const unsigned int height = 5;

        for( const Case & c : { Case{ PF_R8G8B8, 3 }, Case{ PF_X8R8G8B8, 4 }, Case{ PF_A8R8G8B8, 4 } } )
        {
            // Gives 17 * 3 + 3 = 54 or 17 * 4 + 3 = 71 bytes a row; a codec that ignored the pitch
            // would drift by 3 bytes with every row.
            const unsigned int pitch = width * c.bytes + 3;
            std::vector<unsigned char> pixels( pitch * height );
            for( size_t i = 0; i != pixels.size(); ++i )
            {
                // The i * 37 term alone repeats every 256 bytes, and these buffers are longer than
                // that. Adding i / 7 breaks the repeat: byte 0 is 0 while byte 256 is 36.
                pixels[i] = static_cast<unsigned char>( i * 37 + i / 7 );
            }

            MemoryOutStream out;
            ImageEncoderPNG encoder( &out, "pngImage" );
            encoder.setOptions( ( pitch << 16 ) | DF_CUSTOM_PITCH );
            const ImageCodecDataInfo info = s_image( width, height, c.format );
            ASSERT_EQ( encoder.encode( pixels.data(), &info ), pitch * height );

            MemoryDataStream in( out.text() );
            ImageDecoderPNG decoder( &in, "pngImage" );
            const ImageCodecDataInfo * read = static_cast<const ImageCodecDataInfo *>( decoder.getCodecDataInfo() );
            ASSERT_NE( read, nullptr );
            // An X8R8G8B8 image is stored without alpha, so the decoder can only report it as
            // R8G8B8.
            EXPECT_EQ( read->format, c.format == PF_A8R8G8B8 ? PF_A8R8G8B8 : PF_R8G8B8 );
            EXPECT_EQ( read->width, width );
            EXPECT_EQ( read->height, height );

            // Decoded at the same pitch; an X8R8G8B8 image comes back widened
            // with 255 where its unused byte was.
            decoder.setOptions( ( pitch << 16 ) | DF_CUSTOM_PITCH | ( c.format == PF_X8R8G8B8 ? static_cast<unsigned int>( DF_EXPAND_TO_32BIT ) : 0u ) );
            // Starts at zero so that an unused byte the decoder failed to fill with 255 would be
            // noticed.
            std::vector<unsigned char> back( pitch * height, 0 );
            ASSERT_EQ( decoder.decode( back.data(), pitch * height ), read->size );

            for( unsigned int y = 0; y != height; ++y )
            {
                // Stops at the end of the pixels, for example after 51 of 54 bytes, because the
                // padding is not part of the picture and need not survive.
                for( unsigned int i = 0; i != width * c.bytes; ++i )
                {
                    const bool unused = c.format == PF_X8R8G8B8 && i % 4 == 3;
                    const unsigned char expected = unused ? 255 : pixels[y * pitch + i];
                    ASSERT_EQ( back[y * pitch + i], expected ) << "format " << c.format << " row " << y << " byte " << i;
                }
            }
        }
    }

    TEST_F( ImageEncoderPNGTest, RefusesOtherFormatsAndWritesNothing )
    {
        for( PixelFormat format : { PF_A8, PF_L16, PF_B8G8R8, PF_UNKNOWN } )
        {
            // The log is compared as a whole below, so lines from the previous format must be
            // gone.
            m_log.clear();
            MemoryOutStream out;
            ImageEncoderPNG encoder( &out, "pngImage" );

            unsigned char pixels[16] = {};
            const ImageCodecDataInfo info = s_image( 2, 1, format );
            EXPECT_EQ( encoder.encode( pixels, &info ), 0u ) << format;
            // Not even the PNG signature may be written, which means the format is checked before
            // any output starts.
            EXPECT_EQ( out.text(), "" ) << format;
            EXPECT_EQ( m_log.lines(), std::vector<std::string>{ "PNG codec error: unsupported image format" } ) << format;
        }
    }

    TEST_F( ImageEncoderPNGTest, ALibpngErrorAnswersZeroAfterLoggingItsMessage )
    {
        ImageEncoderPNG encoder( &m_out, "pngImage" );

        unsigned char pixels[4] = {};
        // The format is a supported one, so the call gets past the format check and it is libpng
        // that rejects the zero width.
        const ImageCodecDataInfo info = s_image( 0, 1, PF_A8R8G8B8 );
        EXPECT_EQ( encoder.encode( pixels, &info ), 0u );

        const std::vector<std::string> lines = m_log.lines();
        ASSERT_FALSE( lines.empty() );
        // libpng warns about the particular header field before it raises its general error, so
        // the telling text is in the first line.
        EXPECT_NE( lines.front().find( "width is zero" ), std::string::npos ) << lines.front();
    }

    TEST_F( ImageEncoderPNGTest, WithoutAStreamAnswersZero )
    {
        ImageEncoderPNG encoder( nullptr, "pngImage" );
        EXPECT_EQ( encoder.getStream(), nullptr );

        unsigned char pixels[8] = {};
        const ImageCodecDataInfo info = s_image( 2, 1, PF_A8R8G8B8 );
        // A missing stream is answered quietly: zero comes back and, unlike the other refusals,
        // nothing is logged.
        EXPECT_EQ( encoder.encode( pixels, &info ), 0u );
        EXPECT_TRUE( m_log.lines().empty() );
    }

    TEST_F( ImageEncoderPNGTest, WritesOneImageOnly )
    {
        ImageEncoderPNG encoder( &m_out, "pngImage" );
        EXPECT_EQ( encoder.getType(), "pngImage" );
        EXPECT_EQ( encoder.getStream(), &m_out );

        unsigned char pixels[8] = { 30, 20, 10, 40, 70, 60, 50, 80 };
        const ImageCodecDataInfo info = s_image( 2, 1, PF_A8R8G8B8 );
        ASSERT_EQ( encoder.encode( pixels, &info ), 8u );
        // A copy taken before the second call, so the comparison at the end shows whether that
        // call added anything.
        const std::string first = m_out.text();

        // libpng's write state is spent; a second image would follow the
        // first file without a signature or header of its own.
        EXPECT_EQ( encoder.encode( pixels, &info ), 0u );
        EXPECT_EQ( m_out.text(), first );
    }

    TEST_F( ImageEncoderPNGTest, AFailedWriteAnswersZero )
    {
        // The stream takes the signature and then refuses, as a disk that
        // fills up in the middle of the file does.
        m_out.setByteLimit( 8 );
        ImageEncoderPNG encoder( &m_out, "pngImage" );

        unsigned char pixels[8] = { 30, 20, 10, 40, 70, 60, 50, 80 };
        const ImageCodecDataInfo info = s_image( 2, 1, PF_A8R8G8B8 );
        EXPECT_EQ( encoder.encode( pixels, &info ), 0u );
        EXPECT_EQ( m_out.text().size(), 8u );

        const std::vector<std::string> lines = m_log.lines();
        ASSERT_FALSE( lines.empty() );
        EXPECT_NE( lines.front().find( "Write Error" ), std::string::npos ) << lines.front();
    }
}
