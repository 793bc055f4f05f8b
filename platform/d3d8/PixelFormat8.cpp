/*
 * Answers layout questions about surface formats and converts single pixels between their stored
 * form and packed ARGB. Pitches rest on bitsPerPixel, except for block-compressed formats, which
 * are counted in 4 x 4 blocks. Reading takes channels out by shift and mask and widens narrow ones
 * with s_expand; writing drops the low bits again. Nothing here keeps state, so calls may come in
 * any order.
 */
#include "platform/d3d8/PixelFormat8.h"

#include <cstring>

namespace d3d8
{
    namespace
    {
        // Widens an n-bit channel to 8 bits by repeating its high bits.
        std::uint32_t s_expand(std::uint32_t value, unsigned bits)
        {
            // The value must already be masked to its width. Repeating the high bits keeps 0 at 0
            // and takes the largest value to 255: for 5 bits, 31 gives 248 | 7 = 255 and 16 gives
            // 128 | 4 = 132. A plain shift would stop at 248.
            switch (bits)
            {
            case 1: return value ? 0xFF : 0;
            case 2: return value * 0x55;
            case 3: return (value << 5) | (value << 2) | (value >> 1);
            case 4: return value * 0x11;
            case 5: return (value << 3) | (value >> 2);
            case 6: return (value << 2) | (value >> 4);
            default: return value & 0xFF;
            }
        }

        std::uint16_t s_load16(const void* p)
        {
            // memcpy works at any address, where reading through a cast pointer would need an
            // aligned pixel.
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }

        std::uint32_t s_load32(const void* p)
        {
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }

        void s_store16(void* p, std::uint32_t v)
        {
            // Keeps the low 16 bits, so callers must have shifted each channel into place within
            // them.
            const std::uint16_t w = static_cast<std::uint16_t>(v);
            std::memcpy(p, &w, 2);
        }
    }

    unsigned PixelFormat8::bitsPerPixel(D3DFORMAT format)
    {
        switch (format)
        {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_A2B10G10R10:
        case D3DFMT_G16R16:
        case D3DFMT_X8L8V8U8:
        case D3DFMT_Q8W8V8U8:
        case D3DFMT_V16U16:
        case D3DFMT_W11V11U10:
        case D3DFMT_A2W10V10U10:
        case D3DFMT_D32:
        case D3DFMT_D24S8:
        case D3DFMT_D24X8:
        case D3DFMT_D24X4S4:
        case D3DFMT_INDEX32:
            return 32;
        case D3DFMT_R8G8B8:
            return 24;
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_A4R4G4B4:
        case D3DFMT_A8R3G3B2:
        case D3DFMT_X4R4G4B4:
        case D3DFMT_A8P8:
        case D3DFMT_A8L8:
        case D3DFMT_V8U8:
        case D3DFMT_L6V5U5:
        case D3DFMT_UYVY:
        case D3DFMT_YUY2:
        case D3DFMT_D16_LOCKABLE:
        case D3DFMT_D15S1:
        case D3DFMT_D16:
        case D3DFMT_INDEX16:
            return 16;
        case D3DFMT_R3G3B2:
        case D3DFMT_A8:
        case D3DFMT_P8:
        case D3DFMT_L8:
        case D3DFMT_A4L4:
            return 8;
        case D3DFMT_DXT1:
            // A block of 8 bytes covers 16 pixels, so 64 / 16 = 4 bits. Dividing this by 8 to get
            // bytes gives 0, so callers that step by pixel must rule out compressed formats.
            return 4;
        case D3DFMT_DXT2:
        case D3DFMT_DXT3:
        case D3DFMT_DXT4:
        case D3DFMT_DXT5:
            return 8;
        default:
            // A format not listed gets a pitch of 0 from pitchFor, and so a surface with no
            // memory.
            return 0;
        }
    }

    bool PixelFormat8::isBlockCompressed(D3DFORMAT format)
    {
        return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 ||
               format == D3DFMT_DXT4 || format == D3DFMT_DXT5;
    }

    unsigned PixelFormat8::pitchFor(D3DFORMAT format, unsigned width)
    {
        if (isBlockCompressed(format))
        {
            // A partly covered block still takes a whole one: width 10 gives 3 blocks, 24 bytes
            // for DXT1 and 48 for the others. Both block sizes are multiples of 4, so no rounding
            // follows.
            const unsigned blocks = (width + 3) / 4;
            return blocks * (format == D3DFMT_DXT1 ? 8u : 16u);
        }
        const unsigned bytes = (width * bitsPerPixel(format) + 7) / 8;
        // Adding 3 and clearing the low two bits rounds up to a multiple of 4: 5 pixels of 24 bits
        // take 15 bytes and get a pitch of 16.
        return (bytes + 3) & ~3u;
    }

    unsigned PixelFormat8::rowsFor(D3DFORMAT format, unsigned height)
    {
        return isBlockCompressed(format) ? (height + 3) / 4 : height;
    }

    bool PixelFormat8::isRenderTargetFormat(D3DFORMAT format)
    {
        return isDisplayFormat(format);
    }

    bool PixelFormat8::isDisplayFormat(D3DFORMAT format)
    {
        return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5 ||
               format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5;
    }

