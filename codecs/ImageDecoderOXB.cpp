/*
 * Joins a colour plane and an alpha plane from one stream into 32-bit pixels. Construction reads
 * the JPEG length and opens a JPEG decoder; only if its header passes does the object become valid
 * and take its size. decode then lets the JPEG decoder fill the caller's buffer, drops it, moves
 * the stream to the PNG and writes that plane's rows into the fourth byte of each pixel. Both
 * inner decoders share this object's stream and its position, so the colour plane must be finished
 * before the PNG decoder is created.
 */
#include "codecs/ImageDecoderOXB.h"

#include "codecs/ImageDecoderJPEG.h"
#include "codecs/ImageDecoderPNG.h"

#include "foundation/LoggerOperator.h"

#include <climits>
#include <cstring>
#include <vector>

namespace Tovik
{
    namespace
    {
        // Null means the plane's header was refused, so callers test for it before reading a
        // field.
        const ImageCodecDataInfo * s_infoOf( const ImageDecoderInterface * _decoder )
        {
            return static_cast<const ImageCodecDataInfo *>( _decoder->getCodecDataInfo() );
        }
    }

    ImageDecoderOXB::ImageDecoderOXB( DataStreamInterface * _stream, const std::string & _key )
        : ImageDecoder( _stream, _key )
        , m_jpegLength( 0 )
        , m_jpeg( nullptr )
        , m_png( nullptr )
        , m_colourDecoded( false )
    {
        if( m_stream != nullptr )
        {
            this->checkHeader_();
        }
    }

    ImageDecoderOXB::~ImageDecoderOXB()
    {
        this->destroyDecoders_();
    }

    void * ImageDecoderOXB::genObject( void * _data )
    {
        return generate<ImageDecoderOXB>( _data );
    }

    void ImageDecoderOXB::destructor()
    {
        this->destroyDecoders_();

        ImageDecoder::destructor();
    }

    void ImageDecoderOXB::checkHeader_()
    {
        unsigned char length[4] = {};
        m_stream->read( length, 4 );

        // Lowest byte first: 10 27 00 00 in hex gives 0x2710, or 10000, which puts the PNG at
        // offset 10004.
        m_jpegLength = static_cast<unsigned int>( length[0] )
            | static_cast<unsigned int>( length[1] ) << 8
            | static_cast<unsigned int>( length[2] ) << 16
            | static_cast<unsigned int>( length[3] ) << 24;

        // The JPEG decoder reads its header from here on.
        m_jpeg = new ImageDecoderJPEG( m_stream, std::string() );

        const ImageCodecDataInfo * colour = s_infoOf( m_jpeg );

        if( colour == nullptr )
        {
            // The JPEG decoder has logged why.
            return;
        }

        // Widening the colour rows to 32 bits takes 3 bytes a pixel.
        if( colour->format != PF_R8G8B8 )
        {
            LoggerOperator( __FILE__, 0 )( "ImageDecoderOXB error: the colour plane is not a three-component JPEG" );
            return;
        }

        // The cast makes the whole product 64-bit; in 32 bits, 65536 x 65536 x 4 would wrap to 0
        // and pass.
        if( static_cast<unsigned long long>( colour->width ) * colour->height * 4 > UINT_MAX )
        {
            // The record counts bytes in 32 bits.
            LoggerOperator( __FILE__, 0 )( "ImageDecoderOXB error: image too large" );
            return;
        }

        m_info.width = colour->width;
        m_info.height = colour->height;
        m_info.format = PF_A8R8G8B8;
        m_info.size = colour->width * colour->height * 4;

        m_rowStride = colour->width * 4;
        m_pitch = m_rowStride;

        m_valid = true;
    }

