#include "codecs/ImageDecoderJPEG.h"

#include "codecs/JpegErrorManager.h"
#include "codecs/JpegStreamSource.h"
#include "codecs/RowExpansion.h"

#include "foundation/LoggerOperator.h"

#include <climits>
#include <cstring>

namespace Tovik
{
    namespace
    {
        const unsigned int s_rowsPerCall = 16;

        // The widest and tallest image a header may declare, as for PNG: past
        // every texture a device of this kind takes.
        const JDIMENSION s_maxImageSide = 16384;

        // What libjpeg may hold for one image beyond its row buffers: the
        // coefficients of the whole image that a file of several scans needs
        // (2 bytes a sample), ample for the largest texture of any device
        // here and far below what a header can claim. Past it libjpeg stops
        // with an error instead of allocating.
        const long s_maxMemory = 256L << 20;
    }

    ImageDecoderJPEG::ImageDecoderJPEG( DataStreamInterface * _stream, const std::string & _key )
        : ImageDecoder( _stream, _key )
        , m_decompress( nullptr )
        , m_error( nullptr )
    {
        if( m_stream != nullptr )
        {
            m_valid = this->checkHeader_();
        }
    }

    ImageDecoderJPEG::~ImageDecoderJPEG()
    {
        this->destroyDecompress_();
    }

    void * ImageDecoderJPEG::genObject( void * _data )
    {
        return generate<ImageDecoderJPEG>( _data );
    }

    void ImageDecoderJPEG::destructor()
    {
        this->destroyDecompress_();

        ImageDecoder::destructor();
    }

    bool ImageDecoderJPEG::checkHeader_()
    {
        m_error = new JpegErrorManager;
        initJpegErrorManager( *m_error );

        m_decompress = new jpeg_decompress_struct;
        std::memset( m_decompress, 0, sizeof( jpeg_decompress_struct ) );
        m_decompress->err = &m_error->pub;

        // Nothing in this frame changes after setjmp, so nothing needs to be
        // volatile; the work happens in readHeader_, whose frame a jump drops.
        if( setjmp( m_error->recovery ) != 0 )
        {
            // The error exit has already freed the working state; this only
            // marks the decompressor as gone.
            jpeg_destroy_decompress( m_decompress );
            return false;
        }

        if( this->readHeader_() == false )
        {
            jpeg_destroy_decompress( m_decompress );
            return false;
        }

        return true;
    }

    bool ImageDecoderJPEG::readHeader_()
    {
        jpeg_create_decompress( m_decompress );
        m_decompress->mem->max_memory_to_use = s_maxMemory;

        jpeg_tovik_src( m_decompress, m_stream );

        jpeg_read_header( m_decompress, TRUE );

        // Before the start, which allocates for the size the header claims.
        if( m_decompress->image_width > s_maxImageSide || m_decompress->image_height > s_maxImageSide )
        {
            LoggerOperator( __FILE__, 0 )( "ImageDecoderJPEG error: image too large" );
            return false;
        }

        // libjpeg converts colour straight into the order the render
        // back-end's textures hold it.
        const bool colour = m_decompress->num_components == 3 && m_decompress->out_color_space == JCS_RGB;

        if( colour == true )
        {
            m_decompress->out_color_space = JCS_EXT_BGR;
        }

        jpeg_start_decompress( m_decompress );

        // Taken after the start, which settles what one output row holds.
        const unsigned long long rowStride = static_cast<unsigned long long>( m_decompress->output_width ) * m_decompress->output_components;
        const unsigned long long imageSize = rowStride * m_decompress->output_height;

        if( imageSize > UINT_MAX )
        {
            // The record counts bytes in 32 bits.
            LoggerOperator( __FILE__, 0 )( "ImageDecoderJPEG error: image too large" );
            return false;
        }

        m_rowStride = static_cast<unsigned int>( rowStride );
        m_pitch = m_rowStride;

        m_info.size = static_cast<unsigned int>( imageSize );
        m_info.width = m_decompress->output_width;
        m_info.height = m_decompress->output_height;
        m_info.depth = 1;
        m_info.mipmaps = 0;
        m_info.flags = 0;
        m_info.format = colour == true ? PF_R8G8B8 : PF_UNKNOWN;

        return true;
    }

    unsigned int ImageDecoderJPEG::decode( unsigned char * _buffer, unsigned int _size )
    {
        if( m_valid == false )
        {
            return 0;
        }

        const bool expand = ( m_options & DF_EXPAND_TO_32BIT ) != 0;

        // A widened row is 4 bytes a pixel: a narrower pitch would let the
        // last row run past the buffer.
        if( m_pitch < m_rowStride || _size % m_pitch != 0 || ( expand == true && m_pitch / 4 < m_info.width ) )
        {
            LoggerOperator( __FILE__, 0 )( "ImageDecoderJPEG::decode error, invalid buffer pitch or size" );
            return 0;
        }

        return this->readRowsGuarded_( _buffer, _size );
    }

    unsigned int ImageDecoderJPEG::readRowsGuarded_( unsigned char * _buffer, unsigned int _size )
    {
        // As in checkHeader_: nothing here changes after setjmp.
        if( setjmp( m_error->recovery ) != 0 )
        {
            // The error exit has freed the working state: nothing more is
            // read, and destruction only frees memory.
            jpeg_destroy_decompress( m_decompress );
            m_valid = false;
            return 0;
        }

        return this->readRows_( _buffer, _size );
    }

    unsigned int ImageDecoderJPEG::readRows_( unsigned char * _buffer, unsigned int _size )
    {
        const bool expand = ( m_options & DF_EXPAND_TO_32BIT ) != 0;

        unsigned int rows = 0;

        while( m_decompress->output_scanline < m_decompress->output_height && m_pitch <= _size )
        {
            // Several rows a call, as many as fit, let libjpeg convert a
            // whole group of upsampled rows at once.
            JSAMPROW pointers[s_rowsPerCall];
            unsigned int count = 0;

            for( ; count != s_rowsPerCall && m_pitch * ( count + 1 ) <= _size; ++count )
            {
                pointers[count] = _buffer + static_cast<size_t>( m_pitch ) * count;
            }

            const unsigned int read = jpeg_read_scanlines( m_decompress, pointers, count );

            for( unsigned int i = 0; i != read && expand == true; ++i )
            {
                expandRowTo32Bit( pointers[i], m_info.width );
            }

            rows += read;
            _buffer += static_cast<size_t>( m_pitch ) * read;
            _size -= m_pitch * read;
        }

        return m_rowStride * rows;
    }

    void ImageDecoderJPEG::destroyDecompress_()
    {
        if( m_decompress != nullptr )
        {
            // Frees whatever working state is left; it raises no error, also
            // in the middle of a decode or after a fatal error.
            jpeg_destroy_decompress( m_decompress );

            delete m_decompress;
            m_decompress = nullptr;
        }

        delete m_error;
        m_error = nullptr;
    }
}
