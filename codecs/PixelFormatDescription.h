#pragma once

#include <cstdint>

namespace Tovik
{
    // Bits of PixelFormatDescription::flags.
    enum EPixelFormatFlags : uint32_t
    {
        // The format has an alpha channel.
        PIXEL_HAS_ALPHA = 0x01,
        // Pixels are stored in compressed 4 by 4 blocks.
        PIXEL_COMPRESSED = 0x02,
        // Components are floating point.
        PIXEL_FLOAT = 0x04,
        // A depth format.
        PIXEL_DEPTH = 0x08,
        // A pixel is one little-endian unsigned integer of elemBytes bytes;
        // a channel is (pixel & mask) >> shift.
        PIXEL_PACKED = 0x10,
        // A single luminance value, kept in the red channel's fields.
        PIXEL_LUMINANCE = 0x20
    };

    // The type of one component of a pixel.
    enum EPixelComponentType : uint8_t
    {
        // 8-bit unsigned.
        COMPONENT_BYTE = 0,
        // 16-bit unsigned.
        COMPONENT_SHORT = 1,
        // 16-bit float.
        COMPONENT_FLOAT16 = 2,
        // 32-bit float.
        COMPONENT_FLOAT32 = 3
    };

    // How one PixelFormat lies in memory.
    struct PixelFormatDescription
    {
        // The enumerator's name ("PF_R8G8B8").
        const char * name;
        // Bytes per pixel; 0 for PF_UNKNOWN and the block-compressed formats.
        uint8_t elemBytes;
        // A set of EPixelFormatFlags.
        uint32_t flags;
        // The type of each component.
        EPixelComponentType componentType;
        // The number of components.
        uint8_t componentCount;

        // Bits per channel.
        uint8_t redBits;
        uint8_t greenBits;
        uint8_t blueBits;
        uint8_t alphaBits;

        // A channel's bits inside a packed pixel; 0 for formats that are not
        // packed. PF_X8R8G8B8 and PF_X8B8G8R8 carry an alpha mask over their
        // unused byte although they have no alpha bits.
        uint32_t redMask;
        uint32_t greenMask;
        uint32_t blueMask;
        uint32_t alphaMask;

        // A channel's lowest bit inside a packed pixel.
        uint8_t redShift;
        uint8_t greenShift;
        uint8_t blueShift;
        uint8_t alphaShift;
    };
}
