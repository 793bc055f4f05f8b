#pragma once

#include "interfaces/CodecDataInfo.h"
#include "interfaces/PixelFormat.h"

namespace Tovik
{
    // Bits of the option word that image decoders and encoders take through
    // setOptions; other bits are ignored.
    enum EImageCodecOptions : unsigned int
    {
        // Decoders only: rows of 3-byte pixels are widened in place to 4-byte
        // pixels whose fourth byte is 255.
        DF_EXPAND_TO_32BIT = 1,
        // Bits 16 to 31 of the word hold the row pitch in bytes of the
        // caller's buffer.
        DF_CUSTOM_PITCH = 4
    };

    // The description of an image. Height comes before width.
    struct ImageCodecDataInfo
        : public CodecDataInfo
    {
        // Pixels.
        unsigned int height = 0;
        // Pixels.
        unsigned int width = 0;
        // Always 1.
        unsigned int depth = 1;
        // Always 0.
        unsigned short mipmaps = 0;
        // Always 0.
        unsigned int flags = 0;
        // PF_UNKNOWN when the decoder found no usable format for its input.
        PixelFormat format = PF_UNKNOWN;
    };
}
