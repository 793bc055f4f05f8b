/*
 * Compares the conversion paths of YCbCrConversion with fixed pixels and with the output of
 * convertWithTables, byte for byte. Planes owns the samples and hands out YCbCrFrame views of
 * them, either top row first or bottom row first. The fixture prepares the coefficient tables,
 * lists the paths that can be used and puts the active path back afterwards. Output buffers are
 * filled with a known byte beforehand, so writes past the end of a row show up in the same
 * comparison as wrong pixels.
 */
#include "codecs/VideoDecoderOGGTheora.h"
#include "codecs/YCbCrConversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Tovik;

namespace
{
    // Planes of a 4:2:0 frame with their own strides, filled by the test.
    struct Planes
    {
        // Width and height are expected to be even: the chroma planes take half of each, and an
        // odd row or column would have no chroma sample of its own.
        int width;
        int height;
        // Both strides must stay declared ahead of the vectors. Members are initialized in the
        // order of declaration, and the sizes of y, u and v are computed from the strides.
        int stride;
        int chromaStride;
        std::vector<unsigned char> y;
        std::vector<unsigned char> u;
        std::vector<unsigned char> v;

        Planes( int _width, int _height, int _padding )
            : width( _width )
            , height( _height )
            , stride( _width + _padding )
            , chromaStride( _width / 2 + _padding )
            , y( static_cast<std::size_t>( stride ) * _height, 0 )
            , u( static_cast<std::size_t>( chromaStride ) * ( _height / 2 ), 128 )
            , v( static_cast<std::size_t>( chromaStride ) * ( _height / 2 ), 128 )
        {
        }

        // The frame only points into the vectors, so it is good as long as this object lives and
        // its vectors are not resized.
        YCbCrFrame frame() const
        {
            YCbCrFrame frame;
            frame.width = width;
            frame.height = height;
            frame.stride = stride;
            frame.chromaWidth = width / 2;
            frame.chromaHeight = height / 2;
            frame.chromaStride = chromaStride;
            frame.y = y.data();
            frame.u = u.data();
            frame.v = v.data();
            return frame;
        }

        // The same planes stored bottom row first, read with negative strides.
        YCbCrFrame flippedFrame( std::vector<unsigned char> & _y, std::vector<unsigned char> & _u, std::vector<unsigned char> & _v ) const
        {
            // The flipped copies live in the caller's vectors, which must therefore outlive the
            // returned frame.
            _y.assign( y.size(), 0 );
            _u.assign( u.size(), 0 );
            _v.assign( v.size(), 0 );
            for( int row = 0; row != height; ++row )
            {
                // With a height of 6, row 0 goes to stored row 5 and row 5 to stored row 0. The
                // whole stride is copied, so the padding moves along with its row.
                std::memcpy( &_y[static_cast<std::size_t>( height - 1 - row ) * stride], &y[static_cast<std::size_t>( row ) * stride], stride );
            }
            for( int row = 0; row != height / 2; ++row )
            {
                std::memcpy( &_u[static_cast<std::size_t>( height / 2 - 1 - row ) * chromaStride], &u[static_cast<std::size_t>( row ) * chromaStride], chromaStride );
                std::memcpy( &_v[static_cast<std::size_t>( height / 2 - 1 - row ) * chromaStride], &v[static_cast<std::size_t>( row ) * chromaStride], chromaStride );
            }

            YCbCrFrame frame = this->frame();
            // A negative stride needs a pointer to the last stored row, which holds the top of the
            // picture. For a width of 16, a padding of 8 and a height of 6 the luma stride is 24:
            // reading starts at offset 120 and each row steps back by 24, down to offset 0.
            frame.stride = -stride;
            frame.chromaStride = -chromaStride;
            frame.y = &_y[static_cast<std::size_t>( height - 1 ) * stride];
            frame.u = &_u[static_cast<std::size_t>( height / 2 - 1 ) * chromaStride];
            frame.v = &_v[static_cast<std::size_t>( height / 2 - 1 ) * chromaStride];
            return frame;
        }
    };

