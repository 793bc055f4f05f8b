#pragma once

#include "interfaces/DecoderInterface.h"
#include "interfaces/VideoCodecDataInfo.h"

namespace Tovik
{
    // A video decoder; getCodecDataInfo answers a VideoCodecDataInfo.
    class VideoDecoderInterface
        : public DecoderInterface
    {
    public:
        // Brings the decoder to the play time: -1 when it decoded at least one
        // frame, 0 when the time is the current frame's, 1 when it lies before it.
        virtual int sync( float _milliseconds ) = 0;

        // Moves the play position; true when it was set.
        virtual bool seek( float _position ) = 0;

        // True at the end of the video (and while the decoder is not valid).
        virtual bool eof() = 0;

    protected:
        ~VideoDecoderInterface() = default;
    };
}
