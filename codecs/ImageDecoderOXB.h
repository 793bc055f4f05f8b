#pragma once

#include "codecs/ImageDecoder.h"

#include <string>

namespace Tovik
{
    class ImageDecoderJPEG;
    class ImageDecoderPNG;

    // Decodes the engine's own OXB images into 32-bit pixels with alpha
    // (PF_A8R8G8B8, blue, green, red, alpha). An OXB file is a 32-bit
    // little-endian length N, then N bytes of a three-component JPEG (the
    // colour plane), then an 8-bit single-channel PNG of the same size (the
    // alpha plane). Both planes are read by the JPEG and PNG decoders over
    // this decoder's own stream; the whole image is decoded by one call.
    class ImageDecoderOXB final
        : public ImageDecoder
    {
    public:
        // Reads the length and the colour plane's header at once; valid only
        // when the JPEG header was accepted and the plane has three components.
        ImageDecoderOXB( DataStreamInterface * _stream, const std::string & _key );
        ~ImageDecoderOXB() override;

    public:
        // The creator the decoder registry takes: _data is a
        // CodecFactoryParam*; answers a DecoderInterface* as void*.
        static void * genObject( void * _data );

    public:
        void destructor() override;

        // Decodes the whole image, one row each pitch bytes; _size must hold
        // every row. Answers rowStride x height, or 0 when the buffer is
        // refused, either plane fails or the image was decoded before. After
        // a failure in the alpha plane's rows the image's pixels are zero;
        // after a missing or mismatched alpha plane they keep the colour
        // plane with alpha 255. Of the options only DF_CUSTOM_PITCH counts.
        unsigned int decode( unsigned char * _buffer, unsigned int _size ) override;

    private:
        void checkHeader_();
        bool decodeAlpha_( unsigned char * _buffer );
        void clearImage_( unsigned char * _buffer ) const;

        void destroyDecoders_();

    private:
        // N: the length of the JPEG stream after the first 4 bytes.
        unsigned int m_jpegLength;

        // Owned from the header check until the colour plane is decoded.
        ImageDecoderJPEG * m_jpeg;
        // Owned from its creation until destructor().
        ImageDecoderPNG * m_png;

        bool m_colourDecoded;
    };
}