    // The active path is shared by all users of YCbCrConversion and byPath changes it, so the
    // constructor saves it and the destructor restores it even when a test stops at a failed
    // assertion. The tables are created here because byTables and the last test pass them on.
    class YCbCrConversionTest
        : public testing::Test
    {
    protected:
        YCbCrConversionTest()
            : m_saved( YCbCrConversion::active() )
        {
            VideoDecoderOGGTheora::createCoefTables_();
        }

        ~YCbCrConversionTest() override
        {
            YCbCrConversion::use( m_saved );
        }

        // A path that is not available is left out without a failure, so a passing run says
        // nothing about that path.
        static std::vector<YCbCrConversion::Path> paths()
        {
            std::vector<YCbCrConversion::Path> paths;
            for( YCbCrConversion::Path path : { YCbCrConversion::Path::Table, YCbCrConversion::Path::Avx2, YCbCrConversion::Path::Avx512 } )
            {
                if( YCbCrConversion::available( path ) == true )
                {
                    paths.push_back( path );
                }
            }
            return paths;
        }

        // The reference output. It takes the tables as an argument and does not select a path, so
        // it can be called at any point between calls of byPath.
        static std::vector<unsigned char> byTables( const YCbCrFrame & _frame, unsigned int _pitch, unsigned char _fill )
        {
            std::vector<unsigned char> out( static_cast<std::size_t>( _pitch ) * _frame.height, _fill );
            YCbCrConversion::convertWithTables( _frame, VideoDecoderOGGTheora::coefTables(), out.data(), _pitch );
            return out;
        }

        // Leaves _path active when it returns; the next call selects its own, and the fixture's
        // destructor undoes the last one. A refused path is reported as a failure, but the
        // conversion still runs with whatever path is active.
        static std::vector<unsigned char> byPath( YCbCrConversion::Path _path, const YCbCrFrame & _frame, unsigned int _pitch, unsigned char _fill )
        {
            EXPECT_TRUE( YCbCrConversion::use( _path ) );
            std::vector<unsigned char> out( static_cast<std::size_t>( _pitch ) * _frame.height, _fill );
            YCbCrConversion::convert( _frame, out.data(), _pitch );
            return out;
        }

    private:
        YCbCrConversion::Path m_saved;
    };

    TEST_F( YCbCrConversionTest, GivesTheTableCases )
    {
        struct Case
        {
            unsigned char y;
            unsigned char u;
            unsigned char v;
            unsigned char blue;
            unsigned char green;
            unsigned char red;
        };
        // With both chroma values at 128 the pixel is grey: luma 16 gives 0, 128 gives 130, 235
        // gives 254 and 255 is held at 255. The last two rows push the channels out of range,
        // where blue and red must stop at 0 or 255 instead of wrapping round.
        const Case cases[] = {
            { 16, 128, 128, 0, 0, 0 },
            { 235, 128, 128, 254, 254, 254 },
            { 255, 128, 128, 255, 255, 255 },
            { 128, 128, 128, 130, 130, 130 },
            { 81, 90, 240, 0, 0, 254 },
            { 145, 54, 34, 0, 255, 0 },
            { 41, 240, 110, 255, 0, 0 },
            { 0, 0, 0, 0, 135, 0 },
            { 255, 255, 255, 255, 125, 255 },
        };

        for( YCbCrConversion::Path path : paths() )
        {
            for( const Case & c : cases )
            {
                // Wide enough for every path's whole vectors and their ends.
                Planes planes( 96, 4, 0 );
                // Each plane holds a single value, so all pixels must come out the same, whether a
                // path handles them in a whole vector or at the end of a row.
                std::fill( planes.y.begin(), planes.y.end(), c.y );
                std::fill( planes.u.begin(), planes.u.end(), c.u );
                std::fill( planes.v.begin(), planes.v.end(), c.v );

                // The pitch is exactly 96 pixels of 4 bytes, so there is no gap between rows and
                // every fourth byte starts a pixel, stored as blue, green, red and 255.
                const std::vector<unsigned char> out = byPath( path, planes.frame(), 96 * 4, 0 );
                for( std::size_t i = 0; i != out.size(); i += 4 )
                {
                    ASSERT_EQ( out[i + 0], c.blue ) << YCbCrConversion::name( path ) << " y " << int( c.y ) << " at " << i;
                    ASSERT_EQ( out[i + 1], c.green ) << YCbCrConversion::name( path ) << " y " << int( c.y );
                    ASSERT_EQ( out[i + 2], c.red ) << YCbCrConversion::name( path ) << " y " << int( c.y );
                    ASSERT_EQ( out[i + 3], 255 ) << YCbCrConversion::name( path );
                }
            }
        }
    }

