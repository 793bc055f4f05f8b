/*
 * Makes PNG files in memory and decodes them again, using libpng's simplified png_image interface.
 * Each writer calls libpng twice, first to learn a size and then to encode into a string of that
 * size; a failure in either call gives an empty string. Decoding converts every input to 8-bit
 * RGBA but also reports the colour type stored in the file.
 */
#include "tests/support/PngFile.h"

#include <png.h>

namespace TovikTest
{
    namespace
    {
        // _samples must hold width x height x channels bytes, because libpng reads by the image's
        // dimensions and is not told the vector's size.
        std::string s_makePng( unsigned int _width, unsigned int _height, png_uint_32 _format, const std::vector<unsigned char> & _samples )
        {
            png_image image = {};
            image.version = PNG_IMAGE_VERSION;
            image.width = _width;
            image.height = _height;
            image.format = _format;

            png_alloc_size_t size = 0;
            // A null buffer makes libpng only compute the size. The row stride of 0 means rows are
            // packed with no padding.
            if( png_image_write_to_memory( &image, nullptr, &size, 0, _samples.data(), 0, nullptr ) == 0 )
            {
                return std::string();
            }

            std::string file( size, '\0' );
            if( png_image_write_to_memory( &image, &file[0], &size, 0, _samples.data(), 0, nullptr ) == 0 )
            {
                return std::string();
            }

            // The second call sets size to the bytes written, so the string is trimmed to that.
            file.resize( size );

            return file;
        }
    }

    std::string makePngRGBA( unsigned int _width, unsigned int _height, const std::vector<unsigned char> & _rgba )
    {
        return s_makePng( _width, _height, PNG_FORMAT_RGBA, _rgba );
    }

    std::string makePngGrey( unsigned int _width, unsigned int _height, const std::vector<unsigned char> & _grey )
    {
        return s_makePng( _width, _height, PNG_FORMAT_GRAY, _grey );
    }

    std::string makePngPalette( unsigned int _width, unsigned int _height, const std::vector<unsigned char> & _indices
        , const std::vector<unsigned char> & _entriesRGBA )
    {
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        image.width = _width;
        image.height = _height;
        image.format = PNG_FORMAT_RGBA_COLORMAP;
        // An entry takes four bytes, R, G, B and A, so 12 bytes make 3 entries and the valid
        // indices are 0 to 2.
        image.colormap_entries = static_cast<png_uint_32>( _entriesRGBA.size() / 4 );

        png_alloc_size_t size = 0;
        if( png_image_write_to_memory( &image, nullptr, &size, 0, _indices.data(), 0, _entriesRGBA.data() ) == 0 )
        {
            return std::string();
        }

        std::string file( size, '\0' );
        if( png_image_write_to_memory( &image, &file[0], &size, 0, _indices.data(), 0, _entriesRGBA.data() ) == 0 )
        {
            return std::string();
        }

        file.resize( size );

        return file;
    }

    std::string makePngFilled( unsigned int _width, unsigned int _height, unsigned char _r, unsigned char _g, unsigned char _b, unsigned char _a )
    {
        std::vector<unsigned char> rgba;
        // Widening the width first makes the whole product size_t arithmetic.
        rgba.reserve( static_cast<size_t>( _width ) * _height * 4 );

        for( unsigned int i = 0; i != _width * _height; ++i )
        {
            rgba.insert( rgba.end(), { _r, _g, _b, _a } );
        }

        return makePngRGBA( _width, _height, rgba );
    }

    // The result is filled in only after both libpng steps succeed, so a failure returns it just
    // as it was constructed.
    DecodedPng decodePng( const std::string & _bytes )
    {
        DecodedPng decoded;

        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        if( png_image_begin_read_from_memory( &image, _bytes.data(), _bytes.size() ) == 0 )
        {
            return decoded;
        }

        // This must come between the two read calls: the first one sets the format to match the
        // file, and both PNG_IMAGE_SIZE and the conversion follow the value set here. A 2 x 3
        // image needs 24 bytes.
        image.format = PNG_FORMAT_RGBA;
        std::vector<unsigned char> rgba( PNG_IMAGE_SIZE( image ) );
        if( png_image_finish_read( &image, nullptr, rgba.data(), 0, nullptr ) == 0 )
        {
            return decoded;
        }

        decoded.width = image.width;
        decoded.height = image.height;
        // The byte after the signature, the IHDR length and name, the width,
        // the height and the depth.
        decoded.colorType = static_cast<unsigned char>( _bytes[25] );
        // Taken from the raw bytes because image.format now says RGBA whatever the file held. The
        // offset is 8 + 4 + 4 + 4 + 4 + 1 = 25, within range since decoding succeeded.
        decoded.rgba = rgba;

        return decoded;
    }
}
