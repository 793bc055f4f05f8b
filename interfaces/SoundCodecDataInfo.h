#pragma once

#include "interfaces/CodecDataInfo.h"

namespace Tovik
{
    // The description of a decoded sound; size is all its PCM bytes.
    struct SoundCodecDataInfo
        : public CodecDataInfo
    {
        // Samples per second.
        unsigned int frequency = 0;
        // Channel count.
        unsigned int channels = 0;
        // Length in seconds.
        float timeTotal = 0.f;
    };
}
