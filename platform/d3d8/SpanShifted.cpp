#include "platform/d3d8/SpanShifted.h"

#include "platform/d3d8/PixelPipeline.h"

#include <cmath>

namespace d3d8
{
    namespace
    {
        constexpr int s_chunk = 256;

        // Addressing that clamps to the edge texel (BORDER is taken as CLAMP,
        // as is anything unknown).
        bool s_clamps(D3DTEXTUREADDRESS mode)
        {
            return mode != D3DTADDRESS_WRAP && mode != D3DTADDRESS_MIRROR && mode != D3DTADDRESS_MIRRORONCE;
        }

        // Texel positions this far out of any texture still fit the loops'
        // ints; the planes are linear, so the first and last rows bound them.
        constexpr double s_farthestTexel = 16777216.0;
    }

    namespace
    {
        // Whether a + y, the shift by half a texel and the step to 16.16 are
        // exact for every whole y up to `rows`: a lies on the 1/256 grid,
        // far below where doubles lose its last bit.
        bool s_onGrid(double a, double rows)
        {
            if (!(std::fabs(a) + rows < 1073741824.0))
                return false;
            const double scaled = a * 256.0;
            return static_cast<double>(static_cast<std::int64_t>(scaled)) == scaled;
        }
    }

    bool SpanShifted::fits(const RasterState& st, const SpanBlend::Settings* rows)
    {
        const RasterTexture& tex = st.texture;
        return tex.texels && rows && rows->shiftedRect && s_clamps(st.addressU) && s_clamps(st.addressV) &&
               tex.width > 0 && tex.height > 0;
    }

    bool SpanShifted::drawRect(const SpanContext& c, bool perspective, std::int64_t left, std::int64_t top,
                               std::int64_t right, std::int64_t bottom)
    {
        if (!c.shifted || perspective || c.filter != SampleFilter::Linear)
            return false;
        const RasterState& st = *c.state;
        const RasterTexture& tex = st.texture;
        // One texel a pixel along the rows, none down them, as the row
        // spans step: toFixed(c.s.dx) == 65536 and toFixed(c.t.dx) == 0,
        // its rounding asked of the sum it floors (past its clamps, and for
        // a NaN, neither holds).
        const double stepS = c.s.dx * 65536.0 + 0.5, stepT = c.t.dx * 65536.0 + 0.5;
        if (!(stepS >= 65536.0 && stepS < 65537.0) || !(stepT >= 0.0 && stepT < 1.0))
            return false;

        // Each row span finds its first sample from the planes: every row
        // must start on the same column and weight, and one texel row
        // further down with the same weight. The rows' starts drift from
        // the first one's by the planes' departure from those steps, plus
        // rounding: far enough from the edge of a weight that cannot
        // matter, otherwise each row is asked.
        const double x0 = static_cast<double>(left), firstRow = static_cast<double>(top);
        const double lastRow = static_cast<double>(bottom);
        const double sFirst = c.s.at(x0, firstRow), tFirst = c.t.at(x0, firstRow);
        if (!(std::fabs(sFirst) < s_farthestTexel) || !(std::fabs(tFirst) < s_farthestTexel) ||
            !(std::fabs(c.s.at(x0, lastRow)) < s_farthestTexel) || !(std::fabs(c.t.at(x0, lastRow)) < s_farthestTexel))
            return false;
        const std::int64_t s0 = toFixed(sFirst - c.offset);
        const std::int64_t t0 = toFixed(tFirst - c.offset);
        const double rowsAfter = static_cast<double>(bottom - top);
        const double driftS = std::fabs(c.s.dy) * 65536.0 * rowsAfter + 4.0;
        const double driftT = std::fabs(c.t.dy - 1.0) * 65536.0 * rowsAfter + 4.0;
        const double fs = static_cast<double>(s0 & 0xFF), ft = static_cast<double>(t0 & 0xFF);
        // Without a step down the rows, s is the same sum at every row
        // (adding 0 is exact). With a step of exactly one texel from a start
        // on the 1/256 grid that snapped sprites land on, every sum is exact
        // and each row's t is the first one's, a texel on.
        const bool askS = (fs < driftS || fs + driftS >= 256.0) && c.s.dy != 0.0;
        const bool askT = (ft < driftT || ft + driftT >= 256.0) &&
                          !(c.t.dy == 1.0 && s_onGrid(c.t.c + c.t.dx * x0, rowsAfter));
        if (askS || askT)
            for (std::int64_t py = top + 1; py <= bottom; ++py)
            {
                const double y = static_cast<double>(py);
                if ((askS && (toFixed(c.s.at(x0, y) - c.offset) >> 8) != (s0 >> 8)) ||
                    (askT && (toFixed(c.t.at(x0, y) - c.offset) >> 8) != (t0 >> 8) + 256 * (py - top)))
                    return false;
            }

        SpanBlend::ShiftedRect rect;
        rect.texture = &tex;
        rect.x = static_cast<int>(s0 >> 16);
        rect.y = static_cast<int>(t0 >> 16);
        rect.fx = static_cast<std::uint32_t>((s0 >> 8) & 0xFF);
        rect.fy = static_cast<std::uint32_t>((t0 >> 8) & 0xFF);
        rect.targetPitch = st.target.pitch / 4;
        rect.target = reinterpret_cast<std::uint32_t*>(st.target.bits + static_cast<std::ptrdiff_t>(top) * st.target.pitch) + left;
        rect.width = static_cast<int>(right - left + 1);
        rect.height = static_cast<int>(bottom - top + 1);
        *c.pixels += c.rows->shiftedRect(*c.rows, rect);
        return true;
    }

    std::uint64_t SpanShifted::rowByRow(const SpanBlend::Settings& settings, const SpanBlend::ShiftedRect& r)
    {
        std::uint32_t samples[s_chunk];
        std::uint64_t passed = 0;
        const std::int64_t fx = std::int64_t(r.fx) << 8, fy = std::int64_t(r.fy) << 8;
        for (int j = 0; j < r.height; ++j)
        {
            const std::int64_t t = (std::int64_t(r.y) + j) * 65536 + fy;
            std::uint32_t* target = r.target + static_cast<std::ptrdiff_t>(j) * r.targetPitch;
            for (int i = 0; i < r.width; i += s_chunk)
            {
                const int n = r.width - i < s_chunk ? r.width - i : s_chunk;
                for (int k = 0; k < n; ++k)
                    samples[k] = PixelPipeline::sampleLinear(*r.texture, (std::int64_t(r.x) + i + k) * 65536 + fx, t,
                                                             D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP);
                passed += settings.row(settings, samples, target + i, n);
            }
        }
        return passed;
    }
}
