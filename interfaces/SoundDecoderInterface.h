#pragma once

#include "interfaces/DecoderInterface.h"
#include "interfaces/SoundCodecDataInfo.h"

namespace Tovik
{
    // A sound decoder; getCodecDataInfo answers a SoundCodecDataInfo.
    class SoundDecoderInterface
        : public DecoderInterface
    {
    public:
        // Moves the decoding position; true when the position was set.
        virtual bool seek( float _seconds ) = 0;

        // The current decoding position in seconds.
        virtual float timeTell() = 0;

    protected:
        ~SoundDecoderInterface() = default;
    };
}
