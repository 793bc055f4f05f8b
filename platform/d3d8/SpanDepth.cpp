/*
 * Draws depth-tested, unblended spans with loops specialised at compile time by texturing, filter,
 * perspective, modulation, addressing and tests. pick checks that the state suits them and returns
 * one instance of s_span, to be called for each row's run of pixels. That instance steps depth and
 * texture coordinates along the row, samples and combines the colour, and updates depth and colour
 * together where both tests pass. It does not check again what pick decided, so it holds only for
 * the state and context it was picked for.
 */
#include "platform/d3d8/SpanDepth.h"

#include "platform/d3d8/PixelPipeline.h"

#include <algorithm>

#include <emmintrin.h>

namespace d3d8
{
    using namespace PixelPipeline;

    namespace
    {
        // Pixels between two exact texture coordinates of a perspective span.
        constexpr int s_step = 16;

        // D16 of a depth already scaled by 65535 with half a unit added.
        inline std::uint32_t s_depth(double scaled)
        {
            // The negated comparison also sends a depth that is not a number to 0, before the cast
            // could meet it. The half already added makes the cast round: a depth of 0.5 arrives
            // as 32768.0, and 1.0 arrives as 65535.5 and is capped.
            if (!(scaled > 0.0))
                return 0;
            if (scaled >= 65535.0)
                return 0xFFFF;
            return static_cast<std::uint32_t>(scaled);
        }

