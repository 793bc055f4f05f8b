/*
 * Builds one compressed picture in memory and has two decoders turn the same bytes back into
 * pixels. s_file makes the JPEG on its first call and keeps it for the rest of the process; the
 * engine side reads it through a MemoryDataStream, the library side straight from the string. The
 * benchmarks wrap a decode function in a lambda and hand it to the timing templates, which own the
 * pixel buffers and the loop. Both sides must write tightly packed three-byte pixels in one
 * channel order, because the ratio run compares the buffers byte for byte.
 */
#include "codecs/ImageDecoderJPEG.h"

#include "bench/codecs/DecodeTiming.h"

#include "tests/support/JpegFile.h"
#include "tests/support/MemoryDataStream.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

// Decoding a 1024 x 768 colour JPEG (quality 90, half-resolution chroma, as
// most files are) blue first into one buffer: through ImageDecoderJPEG as the
// render engine drives it, and through libjpeg-turbo used directly on the
// same bytes (jpeg_mem_src, JCS_EXT_BGR, every row pointer at once).
// BM_JpegDecodeEngineOverLibjpeg times both in turn and reports their ratio
// (goal: at most 1.1).

namespace
{
    const unsigned int s_width = 1024;
    const unsigned int s_height = 768;

    // A picture that compresses like a photograph: smooth gradients with grain.
    const std::string & s_file()
    {
        static const std::string file = [] {
            std::vector<unsigned char> rgb( static_cast<size_t>( s_width ) * s_height * 3 );
            for( unsigned int y = 0; y != s_height; ++y )
            {
                for( unsigned int x = 0; x != s_width; ++x )
                {
                    // The unsigned products wrap and the shift keeps the top four bits, so the
                    // grain is 0 to 15 and the same on every run. At x = 1, y = 0 it is 9, which
                    // makes the pixel 9, 9, 0.
                    const unsigned int grain = ( ( x * 2654435761u ) ^ ( y * 40503u ) ) >> 28;
                    unsigned char * p = &rgb[( static_cast<size_t>( y ) * s_width + x ) * 3];
                    p[0] = static_cast<unsigned char>( x / 4 + grain );
                    p[1] = static_cast<unsigned char>( y / 3 + grain );
                    p[2] = static_cast<unsigned char>( ( x + y ) / 7 );
                }
            }
            return TovikTest::makeJpeg( s_width, s_height, TovikTest::JpegColours::YCbCr, rgb, 90, true );
        }();

        return file;
    }

    bool s_decodeEngine( TovikTest::MemoryDataStream & _stream, std::vector<unsigned char> & _pixels )
    {
        // One stream serves all iterations, so it goes back to the first byte before each decode.
        // The decoder is built anew each time, and its construction counts in the measured time.
        _stream.seek( 0 );

        Tovik::ImageDecoderJPEG decoder( &_stream, "jpgImage" );
        if( decoder.getCodecDataInfo() == nullptr )
        {
            return false;
        }

        const unsigned int size = static_cast<unsigned int>( _pixels.size() );
        return decoder.decode( _pixels.data(), size ) == size;
    }

    bool s_decodeLibjpeg( const std::string & _file, std::vector<unsigned char> & _pixels )
    {
        // The file is well formed, so the default error exit never runs.
        jpeg_decompress_struct info;
        jpeg_error_mgr error;
        // The error handler has to be in place before jpeg_create_decompress, which already
        // reports through it.
        info.err = jpeg_std_error( &error );
        jpeg_create_decompress( &info );

        jpeg_mem_src( &info, reinterpret_cast<const unsigned char *>( _file.data() ), static_cast<unsigned long>( _file.size() ) );
        jpeg_read_header( &info, TRUE );
        // jpeg_read_header chooses a default output colour space, so this must follow it, and must
        // precede jpeg_start_decompress, which fixes the output format.
        info.out_color_space = JCS_EXT_BGR;
        jpeg_start_decompress( &info );

        // The output size is known only after the start call. At 1024 pixels the stride is 3072
        // bytes, so row 2 begins at byte 6144.
        const size_t stride = static_cast<size_t>( info.output_width ) * 3;
        std::vector<JSAMPROW> rows( info.output_height );
        for( unsigned int y = 0; y != info.output_height; ++y )
        {
            rows[y] = _pixels.data() + y * stride;
        }

        while( info.output_scanline < info.output_height )
        {
            // One call may deliver fewer rows than asked for. The library advances
            // output_scanline, and the next turn passes the row pointers that are left.
            jpeg_read_scanlines( &info, rows.data() + info.output_scanline, info.output_height - info.output_scanline );
        }

        jpeg_finish_decompress( &info );
        jpeg_destroy_decompress( &info );

        return true;
    }

    void BM_JpegDecodeEngine( benchmark::State & _state )
    {
        TovikTest::MemoryDataStream stream( s_file() );

        TovikBench::measureDecode( _state, s_width, s_height, 3
            , [&stream]( std::vector<unsigned char> & _pixels ) { return s_decodeEngine( stream, _pixels ); } );
    }

    void BM_JpegDecodeLibjpeg( benchmark::State & _state )
    {
        TovikBench::measureDecode( _state, s_width, s_height, 3
            , []( std::vector<unsigned char> & _pixels ) { return s_decodeLibjpeg( s_file(), _pixels ); } );
    }

    void BM_JpegDecodeEngineOverLibjpeg( benchmark::State & _state )
    {
        TovikTest::MemoryDataStream stream( s_file() );

        TovikBench::measureDecodeRatio( _state, static_cast<size_t>( s_width ) * s_height * 3, "engine_over_libjpeg"
            , [&stream]( std::vector<unsigned char> & _pixels ) { return s_decodeEngine( stream, _pixels ); }
            , []( std::vector<unsigned char> & _pixels ) { return s_decodeLibjpeg( s_file(), _pixels ); } );
    }
}

BENCHMARK( BM_JpegDecodeEngine )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_JpegDecodeLibjpeg )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_JpegDecodeEngineOverLibjpeg )->Unit( benchmark::kMillisecond );
