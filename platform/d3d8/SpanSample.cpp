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

        // Addressing that clamps to the edge texel (BORDER is taken as CLAMP,
        // as is anything unknown).
        bool s_clamps(D3DTEXTUREADDRESS mode)
        {
            return mode != D3DTADDRESS_WRAP && mode != D3DTADDRESS_MIRROR && mode != D3DTADDRESS_MIRRORONCE;
        }

        // PixelPipeline::sampleLinear for clamping on both axes, without the
        // general addressing.
        std::uint32_t s_linearClamped(const RasterTexture& t, std::int64_t s, std::int64_t u)
        {
            // Texel indices in 64 bits: clamped before they index.
            const std::int64_t sx = s >> 16, sy = u >> 16;
            const std::uint32_t fx = static_cast<std::uint32_t>((s >> 8) & 0xFF);
            const std::uint32_t fy = static_cast<std::uint32_t>((u >> 8) & 0xFF);
            auto clamp = [](std::int64_t i, int size) { return static_cast<int>(i < 0 ? 0 : (i >= size ? size - 1 : i)); };
            const int x0 = clamp(sx, t.width), x1 = clamp(sx + 1, t.width);
            const std::uint32_t* row0 = t.texels + clamp(sy, t.height) * t.pitch;
            const std::uint32_t* row1 = t.texels + clamp(sy + 1, t.height) * t.pitch;
            return PixelPipeline::lerp(PixelPipeline::lerp(row0[x0], row0[x1], fx), PixelPipeline::lerp(row1[x0], row1[x1], fx),
                                       fy) |
                   t.alphaOr;
        }

        bool s_fits32(std::int64_t v)
        {
            return v > -(std::int64_t(1) << 30) && v < (std::int64_t(1) << 30);
        }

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
        const bool clamps = s_clamps(au) && s_clamps(av);
        if (du == 0 && clamps && kernels.linearRowClamped && ds >= 0 && ds <= 65536 && s_fits32(s) &&
            s_fits32(s + ds * count) && t.width <= s_maxVectorSide)
        {
            // One pair of texel rows, clamped: the vector loop takes the
            // whole span, edges and all.
            const int y = static_cast<int>(u >> 16);
            const int y0 = y < 0 ? 0 : (y >= t.height ? t.height - 1 : y);
            const int y1 = y + 1 < 0 ? 0 : (y + 1 >= t.height ? t.height - 1 : y + 1);
            if (kernels.linearRowClamped(t.texels + y0 * t.pitch, t.texels + y1 * t.pitch,
                                         static_cast<std::uint32_t>((u >> 8) & 0xFF), static_cast<std::int32_t>(s),
                                         static_cast<std::int32_t>(ds), count, t.width, t.alphaOr, out) != 0)
                return;
        }

        // Along an affine span the samples inside the texture are one run:
        // its ends are found from both ends of the span inwards.
        int first = 0, end = count;
        while (first < end && !s_inside(t, s + ds * first, u + du * first))
            ++first;
        while (end > first && !s_inside(t, s + ds * (end - 1), u + du * (end - 1)))
            --end;

        const bool vectors = count >= kernels.width && t.pitch <= s_maxVectorSide && t.width <= s_maxVectorSide &&
                             t.height <= s_maxVectorSide && ds < s_maxVectorStep && ds > -s_maxVectorStep &&
                             du < s_maxVectorStep && du > -s_maxVectorStep;

        // The ends outside: clamped on both axes by the vector loop where
        // they are a vector long, else one by one.
        const bool clampedVectors = vectors && clamps && kernels.linearClamped && s_fits32(s) &&
                                    s_fits32(s + ds * (count - 1)) && s_fits32(u) && s_fits32(u + du * (count - 1));
        const int ends[2][2] = {{0, first}, {end, count}};
        for (const auto& range : ends)
        {
            const int from = range[0], to = range[1];
            if (clampedVectors && to - from >= kernels.width)
                kernels.linearClamped(t, static_cast<std::int32_t>(s + ds * from), static_cast<std::int32_t>(u + du * from),
                                      static_cast<std::int32_t>(ds), static_cast<std::int32_t>(du), to - from, out + from);
            else if (clamps)
                for (int i = from; i < to; ++i)
                    out[i] = s_linearClamped(t, s + ds * i, u + du * i);
            else
                for (int i = from; i < to; ++i)
                    out[i] = PixelPipeline::sampleLinear(t, s + ds * i, u + du * i, au, av);
        }

        int done = first;
        if (vectors && end - first >= kernels.width)
            done += kernels.linearInside(t, static_cast<std::int32_t>(s + ds * first), static_cast<std::int32_t>(u + du * first),
                                         static_cast<std::int32_t>(ds), static_cast<std::int32_t>(du), end - first,
                                         out + first);
        for (int i = done; i < end; ++i)
            out[i] = PixelPipeline::sampleLinear(t, s + ds * i, u + du * i, au, av);
    }
}
