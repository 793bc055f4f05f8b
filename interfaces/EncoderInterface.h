#pragma once

#include "interfaces/CodecDataInfo.h"
#include "interfaces/OutStreamInterface.h"

#include <string>

namespace Tovik
{
    // An encoder over an output stream. It writes only its own stream and
    // never opens or closes it; the encoder registry does that. An encoder
    // ends its life through destructor() or release(), never through delete.
    class EncoderInterface
    {
    public:
        // Ends the encoder's life in place without freeing its memory.
        virtual void destructor() = 0;

        // Does what destructor() does, then frees the object.
        virtual void release() = 0;

        // The codec key: file extension followed by the kind.
        virtual const std::string & getType() const = 0;

        // The stream the encoder writes; may be null when it could not be opened.
        virtual OutStreamInterface * getStream() = 0;

        // Writes the data that info describes, read from buffer; returns the
        // bytes consumed, 0 on failure.
        virtual unsigned int encode( unsigned char * _buffer, const CodecDataInfo * _info ) = 0;

    protected:
        ~EncoderInterface() = default;
    };
}
