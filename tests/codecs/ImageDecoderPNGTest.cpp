/*
 * Checks the PNG decoder against files written in memory by the PNG fixture, with the expected
 * bytes worked out from the same content by a separate, simple conversion. A table of colour
 * types, depths, tRNS and interlacing drives one parameterised test; the single tests cover pitch
 * and widening, decoding in pieces, refused buffers, broken files and the size limit. A file
 * refused at its header gives a null info from the constructor, while damage in the image data
 * shows only when decode runs. The log is captured in each test, so the messages and their order
 * are part of what is checked.
 */
#include "codecs/ImageDecoderPNG.h"

#include "tests/support/LogCapture.h"
#include "tests/support/PngFixture.h"
#include "tests/support/MemoryDataStream.h"

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Tovik;
using TovikTest::LogCapture;
using TovikTest::MemoryDataStream;
using TovikTest::PngContent;

namespace
{
    // Fills output buffers before decode, so that writes outside the image, or after a refusal,
    // can be seen.
    const unsigned char s_guard = 0xAB;

    // The cast keeps null as null, which is how a refused file shows.
    const ImageCodecDataInfo * s_infoOf( const ImageDecoderPNG & _decoder )
    {
        return static_cast<const ImageCodecDataInfo *>( _decoder.getCodecDataInfo() );
    }

    // The bytes the decoder must deliver for one row of the content: colour
    // blue first, grey below 8 bits widened to 8 (the sample times 255 over
    // its largest value), palette entries as blue, green, red (and the tRNS
    // alpha, 255 past its end, when there is a tRNS chunk), grey with alpha
    // as grey, grey, grey, alpha (16-bit cut to its high byte), 16-bit
    // samples high byte first.
    std::vector<unsigned char> s_expectedRow( const PngContent & _content, unsigned int _y )
    {
        const unsigned int channels = TovikTest::pngChannels( _content.colorType );
        // Samples lie packed, one unsigned int each, without padding between rows. The cast comes
        // first so that the whole product is computed as size_t.
        const unsigned int * samples = _content.samples.data() + static_cast<size_t>( _y ) * _content.width * channels;
        const bool wide = _content.bitDepth == 16;

        std::vector<unsigned char> row;

        for( unsigned int x = 0; x != _content.width; ++x )
        {
            const unsigned int * pixel = samples + x * channels;

            switch( _content.colorType )
            {
            case PNG_COLOR_TYPE_GRAY:
                if( wide )
                {
                    // A sample of 0x1234 becomes the bytes 0x12, 0x34, the order in which PNG
                    // stores it.
                    row.insert( row.end(), { static_cast<unsigned char>( pixel[0] >> 8 ), static_cast<unsigned char>( pixel[0] & 0xFF ) } );
                }
                else
                {
                    // At 2 bits the sample 2 gives 2 * 255 / 3 = 170, at 4 bits 5 gives 5 * 255 /
                    // 15 = 85, and at 8 bits the value stays as it is.
                    row.push_back( static_cast<unsigned char>( pixel[0] * 255 / ( ( 1u << _content.bitDepth ) - 1 ) ) );
                }
                break;

            case PNG_COLOR_TYPE_PALETTE:
                {
                    // Entries are three bytes in the order red, green, blue, so index 2 starts at
                    // byte 6.
                    const unsigned char * entry = _content.palette.data() + pixel[0] * 3;
                    row.insert( row.end(), { entry[2], entry[1], entry[0] } );
                    // The presence of the chunk decides between three and four bytes for the whole
                    // image, not pixel by pixel.
                    if( _content.transparency.empty() == false )
                    {
                        row.push_back( static_cast<unsigned char>( pixel[0] < _content.transparency.size() ? _content.transparency[pixel[0]] : 255 ) );
                    }
                }
                break;

            case PNG_COLOR_TYPE_GRAY_ALPHA:
                {
                    // Grey with alpha is delivered at 8 bits a channel even from a 16-bit file, so
                    // the low bytes are lost: 0x1234 becomes 0x12.
                    const unsigned char grey = static_cast<unsigned char>( wide ? pixel[0] >> 8 : pixel[0] );
                    const unsigned char alpha = static_cast<unsigned char>( wide ? pixel[1] >> 8 : pixel[1] );
                    row.insert( row.end(), { grey, grey, grey, alpha } );
                }
                break;

            default:
                {
                    // Maps output position to file channel: blue, green, red, then alpha. For RGB
                    // the loop ends after three and never reaches the alpha entry.
                    const unsigned int order[4] = { 2, 1, 0, 3 };
                    for( unsigned int c = 0; c != channels; ++c )
                    {
                        const unsigned int value = pixel[order[c]];
                        if( wide )
                        {
                            row.push_back( static_cast<unsigned char>( value >> 8 ) );
                        }
                        // For 16 bits this is the low byte, following the high one; for 8 bits it
                        // is the whole sample.
                        row.push_back( static_cast<unsigned char>( value & 0xFF ) );
                    }
                }
                break;
            }
        }

        return row;
    }

