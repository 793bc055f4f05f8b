#pragma once

#include "interfaces/ImageEncoderInterface.h"

#include <string>

struct png_struct_def;
struct png_info_def;

namespace Tovik
{
    // Writes one image held in memory as an 8-bit PNG file to an engine
    // output stream: PF_R8G8B8 and PF_X8R8G8B8 (its fourth byte left out)
    // as colour, PF_A8R8G8B8 as colour with alpha, each from blue-first
    // pixels. One encoder writes one image.
    class ImageEncoderPNG final
        : public ImageEncoderInterface
    {
    public:
        // Without a stream, or when libpng cannot be set up, the encoder is
        // not valid and encode answers 0.
        ImageEncoderPNG( OutStreamInterface * _stream, const std::string & _key );
        ~ImageEncoderPNG();

        ImageEncoderPNG( const ImageEncoderPNG & ) = delete;
        ImageEncoderPNG & operator = ( const ImageEncoderPNG & ) = delete;

    public:
        // The creator the encoder registry takes: _data is a
        // CodecFactoryParam*; answers an EncoderInterface* as void*.
        static void * genObject( void * _data );

    public:
        void destructor() override;
        void release() override;
        const std::string & getType() const override;
        OutStreamInterface * getStream() override;

        // _info is an ImageCodecDataInfo (width, height and format are read);
        // rows lie pitch bytes apart in _buffer. Answers pitch x height, or 0
        // when nothing or only part of a file was written.
        unsigned int encode( unsigned char * _buffer, const CodecDataInfo * _info ) override;

        // Only DF_CUSTOM_PITCH means anything here: the pitch is then bits 16
        // to 31.
        void setOptions( unsigned int _options ) override;

    private:
        bool writeImageGuarded_( png_info_def * _info, unsigned char * _buffer, const ImageCodecDataInfo * _image, unsigned int _pitch );
        bool writeImage_( png_info_def * _info, unsigned char * _buffer, const ImageCodecDataInfo * _image, unsigned int _pitch );

        void destroyWriteStruct_();

    private:
        std::string m_key;
        OutStreamInterface * m_stream;

        bool m_valid;
        // libpng has begun writing; its write structure holds one image only.
        bool m_used;

        // Owned from construction until destructor().
        png_struct_def * m_png;

        unsigned int m_options;
    };
}
