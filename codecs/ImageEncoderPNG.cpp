/*
 * Writes one image from memory as a PNG through libpng, which hands its output to the engine's
 * stream by way of two callbacks. The constructor makes the write structure and binds the stream
 * to it; encode then works out the pitch, makes the info structure and passes both to a guarded
 * call that turns a libpng jump into a plain false. A failed stream write takes the same way out,
 * so encode has one place to free the info structure and answer 0.
 */
#include "codecs/ImageEncoderPNG.h"

#include "codecs/CodecFactoryParam.h"
#include "codecs/PixelUtil.h"
#include "codecs/PngMessageHandlers.h"

#include "foundation/LoggerOperator.h"

#include <png.h>

#include <climits>
#include <csetjmp>

namespace Tovik
{
    namespace
    {
        // png_error does not return: it goes through pngErrorHandler to the setjmp in
        // writeImageGuarded_, so a failed write ends the encode at once. The jump runs no
        // destructors, so no object that needs one may be alive here across those calls.
        void s_writeData( png_structp _png, png_bytep _data, png_size_t _length )
        {
            OutStreamInterface * stream = static_cast<OutStreamInterface *>( png_get_io_ptr( _png ) );

            // The stream takes an int count; libpng never asks for more, but
            // a cut write would leave a corrupt file behind a success.
            if( _length > static_cast<png_size_t>( INT_MAX ) )
            {
                png_error( _png, "Write Error" );
            }

            if( stream->write( _data, static_cast<int>( _length ) ) == false )
            {
                png_error( _png, "Write Error" );
            }
        }

        void s_flushData( png_structp _png )
        {
            OutStreamInterface * stream = static_cast<OutStreamInterface *>( png_get_io_ptr( _png ) );

            stream->flush();
        }

        // The PNG colour type written for a pixel format, or -1 when the
        // format cannot be written.
        int s_colorTypeOf( PixelFormat _format )
        {
            switch( _format )
            {
            // Both formats give three channels; the spare fourth byte of PF_X8R8G8B8 is taken out
            // by the filler set in writeImage_.
            case PF_R8G8B8:
            case PF_X8R8G8B8:
                return PNG_COLOR_TYPE_RGB;
            case PF_A8R8G8B8:
                return PNG_COLOR_TYPE_RGB_ALPHA;
            default:
                return -1;
            }
        }
    }

    ImageEncoderPNG::ImageEncoderPNG( OutStreamInterface * _stream, const std::string & _key )
        : m_key( _key )
        , m_stream( _stream )
        , m_valid( false )
        , m_used( false )
        , m_png( nullptr )
        , m_options( 0 )
    {
        if( m_stream == nullptr )
        {
            return;
        }

        m_png = png_create_write_struct( PNG_LIBPNG_VER_STRING, nullptr, &pngErrorHandler, &pngWarningHandler );

        if( m_png == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "PNG encoder error: Can't create write structure" );
            return;
        }

        png_set_write_fn( m_png, m_stream, &s_writeData, &s_flushData );

        m_valid = true;
    }

    ImageEncoderPNG::~ImageEncoderPNG()
    {
        this->destroyWriteStruct_();
    }

    void * ImageEncoderPNG::genObject( void * _data )
    {
        CodecFactoryParam * param = static_cast<CodecFactoryParam *>( _data );

        // Converted to the base pointer before it becomes void*, because a cast back from void*
        // gives a usable address only for the type that went in.
        EncoderInterface * encoder = new ImageEncoderPNG( static_cast<OutStreamInterface *>( param->stream ), param->key );

        return encoder;
    }

    void ImageEncoderPNG::destructor()
    {
        this->destroyWriteStruct_();

        std::string().swap( m_key );
    }

    void ImageEncoderPNG::release()
    {
        this->destructor();

        delete this;
    }

    const std::string & ImageEncoderPNG::getType() const
    {
        return m_key;
    }

    OutStreamInterface * ImageEncoderPNG::getStream()
    {
        return m_stream;
    }

    void ImageEncoderPNG::setOptions( unsigned int _options )
    {
        m_options = _options;
    }

    unsigned int ImageEncoderPNG::encode( unsigned char * _buffer, const CodecDataInfo * _info )
    {
        if( m_valid == false || m_used == true || _buffer == nullptr || _info == nullptr )
        {
            return 0;
        }

        const ImageCodecDataInfo * image = static_cast<const ImageCodecDataInfo *>( _info );

        // A custom pitch fills the upper half of the options, so it is at most 65535 bytes: 0x0A00
        // there means 2560, a row of 640 four-byte pixels. Without the flag the rows are taken to
        // follow each other with no gap.
        const unsigned int pitch = ( m_options & DF_CUSTOM_PITCH ) != 0
            ? m_options >> 16
            : PixelUtil::getNumElemBytes( image->format ) * image->width;

        png_infop info = png_create_info_struct( m_png );

        if( info == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "PNG encoder error: Can't create info structure" );
            return 0;
        }

        const bool written = this->writeImageGuarded_( info, _buffer, image, pitch );

        // Reached after success and after a jump alike, since this frame, not the one libpng jumps
        // out of, holds the pointer.
        png_destroy_info_struct( m_png, &info );

        if( written == false )
        {
            return 0;
        }

        return pitch * image->height;
    }

    // Sets the recovery point in this frame and does the work one call deeper, because a jump is
    // only valid while the function that called setjmp is still running. The loop counter that
    // changes during writing lives in writeImage_ and is not needed after a jump.
    bool ImageEncoderPNG::writeImageGuarded_( png_infop _info, unsigned char * _buffer, const ImageCodecDataInfo * _image, unsigned int _pitch )
    {
        // Nothing in this frame changes after setjmp; libpng has logged its
        // message through the error handler before it jumps here.
        if( setjmp( png_jmpbuf( m_png ) ) != 0 )
        {
            return false;
        }

        return this->writeImage_( _info, _buffer, _image, _pitch );
    }

    bool ImageEncoderPNG::writeImage_( png_infop _info, unsigned char * _buffer, const ImageCodecDataInfo * _image, unsigned int _pitch )
    {
        const int colorType = s_colorTypeOf( _image->format );

        if( colorType < 0 )
        {
            LoggerOperator( __FILE__, 0 )( "PNG codec error: unsupported image format" );
            return false;
        }

        // Set only once the format is accepted: a call refused for its format has written nothing,
        // and the encoder can still take another image.
        m_used = true;

        png_set_IHDR( m_png, _info, _image->width, _image->height, 8, colorType
            , PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT );

        // PNG stores red first, so libpng has to swap red and blue in each row it is given.
        png_set_bgr( m_png );

        png_write_info( m_png, _info );

        // Must follow png_write_info: the filler call depends on the colour type, which the write
        // structure holds only after the header is written.
        if( _image->format == PF_X8R8G8B8 )
        {
            // On writing, the filler names the byte libpng drops from every pixel.
            png_set_filler( m_png, 0, PNG_FILLER_AFTER );
        }

        for( unsigned int y = 0; y != _image->height; ++y )
        {
            png_write_row( m_png, _buffer + static_cast<size_t>( y ) * _pitch );
        }

        // Flushes the last compressed data and writes the closing chunk; without it the file would
        // be incomplete although every row was handed over.
        png_write_end( m_png, _info );

        return true;
    }

    // Runs twice when release is used, from destructor() and again from the C++ destructor; the
    // null pointer makes the second run do nothing.
    void ImageEncoderPNG::destroyWriteStruct_()
    {
        if( m_png == nullptr )
        {
            return;
        }

        png_destroy_write_struct( &m_png, nullptr );
        m_png = nullptr;
    }
}
