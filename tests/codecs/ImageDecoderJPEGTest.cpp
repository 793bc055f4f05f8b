/*
 * Runs ImageDecoderJPEG over JPEG files built in memory and checks its information record, its
 * pixels, what it logs and which files it refuses. The decoder reads the header when it is made,
 * so the record can be checked before any decode; after that setOptions sets the pitch and the
 * widening, and decode delivers rows from where the last call stopped. Guard bytes in the buffers
 * show writes outside the rows. Where the release matters, the decoder comes from a DecoderManager
 * over a fake file system, which counts open streams.
 */
#include "codecs/ImageDecoderJPEG.h"

#include "codecs/DecoderManager.h"

#include "tests/support/LogCapture.h"
#include "tests/support/PngFixture.h"
#include "tests/codecs/RefusedFiles.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/JpegFile.h"
#include "tests/support/MemoryDataStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Tovik;
using TovikTest::JpegColours;

namespace
{
    // Fills buffers before a decode; bytes that still hold it afterwards count as untouched.
    const unsigned char s_guard = 0xAB;

    // Red, green, blue of the four quadrants, far apart in every channel so
    // that a swapped order cannot pass for the right one.
    const std::vector<std::vector<unsigned char>> s_colours = {
        { 200, 100, 30 }, { 20, 220, 120 }, { 90, 10, 240 }, { 250, 250, 250 } };

    // Each quadrant is then 8 x 8 samples, the size of a JPEG block, so no colour edge runs
    // through a block of full-resolution samples.
    const unsigned int s_width = 16;
    const unsigned int s_height = 16;

    std::string s_quadrantsFile( JpegColours _colours = JpegColours::YCbCr )
    {
        return TovikTest::makeJpeg( s_width, s_height, _colours, TovikTest::jpegQuadrants( s_width, s_height, 3, s_colours ) );
    }

    const ImageCodecDataInfo * s_infoOf( const ImageDecoderJPEG & _decoder )
    {
        // A null record stays null through the cast, so callers can test the result for a refused
        // file.
        return static_cast<const ImageCodecDataInfo *>( _decoder.getCodecDataInfo() );
    }

    // The quadrant colour of the pixel as blue, green, red.
    std::vector<unsigned char> s_expectedBgr( unsigned int _x, unsigned int _y )
    {
        // The lower half adds 2 and the right half adds 1: pixel (12, 3) gives 0 + 1, the colour {
        // 20, 220, 120 }, and comes back as { 120, 220, 20 }.
        const std::vector<unsigned char> & rgb = s_colours[( _y < s_height / 2 ? 0 : 2 ) + ( _x < s_width / 2 ? 0 : 1 )];
        return { rgb[2], rgb[1], rgb[0] };
    }

    // Lossy coding moves a sample by a unit or two; the quadrant colours lie
    // far further apart than that.
    ::testing::AssertionResult s_near( const unsigned char * _pixel, const std::vector<unsigned char> & _expected )
    {
        // Only as many channels as _expected has are compared, so a widened pixel's fourth byte is
        // left to the caller. An expected 200 passes from 197 to 203.
        for( size_t c = 0; c != _expected.size(); ++c )
        {
            if( std::abs( int( _pixel[c] ) - int( _expected[c] ) ) > 3 )
            {
                return ::testing::AssertionFailure() << "channel " << c << " is " << int( _pixel[c] ) << ", expected about " << int( _expected[c] );
            }
        }
        return ::testing::AssertionSuccess();
    }

    class ImageDecoderJPEGTest
        : public testing::Test
    {
    protected:
        TovikTest::LogCapture m_log;
    };

    struct ColourCase
    {
        const char * name;
        JpegColours colours;
    };

    // googletest finds this by its name and uses it to print the parameter, which would otherwise
    // appear as raw bytes.
    void PrintTo( const ColourCase & _case, std::ostream * _os )
    {
        *_os << _case.name;
    }

    class ImageDecoderJPEGColourTest
        : public ImageDecoderJPEGTest
        , public testing::WithParamInterface<ColourCase>
    {
    };

