#pragma once

#include "interfaces/CodecDataInfo.h"

namespace Tovik
{
    // The description of a decoded video; the video decoder leaves size unset.
    struct VideoCodecDataInfo
        : public CodecDataInfo
    {
        // Pixels of the decoded frame.
        unsigned int width = 0;
        // Pixels of the decoded frame.
        unsigned int height = 0;
    };
}
