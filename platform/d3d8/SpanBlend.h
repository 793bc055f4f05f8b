#pragma once

// The engine's commonest span, four pixels at a time with SSE2: a row of
// texels laid one to one onto a row of a 32-bit target, through the texture
// factor, the alpha threshold and the source-alpha blend (or none). Same
// arithmetic as PixelPipeline, lane by lane.

#include "platform/d3d8/D3D8Types.h"

namespace d3d8
{
    namespace SpanBlend
    {
        struct Settings
        {
            bool identity;            // the texture factor is opaque white
            std::uint8_t k[4];        // a, r, g, b factor
            std::uint32_t minAlpha;   // pixels with less alpha are not written
            std::uint32_t alphaOr;    // 0xFF000000 for targets without alpha
            bool blend;               // source alpha over inverse source alpha
        };

        // Sets `count` 32-bit pixels to one value, sixteen bytes a store.
        void fillRow(std::uint32_t* target, int count, std::uint32_t value);

        // Writes `count` pixels; returns how many passed the alpha test.
        std::uint64_t copyRow(const Settings& settings, const std::uint32_t* texels, std::uint32_t* target,
                              int count);
    }
}
