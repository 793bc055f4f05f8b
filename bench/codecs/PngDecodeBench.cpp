/*
 * Compresses a generated RGBA picture with libpng once, then times two ways of decoding those
 * bytes. The engine side wraps the string in a MemoryDataStream that is reused between iterations,
 * while the library side reads the string directly. Both decode functions fill a buffer supplied
 * by the timing templates and answer true on success; false ends the run with an error. The ratio
 * run also requires equal bytes, so channel order, row stride and alpha handling have to match on
 * the two sides.
 */
#include "codecs/ImageDecoderPNG.h"

#include "bench/codecs/DecodeTiming.h"

#include "tests/support/MemoryDataStream.h"

#include <benchmark/benchmark.h>

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

// Decoding a 1024 x 768 RGBA PNG, blue first, into one buffer: through
// ImageDecoderPNG as the render engine drives it, and through libpng's
// simplified reader (png_image_begin_read_from_memory, png_image_finish_read)
// asked for the same BGRA bytes. BM_PngDecodeEngineOverLibpng times both in
// turn and reports their ratio (goal: at most 1.1).

namespace
{
    const unsigned int s_width = 1024;
    const unsigned int s_height = 768;

    // A picture that compresses like artwork: smooth gradients with a little
    // grain, and an alpha ramp with a hard edge.
    const std::string & s_file()
    {
        static const std::string file = [] {
            std::vector<unsigned char> rgba( static_cast<size_t>( s_width ) * s_height * 4 );
            for( unsigned int y = 0; y != s_height; ++y )
            {
                for( unsigned int x = 0; x != s_width; ++x )
                {
                    // The shift leaves three bits, so the grain is 0 to 7: at x = 1, y = 0 it is
                    // 4, and the red and green bytes both become 4.
                    const unsigned int grain = ( ( x * 2654435761u ) ^ ( y * 40503u ) ) >> 29;
                    unsigned char * p = &rgba[( static_cast<size_t>( y ) * s_width + x ) * 4];
                    p[0] = static_cast<unsigned char>( x / 4 + grain );
                    p[1] = static_cast<unsigned char>( y / 3 + grain );
                    p[2] = static_cast<unsigned char>( ( x + y ) / 7 );
                    // The left half is opaque. From column 512 on, alpha grows down the picture
                    // from 0 in the top row to 255 in the last; row 300 has 100.
                    p[3] = static_cast<unsigned char>( x < 512 ? 255 : y / 3 );
                }
            }

            png_image image;
            // libpng's simplified interface wants the structure zeroed and its version set before
            // the first call.
            std::memset( &image, 0, sizeof( image ) );
            image.version = PNG_IMAGE_VERSION;
            image.width = s_width;
            image.height = s_height;
            image.format = PNG_FORMAT_RGBA;

            png_alloc_size_t size = 0;
            // With no memory given, this call only works out the size of the compressed file,
            // which then sizes the string for the real write below.
            png_image_write_to_memory( &image, nullptr, &size, 0, rgba.data(), 0, nullptr );
            std::string bytes( size, '\0' );
            if( png_image_write_to_memory( &image, &bytes[0], &size, 0, rgba.data(), 0, nullptr ) == 0 )
            {
                bytes.clear();
            }
            bytes.resize( size );
            return bytes;
        }();

        return file;
    }

    bool s_decodeEngine( TovikTest::MemoryDataStream & _stream, std::vector<unsigned char> & _pixels )
    {
        _stream.seek( 0 );

        Tovik::ImageDecoderPNG decoder( &_stream, "pngImage" );
        if( decoder.getCodecDataInfo() == nullptr )
        {
            return false;
        }

        // The count that decode returns must equal the whole buffer, so a partial decode counts as
        // a failure.
        const unsigned int size = static_cast<unsigned int>( _pixels.size() );
        return decoder.decode( _pixels.data(), size ) == size;
    }

    bool s_decodeLibpng( const std::string & _file, std::vector<unsigned char> & _pixels )
    {
        png_image image;
        std::memset( &image, 0, sizeof( image ) );
        image.version = PNG_IMAGE_VERSION;

        if( png_image_begin_read_from_memory( &image, _file.data(), _file.size() ) == 0 )
        {
            // libpng releases its own state when the begin call fails, so this exit has nothing to
            // free.
            return false;
        }

        // The begin call stores the file's own format here, so the wanted one is set after it and
        // before the finish call. The row stride of 0 passed below means tightly packed rows, 4096
        // bytes for 1024 pixels.
        image.format = PNG_FORMAT_BGRA;
        const bool ok = png_image_finish_read( &image, nullptr, _pixels.data(), 0, nullptr ) != 0;
        png_image_free( &image );

        return ok;
    }

    void BM_PngDecodeEngine( benchmark::State & _state )
    {
        TovikTest::MemoryDataStream stream( s_file() );

        TovikBench::measureDecode( _state, s_width, s_height, 4
            , [&stream]( std::vector<unsigned char> & _pixels ) { return s_decodeEngine( stream, _pixels ); } );
    }

    void BM_PngDecodeLibpngSimplified( benchmark::State & _state )
    {
        TovikBench::measureDecode( _state, s_width, s_height, 4
            , []( std::vector<unsigned char> & _pixels ) { return s_decodeLibpng( s_file(), _pixels ); } );
    }

    void BM_PngDecodeEngineOverLibpng( benchmark::State & _state )
    {
        TovikTest::MemoryDataStream stream( s_file() );

        TovikBench::measureDecodeRatio( _state, static_cast<size_t>( s_width ) * s_height * 4, "engine_over_libpng"
            , [&stream]( std::vector<unsigned char> & _pixels ) { return s_decodeEngine( stream, _pixels ); }
            , []( std::vector<unsigned char> & _pixels ) { return s_decodeLibpng( s_file(), _pixels ); } );
    }
}

BENCHMARK( BM_PngDecodeEngine )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_PngDecodeLibpngSimplified )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_PngDecodeEngineOverLibpng )->Unit( benchmark::kMillisecond );
