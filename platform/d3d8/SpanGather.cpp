#include "platform/d3d8/SpanGather.h"

#include "platform/d3d8/SpanSample.h"

#include <cstring>

namespace d3d8
{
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
            const int x0 = spans.x0[r], n = spans.x1[r] - x0 + 1;
            rows[r] = reinterpret_cast<std::uint32_t*>(st.target.bits + static_cast<std::ptrdiff_t>(spans.y[r]) * st.target.pitch) + x0;
            std::memcpy(pixels + total, rows[r], static_cast<std::size_t>(n) * 4);
            if (!c.textured)
                for (int i = 0; i < n; ++i)
                    texels[total + i] = 0xFFFFFFFFu;
            else
            {
                const double px = x0, py = spans.y[r];
                const std::int64_t s = toFixed(c.s.at(px, py) - c.offset);
                const std::int64_t t = toFixed(c.t.at(px, py) - c.offset);
                const std::int64_t ds = toFixed(c.s.dx), dt = toFixed(c.t.dx);
                if (c.filter == SampleFilter::Point)
                    SpanSample::pointRow(tex, st.addressU, st.addressV, s, t, ds, dt, n, texels + total);
                else
                    SpanSample::linearRow(*c.kernels, tex, st.addressU, st.addressV, s, t, ds, dt, n, texels + total);
            }
            total += n;
        }
        *c.pixels += c.rows->row(*c.rows, texels, pixels, total);
        total = 0;
        for (int r = 0; r < spans.count; ++r)
        {
            const int n = spans.x1[r] - spans.x0[r] + 1;
            std::memcpy(rows[r], pixels + total, static_cast<std::size_t>(n) * 4);
            total += n;
        }
    }
}
