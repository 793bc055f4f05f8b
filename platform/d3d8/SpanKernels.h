#pragma once

// The loops of one span path, in a table indexed by what the state needs:
// a texture factor other than white, an alpha test other than a threshold,
// the kind of blend, and a write mask.

#include "platform/d3d8/SpanBlend.h"

namespace d3d8
{
    // Bilinear samples of `count` pixels, every one with its four texels
    // inside the texture, at s + i ds, t + i dt (16.16 texels, shifted by
    // half a texel); the texture's pitch and the coordinates fit 16 bits.
    // Returns how many it sampled: all, or none of fewer than a vector.
    using InsideLinearFunction = int (*)(const RasterTexture& texture, std::int32_t s, std::int32_t t, std::int32_t ds,
                                          std::int32_t dt, int count, std::uint32_t* out);

    // Bilinear samples along one pair of texel rows (row1 may be row0),
    // U clamped, 0 <= ds <= 65536; fy is the vertical weight (0..255). All
    // or none, as above.
    using ClampedRowFunction = int (*)(const std::uint32_t* row0, const std::uint32_t* row1, std::uint32_t fy,
                                       std::int32_t s, std::int32_t ds, int count, int width, std::uint32_t alphaOr,
                                       std::uint32_t* out);

    // Bilinear samples of `count` pixels at s[i], t[i], both axes clamped,
    // as above; all or none.
    using ClampedAtFunction = int (*)(const RasterTexture& texture, const std::int32_t* s, const std::int32_t* t,
                                      int count, std::uint32_t* out);

    struct SpanKernels
    {
        // [factor][general alpha test][BlendKind][write mask]
        SpanBlend::RowFunction rows[2][2][3][2];
        SpanBlend::RectFunction rects[2][2][3][2];
        SpanBlend::ShiftedRectFunction shiftedRects[2][2][3][2];
        InsideLinearFunction linearInside;
        // The same for samples anywhere, both axes clamped; the coordinates
        // fit 32 bits. Null where the path has none.
        InsideLinearFunction linearClamped;
        ClampedRowFunction linearRowClamped;   // null where the path has none
        ClampedAtFunction linearClampedAt;     // null where the path has none
        int width;   // pixels a step
    };

    namespace SpanKernelTables
    {
        const SpanKernels& scalar();
        const SpanKernels& sse2();
        const SpanKernels& avx2();   // only where the processor has AVX2
        // AVX2's with sprites between pixels sixteen pixels a step: only
        // where the processor has AVX-512 (byte and word instructions,
        // and VBMI's byte permutes).
        const SpanKernels& avx512();

        // The loops of `path` (Pixel: the scalar ones).
        const SpanKernels& of(SpanPath path);
    }
}
