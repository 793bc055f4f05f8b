#pragma once

#include "codecs/CodecFactoryParam.h"

#include "interfaces/ImageDecoderInterface.h"

#include <string>

namespace Tovik
{
    // What the JPEG and OXB decoders keep alike: the key and stream they
    // were made with, whether the header was accepted, the image record, the
    // option word, the bytes of one decoded row and the caller's row pitch,
    // and the interface operations that only read those.
    class ImageDecoder
        : public ImageDecoderInterface
    {
    public:
        // Frees the key; a kind frees its library state first, then calls this.
        void destructor() override;
        // destructor(), then the object is freed.
        void release() override;
        const std::string & getType() const override;
        DataStreamInterface * getStream() override;
        // The record while the header is accepted, else null.
        const CodecDataInfo * getCodecDataInfo() const override;

        // Stores the word; DF_CUSTOM_PITCH takes the pitch from bits 16 to 31.
        void setOptions( unsigned int _options ) override;
        // The caller's row pitch in bytes, whatever its size: the option
        // word holds 16 bits of it, less than a row 16384 pixels wide.
        void setPitch( unsigned int _pitch );

        virtual ~ImageDecoder();

    protected:
        // Not valid, an empty record (depth 1), no options, no pitch.
        ImageDecoder( DataStreamInterface * _stream, const std::string & _key );

        ImageDecoder( const ImageDecoder & ) = delete;
        ImageDecoder & operator = ( const ImageDecoder & ) = delete;

        // The body of a kind's genObject: _data is a CodecFactoryParam*; the
        // new decoder is answered as a DecoderInterface* converted to void*.
        template<class T>
        static void * generate( void * _data )
        {
            CodecFactoryParam * param = static_cast<CodecFactoryParam *>( _data );

            DecoderInterface * decoder = new T( static_cast<DataStreamInterface *>( param->stream ), param->key );

            return decoder;
        }

    protected:
        std::string m_key;
        DataStreamInterface * m_stream;

        bool m_valid;

        ImageCodecDataInfo m_info;
        unsigned int m_options;

        // Bytes of one decoded row.
        unsigned int m_rowStride;
        // Bytes from one row of the caller's buffer to the next.
        unsigned int m_pitch;
    };
}
