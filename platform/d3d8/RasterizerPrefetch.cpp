// Fetching the target ahead of drawing: a small quad's rows lie a target's
// pitch apart, each likely out of the cache; asked for all at once, before
// the quad is set up, their fetches overlap instead of each row waiting for
// its own.

#include "platform/d3d8/Rasterizer.h"

#include <algorithm>

namespace d3d8
{
    void Rasterizer::prefetchTarget_(std::int64_t minX, std::int64_t minY, std::int64_t maxX, std::int64_t maxY) const
    {
        // Larger quads are fetched ahead by the hardware along their rows.
        constexpr std::int64_t s_mostRows = 32 * 256, s_mostPixels = 64 * 256;
        if (!packed32_ || !state_.target.bits || !(maxX - minX < s_mostPixels) || !(maxY - minY < s_mostRows))
            return;
        // The whole pixels around the bounds (rows and columns a shift
        // floors), within the clip rectangle.
        const std::int64_t top = std::max<std::int64_t>(state_.clipTop, minY >> 8);
        const std::int64_t bottom = std::min<std::int64_t>(state_.clipBottom - 1, (maxY + 255) >> 8);
        const std::int64_t left = std::max<std::int64_t>(state_.clipLeft, minX >> 8);
        const std::int64_t right = std::min<std::int64_t>(state_.clipRight - 1, (maxX + 255) >> 8);
        if (top > bottom || left > right)
            return;
        const BYTE* row = state_.target.bits + static_cast<std::ptrdiff_t>(top) * state_.target.pitch;
        for (std::int64_t y = top; y <= bottom; ++y, row += state_.target.pitch)
        {
            for (std::int64_t b = left * 4; b < right * 4; b += 64)
                __builtin_prefetch(row + b, 1);
            __builtin_prefetch(row + right * 4 + 3, 1);
        }
    }
}