        // Bilinear sample with both axes clamped, the engine's addressing:
        // inside the texture no clamping at all.
        __attribute__((always_inline)) inline std::uint32_t s_linearClamped(const RasterTexture& t, std::int64_t s, std::int64_t u)
        {
            // The shift rounds down, so a position left of the texture keeps a proper fraction: s
            // = -16384, a quarter texel before 0, gives x0 = -1 and fx = 192.
            int x0 = static_cast<int>(s >> 16), y0 = static_cast<int>(u >> 16);
            const std::uint32_t fx = static_cast<std::uint32_t>((s >> 8) & 0xFF);
            const std::uint32_t fy = static_cast<std::uint32_t>((u >> 8) & 0xFF);
            const std::uint32_t* row0;
            const std::uint32_t* row1;
            int x1;
            // Cast to unsigned, a negative index becomes huge, so one comparison an axis checks
            // both ends. The bound is the size less one because the next column and row are read
            // too; a texture one texel wide or high takes the clamped branch.
            if (static_cast<unsigned>(x0) < static_cast<unsigned>(t.width - 1) &&
                static_cast<unsigned>(y0) < static_cast<unsigned>(t.height - 1))
            {
                row0 = t.texels + y0 * t.pitch;
                row1 = row0 + t.pitch;
                x1 = x0 + 1;
            }
            else
            {
                // Both neighbours are taken before x0 and y0 are clamped. At x0 = -1 that gives
                // columns 0 and 0, the edge texel alone; taken afterwards it would give 0 and 1
                // and mix in a second texel.
                int y1 = y0 + 1;
                x1 = x0 + 1;
                x0 = x0 < 0 ? 0 : (x0 >= t.width ? t.width - 1 : x0);
                x1 = x1 < 0 ? 0 : (x1 >= t.width ? t.width - 1 : x1);
                y0 = y0 < 0 ? 0 : (y0 >= t.height ? t.height - 1 : y0);
                y1 = y1 < 0 ? 0 : (y1 >= t.height ? t.height - 1 : y1);
                row0 = t.texels + y0 * t.pitch;
                row1 = t.texels + y1 * t.pitch;
            }
            // The four texels' channels in 16-bit lanes, weighed across then
            // down: per channel floor((a (256 - f) + b f) / 256) twice, as
            // the scalar pipeline's lerp gives it.
            const __m128i zero = _mm_setzero_si128();
            const __m128i texels = _mm_set_epi32(static_cast<int>(row1[x1]), static_cast<int>(row1[x0]),
                                                 static_cast<int>(row0[x1]), static_cast<int>(row0[x0]));
            const short gx = static_cast<short>(256 - fx), wx = static_cast<short>(fx);
            const __m128i across = _mm_set_epi16(wx, wx, wx, wx, gx, gx, gx, gx);
            // The two weights sum to 256, so a channel's products add up to at most 255 * 256 =
            // 65280 and fit an unsigned 16-bit lane. The shift by 8 bytes lays the right texel's
            // products over the left one's for the addition.
            const __m128i top = _mm_mullo_epi16(_mm_unpacklo_epi8(texels, zero), across);
            const __m128i bottom = _mm_mullo_epi16(_mm_unpackhi_epi8(texels, zero), across);
            const __m128i top4 = _mm_srli_epi16(_mm_add_epi16(top, _mm_srli_si128(top, 8)), 8);
            const __m128i bottom4 = _mm_srli_epi16(_mm_add_epi16(bottom, _mm_srli_si128(bottom, 8)), 8);
            const short gy = static_cast<short>(256 - fy), wy = static_cast<short>(fy);
            const __m128i down = _mm_mullo_epi16(_mm_unpacklo_epi64(top4, bottom4), _mm_set_epi16(wy, wy, wy, wy, gy, gy, gy, gy));
            const __m128i mixed = _mm_srli_epi16(_mm_add_epi16(down, _mm_srli_si128(down, 8)), 8);
            return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(mixed, mixed))) | t.alphaOr;
        }

        // Engine: the depth test is less-or-equal and the alpha test, if
        // any, greater-or-equal, as the render back-end sets them.
        template <bool Textured, SampleFilter F, bool Persp, bool Identity, bool Clamped, bool Engine>
        void s_span(const SpanContext& c, int y, int x0, int x1)
        {
            const RasterState& st = *c.state;
            const RasterTexture& tex = st.texture;
            std::uint32_t* row = reinterpret_cast<std::uint32_t*>(st.target.bits + static_cast<std::ptrdiff_t>(y) * st.target.pitch);
            std::uint16_t* zrow = st.depth.bits + static_cast<std::ptrdiff_t>(y) * st.depth.pitch;
            // The next row of the triangle most likely covers these columns
            // too: its depth and colour lines are asked for now, so that
            // they come from memory while this row is drawn.
            if (y + 1 < st.target.height)
            {
                const std::uint16_t* nextDepth = zrow + st.depth.pitch;
                const std::uint32_t* nextRow = row + st.target.pitch / 4;
                // Sixteen colours or thirty-two depths fill 64 bytes, a common cache line, so
                // depth is asked for at every other step, and at the first wherever it falls.
                for (int x = x0 & ~15; x <= x1; x += 16)
                {
                    __builtin_prefetch(nextRow + x, 1);
                    if ((x & 31) == 0 || x == (x0 & ~15))
                        __builtin_prefetch(nextDepth + x, 1);
                }
            }
            const double px = x0, py = y;
            // Scaled to D16 units with the half added once, so that s_depth need only clamp and
            // truncate at each pixel.
            double z = c.z.at(px, py) * 65535.0 + 0.5;
            const double dz = c.z.dx * 65535.0;
            const D3DCMPFUNC depthFunc = st.depthFunc;
            const bool alphaTest = st.alphaTest;
            // Every alpha passes a reference of 0.
            const std::uint32_t alphaRef = alphaTest ? st.alphaRef : 0u;
            const std::uint32_t alphaOr = c.alphaOr;
            std::uint64_t written = 0;

            // Texture coordinates in 16.16 texels and their step a pixel.
            std::int64_t s = 0, t = 0, ds = 0, dt = 0;
            double sw = 0.0, tw = 0.0, rw = 0.0;
            if (Textured)
            {
                if (Persp)
                {
                    sw = c.s.at(px, py);
                    tw = c.t.at(px, py);
                    rw = c.w.at(px, py);
                    // Dividing by the interpolated 1/w recovers the texel coordinate. The offset
                    // is in texels, so it comes off after the division.
                    s = toFixed(sw / rw - c.offset);
                    t = toFixed(tw / rw - c.offset);
                }
                else
                {
                    s = toFixed(c.s.at(px, py) - c.offset);
                    t = toFixed(c.t.at(px, py) - c.offset);
                    ds = toFixed(c.s.dx);
                    dt = toFixed(c.t.dx);
                }
            }

            for (int x = x0; x <= x1;)
            {
                // An affine span is a single run. A perspective one from 5 to 30 is cut into 5 to
                // 20 and 21 to 30, with n = 16 and then 10.
                const int end = Persp ? std::min(x1, x + s_step - 1) : x1;
                if (Textured && Persp)
                {
                    // Exact again one past the run's end, stepped towards it.
                    const int n = end - x + 1;
                    sw += c.s.dx * n;
                    tw += c.t.dx * n;
                    rw += c.w.dx * n;
                    const std::int64_t s1 = toFixed(sw / rw - c.offset), t1 = toFixed(tw / rw - c.offset);
                    ds = (s1 - s) / n;
                    dt = (t1 - t) / n;
                }
                // z steps in the loop header, and s and t before the tests, so a pixel rejected by
                // continue still moves all three to the next column.
                for (; x <= end; ++x, z += dz)
                {
                    std::uint32_t colour = 0xFFFFFFFFu;
                    if (Textured)
                    {
                        if (F == SampleFilter::Point)
                            colour = samplePoint(tex, s, t, st.addressU, st.addressV);
                        else if (Clamped)
                            colour = s_linearClamped(tex, s, t);
                        else
                            colour = sampleLinear(tex, s, t, st.addressU, st.addressV);
                        s += ds;
                        t += dt;
                    }
                    if (!Identity)
                        colour = combine(st, colour);
                    const std::uint32_t depth = s_depth(z);
                    if (Engine)
                    {
                        if ((colour >> 24) < alphaRef || depth > zrow[x])
                            continue;
                    }
                    else
                    {
                        if (alphaTest && !compare(st.alphaFunc, colour >> 24, st.alphaRef))
                            continue;
                        if (!compare(depthFunc, depth, zrow[x]))
                            continue;
                    }
                    // Reached only when both tests pass: a pixel cut out by the alpha test leaves
                    // the depth as it was, so surfaces behind it can still be drawn there.
                    zrow[x] = static_cast<std::uint16_t>(depth);
                    row[x] = colour | alphaOr;
                    ++written;
                }
                if (Textured && Persp)
                {
                    // The planes have not moved since s1 and t1 were found, so these are the same
                    // values. Restarting from them drops what the integer division cut off the
                    // step, which would otherwise build up from run to run.
                    s = toFixed(sw / rw - c.offset);
                    t = toFixed(tw / rw - c.offset);
                }
            }
            *c.pixels += written;
        }

        template <bool Textured, SampleFilter F, bool Persp, bool Clamped>
        SpanFunction s_pickIdentity(bool identity, bool engine)
        {
            // Template arguments must be constants, so the run-time flags are turned into one of
            // four instances here, as pick does for the other choices.
            if (engine)
                return identity ? &s_span<Textured, F, Persp, true, Clamped, true>
                                : &s_span<Textured, F, Persp, false, Clamped, true>;
            return identity ? &s_span<Textured, F, Persp, true, Clamped, false>
                            : &s_span<Textured, F, Persp, false, Clamped, false>;
        }

        bool s_clamps(D3DTEXTUREADDRESS mode)
        {
            return mode != D3DTADDRESS_WRAP && mode != D3DTADDRESS_MIRROR && mode != D3DTADDRESS_MIRRORONCE;
        }
    }

    SpanFunction SpanDepth::pick(const SpanContext& context, bool perspective, BlendKind blend)
    {
        const RasterState& st = *context.state;
        // s_span writes depth and whole 32-bit pixels without looking at these settings, so a
        // state that differs in one of them is turned away here.
        if (!context.packed32 || !st.depth.bits || !st.depthWrite || st.writeMask != 0xFFFFFFFFu)
            return nullptr;
        // Source times one plus target times zero is the source, so this general blend can be
        // drawn as a plain write.
        const bool noBlend = blend == BlendKind::Off ||
                             (blend == BlendKind::General && st.srcBlend == D3DBLEND_ONE && st.destBlend == D3DBLEND_ZERO &&
                              st.blendOp == D3DBLENDOP_ADD);
        if (!noBlend)
            return nullptr;
        const bool engine = st.depthFunc == D3DCMP_LESSEQUAL && (!st.alphaTest || st.alphaFunc == D3DCMP_GREATEREQUAL);
        const bool identity = context.identity;
        // Perspective changes only the texture coordinates in s_span, so untextured spans need no
        // variant for it.
        if (!context.textured)
            return s_pickIdentity<false, SampleFilter::Point, false, false>(identity, engine);
        if (context.filter == SampleFilter::Point)
            return perspective ? s_pickIdentity<true, SampleFilter::Point, true, false>(identity, engine)
                               : s_pickIdentity<true, SampleFilter::Point, false, false>(identity, engine);
        // s_linearClamped clamps both axes, so a single wrapping or mirrored axis sends the
        // triangle to the general sampler.
        if (s_clamps(st.addressU) && s_clamps(st.addressV))
            return perspective ? s_pickIdentity<true, SampleFilter::Linear, true, true>(identity, engine)
                               : s_pickIdentity<true, SampleFilter::Linear, false, true>(identity, engine);
        return perspective ? s_pickIdentity<true, SampleFilter::Linear, true, false>(identity, engine)
                           : s_pickIdentity<true, SampleFilter::Linear, false, false>(identity, engine);
    }
}
