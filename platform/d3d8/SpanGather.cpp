/*
 * Blends one triangle's spans in a single pass through packed local buffers. The draw step copies
 * the target pixels of each span end to end, fills a parallel texel buffer, hands both to the row
 * loop once, then scatters the result back. Texels come from one vector call over all spans when
 * filter, addressing and sizes allow, else row by row from the same start and steps. All three
 * passes walk the spans in the same order, which keeps texel, pixel and target address matched.
 */
#include "platform/d3d8/SpanGather.h"

#include "platform/d3d8/SpanKernels.h"
#include "platform/d3d8/SpanSample.h"

#include <cstring>

namespace d3d8
{
    namespace
    {
        // The vector sampler holds coordinates in 32 bits and texel offsets
        // in 16-bit halves.
        constexpr int s_maxVectorSide = 32767;

        // Any mode that neither repeats nor mirrors counts as clamping, border addressing
        // included.
        bool s_clamps(D3DTEXTUREADDRESS mode)
        {
            return mode != D3DTADDRESS_WRAP && mode != D3DTADDRESS_MIRROR && mode != D3DTADDRESS_MIRRORONCE;
        }

        // The bounds are exclusive and equal 16384 texels in 16.16, leaving a spare bit below the
        // 32-bit limit.
        bool s_fits32(std::int64_t v)
        {
            return v > -(std::int64_t(1) << 30) && v < (std::int64_t(1) << 30);
        }

        // The 16.16 steps along a row, the same for every row of a triangle.
        struct Steps
        {
            std::int64_t ds, dt;
        };

        Steps s_steps(const SpanContext& c)
        {
            return {toFixed(c.s.dx), toFixed(c.t.dx)};
        }

        // A row's first sample, as the row spans find it.
        struct RowStart
        {
            std::int64_t s, t, ds, dt;
        };

        // Each row is evaluated afresh from the s and t planes, so stepping error never carries
        // from one row to the next.
        RowStart s_rowStart(const SpanContext& c, const Steps& steps, int x, int y)
        {
            const double px = x, py = y;
            return {toFixed(c.s.at(px, py) - c.offset), toFixed(c.t.at(px, py) - c.offset), steps.ds, steps.dt};
        }

        // Every span's bilinear samples, clamped on both axes, by one call
        // of the vector sampler over their coordinates; false, with nothing
        // sampled, where it cannot take them.
        bool s_clampedTogether(const SpanContext& c, const SpanGather::Spans& spans, int total, std::uint32_t* out)
        {
            const RasterState& st = *c.state;
            const RasterTexture& tex = st.texture;
            // The width test is on the total, so four spans of 2 pixels satisfy an eight-wide
            // sampler that none could alone.
            if (c.filter != SampleFilter::Linear || !c.kernels->linearClampedAt || total < c.kernels->width ||
                !s_clamps(st.addressU) || !s_clamps(st.addressV) || tex.width > s_maxVectorSide ||
                tex.height > s_maxVectorSide || tex.pitch > s_maxVectorSide)
                return false;
            alignas(32) std::int32_t s[SpanGather::s_pixels];
            alignas(32) std::int32_t t[SpanGather::s_pixels];
            const Steps steps = s_steps(c);
            int at = 0;
            for (int r = 0; r < spans.count; ++r)
            {
                const int n = spans.x1[r] - spans.x0[r] + 1;
                const RowStart start = s_rowStart(c, steps, spans.x0[r], spans.y[r]);
                // Coordinates change linearly along a row, so if both ends fit, everything between
                // does. With n = 5 and ds = 65536 the last lies 262144 past the first.
                const std::int64_t lastS = start.s + start.ds * (n - 1), lastT = start.t + start.dt * (n - 1);
                if (!s_fits32(start.s) || !s_fits32(lastS) || !s_fits32(start.t) || !s_fits32(lastT))
                    return false;
                for (int i = 0; i < n; ++i)
                {
                    s[at + i] = static_cast<std::int32_t>(start.s + start.ds * i);
                    t[at + i] = static_cast<std::int32_t>(start.t + start.dt * i);
                }
                at += n;
            }
            // The sampler does all or none, so nonzero means every texel was written.
            return c.kernels->linearClampedAt(tex, s, t, total, out) != 0;
        }
    }

    // Needs x1 >= x0 in every span, and totals within s_rows and s_pixels. Spans must not overlap:
    // all are read before any is written, so a shared pixel would keep only the later result.
    void SpanGather::draw(const SpanContext& c, const Spans& spans)
    {
        if (spans.count == 0)
            return;
        const RasterState& st = *c.state;
        const RasterTexture& tex = st.texture;
        alignas(32) std::uint32_t texels[s_pixels];
        alignas(32) std::uint32_t pixels[s_pixels];
        std::uint32_t* rows[s_rows];
        int total = 0;
        for (int r = 0; r < spans.count; ++r)
        {
            const int n = spans.x1[r] - spans.x0[r] + 1;
            // The row offset is applied before the cast and x0 after it, so x0 counts whole 32-bit
            // pixels.
            rows[r] = reinterpret_cast<std::uint32_t*>(st.target.bits + static_cast<std::ptrdiff_t>(spans.y[r]) * st.target.pitch) +
                      spans.x0[r];
            std::memcpy(pixels + total, rows[r], static_cast<std::size_t>(n) * 4);
            total += n;
        }
        if (!c.textured)
            for (int i = 0; i < total; ++i)
                texels[i] = 0xFFFFFFFFu;
        else if (!s_clampedTogether(c, spans, total, texels))
        {
            // The failed attempt left texels untouched, so this fills them from the start.
            const Steps steps = s_steps(c);
            for (int r = 0, at = 0; r < spans.count; ++r)
            {
                const int n = spans.x1[r] - spans.x0[r] + 1;
                const RowStart start = s_rowStart(c, steps, spans.x0[r], spans.y[r]);
                if (c.filter == SampleFilter::Point)
                    SpanSample::pointRow(tex, st.addressU, st.addressV, start.s, start.t, start.ds, start.dt, n, texels + at);
                else
                    SpanSample::linearRow(*c.kernels, tex, st.addressU, st.addressV, start.s, start.t, start.ds, start.dt,
                                          n, texels + at);
                at += n;
            }
        }
        *c.pixels += c.rows->row(*c.rows, texels, pixels, total);
        // Restarting at 0 repeats the gathering offsets: spans of 3 and 5 pixels are again found
        // at 0 and 3.
        total = 0;
        for (int r = 0; r < spans.count; ++r)
        {
            const int n = spans.x1[r] - spans.x0[r] + 1;
            std::memcpy(rows[r], pixels + total, static_cast<std::size_t>(n) * 4);
            total += n;
        }
    }
}
