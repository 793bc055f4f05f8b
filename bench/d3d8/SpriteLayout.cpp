/*
 * Places sprites pseudo-randomly for each kind and builds the texture they share. Both functions
 * depend only on their arguments and the header's constants and keep nothing between calls, so the
 * same kind and count give the same frame each time, and each renderer can ask for the texels in
 * its own alpha convention.
 */
#include "bench/d3d8/SpriteLayout.h"

#include <cmath>

namespace d3d8bench
{
    std::vector<SpritePlacement> spritePlacements(SpriteKind kind, int count)
    {
        // A 15-bit linear congruential sequence, the same on every machine.
        std::uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 214013u + 2531011u;
            return (seed >> 16) & 0x7FFF;
        };
        const float scale = kind == SpriteKind::Scaled ? static_cast<float>(s_scale) : 1.0f;
        // Drawn edge length in pixels: 96 when scaled (64 * 1.5), otherwise 64. It must stay below
        // both target sides, as the differences are used as divisors below.
        const int span = static_cast<int>(s_spriteSize * scale);
        std::vector<SpritePlacement> out;
        for (int i = 0; i < count; ++i)
        {
            // Scaled sprites grow about their centre and stay inside the target.
            const float margin = (span - s_spriteSize) / 2.0f;
            // For scaled sprites margin is 16 and x runs from 16 to 943, so the grown sprite
            // starts at 0 to 927. The calls of next() must keep their order, or later placements
            // change.
            const float x = margin + static_cast<float>(next() % (s_targetWidth - span));
            const float y = margin + static_cast<float>(next() % (s_targetHeight - span));
            const float angle = kind == SpriteKind::Rotated ? static_cast<float>(next() % 628) / 100.0f : 0.0f;
            if (kind == SpriteKind::SubPixel)
            {
                // A fraction of a pixel on each axis, in 1/64 steps, whole
                // steps left out (those are the axis-aligned case).
                const float fx = static_cast<float>(1 + next() % 63) / 64.0f;
                const float fy = static_cast<float>(1 + next() % 63) / 64.0f;
                out.push_back({x + fx, y + fy, angle, scale});
                continue;
            }
            out.push_back({x, y, angle, scale});
        }
        return out;
    }

    std::vector<std::uint32_t> spriteTexels(bool premultiplied)
    {
        std::vector<std::uint32_t> texels(s_spriteSize * s_spriteSize);
        for (int y = 0; y < s_spriteSize; ++y)
            for (int x = 0; x < s_spriteSize; ++x)
            {
                const float dx = x - 31.5f, dy = y - 31.5f;
                const float d = std::sqrt(dx * dx + dy * dy);
                // Opaque up to radius 24, then a linear fall to nothing at 32: at 28 it is 0.5,
                // which rounds to alpha 128.
                const float a = d < 24 ? 1.0f : (d > 32 ? 0.0f : (32 - d) / 8);
                const std::uint32_t alpha = static_cast<std::uint32_t>(a * 255 + 0.5f);
                std::uint32_t r = (x * 4) & 0xFF, g = (y * 4) & 0xFF, b = 0x80;
                if (premultiplied)
                {
                    r = r * alpha / 255;
                    g = g * alpha / 255;
                    b = b * alpha / 255;
                }
                texels[y * s_spriteSize + x] = (alpha << 24) | (r << 16) | (g << 8) | b;
            }
        return texels;
    }
}
