#include "platform/d3d8/SpanSample.h"

#include "platform/d3d8/PixelPipeline.h"
#include "platform/d3d8/SpanKernels.h"

namespace d3d8
{
    namespace
    {
        // The vector loops hold coordinates, steps over a vector and texel
        // indices in 32 bits, and positions and the pitch in 16.
        constexpr std::int64_t s_maxVectorStep = std::int64_t(1) << 27;
        constexpr int s_maxVectorSide = 32767;

        bool s_inside(const RasterTexture& t, std::int64_t s, std::int64_t u)
        {
            const std::int64_t x = s >> 16, y = u >> 16;
            return x >= 0 && y >= 0 && x + 1 < t.width && y + 1 < t.height;
        }
    }

    void SpanSample::pointRow(const RasterTexture& t, D3DTEXTUREADDRESS au, D3DTEXTUREADDRESS av, std::int64_t s,
                              std::int64_t u, std::int64_t ds, std::int64_t du, int count, std::uint32_t* out)
    {
        if (du == 0 && ds > 0 && s >= 0 && s + ds * (count - 1) < (static_cast<std::int64_t>(t.width) << 16) && u >= 0 &&
            (u >> 16) < t.height)
        {
            // One row of the texture walked without addressing.
            const std::uint32_t* row = t.texels + (u >> 16) * t.pitch;
            for (int i = 0; i < count; ++i, s += ds)
                out[i] = row[s >> 16] | t.alphaOr;
            return;
        }
        for (int i = 0; i < count; ++i, s += ds, u += du)
            out[i] = PixelPipeline::samplePoint(t, s, u, au, av);
    }

    void SpanSample::linearRow(const SpanKernels& kernels, const RasterTexture& t, D3DTEXTUREADDRESS au,
                               D3DTEXTUREADDRESS av, std::int64_t s, std::int64_t u, std::int64_t ds, std::int64_t du,
                               int count, std::uint32_t* out)
    {
        // Along an affine span the samples inside the texture are one run:
        // the edges are addressed from both ends inwards, the run between is
        // read directly.
        int first = 0, end = count;
        while (first < end && !s_inside(t, s + ds * first, u + du * first))
        {
            out[first] = PixelPipeline::sampleLinear(t, s + ds * first, u + du * first, au, av);
            ++first;
        }
        while (end > first && !s_inside(t, s + ds * (end - 1), u + du * (end - 1)))
        {
            --end;
            out[end] = PixelPipeline::sampleLinear(t, s + ds * end, u + du * end, au, av);
        }
        int done = first;
        if (end - first >= kernels.width && t.pitch <= s_maxVectorSide && t.width <= s_maxVectorSide &&
            t.height <= s_maxVectorSide && ds < s_maxVectorStep && ds > -s_maxVectorStep && du < s_maxVectorStep &&
            du > -s_maxVectorStep)
            done += kernels.linearInside(t, static_cast<std::int32_t>(s + ds * first), static_cast<std::int32_t>(u + du * first),
                                         static_cast<std::int32_t>(ds), static_cast<std::int32_t>(du), end - first,
                                         out + first);
        for (int i = done; i < end; ++i)
            out[i] = PixelPipeline::sampleLinear(t, s + ds * i, u + du * i, au, av);
    }
}