    bool PixelFormat8::isDepthFormat(D3DFORMAT format)
    {
        return format == D3DFMT_D16 || format == D3DFMT_D16_LOCKABLE || format == D3DFMT_D15S1 ||
               format == D3DFMT_D24S8 || format == D3DFMT_D24X8 || format == D3DFMT_D24X4S4 ||
               format == D3DFMT_D32;
    }

    std::uint32_t PixelFormat8::readArgb(D3DFORMAT format, const void* p)
    {
        const BYTE* b = static_cast<const BYTE*>(p);
        switch (format)
        {
        case D3DFMT_A8R8G8B8:
            return s_load32(p);
        case D3DFMT_X8R8G8B8:
            // The stored top byte may hold anything, so alpha is forced to 0xFF.
            return s_load32(p) | 0xFF000000u;
        case D3DFMT_R8G8B8:
            // The bytes lie in memory as blue, green, red.
            return 0xFF000000u | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[1]) << 8) | b[0];
        case D3DFMT_R5G6B5:
        {
            const std::uint32_t v = s_load16(p);
            // Red is in the top 5 bits, so 0xF800 reads as 0xFFFF0000.
            return 0xFF000000u | (s_expand(v >> 11, 5) << 16) | (s_expand((v >> 5) & 63, 6) << 8) |
                   s_expand(v & 31, 5);
        }
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
        {
            const std::uint32_t v = s_load16(p);
            // The top bit counts as alpha only in the A1 format, where it becomes 0 or 0xFF.
            const std::uint32_t a = format == D3DFMT_X1R5G5B5 ? 0xFF : s_expand(v >> 15, 1);
            return (a << 24) | (s_expand((v >> 10) & 31, 5) << 16) | (s_expand((v >> 5) & 31, 5) << 8) |
                   s_expand(v & 31, 5);
        }
        case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4:
        {
            const std::uint32_t v = s_load16(p);
            const std::uint32_t a = format == D3DFMT_X4R4G4B4 ? 0xFF : s_expand(v >> 12, 4);
            return (a << 24) | (s_expand((v >> 8) & 15, 4) << 16) | (s_expand((v >> 4) & 15, 4) << 8) |
                   s_expand(v & 15, 4);
        }
        case D3DFMT_R3G3B2:
            return 0xFF000000u | (s_expand(b[0] >> 5, 3) << 16) | (s_expand((b[0] >> 2) & 7, 3) << 8) |
                   s_expand(b[0] & 3, 2);
        case D3DFMT_A8R3G3B2:
        {
            const std::uint32_t v = s_load16(p);
            // The high byte is alpha and already 8 bits wide; 0x80E0 reads as 0x80FF0000.
            return ((v >> 8) << 24) | (s_expand((v >> 5) & 7, 3) << 16) | (s_expand((v >> 2) & 7, 3) << 8) |
                   s_expand(v & 3, 2);
        }
        case D3DFMT_A8:
            return std::uint32_t(b[0]) << 24 | 0x00FFFFFFu;
        case D3DFMT_L8:
            // Multiplying by 0x010101 copies the byte into all three colour channels: 0x80 gives
            // 0x808080.
            return 0xFF000000u | b[0] * 0x010101u;
        case D3DFMT_A8L8:
            return (std::uint32_t(b[1]) << 24) | b[0] * 0x010101u;
        case D3DFMT_A4L4:
            // Alpha is the high half and luminance the low half: 0xF8 reads as 0xFF888888.
            return (s_expand(b[0] >> 4, 4) << 24) | s_expand(b[0] & 15, 4) * 0x010101u;
        default:
            return 0xFFFFFFFFu;
        }
    }

    void PixelFormat8::writeArgb(D3DFORMAT format, void* p, std::uint32_t argb)
    {
        const std::uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, bl = argb & 0xFF;
        switch (format)
        {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
            // X8 memory keeps the alpha byte it was given; readArgb covers it with 0xFF.
            std::memcpy(p, &argb, 4);
            break;
        case D3DFMT_R5G6B5:
            // Low bits are cut off, not rounded: 0xFFFF8040 gives 31, 32 and 8, stored as 0xFC08.
            s_store16(p, ((r >> 3) << 11) | ((g >> 2) << 5) | (bl >> 3));
            break;
        case D3DFMT_X1R5G5B5:
            s_store16(p, 0x8000u | ((r >> 3) << 10) | ((g >> 3) << 5) | (bl >> 3));
            break;
        case D3DFMT_A1R5G5B5:
            // An alpha of 128 or more sets the single bit; anything lower clears it.
            s_store16(p, ((a >> 7) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (bl >> 3));
            break;
        case D3DFMT_A4R4G4B4:
            s_store16(p, ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (bl >> 4));
            break;
        // Green alone is taken as the luminance, which is exact for greys, where the three
        // channels agree.
        case D3DFMT_L8:
            *static_cast<BYTE*>(p) = static_cast<BYTE>(g);
            break;
        case D3DFMT_A8:
            *static_cast<BYTE*>(p) = static_cast<BYTE>(a);
            break;
        default:
            // Formats without a case leave the memory at p untouched.
            break;
        }
    }
}
