// Fetching the target ahead of drawing: a small quad's rows lie a target's
// pitch apart, each likely out of the cache; asked for all at once, before
// the quad is set up, their fetches overlap instead of each row waiting for
// its own.

#include "platform/d3d8/Rasterizer.h"

#include <algorithm>
#include <cmath>

namespace d3d8
{
    void Rasterizer::prefetchTarget_(double minX, double minY, double maxX, double maxY) const
    {
        // Larger quads are fetched ahead by the hardware along their rows.
        constexpr double s_mostRows = 32.0, s_mostPixels = 64.0;
        if (!packed32_ || !state_.target.bits || !(maxX - minX < s_mostPixels) || !(maxY - minY < s_mostRows))
            return;
        // Whole pixels, kept in ints whatever the bounds hold.
        auto pixel = [](double v) { return static_cast<int>(std::min(std::max(v, -1.0), 1.0e9)); };
        const int top = std::max(state_.clipTop, pixel(std::floor(minY)));
        const int bottom = std::min(state_.clipBottom - 1, pixel(std::ceil(maxY)));
        const int left = std::max(state_.clipLeft, pixel(std::floor(minX)));
        const int right = std::min(state_.clipRight - 1, pixel(std::ceil(maxX)));
        if (top > bottom || left > right)
            return;
        const BYTE* row = state_.target.bits + static_cast<std::ptrdiff_t>(top) * state_.target.pitch;
        for (int y = top; y <= bottom; ++y, row += state_.target.pitch)
        {
            for (int b = left * 4; b < right * 4; b += 64)
                __builtin_prefetch(row + b, 1);
            __builtin_prefetch(row + right * 4 + 3, 1);
        }
    }
}