    TEST_P( ImageDecoderJPEGColourTest, DeliversThreeComponentsBlueFirst )
    {
        TovikTest::MemoryDataStream stream( s_quadrantsFile( GetParam().colours ) );
        ImageDecoderJPEG decoder( &stream, "jpgImage" );

        const ImageCodecDataInfo * info = s_infoOf( decoder );
        ASSERT_NE( info, nullptr );
        EXPECT_EQ( info->format, PF_R8G8B8 );
        EXPECT_EQ( info->width, s_width );
        EXPECT_EQ( info->height, s_height );
        EXPECT_EQ( info->size, s_width * s_height * 3 );
        EXPECT_EQ( info->depth, 1u );
        EXPECT_EQ( info->mipmaps, 0u );
        EXPECT_EQ( decoder.getType(), "jpgImage" );
        EXPECT_EQ( decoder.getStream(), &stream );

        // Three guard bytes follow the size the decoder is told; they are checked below to show
        // that it stops there.
        std::vector<unsigned char> pixels( info->size + 3, s_guard );
        EXPECT_EQ( decoder.decode( pixels.data(), info->size ), info->size );

        for( unsigned int y = 0; y != s_height; ++y )
        {
            for( unsigned int x = 0; x != s_width; ++x )
            {
                // Rows are packed without padding: pixel (1, 2) starts at (2 x 16 + 1) x 3 = byte
                // 99.
                ASSERT_TRUE( s_near( &pixels[( y * s_width + x ) * 3], s_expectedBgr( x, y ) ) ) << x << "," << y;
            }
        }

        EXPECT_EQ( std::vector<unsigned char>( pixels.end() - 3, pixels.end() ), std::vector<unsigned char>( 3, s_guard ) );
        EXPECT_TRUE( m_log.lines().empty() );
    }

    // The names become parts of test names, so they may hold letters, digits and underscores only
    // and must differ.
    const ColourCase s_colourCases[] = {
        { "StoredAsYCbCr", JpegColours::YCbCr },
        { "StoredAsRgb", JpegColours::Rgb },
    };

    INSTANTIATE_TEST_SUITE_P( ColourSpaces, ImageDecoderJPEGColourTest, testing::ValuesIn( s_colourCases ),
        []( const testing::TestParamInfo<ColourCase> & _info ) { return std::string( _info.param.name ); } );

    TEST_F( ImageDecoderJPEGTest, ExpandsRowsTo32BitsInsideACustomPitch )
    {
        TovikTest::MemoryDataStream stream( s_quadrantsFile() );
        ImageDecoderJPEG decoder( &stream, "jpgImage" );
        ASSERT_NE( s_infoOf( decoder ), nullptr );

        // Four spare bytes at the end of every row must stay as they were.
        const unsigned int pitch = s_width * 4 + 4;
        // The pitch travels in the upper 16 bits, above the flags. Here it is 16 x 4 + 4 = 68
        // bytes.
        decoder.setOptions( ( pitch << 16 ) | DF_CUSTOM_PITCH | DF_EXPAND_TO_32BIT );

        std::vector<unsigned char> pixels( pitch * s_height, s_guard );
        // The answer counts decoded samples at three bytes a pixel, 16 x 16 x 3 = 768, and not the
        // 68 x 16 = 1088 bytes of the buffer.
        EXPECT_EQ( decoder.decode( pixels.data(), static_cast<unsigned int>( pixels.size() ) ), s_width * s_height * 3 );

        for( unsigned int y = 0; y != s_height; ++y )
        {
            const unsigned char * row = &pixels[y * pitch];
            for( unsigned int x = 0; x != s_width; ++x )
            {
                ASSERT_TRUE( s_near( row + x * 4, s_expectedBgr( x, y ) ) ) << x << "," << y;
                ASSERT_EQ( row[x * 4 + 3], 255 ) << x << "," << y;
            }
            EXPECT_EQ( std::vector<unsigned char>( row + s_width * 4, row + pitch ), std::vector<unsigned char>( 4, s_guard ) ) << y;
        }
    }

