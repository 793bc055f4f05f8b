/*
 * Turns a plain description of samples, palette and transparency into the bytes of a PNG held in
 * memory, using libpng's low-level writer. makePatternContent fills such a description with
 * repeatable samples; writePng packs the rows, converts the extra chunks and hands both to
 * s_writeRows. libpng reports errors by a long jump, so whatever owns memory is built in writePng,
 * outside the function that calls setjmp. The output arrives through a callback that appends to
 * one string.
 */
#include "tests/support/PngFixture.h"

#include <png.h>

#include <csetjmp>

namespace TovikTest
{
    namespace
    {
        void s_appendBytes( png_structp _png, png_bytep _data, png_size_t _length )
        {
            std::string * file = static_cast<std::string *>( png_get_io_ptr( _png ) );
            file->append( reinterpret_cast<const char *>( _data ), _length );
        }

        // The output is a string, so there is nothing to flush. Passing null instead would make
        // libpng use its own stdio flush on a pointer that is no FILE.
        void s_noFlush( png_structp )
        {
        }

        // A fixture that libpng refuses is a broken test: stay quiet and let
        // the empty result fail the test.
        void s_silentError( png_structp _png, png_const_charp )
        {
            // An error handler must not return to libpng. This jump lands at the setjmp in
            // s_writeRows, which then returns false.
            png_longjmp( _png, 1 );
        }

        void s_silentWarning( png_structp, png_const_charp )
        {
        }

        // The chunks' data, made before libpng may jump, so that no object
        // with a destructor lives in the frame a jump leaves.
        struct ChunkData
        {
            std::vector<png_color> palette;
            std::vector<png_byte> paletteAlpha;
            png_color_16 colorKey = {};
            bool hasColorKey = false;
        };

        ChunkData s_makeChunkData( const PngContent & _content )
        {
            ChunkData data;

            // Three bytes make an entry, and an incomplete one at the end is dropped: 7 bytes give
            // entries at 0 and 3, then 6 + 2 < 7 fails.
            for( size_t i = 0; i + 2 < _content.palette.size(); i += 3 )
            {
                png_color entry;
                entry.red = _content.palette[i];
                entry.green = _content.palette[i + 1];
                entry.blue = _content.palette[i + 2];
                data.palette.push_back( entry );
            }

            if( _content.transparency.empty() == true )
            {
                return data;
            }

            if( _content.colorType == PNG_COLOR_TYPE_PALETTE )
            {
                data.paletteAlpha.assign( _content.transparency.begin(), _content.transparency.end() );
                return data;
            }

            // Outside palette images, transparency names one colour that counts as see-through,
            // not a list of alphas. Grey reads one value and the other types read three, so the
            // vector must be that long.
            data.hasColorKey = true;

            if( _content.colorType == PNG_COLOR_TYPE_GRAY )
            {
                data.colorKey.gray = static_cast<png_uint_16>( _content.transparency[0] );
            }
            else
            {
                data.colorKey.red = static_cast<png_uint_16>( _content.transparency[0] );
                data.colorKey.green = static_cast<png_uint_16>( _content.transparency[1] );
                data.colorKey.blue = static_cast<png_uint_16>( _content.transparency[2] );
            }

            return data;
        }

        bool s_writeRows( png_structp _png, png_infop _info, const PngContent & _content, ChunkData & _chunks, png_bytepp _rows )
        {
            // setjmp returns 0 when first called and 1 after s_silentError jumps back. The locals
            // of this function are plain values, so the jump skips no destructor.
            if( setjmp( png_jmpbuf( _png ) ) != 0 )
            {
                return false;
            }

            const int interlace = _content.interlaced == true ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE;
            png_set_IHDR( _png, _info, _content.width, _content.height, _content.bitDepth, _content.colorType
                , interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT );

            if( _chunks.palette.empty() == false )
            {
                png_set_PLTE( _png, _info, _chunks.palette.data(), static_cast<int>( _chunks.palette.size() ) );
            }

            if( _chunks.paletteAlpha.empty() == false )
            {
                png_set_tRNS( _png, _info, _chunks.paletteAlpha.data(), static_cast<int>( _chunks.paletteAlpha.size() ), nullptr );
            }

            if( _chunks.hasColorKey == true )
            {
                png_set_tRNS( _png, _info, nullptr, 0, &_chunks.colorKey );
            }

            png_write_info( _png, _info );
            // libpng gets the whole row table since Adam7 goes over the image in several passes.
            // No packing or byte swap is requested, so the rows must already have the file's
            // layout, as packRow makes them.
            png_write_image( _png, _rows );
            png_write_end( _png, _info );

            return true;
        }
    }

