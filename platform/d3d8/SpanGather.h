#pragma once

// A small triangle's row spans drawn as one run: every span's samples and
// target pixels are laid end to end, blended by one call of the row loops
// and written back. Each pixel is blended on its own, so the pixels are
// those the spans drawn one by one give; a particle's rows, a few pixels
// each, then reach the vector loops instead of the narrow ones, and the
// loops are set up once a triangle instead of once a row.

#include "platform/d3d8/SpanContext.h"

namespace d3d8
{
    namespace SpanGather
    {
        // The most rows and pixels a triangle's bounds may hold to be gathered.
        constexpr int s_rows = 32;
        constexpr int s_pixels = 1024;

        // Whether a triangle of these bounds (pixels) is gathered.
        inline bool fits(std::int64_t width, std::int64_t height)
        {
            return height <= s_rows && width * height <= s_pixels;
        }

        // The spans of one triangle in a 32-bit target without depth, each
        // row's pixels x0 to x1, sampled as the affine row spans sample.
        struct Spans
        {
            int count = 0;
            int y[s_rows], x0[s_rows], x1[s_rows];

            void add(int row, int from, int to)
            {
                y[count] = row;
                x0[count] = from;
                x1[count] = to;
                ++count;
            }
        };

        void draw(const SpanContext& context, const Spans& spans);
    }
}
