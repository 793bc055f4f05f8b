/*
 * Answers how a pixel format lies in memory by looking it up in one constant table. The
 * PixelFormat value is itself the row index, so the rows must stand in the order of the
 * enumerators: a format inserted in the enum needs its row at the same place, or the formats after
 * it get a neighbour's description. The flags tell which fields count, as masks and shifts are
 * filled in only for rows with PIXEL_PACKED.
 */
#include "codecs/PixelUtil.h"

namespace Tovik
{
    namespace
    {
        // For formats whose alpha is cut out of the pixel's integer by mask and shift. PF_A1R5G5B5
        // keeps it in bit 15, so pixel 0x8000 gives (0x8000 & 0x8000) >> 15 = 1. PF_X8R8G8B8 and
        // PF_X8B8G8R8 use PIXEL_PACKED alone, since their top byte holds no alpha.
        const uint32_t s_alphaPacked = PIXEL_HAS_ALPHA | PIXEL_PACKED;
        // The grey value is read through the red mask and shift. PF_A4L4 adds PIXEL_HAS_ALPHA to
        // this set: the byte 0xA3 splits into luminance 0xA3 & 0x0F = 3 and alpha (0xA3 & 0xF0) >>
        // 4 = 10. PF_BYTE_LA goes without PIXEL_PACKED, so its masks are 0 and cannot be used to
        // take it apart.
        const uint32_t s_luminancePacked = PIXEL_LUMINANCE | PIXEL_PACKED;
        // Shared by the five DXT rows. PIXEL_PACKED is left out because the unit stored is a
        // block, not a pixel, so there is nothing for a mask to select. PF_DXT1 carries the alpha
        // flag as well although its component count is 3, so the count alone does not tell whether
        // a format has alpha.
        const uint32_t s_blockCompressed = PIXEL_HAS_ALPHA | PIXEL_COMPRESSED;

