#include "codecs/ImageDecoderPNG.h"

#include "codecs/CodecFactoryParam.h"
#include "codecs/PngMessageHandlers.h"
#include "codecs/RowExpansion.h"

#include "foundation/LoggerOperator.h"

#include <png.h>

#include <climits>
#include <csetjmp>
#include <cstring>
#include <new>

namespace Tovik
{
    namespace
    {
        const int s_signatureSize = 8;

        // The widest and tallest image a header may declare: past every
        // texture a device of this kind takes, and refused by libpng while
        // it reads the header, before anything is allocated for rows.
        const png_uint_32 s_maxImageSide = 16384;

        // Ancillary chunks the engine never reads. libpng would read each
        // whole into memory (text and profiles may be megabytes, and a
        // truncated file only shows its end after that); left unkept, they
        // are skipped in small pieces.
        const png_byte s_unkeptChunks[] =
            "tEXt\0" "zTXt\0" "iTXt\0" "iCCP\0" "sPLT\0" "pCAL\0" "sCAL\0" "eXIf";

        // libpng asks for exactly the bytes it needs; a stream that delivers
        // fewer has ended inside the file, which libpng must not take as data.
        void s_readData( png_structp _png, png_bytep _data, png_size_t _length )
        {
            DataStreamInterface * stream = static_cast<DataStreamInterface *>( png_get_io_ptr( _png ) );

            if( _length > static_cast<png_size_t>( INT_MAX ) )
            {
                png_error( _png, "Read Error" );
            }

            const int count = static_cast<int>( _length );

            if( stream->read( _data, count ) != count )
            {
                png_error( _png, "Read Error" );
            }
        }
    }

    ImageDecoderPNG::ImageDecoderPNG( DataStreamInterface * _stream, const std::string & _key, bool _paletteIndices )
        : m_key( _key )
        , m_stream( _stream )
        , m_paletteIndices( _paletteIndices )
        , m_valid( false )
        , m_failed( false )
        , m_png( nullptr )
        , m_rowStride( 0 )
        , m_pitch( 0 )
        , m_options( 0 )
        , m_rowsRead( 0 )
        , m_passes( 1 )
    {
        if( m_stream != nullptr )
        {
            m_valid = this->checkHeader_();
        }
    }

    ImageDecoderPNG::~ImageDecoderPNG()
    {
        this->destroyReadStruct_();
    }

    void * ImageDecoderPNG::genObject( void * _data )
    {
        CodecFactoryParam * param = static_cast<CodecFactoryParam *>( _data );

        DecoderInterface * decoder = new ImageDecoderPNG( static_cast<DataStreamInterface *>( param->stream ), param->key );

        return decoder;
    }

    void ImageDecoderPNG::destructor()
    {
        this->destroyReadStruct_();

        std::vector<unsigned char>().swap( m_image );
        std::string().swap( m_key );
    }

    void ImageDecoderPNG::release()
    {
        this->destructor();

        delete this;
    }

    const std::string & ImageDecoderPNG::getType() const
    {
        return m_key;
    }

    DataStreamInterface * ImageDecoderPNG::getStream()
    {
        return m_stream;
    }

    const CodecDataInfo * ImageDecoderPNG::getCodecDataInfo() const
    {
        if( m_valid == false )
        {
            return nullptr;
        }

        return &m_info;
    }

    void ImageDecoderPNG::setOptions( unsigned int _options )
    {
        m_options = _options;

        if( ( m_options & DF_CUSTOM_PITCH ) != 0 )
        {
            m_pitch = m_options >> 16;
        }
    }

    bool ImageDecoderPNG::checkHeader_()
    {
        png_byte signature[s_signatureSize] = {};

        if( m_stream->read( signature, s_signatureSize ) != s_signatureSize
            || png_sig_cmp( signature, 0, s_signatureSize ) != 0 )
        {
            LoggerOperator( __FILE__, 0 )( "PNG codec error: Bad or not PNG file" );
            return false;
        }

        m_png = png_create_read_struct( PNG_LIBPNG_VER_STRING, nullptr, &pngErrorHandler, &pngWarningHandler );

        if( m_png == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "PNG codec error: Can't create read structure" );
            return false;
        }

        png_infop info = png_create_info_struct( m_png );

