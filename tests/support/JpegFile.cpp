/*
 * Builds small JPEG files in memory with libjpeg, along with altered and wrapped forms of them.
 * The usual path is jpegQuadrants for the pixels, makeJpeg to compress them, then
 * withJpegFrameSize to change the stated size or makeOxb to join the result to a PNG. The
 * component count must agree between the first two, and jpegComponents gives it for each kind.
 */
#include "tests/support/JpegFile.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace TovikTest
{
    unsigned int jpegComponents( JpegColours _colours )
    {
        switch( _colours )
        {
        case JpegColours::Grey:
            return 1;
        case JpegColours::Cmyk:
            return 4;
        default:
            return 3;
        }
    }

    std::string makeJpeg( unsigned int _width, unsigned int _height, JpegColours _colours,
                          const std::vector<unsigned char> & _samples, int _quality, bool _subsampled,
                          bool _progressive )
    {
        const unsigned int components = jpegComponents( _colours );

        // The count must match exactly, as the row pointers below rely on it: 16 by 8 in RGB needs
        // 384 samples. A mismatch gives an empty string.
        if( _samples.size() != static_cast<size_t>( _width ) * _height * components )
        {
            return std::string();
        }

        // The fixtures are well formed, so libjpeg's default error exit,
        // which ends the process, never runs.
        jpeg_compress_struct info;
        jpeg_error_mgr error;
        // The error handler has to be in place before the compressor is created, because creation
        // can already report errors through it.
        info.err = jpeg_std_error( &error );
        jpeg_create_compress( &info );

        unsigned char * bytes = nullptr;
        unsigned long size = 0;
        // Starting from a null buffer makes libjpeg allocate the output with malloc and grow it as
        // needed, so it is ours to free.
        jpeg_mem_dest( &info, &bytes, &size );

        info.image_width = _width;
        info.image_height = _height;
        info.input_components = static_cast<int>( components );
        info.in_color_space = _colours == JpegColours::Grey ? JCS_GRAYSCALE
            : _colours == JpegColours::Cmyk ? JCS_CMYK : JCS_RGB;

        // The defaults depend on in_color_space, so it must be set first. For RGB input they
        // choose YCbCr storage, which the Rgb kind then overrides.
        jpeg_set_defaults( &info );
        jpeg_set_quality( &info, _quality, TRUE );

        if( _colours == JpegColours::Rgb )
        {
            jpeg_set_colorspace( &info, JCS_RGB );
        }

        // For YCbCr the default gives luma factors of 2 by 2 against 1 by 1 for chroma; equal
        // factors keep all components at full resolution.
        for( int c = 0; c != info.num_components && _subsampled == false; ++c )
        {
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }

        if( _progressive == true )
        {
            // The scan script is built from the component count and stored colour space, so this
            // comes after both are settled.
            jpeg_simple_progression( &info );
        }

        jpeg_start_compress( &info, TRUE );

        while( info.next_scanline < info.image_height )
        {
            // libjpeg takes a non-const row but only reads it when compressing. Writing the row
            // advances next_scanline, which moves the loop on.
            JSAMPROW row = const_cast<JSAMPROW>( _samples.data() + static_cast<size_t>( info.next_scanline ) * _width * components );
            jpeg_write_scanlines( &info, &row, 1 );
        }

        jpeg_finish_compress( &info );
        jpeg_destroy_compress( &info );

        // bytes and size are final only after jpeg_finish_compress has flushed the output.
        std::string file( reinterpret_cast<const char *>( bytes ), size );
        std::free( bytes );

        return file;
    }

    std::string withJpegFrameSize( const std::string & _jpeg, unsigned int _width, unsigned int _height )
    {
        std::string file = _jpeg;

        // Marker, length (2 bytes), precision (1), height (2), width (2).
        for( size_t at = 2; at + 9 <= file.size(); ++at )
        {
            // The search starts after the two-byte start marker. C0 to C2 are the baseline,
            // extended and progressive frame headers.
            const unsigned char marker = static_cast<unsigned char>( file[at + 1] );
            if( static_cast<unsigned char>( file[at] ) == 0xFF && marker >= 0xC0 && marker <= 0xC2 )
            {
                // Sizes are stored high byte first and keep 16 bits: a width of 300 becomes 01 2C.
                file[at + 5] = static_cast<char>( ( _height >> 8 ) & 0xFF );
                file[at + 6] = static_cast<char>( _height & 0xFF );
                file[at + 7] = static_cast<char>( ( _width >> 8 ) & 0xFF );
                file[at + 8] = static_cast<char>( _width & 0xFF );
                break;
            }
        }

        return file;
    }

    std::string makeOxb( const std::string & _jpeg, const std::string & _png )
    {
        const unsigned int length = static_cast<unsigned int>( _jpeg.size() );

        std::string file;
        for( int i = 0; i != 4; ++i )
        {
            // The lowest byte goes first: a length of 300 gives 2C 01 00 00.
            file.push_back( static_cast<char>( ( length >> ( 8 * i ) ) & 0xFF ) );
        }

        return file + _jpeg + _png;
    }

    std::vector<unsigned char> jpegQuadrants( unsigned int _width, unsigned int _height, unsigned int _components,
                                              const std::vector<std::vector<unsigned char>> & _colours )
    {
        std::vector<unsigned char> samples;
        samples.reserve( static_cast<size_t>( _width ) * _height * _components );

        for( unsigned int y = 0; y != _height; ++y )
        {
            for( unsigned int x = 0; x != _width; ++x )
            {
                // Row half plus column half gives the index, so bottom-right is 2 + 1 = 3. With an
                // odd size the extra row or column falls to the bottom or right: a width of 5
                // splits into 2 and 3. Each colour needs at least _components values.
                const std::vector<unsigned char> & colour = _colours[( y < _height / 2 ? 0 : 2 ) + ( x < _width / 2 ? 0 : 1 )];
                samples.insert( samples.end(), colour.begin(), colour.begin() + _components );
            }
        }

        return samples;
    }
}
