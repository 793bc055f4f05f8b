#pragma once

// Sprites laid unscaled and unturned but between pixels, as moving sprites
// land: every pixel of such a sprite samples its texture one texel on from
// its neighbour's, so all share the same bilinear weights. The rectangle is
// drawn in one call: each texel row is mixed across once, each pixel row
// from two of those, then blended. The pixels are those the row spans give.

#include "platform/d3d8/SpanContext.h"

namespace d3d8
{
    namespace SpanShifted
    {
        // Draws the rows top to bottom of columns left to right when the
        // triangle's planes make it such a sprite on a row span path (the
        // context's `shifted` says whether its state allows it); false, with
        // nothing drawn, otherwise.
        bool drawRect(const SpanContext& context, bool perspective, std::int64_t left, std::int64_t top,
                      std::int64_t right, std::int64_t bottom);

        // Whether a state allows such sprites on the row loops `rows`: a
        // texture of some size clamped on both axes, and loops that draw
        // them.
        bool fits(const RasterState& state, const SpanBlend::Settings* rows);

        // The rectangle a row at a time through the pixel pipeline's
        // sampler and the settings' row loop: for the scalar path and for
        // rectangles narrower than a vector.
        std::uint64_t rowByRow(const SpanBlend::Settings& settings, const SpanBlend::ShiftedRect& rect);
    }
}