    unsigned int ImageDecoderOXB::decode( unsigned char * _buffer, unsigned int _size )
    {
        // The flag also guards m_jpeg, which is null once the colour plane has been decoded.
        if( m_valid == false || m_colourDecoded == true )
        {
            return 0;
        }

        // The pitch is compared first, so a pitch of 0 is refused before it can become a divisor.
        if( m_pitch < m_rowStride || _size % m_pitch != 0 )
        {
            LoggerOperator( __FILE__, 0 )( "ImageDecoderOXB::decode error, invalid buffer pitch or size" );
            return 0;
        }

        // Every row at its pitch must fit: the alpha plane is written into
        // all of them.
        if( static_cast<unsigned long long>( m_info.height ) * m_pitch > _size )
        {
            LoggerOperator( __FILE__, 0 )( "ImageDecoderOXB::decode error - invalid buffer size. Can decode only whole image at once" );
            return 0;
        }

        // Both settings are needed: at 100 pixels the JPEG decoder's own pitch is 300, and 300 / 4
        // = 75 is below the width, so it would refuse to widen.
        m_jpeg->setOptions( DF_EXPAND_TO_32BIT );
        m_jpeg->setPitch( m_pitch );

        if( m_jpeg->decode( _buffer, _size ) == 0 )
        {
            // The colour plane stays, and a later call tries again.
            return 0;
        }

        delete m_jpeg;
        m_jpeg = nullptr;
        m_colourDecoded = true;

        // The position comes from the stored length, not from where the JPEG decoder stopped
        // reading. Widening before adding 4 keeps a length near the 32-bit limit from wrapping.
        m_stream->seek( static_cast<long long>( m_jpegLength ) + 4 );

        // Any 8-bit single-channel plane is taken, a palette one as its indices.
        m_png = new ImageDecoderPNG( m_stream, std::string(), true );

        const ImageCodecDataInfo * alpha = s_infoOf( m_png );

        // PF_A8 at the same width means a PNG row is exactly width bytes, which decodeAlpha_
        // relies on.
        if( alpha == nullptr || alpha->format != PF_A8 || alpha->width != m_info.width || alpha->height != m_info.height )
        {
            LoggerOperator( __FILE__, 0 )( "ImageDecoderOXB::decode error while decoding image. Can't find png data" );

            delete m_png;
            m_png = nullptr;

            return 0;
        }

        if( this->decodeAlpha_( _buffer ) == false )
        {
            // No half-made image: rows already given their alpha would
            // otherwise pass for a good decode.
            this->clearImage_( _buffer );

            LoggerOperator( __FILE__, 0 )( "ImageDecoderOXB::decode error while decoding image. Can't find png data" );

            return 0;
        }

        return m_rowStride * m_info.height;
    }

    bool ImageDecoderOXB::decodeAlpha_( unsigned char * _buffer )
    {
        const unsigned int width = m_info.width;

        std::vector<unsigned char> row( width );

        // The PNG decoder's pitch is still its row stride, so a buffer of width bytes takes one
        // row a call. At width 100 the answers run 100, 200, 300; a failure answers 0 and ends the
        // loop.
        for( unsigned int y = 0; y != m_info.height; ++y )
        {
            // The PNG decoder counts the bytes from the image's first row.
            if( m_png->decode( row.data(), width ) != width * ( y + 1 ) )
            {
                return false;
            }

            unsigned char * pixels = _buffer + static_cast<size_t>( y ) * m_pitch;

            for( unsigned int x = 0; x != width; ++x )
            {
                // Blue, green and red come first, so pixel 2 has its alpha at byte 11.
                pixels[4 * x + 3] = row[x];
            }
        }

        return true;
    }

    void ImageDecoderOXB::clearImage_( unsigned char * _buffer ) const
    {
        for( unsigned int y = 0; y != m_info.height; ++y )
        {
            // Only the pixels are zeroed; padding between the stride and a wider pitch is left
            // alone.
            std::memset( _buffer + static_cast<size_t>( y ) * m_pitch, 0, m_rowStride );
        }
    }

    void ImageDecoderOXB::destroyDecoders_()
    {
        // Nulling the pointers lets this run twice, from destructor() and again from the C++
        // destructor.
        delete m_jpeg;
        m_jpeg = nullptr;

        delete m_png;
        m_png = nullptr;
    }
}