        if( info == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "PNG codec error: Can't create info structure" );
            this->destroyReadStruct_();
            return false;
        }

        png_set_read_fn( m_png, m_stream, &s_readData );

        const bool accepted = this->readInfoGuarded_( info );

        png_destroy_info_struct( m_png, &info );

        if( accepted == false )
        {
            this->destroyReadStruct_();
        }

        return accepted;
    }

    bool ImageDecoderPNG::readInfoGuarded_( png_infop _info )
    {
        // Nothing in this frame changes after setjmp, so nothing needs to be
        // volatile; the work happens in readInfo_, whose frame a jump drops.
        if( setjmp( png_jmpbuf( m_png ) ) != 0 )
        {
            LoggerOperator( __FILE__, 0 )( "PNG codec error" );
            return false;
        }

        return this->readInfo_( _info );
    }

    bool ImageDecoderPNG::readInfo_( png_infop _info )
    {
        png_set_sig_bytes( m_png, s_signatureSize );
        png_set_user_limits( m_png, s_maxImageSide, s_maxImageSide );
        png_set_keep_unknown_chunks( m_png, PNG_HANDLE_CHUNK_NEVER, s_unkeptChunks
            , static_cast<int>( sizeof( s_unkeptChunks ) / 5 ) );
        png_read_info( m_png, _info );

        png_uint_32 width = 0;
        png_uint_32 height = 0;
        int bitDepth = 0;
        int colorType = 0;
        int interlaceType = 0;

        png_get_IHDR( m_png, _info, &width, &height, &bitDepth, &colorType, &interlaceType, nullptr, nullptr );

        const bool transparency = png_get_valid( m_png, _info, PNG_INFO_tRNS ) != 0;

        if( this->setTransformations_( colorType, bitDepth, transparency ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "PNG codec error: PNG format not supported" );
            return false;
        }

        if( interlaceType != PNG_INTERLACE_NONE )
        {
            m_passes = png_set_interlace_handling( m_png );
        }

        png_read_update_info( m_png, _info );

        // The depth libpng will really write, taken after the transformations,
        // so the stride reported is always what a row occupies.
        const unsigned int pixelDepth = png_get_bit_depth( m_png, _info ) * png_get_channels( m_png, _info );
        const unsigned long long rowStride = ( static_cast<unsigned long long>( pixelDepth ) * width + 7 ) / 8;
        const unsigned long long imageSize = rowStride * height;

        if( rowStride != png_get_rowbytes( m_png, _info ) || imageSize > UINT_MAX )
        {
            LoggerOperator( __FILE__, 0 )( "PNG codec error: PNG format not supported" );
            return false;
        }

        m_rowStride = static_cast<unsigned int>( rowStride );
        m_pitch = m_rowStride;

        m_info.size = static_cast<unsigned int>( imageSize );
        m_info.width = width;
        m_info.height = height;
        m_info.depth = 1;
        m_info.mipmaps = 0;
        m_info.flags = 0;
        m_info.format = this->choosePixelFormat_( colorType, bitDepth, pixelDepth );

        return true;
    }

    bool ImageDecoderPNG::setTransformations_( int _colorType, int _bitDepth, bool _transparency )
    {
        switch( _colorType )
        {
        case PNG_COLOR_TYPE_GRAY:
            // Packed grey is widened to one byte a pixel, the alpha plane
            // 8-bit grey gives. Not png_set_expand: with a tRNS chunk it
            // would add an alpha channel.
            if( _bitDepth < 8 )
            {
                png_set_expand_gray_1_2_4_to_8( m_png );
            }
            return true;

        case PNG_COLOR_TYPE_RGB:
        case PNG_COLOR_TYPE_RGB_ALPHA:
            png_set_bgr( m_png );
            return true;

        case PNG_COLOR_TYPE_PALETTE:
            if( m_paletteIndices == true )
            {
                // Packed indices stay packed, a format no one takes.
                return true;
            }
            // Indices alone would draw as an alpha mask: the palette is
            // applied, and a tRNS chunk becomes the alpha channel.
            png_set_palette_to_rgb( m_png );
            if( _transparency == true )
            {
                png_set_tRNS_to_alpha( m_png );
            }
            png_set_bgr( m_png );
            return true;

        case PNG_COLOR_TYPE_GRAY_ALPHA:
            // 16-bit grey with alpha is brought down to the 8-bit BGRA that
            // every grey with alpha becomes.
            if( _bitDepth == 16 )
            {
                png_set_strip_16( m_png );
            }
            png_set_gray_to_rgb( m_png );
            png_set_bgr( m_png );
            return true;

        default:
            return false;
        }
    }

    PixelFormat ImageDecoderPNG::choosePixelFormat_( int _colorType, int _bitDepth, unsigned int _pixelDepth ) const
    {
        if( _bitDepth == 16 )
        {
            if( _pixelDepth == 16 && _colorType == PNG_COLOR_TYPE_GRAY )
            {
                return PF_L16;
            }

            if( _pixelDepth == 48 && _colorType == PNG_COLOR_TYPE_RGB )
            {
                return PF_SHORT_RGB;
            }

            if( _pixelDepth == 64 && _colorType == PNG_COLOR_TYPE_RGB_ALPHA )
            {
                return PF_SHORT_RGBA;
            }
        }

        switch( _pixelDepth )
        {
        case 32:
            return PF_A8R8G8B8;
        case 24:
            return PF_R8G8B8;
        case 8:
            return PF_A8;
        default:
            return PF_UNKNOWN;
        }
    }

    unsigned int ImageDecoderPNG::decode( unsigned char * _buffer, unsigned int _size )
    {
        if( m_valid == false || m_failed == true )
        {
            return 0;
        }

        if( m_pitch == 0 )
        {
            LoggerOperator( __FILE__, 0 )( "ImageDecoderPNG::decode Error: bad buffer pitch" );
            return 0;
        }

        if( _size % m_pitch != 0 )
        {
            LoggerOperator( __FILE__, 0 )( "ImageDecoderPNG::decode Error: bad buffer size" );
            return 0;
        }

        const bool expand = ( m_options & DF_EXPAND_TO_32BIT ) != 0;

        // A widened row is 4 bytes a pixel: a narrower pitch would let the
        // last row run past the buffer.
        if( m_pitch < m_rowStride || ( expand == true && m_pitch / 4 < m_info.width ) )
        {
            LoggerOperator( __FILE__, 0 )( "ImageDecoderPNG::decode Error: bad buffer pitch" );
            return 0;
        }

        if( _size < m_rowStride || m_rowsRead >= m_info.height )
        {
            return m_rowStride * m_rowsRead;
        }

        if( this->readRowsGuarded_( _buffer, _size ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "PNG codec error" );
            m_failed = true;
            std::vector<unsigned char>().swap( m_image );
            return 0;
        }

        return m_rowStride * m_rowsRead;
    }

    bool ImageDecoderPNG::readRowsGuarded_( unsigned char * _buffer, unsigned int _size )
    {
        if( m_passes > 1 && m_image.empty() == true && this->allocateImage_() == false )
        {
            return false;
        }

        // As in readInfoGuarded_: nothing here changes after setjmp.
        if( setjmp( png_jmpbuf( m_png ) ) != 0 )
        {
            return false;
        }

        this->readRows_( _buffer, _size );

        return true;
    }

    void ImageDecoderPNG::readRows_( unsigned char * _buffer, unsigned int _size )
    {
        if( m_passes > 1 && m_rowsRead == 0 )
        {
            // Each pass fills in more pixels of rows it has seen before, so
            // every pass runs over the same rows of the whole image.
            for( int pass = 0; pass != m_passes; ++pass )
            {
                for( unsigned int y = 0; y != m_info.height; ++y )
                {
                    png_read_row( m_png, m_image.data() + static_cast<size_t>( y ) * m_rowStride, nullptr );
                }
            }
        }

        const bool expand = ( m_options & DF_EXPAND_TO_32BIT ) != 0;

        while( m_rowsRead < m_info.height )
        {
            if( m_passes > 1 )
            {
                std::memcpy( _buffer, m_image.data() + static_cast<size_t>( m_rowsRead ) * m_rowStride, m_rowStride );
            }
            else
            {
                png_read_row( m_png, _buffer, nullptr );
            }

            ++m_rowsRead;

            if( expand == true )
            {
                expandRowTo32Bit( _buffer, m_info.width );
            }

            _buffer += m_pitch;
            _size -= m_pitch;

            if( _size < m_rowStride )
            {
                break;
            }
        }

        if( m_rowsRead == m_info.height )
        {
            std::vector<unsigned char>().swap( m_image );
        }
    }

    bool ImageDecoderPNG::allocateImage_()
    {
        // The size came from the file's header; too large a claim is a bad
        // file, not a reason to throw out of the decoder.
        try
        {
            m_image.resize( m_info.size );
        }
        catch( const std::bad_alloc & )
        {
            LoggerOperator( __FILE__, 0 )( "PNG codec error: not enough memory for an interlaced image" );
            return false;
        }

        return true;
    }

    void ImageDecoderPNG::destroyReadStruct_()
    {
        if( m_png == nullptr )
        {
            return;
        }

        png_destroy_read_struct( &m_png, nullptr, nullptr );
        m_png = nullptr;
    }
}
