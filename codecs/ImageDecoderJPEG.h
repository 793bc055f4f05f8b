#pragma once

#include "codecs/ImageDecoder.h"

#include <string>

struct jpeg_decompress_struct;

namespace Tovik
{
    struct JpegErrorManager;

    // Decodes a JPEG file from an engine stream into rows of pixels. Colour
    // images come out blue, green, red, 3 bytes a pixel (PF_R8G8B8), libjpeg
    // converting straight into that order; grey and four-component images
    // are reported as PF_UNKNOWN, which the render engine refuses. libjpeg's
    // messages go to the log, and its fatal errors end the header check or
    // the decode instead of the process.
    class ImageDecoderJPEG final
        : public ImageDecoder
    {
    public:
        // Reads and checks the header and starts the decompression at once
        // when _stream is not null, from the stream's current position; the
        // decoder is valid only when the header was accepted.
        ImageDecoderJPEG( DataStreamInterface * _stream, const std::string & _key );
        ~ImageDecoderJPEG() override;

    public:
        // The creator the decoder registry takes: _data is a
        // CodecFactoryParam*; answers a DecoderInterface* as void*.
        static void * genObject( void * _data );

    public:
        void destructor() override;

        // Reads the next rows into _buffer, one each pitch bytes, while a
        // whole pitch still fits in what is left of _size; answers the bytes
        // decoded by this call (rowStride x rows read), 0 once every row has
        // been read, after a refused buffer or after a fatal libjpeg error.
        // DF_EXPAND_TO_32BIT widens rows of 3-byte pixels to 4 bytes.
        unsigned int decode( unsigned char * _buffer, unsigned int _size ) override;

    private:
        bool checkHeader_();
        bool readHeader_();

        unsigned int readRowsGuarded_( unsigned char * _buffer, unsigned int _size );
        unsigned int readRows_( unsigned char * _buffer, unsigned int _size );

        void destroyDecompress_();

    private:
        // Both owned from the header check until destructor().
        jpeg_decompress_struct * m_decompress;
        JpegErrorManager * m_error;
    };
}