    TEST_F( ImageDecoderJPEGTest, LaterCallsGoOnWithTheNextRowsAndEndWithZero )
    {
        const std::string file = s_quadrantsFile();

        TovikTest::MemoryDataStream wholeStream( file );
        ImageDecoderJPEG whole( &wholeStream, "jpgImage" );
        std::vector<unsigned char> expected( s_width * s_height * 3 );
        // One call for the whole image gives the bytes the split decode must match exactly; both
        // come from the same file, so no tolerance is needed.
        ASSERT_EQ( whole.decode( expected.data(), static_cast<unsigned int>( expected.size() ) ), expected.size() );

        TovikTest::MemoryDataStream stream( file );
        ImageDecoderJPEG decoder( &stream, "jpgImage" );
        const unsigned int row = s_width * 3;
        std::vector<unsigned char> pixels( expected.size() );

        // 5 rows, then a buffer of 20 rows that only 11 are left for.
        EXPECT_EQ( decoder.decode( pixels.data(), 5 * row ), 5 * row );
        std::vector<unsigned char> rest( 20 * row );
        // A buffer larger than what is left is no error: 11 x 48 = 528 of its 960 bytes are
        // filled, and the answer says so.
        EXPECT_EQ( decoder.decode( rest.data(), 20 * row ), 11 * row );
        std::copy( rest.begin(), rest.begin() + 11 * row, pixels.begin() + 5 * row );
        EXPECT_EQ( pixels, expected );

        // At the end of the image 0 is the normal answer, told from an error by the empty log.
        EXPECT_EQ( decoder.decode( rest.data(), row ), 0u );
        EXPECT_TRUE( m_log.lines().empty() );
    }

    TEST_F( ImageDecoderJPEGTest, RefusesBadBuffersBeforeWritingAnything )
    {
        struct Case
        {
            const char * name;
            unsigned int options;
            unsigned int size;
        };

        const unsigned int row = s_width * 3;
        // With a row of 48 bytes, the first case has a pitch of 47 and a size of 47 x 16, a whole
        // number of pitches, so only the pitch is wrong. The third has 769 bytes, one too many;
        // the last needs 16 x 4 = 64 bytes a row and offers 48.
        const Case cases[] = {
            { "pitch below the row", ( ( row - 1 ) << 16 ) | DF_CUSTOM_PITCH, ( row - 1 ) * s_height },
            { "pitch of 0", DF_CUSTOM_PITCH, row * s_height },
            { "size not a multiple of the pitch", 0, row * s_height + 1 },
            { "widening pitch below 4 bytes a pixel", ( row << 16 ) | DF_CUSTOM_PITCH | DF_EXPAND_TO_32BIT, row * s_height },
        };

        for( const Case & c : cases )
        {
            TovikTest::MemoryDataStream stream( s_quadrantsFile() );
            ImageDecoderJPEG decoder( &stream, "jpgImage" );
            decoder.setOptions( c.options );
            m_log.clear();

            std::vector<unsigned char> pixels( c.size, s_guard );
            EXPECT_EQ( decoder.decode( pixels.data(), c.size ), 0u ) << c.name;
            EXPECT_EQ( pixels, std::vector<unsigned char>( c.size, s_guard ) ) << c.name;
            EXPECT_EQ( m_log.lines(), std::vector<std::string>{ "ImageDecoderJPEG::decode error, invalid buffer pitch or size" } ) << c.name;
        }
    }