        // Indexed by the PixelFormat value. Fields: name, bytes, flags,
        // component type and count, bits R G B A, masks R G B A, shifts R G B A.
        const PixelFormatDescription s_pixelFormats[PF_COUNT] = {
            { "PF_UNKNOWN", 0, 0, COMPONENT_BYTE, 0,
                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
            { "PF_L8", 1, s_luminancePacked, COMPONENT_BYTE, 1,
                8, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0 },
            { "PF_L16", 2, s_luminancePacked, COMPONENT_SHORT, 1,
                16, 0, 0, 0, 0xFFFF, 0, 0, 0, 0, 0, 0, 0 },
            { "PF_A8", 1, s_alphaPacked, COMPONENT_BYTE, 1,
                0, 0, 0, 8, 0, 0, 0, 0xFF, 0, 0, 0, 0 },
            { "PF_A4L4", 1, s_luminancePacked | PIXEL_HAS_ALPHA, COMPONENT_BYTE, 2,
                4, 0, 0, 4, 0x0F, 0, 0, 0xF0, 0, 0, 0, 4 },
            { "PF_BYTE_LA", 2, PIXEL_LUMINANCE | PIXEL_HAS_ALPHA, COMPONENT_BYTE, 2,
                8, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0 },
            { "PF_R5G6B5", 2, PIXEL_PACKED, COMPONENT_BYTE, 3,
                5, 6, 5, 0, 0xF800, 0x07E0, 0x001F, 0, 11, 5, 0, 0 },
            { "PF_B5G6R5", 2, PIXEL_PACKED, COMPONENT_BYTE, 3,
                5, 6, 5, 0, 0x001F, 0x07E0, 0xF800, 0, 0, 5, 11, 0 },
            { "PF_A4R4G4B4", 2, s_alphaPacked, COMPONENT_BYTE, 4,
                4, 4, 4, 4, 0x0F00, 0x00F0, 0x000F, 0xF000, 8, 4, 0, 12 },
            { "PF_A1R5G5B5", 2, s_alphaPacked, COMPONENT_BYTE, 4,
                5, 5, 5, 1, 0x7C00, 0x03E0, 0x001F, 0x8000, 10, 5, 0, 15 },
            { "PF_R8G8B8", 3, PIXEL_PACKED, COMPONENT_BYTE, 3,
                8, 8, 8, 0, 0xFF0000, 0x00FF00, 0x0000FF, 0, 16, 8, 0, 0 },
            { "PF_B8G8R8", 3, PIXEL_PACKED, COMPONENT_BYTE, 3,
                8, 8, 8, 0, 0x0000FF, 0x00FF00, 0xFF0000, 0, 0, 8, 16, 0 },
            { "PF_A8R8G8B8", 4, s_alphaPacked, COMPONENT_BYTE, 4,
                8, 8, 8, 8, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, 16, 8, 0, 24 },
            { "PF_A8B8G8R8", 4, s_alphaPacked, COMPONENT_BYTE, 4,
                8, 8, 8, 8, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, 0, 8, 16, 24 },
            { "PF_B8G8R8A8", 4, s_alphaPacked, COMPONENT_BYTE, 4,
                8, 8, 8, 8, 0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF, 8, 16, 24, 0 },
            { "PF_A2R10G10B10", 4, s_alphaPacked, COMPONENT_BYTE, 4,
                10, 10, 10, 2, 0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000, 20, 10, 0, 30 },
            { "PF_A2B10G10R10", 4, s_alphaPacked, COMPONENT_BYTE, 4,
                10, 10, 10, 2, 0x000003FF, 0x000FFC00, 0x3FF00000, 0xC0000000, 0, 10, 20, 30 },
            { "PF_DXT1", 0, s_blockCompressed, COMPONENT_BYTE, 3,
                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
            { "PF_DXT2", 0, s_blockCompressed, COMPONENT_BYTE, 4,
                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
            { "PF_DXT3", 0, s_blockCompressed, COMPONENT_BYTE, 4,
                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
            { "PF_DXT4", 0, s_blockCompressed, COMPONENT_BYTE, 4,
                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
            { "PF_DXT5", 0, s_blockCompressed, COMPONENT_BYTE, 4,
                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
            { "PF_FLOAT16_RGB", 6, PIXEL_FLOAT, COMPONENT_FLOAT16, 3,
                16, 16, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
            { "PF_FLOAT16_RGBA", 8, PIXEL_FLOAT, COMPONENT_FLOAT16, 4,
                16, 16, 16, 16, 0, 0, 0, 0, 0, 0, 0, 0 },
            { "PF_FLOAT32_RGB", 12, PIXEL_FLOAT, COMPONENT_FLOAT32, 3,
                32, 32, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
            { "PF_FLOAT32_RGBA", 16, PIXEL_FLOAT, COMPONENT_FLOAT32, 4,
                32, 32, 32, 32, 0, 0, 0, 0, 0, 0, 0, 0 },
            { "PF_X8R8G8B8", 4, PIXEL_PACKED, COMPONENT_BYTE, 3,
                8, 8, 8, 0, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, 16, 8, 0, 24 },
            { "PF_X8B8G8R8", 4, PIXEL_PACKED, COMPONENT_BYTE, 3,
                8, 8, 8, 0, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, 0, 8, 16, 24 },
            { "PF_R8G8B8A8", 4, s_alphaPacked, COMPONENT_BYTE, 4,
                8, 8, 8, 8, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF, 24, 16, 8, 0 },
            { "PF_DEPTH", 4, PIXEL_DEPTH, COMPONENT_FLOAT32, 1,
                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
            { "PF_SHORT_RGBA", 8, PIXEL_HAS_ALPHA, COMPONENT_SHORT, 4,
                16, 16, 16, 16, 0, 0, 0, 0, 0, 0, 0, 0 },
            { "PF_R3G3B2", 1, PIXEL_PACKED, COMPONENT_BYTE, 3,
                3, 3, 2, 0, 0xE0, 0x1C, 0x03, 0, 5, 2, 0, 0 },
            { "PF_FLOAT16_R", 2, PIXEL_FLOAT, COMPONENT_FLOAT16, 1,
                16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
            { "PF_FLOAT32_R", 4, PIXEL_FLOAT, COMPONENT_FLOAT32, 1,
                32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
            { "PF_SHORT_GR", 4, PIXEL_PACKED, COMPONENT_SHORT, 2,
                16, 16, 0, 0, 0x0000FFFF, 0xFFFF0000, 0, 0, 0, 16, 0, 0 },
            { "PF_FLOAT16_GR", 4, PIXEL_FLOAT, COMPONENT_FLOAT16, 2,
                16, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
            { "PF_FLOAT32_GR", 8, PIXEL_FLOAT, COMPONENT_FLOAT32, 2,
                32, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
            { "PF_SHORT_RGB", 6, 0, COMPONENT_SHORT, 3,
                16, 16, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0 }
        };
    }

    // Times a width this gives the bytes of a row without padding, which is how the PNG encoder
    // gets its default pitch: 640 pixels of PF_R8G8B8 make 3 x 640 = 1920. For a DXT format the
    // product is 0, so sizes of those have to be reckoned from blocks.
    unsigned int PixelUtil::getNumElemBytes( PixelFormat _format )
    {
        // The value is used as an index unchecked, so PF_COUNT itself is already one past the last
        // row.
        return s_pixelFormats[_format].elemBytes;
    }

    // Hands out a reference into the table, not a copy. The table is constant and lives as long as
    // the program, so the reference may be kept. To split a PF_R5G6B5 pixel 0xF81F, a caller
    // reckons red as (0xF81F & 0xF800) >> 11 = 31, green as 0 and blue as 0xF81F & 0x001F = 31.
    const PixelFormatDescription & PixelUtil::getDescription( PixelFormat _format )
    {
        return s_pixelFormats[_format];
    }
}
