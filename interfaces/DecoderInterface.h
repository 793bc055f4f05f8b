#pragma once

#include "interfaces/CodecDataInfo.h"
#include "interfaces/DataStreamInterface.h"

#include <string>

namespace Tovik
{
    // A decoder over an input stream. It reads only its own stream and never
    // opens, closes or releases it; the decoder registry does that. A decoder
    // ends its life through destructor() or release(), never through delete.
    class DecoderInterface
    {
    public:
        // Ends the decoder's life in place (its library state and its key)
        // without freeing its memory.
        virtual void destructor() = 0;

        // Does what destructor() does, then frees the object.
        virtual void release() = 0;

        // The codec key: file extension followed by the kind ("pngImage").
        virtual const std::string & getType() const = 0;

        // The stream the decoder reads.
        virtual DataStreamInterface * getStream() = 0;

        // The record of the decoder's kind, typed as its base; null while the
        // decoder has not accepted its input's header.
        virtual const CodecDataInfo * getCodecDataInfo() const = 0;

        // Decodes into buffer, at most size bytes for images and sound (the
        // video decoder takes size as the row pitch); returns the bytes written,
        // 0 while not valid.
        virtual unsigned int decode( unsigned char * _buffer, unsigned int _size ) = 0;

    protected:
        ~DecoderInterface() = default;
    };
}