    TEST_F( ImageDecoderJPEGTest, FileCutInItsScanDecodesToTheEndWithOneWarning )
    {
        const unsigned int width = 96;
        const unsigned int height = 96;
        // The samples change from pixel to pixel, so the scan is long compared with the headers
        // and a cut at three fifths falls inside it. The casts wrap values above 255.
        std::vector<unsigned char> samples;
        for( unsigned int y = 0; y != height; ++y )
        {
            for( unsigned int x = 0; x != width; ++x )
            {
                samples.insert( samples.end(), { static_cast<unsigned char>( x * 7 + y ), static_cast<unsigned char>( y * 5 ), static_cast<unsigned char>( x ^ y ) } );
            }
        }
        const std::string file = TovikTest::makeJpeg( width, height, JpegColours::YCbCr, samples );

        TovikTest::MemoryDataStream stream( file.substr( 0, file.size() * 3 / 5 ) );
        ImageDecoderJPEG decoder( &stream, "jpgImage" );
        ASSERT_NE( s_infoOf( decoder ), nullptr );

        std::vector<unsigned char> pixels( width * height * 3 );
        // libjpeg fills in for the missing data, so the call still answers the full size; the log
        // line is the only sign of the damage.
        EXPECT_EQ( decoder.decode( pixels.data(), static_cast<unsigned int>( pixels.size() ) ), pixels.size() );
        EXPECT_EQ( m_log.lines(), std::vector<std::string>{ "Premature end of JPEG file" } );
    }

    TEST_F( ImageDecoderJPEGTest, MarkersLongerThanTheReadBufferAreSkipped )
    {
        // Two comments of almost 64 KiB each after the start marker: the
        // decoder skips them, and the second skip runs past what one read
        // of the stream holds.
        const std::string plain = s_quadrantsFile();
        // The first two bytes are the start marker, which must stay in front; the comments go
        // right behind it.
        std::string padded = plain.substr( 0, 2 );
        for( int i = 0; i != 2; ++i )
        {
            // The length field has 16 bits, high byte first, and counts its own two bytes, so the
            // largest segment says 65535 and carries 65533 bytes of text.
            const unsigned int length = 65535;
            padded += std::string( { char( 0xFF ), char( 0xFE ), char( length >> 8 ), char( length & 0xFF ) } );
            padded += std::string( length - 2, 'c' );
        }
        padded += plain.substr( 2 );

        std::vector<std::vector<unsigned char>> images;
        for( const std::string & file : { plain, padded } )
        {
            TovikTest::MemoryDataStream stream( file );
            ImageDecoderJPEG decoder( &stream, "jpgImage" );
            ASSERT_NE( s_infoOf( decoder ), nullptr );

            std::vector<unsigned char> pixels( s_width * s_height * 3 );
            EXPECT_EQ( decoder.decode( pixels.data(), static_cast<unsigned int>( pixels.size() ) ), pixels.size() );
            images.push_back( pixels );
        }

        EXPECT_EQ( images[0], images[1] );
        EXPECT_TRUE( m_log.lines().empty() );
    }

    TEST_F( ImageDecoderJPEGTest, GreyAndFourComponentImagesAreReportedUnknownAndReleasedQuietly )
    {
        struct Case
        {
            const char * name;
            JpegColours colours;
        };

        const Case cases[] = {
            { "grey", JpegColours::Grey },
            { "cmyk", JpegColours::Cmyk },
        };

        TovikTest::FakeFileSystem files;
        DecoderManager decoders( &files );
        decoders.registerDecoder( "jpgImage", &ImageDecoderJPEG::genObject );

        for( const Case & c : cases )
        {
            const unsigned int components = TovikTest::jpegComponents( c.colours );
            files.addFile( "plane.jpg", TovikTest::makeJpeg( 8, 4, c.colours, std::vector<unsigned char>( 8 * 4 * components, 128 ) ) );

            // As the render engine does: it reads the format and gives the
            // decoder back without decoding.
            ImageDecoderInterface * decoder = decoders.createDecoderT<ImageDecoderInterface>( "plane.jpg", "Image" );
            ASSERT_NE( decoder, nullptr ) << c.name;
            const ImageCodecDataInfo * info = static_cast<const ImageCodecDataInfo *>( decoder->getCodecDataInfo() );
            // The record is not null for these files: the decoder is handed out, and its user has
            // to look at the format before decoding.
            EXPECT_EQ( info->format, PF_UNKNOWN ) << c.name;
            EXPECT_EQ( info->width, 8u ) << c.name;
            EXPECT_EQ( info->height, 4u ) << c.name;
            decoders.releaseDecoder( decoder );
        }

        EXPECT_EQ( files.openStreamCount(), 0 );
        EXPECT_TRUE( m_log.lines().empty() );
    }

