#pragma once

// A row of texture samples at evenly stepped coordinates (an affine span),
// each exactly what the pixel pipeline's sampler gives for that pixel. The
// samples whose texels all lie inside the texture go to the span path's
// vector loop; the rest, at a sprite's edges, are addressed one by one.

#include "platform/d3d8/RasterState.h"

namespace d3d8
{
    struct SpanKernels;

    namespace SpanSample
    {
        // Samples at s + i ds, t + i dt for i below `count`, in 16.16 texels.
        void pointRow(const RasterTexture& texture, D3DTEXTUREADDRESS addressU, D3DTEXTUREADDRESS addressV,
                      std::int64_t s, std::int64_t t, std::int64_t ds, std::int64_t dt, int count, std::uint32_t* out);

        // The same bilinear; s and t are already shifted by half a texel.
        void linearRow(const SpanKernels& kernels, const RasterTexture& texture, D3DTEXTUREADDRESS addressU,
                       D3DTEXTUREADDRESS addressV, std::int64_t s, std::int64_t t, std::int64_t ds, std::int64_t dt,
                       int count, std::uint32_t* out);
    }
}