    // Joins the rows without padding, which is the layout decode gives when no custom pitch is
    // set.
    std::vector<unsigned char> s_expectedImage( const PngContent & _content )
    {
        std::vector<unsigned char> image;
        for( unsigned int y = 0; y != _content.height; ++y )
        {
            const std::vector<unsigned char> row = s_expectedRow( _content, y );
            image.insert( image.end(), row.begin(), row.end() );
        }
        return image;
    }

    // Samples are given as red, green, blue, alpha for each pixel, so their number must be width *
    // height * 4.
    std::string s_rgbaFile( const std::vector<unsigned int> & _samples, unsigned int _width, unsigned int _height )
    {
        PngContent content;
        content.width = _width;
        content.height = _height;
        content.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        content.bitDepth = 8;
        content.samples = _samples;
        return TovikTest::writePng( content );
    }

    // Pairs one kind of PNG file with the pixel format and size the decoder must report for it.
    struct FormatCase
    {
        // Also used as the test's name, so it must be unique and hold only letters and digits. The
        // word Short in it asks for a tRNS chunk shorter than the palette.
        const char * name;
        int colorType;
        int bitDepth;
        // Whether the file gets a tRNS chunk.
        bool transparency;
        bool interlaced;
        PixelFormat format;
        // Bits of one decoded pixel.
        unsigned int pixelBits;
    };

    // GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
    // FormatCase. Without it a failing case would be printed as raw bytes.
    void PrintTo( const FormatCase & _case, std::ostream * _os )
    {
        *_os << _case.name;
    }