    TEST_F( ImageDecoderJPEGTest, FilesThatAreNotJpegAreRefusedAtTheHeaderWithLibjpegsMessage )
    {
        TovikTest::PngContent png;
        png.width = 2;
        png.height = 2;
        png.colorType = 0;
        png.samples = { 0, 85, 170, 255 };

        const std::string jpeg = s_quadrantsFile();

        // Each file is listed with the log lines it must cause. The 30 bytes of the cut header end
        // before the frame header, so the end marker put in for the missing data comes up before
        // any image does.
        TovikTest::expectRefused( &ImageDecoderJPEG::genObject, "jpgImage", "picture.jpg", {
            { "png bytes", TovikTest::writePng( png ), { "Not a JPEG file: starts with 0x89 0x50" } },
            // What is missing reads as an end-of-image marker, which cannot
            // start an image.
            { "empty", std::string(), { "Premature end of JPEG file", "Not a JPEG file: starts with 0xff 0xd9" } },
            { "header cut short", jpeg.substr( 0, 30 ), { "Premature end of JPEG file", "JPEG datastream contains no image" } },
        }, m_log );
    }

    TEST_F( ImageDecoderJPEGTest, HeadersClaimingMoreThanAnyTextureAreRefusedBeforeTheImageIsAllocated )
    {
        const std::vector<unsigned char> grey( 16 * 16 * 3, 128 );
        // The pictures are small; only the frame size in their headers is changed below, so large
        // claims can be tested without large files.
        const std::string baseline = TovikTest::makeJpeg( 16, 16, TovikTest::JpegColours::YCbCr, grey );
        const std::string progressive = TovikTest::makeJpeg( 16, 16, TovikTest::JpegColours::YCbCr, grey, 100, false, true );

        TovikTest::expectRefused( &ImageDecoderJPEG::genObject, "jpgImage", "picture.jpg", {
            // 1.2 GB of rows, which the 32-bit record could still count.
            { "wider and taller than any texture", TovikTest::withJpegFrameSize( baseline, 20000, 20000 ), { "ImageDecoderJPEG error: image too large" } },
            { "one side too long", TovikTest::withJpegFrameSize( baseline, 16385, 8 ), { "ImageDecoderJPEG error: image too large" } },
            // Inside the sides, but its scans would need 1.5 GB of coefficients.
            { "several scans past the memory cap", TovikTest::withJpegFrameSize( progressive, 16000, 16000 ), { "Backing store not supported" } },
        }, m_log );

        // The largest side is still taken.
        TovikTest::FakeFileSystem files;
        DecoderManager decoders( &files );
        decoders.registerDecoder( "jpgImage", &ImageDecoderJPEG::genObject );
        // The scan holds data for 16 columns only, which is enough because this test reads the
        // record and never decodes.
        files.addFile( "edge.jpg", TovikTest::withJpegFrameSize( baseline, 16384, 16 ) );
        ImageDecoderInterface * decoder = decoders.createDecoderT<ImageDecoderInterface>( "edge.jpg", "Image" );
        ASSERT_NE( decoder, nullptr );
        EXPECT_EQ( static_cast<const ImageCodecDataInfo *>( decoder->getCodecDataInfo() )->width, 16384u );
        decoders.releaseDecoder( decoder );
    }

    TEST_F( ImageDecoderJPEGTest, DecoderWithoutAStreamIsInvalidAndDecodesNothing )
    {
        ImageDecoderJPEG decoder( nullptr, "jpgImage" );
        EXPECT_EQ( decoder.getCodecDataInfo(), nullptr );

        unsigned char pixel[3] = { s_guard, s_guard, s_guard };
        EXPECT_EQ( decoder.decode( pixel, 3 ), 0u );
        EXPECT_EQ( pixel[0], s_guard );
        EXPECT_TRUE( m_log.lines().empty() );
    }
}