    TEST_F( YCbCrConversionTest, EveryPathGivesTheTablesPixelsForEveryValue )
    {
        // Each 2 by 2 block has its own chroma pair, and its four luma
        // samples run through every luma value over the frame: 256 x 256
        // chroma pairs, 256 luma values each.
        const int width = 512;
        const int height = 512;
        Planes planes( width, height, 32 );
        for( int row = 0; row != height / 2; ++row )
        {
            for( int x = 0; x != width / 2; ++x )
            {
                // Half of 512 is 256, so x and row cover 0 to 255 once each and the casts lose
                // nothing.
                planes.u[row * planes.chromaStride + x] = static_cast<unsigned char>( x );
                planes.v[row * planes.chromaStride + x] = static_cast<unsigned char>( row );
            }
        }

        for( int pass = 0; pass != 64; ++pass )
        {
            for( int row = 0; row != height; ++row )
            {
                for( int x = 0; x != width; ++x )
                {
                    const int k = ( row & 1 ) * 2 + ( x & 1 );
                    // Over the 64 passes, pass * 4 + k takes each value from 0 to 255 once within
                    // a block. The block's own offset only shifts the start, and the cast wraps
                    // it: the block at x 2, row 4 has offset 3 + 14 = 17, so it holds 17 to 20 in
                    // pass 0 and 13 to 16 in pass 63.
                    planes.y[row * planes.stride + x] = static_cast<unsigned char>( pass * 4 + k + ( x >> 1 ) * 3 + ( row >> 1 ) * 7 );
                }
            }

            // The 12 bytes after each row keep the fill value in the expected output, so a path
            // that writes beyond its 512 pixels fails the comparison. They also make the pitch
            // 2060, which shifts the alignment from row to row.
            const unsigned int pitch = width * 4 + 12;
            const std::vector<unsigned char> expected = byTables( planes.frame(), pitch, 0x5A );
            for( YCbCrConversion::Path path : paths() )
            {
                const std::vector<unsigned char> got = byPath( path, planes.frame(), pitch, 0x5A );
                ASSERT_TRUE( got == expected ) << YCbCrConversion::name( path ) << " pass " << pass;
            }
        }
    }

    TEST_F( YCbCrConversionTest, ReadsPlanesStoredBottomUpAndKeepsBytesPastTheRow )
    {
        // A width of 34 leaves 2 pixels over after groups of 16 or 32, and 80 leaves 16 after
        // groups of 32, so the ends of rows are tried as well as the whole groups.
        for( const int width : { 16, 34, 80, 640 } )
        {
            Planes planes( width, 6, 8 );
            for( std::size_t i = 0; i != planes.y.size(); ++i )
            {
                // The pattern runs on through the padding, so a row read with the wrong stride
                // starts at other values and gives other pixels.
                planes.y[i] = static_cast<unsigned char>( i * 7 );
            }
            for( std::size_t i = 0; i != planes.u.size(); ++i )
            {
                planes.u[i] = static_cast<unsigned char>( i * 13 );
                planes.v[i] = static_cast<unsigned char>( 255 - i * 5 );
            }

            const unsigned int pitch = width * 4 + 16;
            const std::vector<unsigned char> expected = byTables( planes.frame(), pitch, 0xAB );
            // The reference itself is checked first: only when it leaves the gap alone do the
            // comparisons below prove the same for the other paths.
            for( std::size_t row = 0; row != 6; ++row )
            {
                for( unsigned int i = width * 4; i != pitch; ++i )
                {
                    ASSERT_EQ( expected[row * pitch + i], 0xAB );
                }
            }

            std::vector<unsigned char> y;
            std::vector<unsigned char> u;
            std::vector<unsigned char> v;
            const YCbCrFrame flipped = planes.flippedFrame( y, u, v );
            EXPECT_TRUE( byTables( flipped, pitch, 0xAB ) == expected ) << width;
            for( YCbCrConversion::Path path : paths() )
            {
                EXPECT_TRUE( byPath( path, planes.frame(), pitch, 0xAB ) == expected ) << YCbCrConversion::name( path ) << " " << width;
                EXPECT_TRUE( byPath( path, flipped, pitch, 0xAB ) == expected ) << YCbCrConversion::name( path ) << " flipped " << width;
            }
        }
    }

    TEST_F( YCbCrConversionTest, FramesWithFullChromaTakeTheirOwnSample )
    {
        // 4:4:4: each pixel its own chroma; 4:2:2: one a pair in a row.
        const unsigned char luma[4] = { 128, 128, 128, 128 };
        const unsigned char u[4] = { 128, 240, 128, 54 };
        const unsigned char v[4] = { 128, 110, 240, 34 };

        YCbCrFrame frame;
        frame.width = 2;
        frame.height = 2;
        frame.stride = 2;
        frame.chromaWidth = 2;
        frame.chromaHeight = 2;
        frame.chromaStride = 2;
        frame.y = luma;
        frame.u = u;
        frame.v = v;

        unsigned char out[16];
        // Uses whichever path is active, since none is selected here. The pitch of 8 is two pixels
        // without a gap, so pixel i lies at out + 4 * i; pixel 3, the second in row 1, is at 8 + 4
        // = 12.
        YCbCrConversion::convert( frame, out, 8 );
        for( int i = 0; i != 4; ++i )
        {
            unsigned char one[4];
            // A frame of one pixel has one chroma sample, so no choice of sample is left and the
            // tables give the colour that pixel i must have. The copied strides do not matter with
            // a single row.
            YCbCrFrame single = frame;
            single.width = 1;
            single.height = 1;
            single.chromaWidth = 1;
            single.chromaHeight = 1;
            single.y = luma + i;
            single.u = u + i;
            single.v = v + i;
            YCbCrConversion::convertWithTables( single, VideoDecoderOGGTheora::coefTables(), one, 4 );
            EXPECT_EQ( std::memcmp( out + 4 * i, one, 4 ), 0 ) << i;
        }
    }
}
