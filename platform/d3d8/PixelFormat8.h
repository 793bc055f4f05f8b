#pragma once

// Memory layout of the surface formats and conversion of single pixels to
// and from packed 32-bit ARGB, the form the rasteriser computes in.

#include "platform/d3d8/D3D8Types.h"

namespace d3d8
{
    namespace PixelFormat8
    {
        // Bits a pixel; 0 for formats that have no surface memory here.
        unsigned bitsPerPixel(D3DFORMAT format);

        // Block-compressed formats store 4 x 4 blocks: 8 bytes for DXT1,
        // 16 for DXT2 to DXT5.
        bool isBlockCompressed(D3DFORMAT format);

        // Bytes from one row to the next (one row of blocks for the
        // compressed formats), rounded up to 4.
        unsigned pitchFor(D3DFORMAT format, unsigned width);

        // Rows of memory: the height, or the rows of blocks.
        unsigned rowsFor(D3DFORMAT format, unsigned height);

        // Whether the rasteriser can draw into this format.
        bool isRenderTargetFormat(D3DFORMAT format);

        // Whether this format is one of the display modes.
        bool isDisplayFormat(D3DFORMAT format);

        // Whether a depth format.
        bool isDepthFormat(D3DFORMAT format);

        // Reads the pixel at `p` as ARGB; formats without alpha read 0xFF
        // alpha, luminance fills red, green and blue. Compressed formats and
        // formats with no colour meaning read opaque white.
        std::uint32_t readArgb(D3DFORMAT format, const void* p);

        // Writes an ARGB pixel at `p` in the format (colour formats only).
        void writeArgb(D3DFORMAT format, void* p, std::uint32_t argb);
    }
}
