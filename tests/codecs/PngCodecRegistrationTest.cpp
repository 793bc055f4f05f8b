/*
 * Exercises the PNG codecs through the decoder and encoder managers on top of a fake file system.
 * A codec is requested by file name and the category "Image", used through its interface and
 * handed back to its manager. The open stream counts show that the managers give back each stream,
 * both after a release and when creating a decoder fails.
 */
#include "codecs/DecoderManager.h"
#include "codecs/EncoderManager.h"
#include "codecs/ImageDecoderPNG.h"
#include "codecs/ImageEncoderPNG.h"

#include "interfaces/ImageDecoderInterface.h"
#include "interfaces/ImageEncoderInterface.h"

#include "tests/support/LogCapture.h"
#include "tests/support/PngFixture.h"
#include "tests/support/FakeFileSystem.h"

#include <gtest/gtest.h>

#include <png.h>

#include <string>
#include <vector>

using namespace Tovik;

namespace
{
    ImageCodecDataInfo s_argbImage( unsigned int _width, unsigned int _height )
    {
        ImageCodecDataInfo info;
        info.width = _width;
        info.height = _height;
        info.format = PF_A8R8G8B8;
        return info;
    }

    // The PNG codecs behind the registries, as Application registers them.
    class PngCodecRegistrationTest
        : public testing::Test
    {
    protected:
        PngCodecRegistrationTest()
            : m_decoders( &m_files )
            , m_encoders( &m_files )
        {
            // The managers are given factory functions under a type name; the same name comes back
            // from getType on the codecs they create.
            m_decoders.registerDecoder( "pngImage", &ImageDecoderPNG::genObject );
            m_encoders.registerEncoder( "pngImage", &ImageEncoderPNG::genObject );
        }

    protected:
        TovikTest::LogCapture m_log;
        // Declared before the managers that receive its address, so it is built before them and
        // destroyed after them.
        TovikTest::FakeFileSystem m_files;
        DecoderManager m_decoders;
        EncoderManager m_encoders;
    };

    TEST_F( PngCodecRegistrationTest, SavesAndLoadsAnImageThroughTheRegistries )
    {
        ImageEncoderInterface * encoder = m_encoders.createEncoderT<ImageEncoderInterface>( "shots/a.png", "Image" );
        ASSERT_NE( encoder, nullptr );
        EXPECT_EQ( encoder->getType(), "pngImage" );

        unsigned char pixels[8] = { 30, 20, 10, 40, 70, 60, 50, 80 };
        const ImageCodecDataInfo info = s_argbImage( 2, 1 );
        EXPECT_EQ( encoder->encode( pixels, &info ), 8u );
        // Releasing the encoder also closes its output stream, which the count confirms before the
        // written bytes are picked up.
        m_encoders.releaseEncoder( encoder );
        EXPECT_EQ( m_files.openOutStreamCount(), 0 );

        // Offers the bytes just written as a readable file under the same name, for the decoder to
        // open.
        m_files.addFile( "shots/a.png", m_files.writtenText( "shots/a.png" ) );

        ImageDecoderInterface * decoder = m_decoders.createDecoderT<ImageDecoderInterface>( "shots/a.png", "Image" );
        ASSERT_NE( decoder, nullptr );
        const ImageCodecDataInfo * read = static_cast<const ImageCodecDataInfo *>( decoder->getCodecDataInfo() );
        ASSERT_NE( read, nullptr );
        EXPECT_EQ( read->format, PF_A8R8G8B8 );

        unsigned char back[8] = {};
        EXPECT_EQ( decoder->decode( back, 8 ), 8u );
        EXPECT_EQ( std::vector<unsigned char>( back, back + 8 ), std::vector<unsigned char>( pixels, pixels + 8 ) );

        m_decoders.releaseDecoder( decoder );
        EXPECT_EQ( m_files.openStreamCount(), 0 );
        EXPECT_TRUE( m_log.lines().empty() );
    }

    TEST_F( PngCodecRegistrationTest, ARefusedFileGivesNoDecoderAndNoOpenStream )
    {
        const TovikTest::PngContent content = TovikTest::makePatternContent( 4, 4, PNG_COLOR_TYPE_RGB, 8 );
        const std::string png = TovikTest::writePng( content );

        // Only six bytes, fewer than a PNG signature, yet the expected message is the one about a
        // bad file and not a read error.
        m_files.addFile( "not.png", "GIF89a" );
        // Twenty bytes hold the 8-byte signature, the length and type of the header chunk and 4 of
        // its 13 data bytes. The signature check passes and reading then fails inside the header.
        m_files.addFile( "cut.png", png.substr( 0, 20 ) );

        struct Case
        {
            const char * name;
            std::vector<std::string> lines;
        };

        const Case cases[] = {
            { "not.png", { "PNG codec error: Bad or not PNG file" } },
            { "cut.png", { "Read Error", "PNG codec error" } },
        };

        for( const Case & c : cases )
        {
            m_log.clear();
            // The caller gets null and so has nothing to release; the manager itself must have
            // closed the stream it opened.
            EXPECT_EQ( m_decoders.createDecoder( c.name, "Image" ), nullptr ) << c.name;
            EXPECT_EQ( m_files.openStreamCount(), 0 ) << c.name;
            EXPECT_EQ( m_log.lines(), c.lines ) << c.name;
        }
    }

    TEST_F( PngCodecRegistrationTest, AnOutputThatCannotBeOpenedGivesAnEncoderThatWritesNothing )
    {
        // Has to be set before the encoder is created, because the stream is opened during
        // creation.
        m_files.setOutStreamFails( true );

        ImageEncoderInterface * encoder = m_encoders.createEncoderT<ImageEncoderInterface>( "a.png", "Image" );
        // A failed open does not show as a null encoder. Callers notice it through getStream or
        // through the zero from encode.
        ASSERT_NE( encoder, nullptr );
        EXPECT_EQ( encoder->getStream(), nullptr );

        unsigned char pixels[4] = {};
        const ImageCodecDataInfo info = s_argbImage( 1, 1 );
        EXPECT_EQ( encoder->encode( pixels, &info ), 0u );

        // An encoder without a stream is still an object to hand back, and releasing it must cope
        // with the null stream.
        m_encoders.releaseEncoder( encoder );
        EXPECT_TRUE( m_log.lines().empty() );
    }
}
