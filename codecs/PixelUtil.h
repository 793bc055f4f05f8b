#pragma once

#include "codecs/PixelFormatDescription.h"
#include "interfaces/PixelFormat.h"

namespace Tovik
{
    // Answers questions about pixel formats from the constant description
    // table. The format passed must be one of the PF_COUNT values; the
    // caller guarantees it.
    class PixelUtil
    {
    public:
        // Bytes per pixel; 0 for PF_UNKNOWN and the DXT formats.
        static unsigned int getNumElemBytes( PixelFormat _format );

        // The format's whole description record.
        static const PixelFormatDescription & getDescription( PixelFormat _format );
    };
}