    // A tRNS chunk changes the result only for palettes, which go from 24 to 32 bits; grey and RGB
    // keep their format and get no alpha. The 16-bit files keep their depth, except grey with
    // alpha, which is cut to 8 bits a channel.
    const FormatCase s_formatCases[] = {
        { "Grey1", PNG_COLOR_TYPE_GRAY, 1, false, false, PF_A8, 8 },
        { "Grey2", PNG_COLOR_TYPE_GRAY, 2, false, false, PF_A8, 8 },
        { "Grey2Trns", PNG_COLOR_TYPE_GRAY, 2, true, false, PF_A8, 8 },
        { "Grey4", PNG_COLOR_TYPE_GRAY, 4, false, false, PF_A8, 8 },
        { "Grey4Trns", PNG_COLOR_TYPE_GRAY, 4, true, false, PF_A8, 8 },
        { "Grey8", PNG_COLOR_TYPE_GRAY, 8, false, false, PF_A8, 8 },
        { "Grey8Trns", PNG_COLOR_TYPE_GRAY, 8, true, false, PF_A8, 8 },
        { "Grey16", PNG_COLOR_TYPE_GRAY, 16, false, false, PF_L16, 16 },
        { "Grey16Trns", PNG_COLOR_TYPE_GRAY, 16, true, false, PF_L16, 16 },
        { "GreyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, PF_A8R8G8B8, 32 },
        { "GreyAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false, PF_A8R8G8B8, 32 },
        { "Palette1", PNG_COLOR_TYPE_PALETTE, 1, false, false, PF_R8G8B8, 24 },
        { "Palette1Trns", PNG_COLOR_TYPE_PALETTE, 1, true, false, PF_A8R8G8B8, 32 },
        { "Palette2", PNG_COLOR_TYPE_PALETTE, 2, false, false, PF_R8G8B8, 24 },
        { "Palette2Trns", PNG_COLOR_TYPE_PALETTE, 2, true, false, PF_A8R8G8B8, 32 },
        { "Palette4", PNG_COLOR_TYPE_PALETTE, 4, false, false, PF_R8G8B8, 24 },
        { "Palette4Trns", PNG_COLOR_TYPE_PALETTE, 4, true, false, PF_A8R8G8B8, 32 },
        { "Palette8", PNG_COLOR_TYPE_PALETTE, 8, false, false, PF_R8G8B8, 24 },
        { "Palette8Trns", PNG_COLOR_TYPE_PALETTE, 8, true, false, PF_A8R8G8B8, 32 },
        { "Palette8ShortTrns", PNG_COLOR_TYPE_PALETTE, 8, true, false, PF_A8R8G8B8, 32 },
        { "Rgb8", PNG_COLOR_TYPE_RGB, 8, false, false, PF_R8G8B8, 24 },
        { "Rgb8Trns", PNG_COLOR_TYPE_RGB, 8, true, false, PF_R8G8B8, 24 },
        { "Rgb16", PNG_COLOR_TYPE_RGB, 16, false, false, PF_SHORT_RGB, 48 },
        { "Rgb16Trns", PNG_COLOR_TYPE_RGB, 16, true, false, PF_SHORT_RGB, 48 },
        { "Rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, PF_A8R8G8B8, 32 },
        { "Rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, PF_SHORT_RGBA, 64 },
        { "InterlacedGrey1", PNG_COLOR_TYPE_GRAY, 1, false, true, PF_A8, 8 },
        { "InterlacedGrey2Trns", PNG_COLOR_TYPE_GRAY, 2, true, true, PF_A8, 8 },
        { "InterlacedGrey16", PNG_COLOR_TYPE_GRAY, 16, false, true, PF_L16, 16 },
        { "InterlacedGreyAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, true, PF_A8R8G8B8, 32 },
        { "InterlacedPalette2", PNG_COLOR_TYPE_PALETTE, 2, false, true, PF_R8G8B8, 24 },
        { "InterlacedPalette4Trns", PNG_COLOR_TYPE_PALETTE, 4, true, true, PF_A8R8G8B8, 32 },
        { "InterlacedRgb8", PNG_COLOR_TYPE_RGB, 8, false, true, PF_R8G8B8, 24 },
        { "InterlacedRgb16", PNG_COLOR_TYPE_RGB, 16, false, true, PF_SHORT_RGB, 48 },
        { "InterlacedRgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, true, PF_A8R8G8B8, 32 },
        { "InterlacedRgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, true, PF_SHORT_RGBA, 64 },
    };

    PngContent s_contentOf( const FormatCase & _case )
    {
        // 13 x 11: odd sizes leave part-filled bytes in packed rows and give
        // every Adam7 pass some pixels.
        PngContent content = TovikTest::makePatternContent( 13, 11, _case.colorType, _case.bitDepth );
        // Interlacing changes how the file stores the pixels, not the pixels expected, so
        // s_expectedRow does not look at it.
        content.interlaced = _case.interlaced;

        if( _case.transparency == true )
        {
            if( _case.colorType == PNG_COLOR_TYPE_PALETTE )
            {
                // A tRNS chunk may be shorter than the palette: the entries
                // past it are opaque.
                const unsigned int entries = std::string( _case.name ).find( "Short" ) != std::string::npos
                    ? ( 1u << _case.bitDepth ) / 3 : ( 1u << _case.bitDepth );
                // The short chunk has 256 / 3 = 85 entries, so indices from 85 on must come out
                // with alpha 255.
                for( unsigned int i = 0; i != entries; ++i )
                {
                    // As 37 is odd, up to 256 entries all get different alphas, and one taken from
                    // the wrong entry is noticed: entry 0 gives 5, entry 1 gives 42, entry 7 gives
                    // 264 & 0xFF = 8.
                    content.transparency.push_back( ( i * 37 + 5 ) & 0xFF );
                }
            }
            else if( _case.colorType == PNG_COLOR_TYPE_GRAY )
            {
                // For grey the chunk names one sample value as transparent, not a table of alphas;
                // 1 fits even the 2-bit files.
                content.transparency.push_back( 1 );
            }
            else
            {
                // For RGB it names one colour, one value a channel.
                content.transparency = { 1, 2, 3 };
            }
        }

        return content;
    }

    // Each table entry runs as a test of its own, with a new log capture.
    class ImageDecoderPNGFormatTest
        : public testing::TestWithParam<FormatCase>
    {
    protected:
        LogCapture m_log;
    };

    TEST_P( ImageDecoderPNGFormatTest, DecodesToTheFormatSizeAndBytesWithoutWritingPastTheImage )
    {
        const FormatCase & c = GetParam();
        const PngContent content = s_contentOf( c );
        const std::string file = TovikTest::writePng( content );
        ASSERT_FALSE( file.empty() );

        // The decoder keeps a pointer to the stream, so the stream is declared first and outlives
        // it.
        MemoryDataStream stream( file );
        ImageDecoderPNG decoder( &stream, "pngImage" );

        const ImageCodecDataInfo * info = s_infoOf( decoder );
        ASSERT_NE( info, nullptr );
        EXPECT_EQ( info->format, c.format );
        EXPECT_EQ( info->width, 13u );
        EXPECT_EQ( info->height, 11u );
        EXPECT_EQ( info->depth, 1u );
        EXPECT_EQ( info->mipmaps, 0u );
        EXPECT_EQ( info->flags, 0u );

        // For Rgb16 this is 48 * 13 / 8 = 78 bytes. The sizes in the table are multiples of 8, so
        // rounding up adds nothing.
        const unsigned int rowStride = ( c.pixelBits * 13 + 7 ) / 8;
        // Stops the test on a mismatch, since the buffer and the ranges compared below are sized
        // from this value.
        ASSERT_EQ( info->size, rowStride * 11 );

        // The 64 bytes behind the image are not mentioned to decode and must keep the guard.
        std::vector<unsigned char> buffer( info->size + 64, s_guard );
        EXPECT_EQ( decoder.decode( buffer.data(), info->size ), info->size );

        // Every format is whole bytes a pixel: no row ends in unused bits.
        const std::vector<unsigned char> decoded( buffer.begin(), buffer.begin() + info->size );
        EXPECT_EQ( decoded, s_expectedImage( content ) );
        EXPECT_EQ( std::vector<unsigned char>( buffer.begin() + info->size, buffer.end() ), std::vector<unsigned char>( 64, s_guard ) );

        EXPECT_TRUE( m_log.lines().empty() );
    }

    // The generator makes a case appear under its table name instead of its index, so a failure
    // says which kind of file broke.
    INSTANTIATE_TEST_SUITE_P( ColourTypesAndDepths, ImageDecoderPNGFormatTest, testing::ValuesIn( s_formatCases ),
        []( const testing::TestParamInfo<FormatCase> & _info ) { return std::string( _info.param.name ); } );

    class ImageDecoderPNGTest
        : public testing::Test
    {
    protected:
        LogCapture m_log;
    };

    // Uses numbers written out by hand, so the byte order is checked without relying on
    // s_expectedRow.
    TEST_F( ImageDecoderPNGTest, DeliversRgbaBlueFirst )
    {
        MemoryDataStream stream( s_rgbaFile( { 10, 20, 30, 40, 50, 60, 70, 80 }, 2, 1 ) );
        ImageDecoderPNG decoder( &stream, "pngImage" );

        const ImageCodecDataInfo * info = s_infoOf( decoder );
        ASSERT_NE( info, nullptr );
        EXPECT_EQ( info->format, PF_A8R8G8B8 );
        EXPECT_EQ( info->size, 8u );
        EXPECT_EQ( decoder.getType(), "pngImage" );
        EXPECT_EQ( decoder.getStream(), &stream );

        unsigned char pixels[8] = {};
        EXPECT_EQ( decoder.decode( pixels, 8 ), 8u );
        // The file's 10, 20, 30, 40 comes out as 30, 20, 10, 40. The extra parentheses keep the
        // commas inside the braces from splitting the macro's arguments.
        EXPECT_EQ( std::vector<unsigned char>( pixels, pixels + 8 ), ( std::vector<unsigned char>{ 30, 20, 10, 40, 70, 60, 50, 80 } ) );
    }

    TEST_F( ImageDecoderPNGTest, ExpandsRgbRowsTo32BitsInsideACustomPitch )
    {
        struct Case
        {
            bool interlaced;
        };

        for( const Case & c : { Case{ false }, Case{ true } } )
        {
            // Adam7's second pass starts at column 4, so at a width of 3 the interlaced file has a
            // pass without pixels.
            PngContent content = TovikTest::makePatternContent( 3, 9, PNG_COLOR_TYPE_RGB, 8 );
            content.interlaced = c.interlaced;
            MemoryDataStream stream( TovikTest::writePng( content ) );
            ImageDecoderPNG decoder( &stream, "pngImage" );
            ASSERT_NE( decoder.getCodecDataInfo(), nullptr );

            // Two bytes of padding after each widened row stay untouched.
            const unsigned int pitch = 14;
            // Both flags are needed: one makes the decoder take the pitch from the upper 16 bits,
            // the other asks for a fourth byte a pixel. Three pixels of four bytes take 12 of the
            // 14.
            decoder.setOptions( ( pitch << 16 ) | DF_CUSTOM_PITCH | DF_EXPAND_TO_32BIT );

            std::vector<unsigned char> buffer( pitch * 9, s_guard );
            // The answer counts rows in the file's own format, 9 rows of 9 bytes = 81, not the 108
            // bytes of widened pixels nor the 126 of the buffer.
            EXPECT_EQ( decoder.decode( buffer.data(), pitch * 9 ), 9u * 9u );
            // Widening is a matter of the output alone; the reported format stays at 24 bits.
            EXPECT_EQ( s_infoOf( decoder )->format, PF_R8G8B8 );

            for( unsigned int y = 0; y != 9; ++y )
            {
                const std::vector<unsigned char> row = s_expectedRow( content, y );
                std::vector<unsigned char> expected;
                for( unsigned int x = 0; x != 3; ++x )
                {
                    // The bytes keep their blue, green, red order, and the added fourth byte is
                    // 255, opaque.
                    expected.insert( expected.end(), { row[3 * x], row[3 * x + 1], row[3 * x + 2], 255 } );
                }
                expected.insert( expected.end(), { s_guard, s_guard } );

                EXPECT_EQ( std::vector<unsigned char>( buffer.begin() + y * pitch, buffer.begin() + ( y + 1 ) * pitch ), expected )
                    << "row " << y << ( c.interlaced ? " interlaced" : "" );
            }
        }
    }

    TEST_F( ImageDecoderPNGTest, DecodesInPiecesWhereTheLastCallStopped )
    {
        // The interlaced run is the harder one: odd rows are completed only by Adam7's last pass,
        // so the first two rows cannot be delivered from the start of the data alone.
        for( bool interlaced : { false, true } )
        {
            // Rows are 6 * 4 = 24 bytes and the image is 7 * 24 = 168.
            PngContent content = TovikTest::makePatternContent( 6, 7, PNG_COLOR_TYPE_RGB_ALPHA, 8 );
            content.interlaced = interlaced;
            MemoryDataStream stream( TovikTest::writePng( content ) );
            ImageDecoderPNG decoder( &stream, "pngImage" );
            ASSERT_NE( decoder.getCodecDataInfo(), nullptr );

            // Two rows a call, then the seventh alone: each answer counts
            // from the first row of the image.
            std::vector<unsigned char> image;
            std::vector<unsigned int> answers;
            for( int call = 0; call != 4; ++call )
            {
                // A new buffer for each call, so that rows must be placed from its start and not
                // at their offset in the image.
                std::vector<unsigned char> part( 2 * 24, s_guard );
                answers.push_back( decoder.decode( part.data(), static_cast<unsigned int>( part.size() ) ) );
                image.insert( image.end(), part.begin(), part.end() );
            }

            // The answers are running totals, so the bytes a call delivered are the difference to
            // the answer before: 48, 48, 48 and 24.
            EXPECT_EQ( answers, ( std::vector<unsigned int>{ 48, 96, 144, 168 } ) );
            image.resize( 7 * 24 + 24 );
            std::vector<unsigned char> expected = s_expectedImage( content );
            // The last call had room for two rows with one left, so the second half of its buffer
            // must keep the guard.
            expected.insert( expected.end(), 24, s_guard );
            EXPECT_EQ( image, expected ) << ( interlaced ? "interlaced" : "progressive" );
        }
    }

    // After the last row decode goes on answering the full size, so the answer alone does not tell
    // a caller that new pixels were written.
    TEST_F( ImageDecoderPNGTest, ReadsRowsOnceAndThenWritesNothing )
    {
        MemoryDataStream stream( s_rgbaFile( { 10, 20, 30, 40, 50, 60, 70, 80 }, 2, 1 ) );
        ImageDecoderPNG decoder( &stream, "pngImage" );

        unsigned char pixels[8] = {};
        ASSERT_EQ( decoder.decode( pixels, 8 ), 8u );

        // Ones do not occur in the decoded pixels, so any write would show.
        unsigned char again[8] = { 1, 1, 1, 1, 1, 1, 1, 1 };
        EXPECT_EQ( decoder.decode( again, 8 ), 8u );
        EXPECT_EQ( std::vector<unsigned char>( again, again + 8 ), std::vector<unsigned char>( 8, 1 ) );
    }

    TEST_F( ImageDecoderPNGTest, RefusesBadBuffersBeforeWritingAnything )
    {
        // 2 x 2 RGBA: rowStride 8.
        const std::string file = s_rgbaFile( std::vector<unsigned int>( 16, 9 ), 2, 2 );

        struct Case
        {
            const char * what;
            // Passed to setOptions as it is: flags in the lower half, the pitch in the upper 16
            // bits.
            unsigned int options;
            unsigned int size;
            unsigned int answer;
            // null: nothing is logged.
            const char * message;
        };

        // In the first case 12 leaves 4 over at the file's own pitch of 8. A custom pitch of 0
        // must be refused before anything is divided by it. In the third, 12 is a multiple of 6,
        // so the pitch alone is at fault. A size of 0 is zero rows: nothing to do, and no error.
        const Case cases[] = {
            { "size not a multiple of the pitch", 0, 12, 0, "ImageDecoderPNG::decode Error: bad buffer size" },
            { "zero pitch", DF_CUSTOM_PITCH, 16, 0, "ImageDecoderPNG::decode Error: bad buffer pitch" },
            { "pitch below the row", ( 6u << 16 ) | DF_CUSTOM_PITCH, 12, 0, "ImageDecoderPNG::decode Error: bad buffer pitch" },
            { "less than a row", ( 12u << 16 ) | DF_CUSTOM_PITCH, 0, 0, nullptr },
        };

        for( const Case & c : cases )
        {
            m_log.clear();
            MemoryDataStream stream( file );
            ImageDecoderPNG decoder( &stream, "pngImage" );
            decoder.setOptions( c.options );

            std::vector<unsigned char> buffer( 32, s_guard );
            EXPECT_EQ( decoder.decode( buffer.data(), c.size ), c.answer ) << c.what;
            EXPECT_EQ( buffer, std::vector<unsigned char>( 32, s_guard ) ) << c.what;

            // An empty list demands silence, so the null case fails if anything at all is logged.
            const std::vector<std::string> expected = c.message != nullptr ? std::vector<std::string>{ c.message } : std::vector<std::string>{};
            EXPECT_EQ( m_log.lines(), expected ) << c.what;
        }
    }

    TEST_F( ImageDecoderPNGTest, RefusesAWideningPitchNarrowerThanFourBytesAPixel )
    {
        // 3 x 1 RGB: the row is 9 bytes, widened 12.
        PngContent content = TovikTest::makePatternContent( 3, 1, PNG_COLOR_TYPE_RGB, 8 );
        MemoryDataStream stream( TovikTest::writePng( content ) );
        ImageDecoderPNG decoder( &stream, "pngImage" );
        // A pitch of 10 would do for the 9-byte row of the file but not for the 12 bytes of the
        // widened one, so the check has to use the widened width.
        decoder.setOptions( DF_EXPAND_TO_32BIT | ( 10u << 16 ) | DF_CUSTOM_PITCH );

        std::vector<unsigned char> buffer( 10, s_guard );
        EXPECT_EQ( decoder.decode( buffer.data(), 10 ), 0u );
        EXPECT_EQ( buffer, std::vector<unsigned char>( 10, s_guard ) );
        EXPECT_EQ( m_log.lines(), std::vector<std::string>{ "ImageDecoderPNG::decode Error: bad buffer pitch" } );
    }

    TEST_F( ImageDecoderPNGTest, RefusesFilesThatAreNotPng )
    {
        // A valid 1 x 1 file that the cases below cut short or alter.
        const std::string png = s_rgbaFile( { 1, 2, 3, 4 }, 1, 1 );

        struct Case
        {
            const char * what;
            std::string bytes;
        };

        const Case cases[] = {
            { "empty", "" },
            { "shorter than the signature", png.substr( 0, 5 ) },
            { "wrong signature", "GIF89a\x01\x00\x01\x00\x00\x00\x00" },
            { "one byte of the signature changed", std::string( "\x89PNG\r\n\x1a\x0b" ) + png.substr( 8 ) },
        };

        for( const Case & c : cases )
        {
            m_log.clear();
            MemoryDataStream stream( c.bytes );
            ImageDecoderPNG decoder( &stream, "pngImage" );

            // The refusal happens in the constructor; callers learn of it from the null info.
            EXPECT_EQ( decoder.getCodecDataInfo(), nullptr ) << c.what;
            EXPECT_EQ( m_log.lines(), std::vector<std::string>{ "PNG codec error: Bad or not PNG file" } ) << c.what;

            unsigned char pixel[4] = {};
            // Calling decode on a refused decoder is allowed and answers 0.
            EXPECT_EQ( decoder.decode( pixel, 4 ), 0u ) << c.what;
        }
    }

    // These files pass the signature check, so here it is libpng that reports the fault and not
    // the decoder's own test of the first bytes.
    TEST_F( ImageDecoderPNGTest, RefusesHeadersThatEndOrBreakEarly )
    {
        const std::string png = s_rgbaFile( { 1, 2, 3, 4 }, 1, 1 );

        // IHDR's CRC lies at bytes 29 to 32.
        std::string badCrc = png;
        // The chunk's 4-byte length, 4-byte name and 13 bytes of data follow the 8-byte signature,
        // which puts the CRC at 29. XOR with a value other than 0 is sure to change the byte.
        badCrc[30] = static_cast<char>( badCrc[30] ^ 0x5A );

        struct Case
        {
            const char * what;
            std::string bytes;
            std::string libpngMessage;
        };

        // A cut at 20 falls inside the 13 data bytes, which run from 16 to 28.
        const Case cases[] = {
            { "signature only", png.substr( 0, 8 ), "Read Error" },
            { "cut inside IHDR", png.substr( 0, 20 ), "Read Error" },
            { "IHDR CRC broken", badCrc, "IHDR: CRC error" },
        };

        for( const Case & c : cases )
        {
            m_log.clear();
            MemoryDataStream stream( c.bytes );
            ImageDecoderPNG decoder( &stream, "pngImage" );

            EXPECT_EQ( decoder.getCodecDataInfo(), nullptr ) << c.what;
            // The library's own reason comes first, then the codec's general line.
            EXPECT_EQ( m_log.lines(), ( std::vector<std::string>{ c.libpngMessage, "PNG codec error" } ) ) << c.what;
        }
    }

    // The limit is inclusive and holds for each side on its own: 16384 is accepted, 16385 refused.
    TEST_F( ImageDecoderPNGTest, RefusesHeadersPastTheSizeLimitBeforeReadingRows )
    {
        struct Case
        {
            unsigned int width;
            unsigned int height;
            // Null marks a size that must be accepted.
            const char * libpngMessage;
        };

        const Case cases[] = {
            { 16384, 1, nullptr },
            { 1, 16384, nullptr },
            { 16385, 1, "Image width exceeds user limit in IHDR" },
            { 1, 16385, "Image height exceeds user limit in IHDR" },
            { 100000, 1, "Image width exceeds user limit in IHDR" },
        };

        for( const Case & c : cases )
        {
            m_log.clear();
            // One byte a pixel and a side of 1 keep even the widest image to 100000 bytes.
            PngContent content = TovikTest::makePatternContent( c.width, c.height, PNG_COLOR_TYPE_GRAY, 8 );
            MemoryDataStream stream( TovikTest::writePng( content ) );
            ImageDecoderPNG decoder( &stream, "pngImage" );

            if( c.libpngMessage == nullptr )
            {
                ASSERT_NE( s_infoOf( decoder ), nullptr ) << c.width << "x" << c.height;
                EXPECT_EQ( s_infoOf( decoder )->width, c.width );
                EXPECT_TRUE( m_log.lines().empty() );
                continue;
            }
            EXPECT_EQ( decoder.getCodecDataInfo(), nullptr ) << c.width << "x" << c.height;
            // Three lines, as libpng first names the side that is too large and then rejects the
            // header as a whole.
            EXPECT_EQ( m_log.lines(), ( std::vector<std::string>{ c.libpngMessage, "Invalid IHDR data", "PNG codec error" } ) )
                << c.width << "x" << c.height;
        }
    }

    // Forwards to a memory stream and keeps the largest read asked for.
    class ReadSizeStream final
        : public DataStreamInterface
    {
    public:
        explicit ReadSizeStream( const std::string & _bytes ) : m_stream( _bytes ) {}

        // Does nothing, as the stream is a local variable of the test and must not be freed
        // through the interface.
        void release() override {}
        int read( void * _buffer, int _count ) override
        {
            // Notes the count asked for before forwarding, not the count delivered. The file is
            // far shorter than the chunk claims, so the delivered count would hide an oversized
            // request.
            largestRead = std::max( largestRead, _count );
            return m_stream.read( _buffer, _count );
        }
        void seek( long long _position ) override { m_stream.seek( _position ); }
        void skip( long long _count ) override { m_stream.skip( _count ); }
        long long tell() const override { return m_stream.tell(); }
        bool eof() const override { return m_stream.eof(); }
        int size() const override { return m_stream.size(); }

        // Read by the test once the decoder has been built.
        int largestRead = 0;

    private:
        MemoryDataStream m_stream;
    };

    TEST_F( ImageDecoderPNGTest, SkipsAncillaryChunksItNeverReadsWithoutTakingThemWhole )
    {
        // Signature and IHDR of a real file, then a chunk header claiming
        // seven million bytes, and the file ends: libpng must not read (and
        // so allocate) the declared chunk at once to find that out.
        const std::string png = s_rgbaFile( { 1, 2, 3, 4 }, 1, 1 );
        // Four letters and the closing zero make five characters.
        const char names[][5] = { "tEXt", "zTXt", "iTXt", "iCCP", "sPLT", "pCAL", "sCAL", "eXIf" };

        for( const char * name : names )
        {
            m_log.clear();
            const unsigned int length = 7000000;
            // Signature 8 bytes and IHDR 25, so the next chunk starts at byte 33.
            std::string file = png.substr( 0, 33 );
            // PNG lengths are stored high byte first: 7000000 is 0x006ACFC0, written as 00, 6A,
            // CF, C0.
            for( int shift = 24; shift >= 0; shift -= 8 )
            {
                file.push_back( static_cast<char>( ( length >> shift ) & 0xFF ) );
            }
            file += name;
            // Sixteen bytes of the claimed seven million, so skipping the chunk runs into the end
            // of the file.
            file += std::string( 16, 'x' );

            ReadSizeStream stream( file );
            ImageDecoderPNG decoder( &stream, "pngImage" );

            EXPECT_EQ( decoder.getCodecDataInfo(), nullptr ) << name;
            EXPECT_EQ( m_log.lines(), ( std::vector<std::string>{ "Read Error", "PNG codec error" } ) ) << name;
            // Leaves room for skipping in pieces of a buffer's size, while one read of the
            // declared length would be over a hundred times larger.
            EXPECT_LT( stream.largestRead, 65536 ) << name;
        }
    }

    TEST_F( ImageDecoderPNGTest, FailsCleanlyOnTruncatedOrCorruptImageData )
    {
        for( bool interlaced : { false, true } )
        {
            PngContent content = TovikTest::makePatternContent( 64, 64, PNG_COLOR_TYPE_RGB_ALPHA, 8 );
            content.interlaced = interlaced;
            const std::string png = TovikTest::writePng( content );

            // The first IDAT's data starts after signature, IHDR (25 bytes)
            // and the IDAT length and name.
            const size_t dataStart = 8 + 25 + 8;
            std::string corrupt = png;
            // Turns over 40 bytes that begin 20 into the data, so the zlib header before them
            // stays whole and the damage lies in the compressed stream.
            for( size_t i = dataStart + 20; i != dataStart + 60; ++i )
            {
                corrupt[i] = static_cast<char>( corrupt[i] ^ 0xFF );
            }

            struct Case
            {
                const char * what;
                std::string bytes;
            };

            // The header is intact in each case, so construction succeeds and the fault comes out
            // in decode.
            const Case cases[] = {
                { "cut after the IDAT header", png.substr( 0, dataStart ) },
                { "cut in the middle of the data", png.substr( 0, png.size() / 2 ) },
                { "data corrupted", corrupt },
            };

            for( const Case & c : cases )
            {
                m_log.clear();
                MemoryDataStream stream( c.bytes );
                ImageDecoderPNG decoder( &stream, "pngImage" );

                const ImageCodecDataInfo * info = s_infoOf( decoder );
                ASSERT_NE( info, nullptr ) << c.what;
                ASSERT_EQ( info->size, 64u * 64u * 4u );

                std::vector<unsigned char> buffer( info->size + 16, s_guard );
                // The answer is 0 even if some rows were already written when the error came; a
                // caller must not use a partly filled buffer.
                EXPECT_EQ( decoder.decode( buffer.data(), info->size ), 0u ) << c.what;

                const std::vector<std::string> lines = m_log.lines();
                // The first line is libpng's reason, which may differ between the cases and is
                // left open; the second is the codec's.
                ASSERT_EQ( lines.size(), 2u ) << c.what;
                EXPECT_EQ( lines.back(), "PNG codec error" ) << c.what;
                // Only the bytes behind the image are checked, since nothing is promised about the
                // image part after a failure.
                EXPECT_EQ( std::vector<unsigned char>( buffer.end() - 16, buffer.end() ), std::vector<unsigned char>( 16, s_guard ) );

                // Nothing more is read after the error.
                m_log.clear();
                // The decoder remembers the failure: a second call answers 0 without logging
                // again.
                EXPECT_EQ( decoder.decode( buffer.data(), info->size ), 0u ) << c.what;
                EXPECT_TRUE( m_log.lines().empty() ) << c.what;
            }
        }
    }

    // A null stream gives a null info like a refused file does, but nothing is logged for it.
    TEST_F( ImageDecoderPNGTest, WithoutAStreamIsNotValid )
    {
        ImageDecoderPNG decoder( nullptr, "pngImage" );

        EXPECT_EQ( decoder.getCodecDataInfo(), nullptr );
        EXPECT_TRUE( m_log.lines().empty() );
    }
}