    unsigned int pngChannels( int _colorType )
    {
        switch( _colorType )
        {
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        default:
            return 1;
        }
    }

    PngContent makePatternContent( unsigned int _width, unsigned int _height, int _colorType, int _bitDepth )
    {
        PngContent content;
        content.width = _width;
        content.height = _height;
        content.colorType = _colorType;
        content.bitDepth = _bitDepth;

        const unsigned int channels = pngChannels( _colorType );
        const unsigned int range = 1u << _bitDepth;

        for( unsigned int y = 0; y != _height; ++y )
        {
            for( unsigned int x = 0; x != _width; ++x )
            {
                for( unsigned int c = 0; c != channels; ++c )
                {
                    // Distinct neighbours in every channel, with high and low
                    // bytes of 16-bit samples differing.
                    const unsigned int value = x * 7919u + y * 104729u + c * 2654435761u + x * y * 31u;
                    // The xor mixes high bits into the low ones that the remainder keeps. For x =
                    // 1, y = 0, c = 0 at depth 8, value is 7919, 7919 ^ 3 is 7916, and 7916 % 256
                    // gives 236.
                    content.samples.push_back( ( value ^ ( value >> 11 ) ) % range );
                }
            }
        }

        if( _colorType == PNG_COLOR_TYPE_PALETTE )
        {
            for( unsigned int i = 0; i != range; ++i )
            {
                content.palette.push_back( static_cast<unsigned char>( i * 3 ) );
                content.palette.push_back( static_cast<unsigned char>( 255 - i ) );
                content.palette.push_back( static_cast<unsigned char>( i * 5 + 1 ) );
            }
        }

        return content;
    }

    std::vector<unsigned char> packRow( const PngContent & _content, unsigned int _y )
    {
        const unsigned int perRow = _content.width * pngChannels( _content.colorType );
        const unsigned int * samples = _content.samples.data() + static_cast<size_t>( _y ) * perRow;

        std::vector<unsigned char> row;

        if( _content.bitDepth == 16 )
        {
            for( unsigned int i = 0; i != perRow; ++i )
            {
                row.push_back( static_cast<unsigned char>( samples[i] >> 8 ) );
                row.push_back( static_cast<unsigned char>( samples[i] & 0xFF ) );
            }
            return row;
        }

        if( _content.bitDepth == 8 )
        {
            row.assign( samples, samples + perRow );
            return row;
        }

        const unsigned int depth = static_cast<unsigned int>( _content.bitDepth );
        // Rounds up to whole bytes and starts from zero, since the loop only sets bits: 5 samples
        // of 2 bits take 10 bits and so 2 bytes.
        row.assign( ( perRow * depth + 7 ) / 8, 0 );

        for( unsigned int i = 0; i != perRow; ++i )
        {
            const unsigned int bit = i * depth;
            // Depths 1, 2 and 4 divide 8, so a sample never crosses a byte. Sample 5 at depth 2
            // starts at bit 10, which is byte 1 with shift 8 - 2 - 2 = 4. A sample of 2^depth or
            // more would spill into its neighbour.
            const unsigned int shift = 8 - depth - bit % 8;
            row[bit / 8] = static_cast<unsigned char>( row[bit / 8] | ( samples[i] << shift ) );
        }

        return row;
    }

    std::string writePng( const PngContent & _content )
    {
        std::vector<std::vector<unsigned char>> packed;
        std::vector<png_bytep> rows;

        for( unsigned int y = 0; y != _content.height; ++y )
        {
            packed.push_back( packRow( _content, y ) );
        }
        // Row pointers are collected only once packed has stopped growing, and packed must outlive
        // the write because libpng reads the rows through them.
        for( std::vector<unsigned char> & row : packed )
        {
            rows.push_back( row.data() );
        }

        png_structp png = png_create_write_struct( PNG_LIBPNG_VER_STRING, nullptr, &s_silentError, &s_silentWarning );
        png_infop info = png_create_info_struct( png );

        std::string file;
        png_set_write_fn( png, &file, &s_appendBytes, &s_noFlush );

        ChunkData chunks = s_makeChunkData( _content );

        const bool written = s_writeRows( png, info, _content, chunks, rows.data() );

        png_destroy_write_struct( &png, &info );

        // An error can come after some bytes were appended, so the partial file is dropped. The
        // libpng structs are freed above on both outcomes.
        if( written == false )
        {
            file.clear();
        }

        return file;
    }
}
