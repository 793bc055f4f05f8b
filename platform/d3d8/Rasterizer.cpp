#include "platform/d3d8/Rasterizer.h"

#include "platform/d3d8/PixelFormat8.h"
#include "platform/d3d8/PixelPipeline.h"
#include "platform/d3d8/SpanBlend.h"
#include "platform/d3d8/SpanContext.h"
#include "platform/d3d8/SpanDepth.h"
#include "platform/d3d8/SpanGather.h"
#include "platform/d3d8/SpanKernels.h"
#include "platform/d3d8/SpanSample.h"
#include "platform/d3d8/SpanShifted.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstring>

namespace d3d8
{
    using namespace PixelPipeline;

    // Vertices are read and written four floats and two at a time.
    static_assert(sizeof(ClipVertex) == 24 && offsetof(ClipVertex, z) == 8 && offsetof(ClipVertex, u) == 16,
                  "x, y, z, w, u, v packed in that order");

    namespace
    {
        // Clip-space guard band: x and y are clipped at +-8 w, so screen
        // positions stay well inside the fixed-point range; the viewport
        // rectangle does the exact clipping.
        constexpr float s_guard = 8.0f;

        constexpr int s_planeCount = 7;
        constexpr double s_subPixels = 256.0;

        float s_distance(const ClipVertex& v, int plane)
        {
            switch (plane)
            {
            case 0: return v.z;                 // near: z >= 0
            case 1: return v.w - v.z;           // far: z <= w
            case 2: return v.x + s_guard * v.w;
            case 3: return s_guard * v.w - v.x;
            case 4: return v.y + s_guard * v.w;
            case 5: return s_guard * v.w - v.y;
            default: return v.w - 1e-6f;        // keeps the divide away from 0
            }
        }

        ClipVertex s_mix(const ClipVertex& a, const ClipVertex& b, float t)
        {
            return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
        }

        std::int64_t s_floorDiv(std::int64_t a, std::int64_t b)   // b > 0
        {
            return a >= 0 ? a / b : -((-a + b - 1) / b);
        }

        std::int64_t s_ceilDiv(std::int64_t a, std::int64_t b)   // b > 0
        {
            return -s_floorDiv(-a, b);
        }

        // s_ceilDiv(a, 256) by a shift, which rounds towards minus infinity.
        inline std::int64_t s_ceilPixel(std::int64_t a)
        {
            return (a + 255) >> 8;
        }

        // A screen position in 1/256 pixels, rounded half away from zero as
        // llround does, without the library call. Positions past 2^52 are
        // whole already.
        inline std::int64_t s_snap(double position)
        {
            const double v = position * s_subPixels;
            if (!(std::fabs(v) < 4503599627370496.0))
                return static_cast<std::int64_t>(std::llround(v));
            const std::int64_t i = static_cast<std::int64_t>(v);   // towards zero, exact
            const double rest = v - static_cast<double>(i);
            // Without branches: positions between pixels round either way.
            return i + static_cast<std::int64_t>(rest >= 0.5) - static_cast<std::int64_t>(rest <= -0.5);
        }

        inline bool s_finite(const ClipVertex& v)
        {
            return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w) &&
                   std::isfinite(v.u) && std::isfinite(v.v);
        }

        // s_finite(v) && insideClip_(v) in one: with w finite, comparisons
        // that a NaN fails leave x, y and z finite too (an infinite x or y
        // fails one side of the band, an infinite z one end of the depth).
        inline bool s_finiteInside(const ClipVertex& v)
        {
            const float band = s_guard * v.w;
            return std::isfinite(v.w) && std::isfinite(v.u) && std::isfinite(v.v) && v.z >= 0.0f &&
                   v.w - v.z >= 0.0f && v.x + band >= 0.0f && band - v.x >= 0.0f && v.y + band >= 0.0f &&
                   band - v.y >= 0.0f && v.w - 1e-6f >= 0.0f;
        }

        // A quad's four corners at once, lane i for corner i: whether each
        // has the first one's w and passes s_finiteInside (the same float
        // operations, lane by lane; f - f is 0 exactly when f is finite),
        // and where they land on the target, as drawRectangle projects
        // them, snapped as s_snap does.
        inline __attribute__((always_inline)) bool s_projectCorners(const ClipVertex* const (&q)[4],
                                                                    const RasterState& st, double (&x)[4],
                                                                    double (&y)[4], std::int64_t (&X)[4],
                                                                    std::int64_t (&Y)[4])
        {
            __m128 xs = _mm_loadu_ps(&q[0]->x), ys = _mm_loadu_ps(&q[1]->x);
            __m128 zs = _mm_loadu_ps(&q[2]->x), ws = _mm_loadu_ps(&q[3]->x);
            _MM_TRANSPOSE4_PS(xs, ys, zs, ws);
            auto uv = [](const ClipVertex& a, const ClipVertex& b) {
                return _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&a.u)),
                                    reinterpret_cast<const __m64*>(&b.u));
            };
            const __m128 uv01 = uv(*q[0], *q[1]), uv23 = uv(*q[2], *q[3]);
            const __m128 us = _mm_shuffle_ps(uv01, uv23, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 vs = _mm_shuffle_ps(uv01, uv23, _MM_SHUFFLE(3, 1, 3, 1));

            const __m128 zero = _mm_setzero_ps();
            const __m128 band = _mm_mul_ps(_mm_set1_ps(s_guard), ws);
            const __m128 finite = _mm_add_ps(_mm_add_ps(_mm_sub_ps(ws, ws), _mm_sub_ps(us, us)), _mm_sub_ps(vs, vs));
            __m128 inside = _mm_and_ps(_mm_cmpeq_ps(ws, _mm_shuffle_ps(ws, ws, 0)), _mm_cmpeq_ps(finite, zero));
            inside = _mm_and_ps(inside, _mm_and_ps(_mm_cmpge_ps(zs, zero), _mm_cmpge_ps(_mm_sub_ps(ws, zs), zero)));
            inside = _mm_and_ps(inside, _mm_and_ps(_mm_cmpge_ps(_mm_add_ps(xs, band), zero),
                                                   _mm_cmpge_ps(_mm_sub_ps(band, xs), zero)));
            inside = _mm_and_ps(inside, _mm_and_ps(_mm_cmpge_ps(_mm_add_ps(ys, band), zero),
                                                   _mm_cmpge_ps(_mm_sub_ps(band, ys), zero)));
            inside = _mm_and_ps(inside, _mm_cmpge_ps(_mm_sub_ps(ws, _mm_set1_ps(1e-6f)), zero));
            if (_mm_movemask_ps(inside) != 0xF)
                return false;

            // x = viewX + (1 + x rhw) halfWidth, y = viewY + (1 - y rhw) halfHeight.
            const __m128d rhw = _mm_set1_pd(1.0 / q[0]->w), one = _mm_set1_pd(1.0);
            const __m128d viewX = _mm_set1_pd(st.viewX), viewY = _mm_set1_pd(st.viewY);
            const __m128d halfWidth = _mm_set1_pd(st.viewWidth * 0.5), halfHeight = _mm_set1_pd(st.viewHeight * 0.5);
            __m128d p[4];
            p[0] = _mm_cvtps_pd(xs);
            p[1] = _mm_cvtps_pd(_mm_movehl_ps(xs, xs));
            p[2] = _mm_cvtps_pd(ys);
            p[3] = _mm_cvtps_pd(_mm_movehl_ps(ys, ys));
#pragma GCC unroll 4
            for (int k = 0; k < 2; ++k)
                p[k] = _mm_add_pd(viewX, _mm_mul_pd(_mm_add_pd(one, _mm_mul_pd(p[k], rhw)), halfWidth));
#pragma GCC unroll 4
            for (int k = 2; k < 4; ++k)
                p[k] = _mm_add_pd(viewY, _mm_mul_pd(_mm_sub_pd(one, _mm_mul_pd(p[k], rhw)), halfHeight));
            _mm_storeu_pd(x, p[0]);
            _mm_storeu_pd(x + 2, p[1]);
            _mm_storeu_pd(y, p[2]);
            _mm_storeu_pd(y + 2, p[3]);

            // Snapped in 32-bit lanes where every position fits them (as
            // on any target): truncation, the rest and the rounding step
            // are then s_snap's, exactly.
            const __m128d subPixels = _mm_set1_pd(s_subPixels), limit = _mm_set1_pd(1073741824.0);
            const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFLL));
            int fits = 3;
#pragma GCC unroll 4
            for (__m128d& v : p)
            {
                v = _mm_mul_pd(v, subPixels);
                fits &= _mm_movemask_pd(_mm_cmplt_pd(_mm_and_pd(v, magnitude), limit));
            }
            if (fits != 3)
            {
                for (int i = 0; i < 4; ++i)
                {
                    X[i] = s_snap(x[i]);
                    Y[i] = s_snap(y[i]);
                }
                return true;
            }
            const __m128d half = _mm_set1_pd(0.5), minusHalf = _mm_set1_pd(-0.5);
            __m128i snapped[4];
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
            {
                const __m128d whole = _mm_cvtepi32_pd(_mm_cvttpd_epi32(p[k]));
                const __m128d rest = _mm_sub_pd(p[k], whole);
                const __m128d rounded = _mm_sub_pd(_mm_add_pd(whole, _mm_and_pd(_mm_cmpge_pd(rest, half), one)),
                                                   _mm_and_pd(_mm_cmple_pd(rest, minusHalf), one));
                snapped[k] = _mm_cvttpd_epi32(rounded);
            }
            const __m128i xi = _mm_unpacklo_epi64(snapped[0], snapped[1]);
            const __m128i yi = _mm_unpacklo_epi64(snapped[2], snapped[3]);
            const __m128i xSign = _mm_srai_epi32(xi, 31), ySign = _mm_srai_epi32(yi, 31);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(X), _mm_unpacklo_epi32(xi, xSign));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(X + 2), _mm_unpackhi_epi32(xi, xSign));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Y), _mm_unpacklo_epi32(yi, ySign));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Y + 2), _mm_unpackhi_epi32(yi, ySign));
            return true;
        }

        // floor(n / d) for d > 0, kept exact from row to row while n changes
        // by a constant: a quotient and a remainder stepped instead of a
        // division each row.
        struct SteppedQuotient
        {
            std::int64_t q = 0, r = 0, dq = 0, dr = 0, d = 1;

            void start(std::int64_t n, std::int64_t step, std::int64_t divisor)
            {
                d = divisor;
                q = s_floorDiv(n, d);
                r = n - q * d;
                dq = s_floorDiv(step, d);
                dr = step - dq * d;
            }

            void next()
            {
                q += dq;
                r += dr;
                if (r >= d)
                {
                    r -= d;
                    ++q;
                }
            }
        };

        inline __attribute__((always_inline)) Plane s_plane(const double* xs, const double* ys, const double* values,
                                                            double invArea)
        {
            Plane p;
            const double d1 = values[1] - values[0], d2 = values[2] - values[0];
            p.dx = (d1 * (ys[2] - ys[0]) - d2 * (ys[1] - ys[0])) * invArea;
            p.dy = (d2 * (xs[1] - xs[0]) - d1 * (xs[2] - xs[0])) * invArea;
            p.c = values[0] - p.dx * xs[0] - p.dy * ys[0];
            return p;
        }

        std::uint32_t s_depthValue(double z)
        {
            if (!(z > 0.0))
                return 0;
            if (z >= 1.0)
                return 0xFFFF;
            return static_cast<std::uint32_t>(z * 65535.0 + 0.5);
        }
    }


    namespace
    {
        // Pixels a row span samples before it blends them.
        constexpr int s_chunk = 256;

        // The texels of an untextured span: the texture stage gives its factor.
        struct WhiteTexels
        {
            std::uint32_t texels[s_chunk];
            WhiteTexels()
            {
                for (std::uint32_t& t : texels)
                    t = 0xFFFFFFFFu;
            }
        };
        const WhiteTexels s_white;

        // One pixel after sampling: texture stage, alpha test, depth, blend, write.
        template <BlendKind B>
        inline void s_shade(const SpanContext& c, BYTE* row, std::uint16_t* zrow, int x, double z,
                            std::uint32_t texel)
        {
            const RasterState& st = *c.state;
            const std::uint32_t colour = c.identity ? texel : combine(st, texel);
            if (st.alphaTest && !compare(st.alphaFunc, colour >> 24, st.alphaRef))
                return;
            if (zrow)
            {
                const std::uint32_t value = s_depthValue(z);
                if (!compare(st.depthFunc, value, zrow[x]))
                    return;
                if (st.depthWrite)
                    zrow[x] = static_cast<std::uint16_t>(value);
            }
            BYTE* p = row + x * (c.packed32 ? 4 : 2);
            if (c.packed32)
            {
                std::uint32_t old;
                std::memcpy(&old, p, 4);
                const std::uint32_t out = blendWrite(st, B, colour, old, c.alphaOr);
                std::memcpy(p, &out, 4);
            }
            else
                PixelFormat8::writeArgb(st.target.format, p,
                                        blendWrite(st, B, colour, PixelFormat8::readArgb(st.target.format, p), c.alphaOr));
            ++*c.pixels;
        }

        // A span one pixel at a time through the pixel pipeline: the
        // reference, and the way for depth buffers and 16-bit targets.
        template <SampleFilter F, bool Persp, BlendKind B>
        void s_pixelSpan(const SpanContext& c, int y, int x0, int x1)
        {
            const RasterState& st = *c.state;
            const RasterTexture& tex = st.texture;
            BYTE* row = st.target.bits + static_cast<std::ptrdiff_t>(y) * st.target.pitch;
            std::uint16_t* zrow = st.depth.bits ? st.depth.bits + static_cast<std::ptrdiff_t>(y) * st.depth.pitch
                                                : nullptr;
            const double px = x0, py = y;
            double z = c.z.at(px, py);
            const double dz = c.z.dx;

            if (!c.textured)
            {
                for (int x = x0; x <= x1; ++x, z += dz)
                    s_shade<B>(c, row, zrow, x, z, 0xFFFFFFFFu);
                return;
            }

            if (!Persp)
            {
                std::int64_t s = toFixed(c.s.at(px, py) - c.offset);
                std::int64_t t = toFixed(c.t.at(px, py) - c.offset);
                const std::int64_t ds = toFixed(c.s.dx), dt = toFixed(c.t.dx);
                if (F == SampleFilter::Point && dt == 0 && ds > 0 && s >= 0 &&
                    s + ds * (x1 - x0) < (static_cast<std::int64_t>(tex.width) << 16) && t >= 0 &&
                    (t >> 16) < tex.height)
                {
                    // A row of the texture walked without addressing.
                    const std::uint32_t* texRow = tex.texels + (t >> 16) * tex.pitch;
                    for (int x = x0; x <= x1; ++x, s += ds, z += dz)
                        s_shade<B>(c, row, zrow, x, z, texRow[s >> 16] | tex.alphaOr);
                    return;
                }
                for (int x = x0; x <= x1; ++x, s += ds, t += dt, z += dz)
                {
                    const std::uint32_t texel = F == SampleFilter::Point
                                                    ? samplePoint(tex, s, t, st.addressU, st.addressV)
                                                    : sampleLinear(tex, s, t, st.addressU, st.addressV);
                    s_shade<B>(c, row, zrow, x, z, texel);
                }
                return;
            }

            double sw = c.s.at(px, py), tw = c.t.at(px, py), rw = c.w.at(px, py);
            const double dsw = c.s.dx, dtw = c.t.dx, drw = c.w.dx;
            for (int x = x0; x <= x1; ++x, sw += dsw, tw += dtw, rw += drw, z += dz)
            {
                const double inv = 1.0 / rw;
                const std::int64_t s = toFixed(sw * inv - c.offset);
                const std::int64_t t = toFixed(tw * inv - c.offset);
                const std::uint32_t texel = F == SampleFilter::Point ? samplePoint(tex, s, t, st.addressU, st.addressV)
                                                                     : sampleLinear(tex, s, t, st.addressU, st.addressV);
                s_shade<B>(c, row, zrow, x, z, texel);
            }
        }

        // A span of a 32-bit target without depth: sampled a chunk at a time
        // into a row of texels, which the row loops blend.
        template <SampleFilter F, bool Persp>
        void s_rowSpan(const SpanContext& c, int y, int x0, int x1)
        {
            const RasterState& st = *c.state;
            const RasterTexture& tex = st.texture;
            const SpanBlend::Settings& rows = *c.rows;
            std::uint32_t* target =
                reinterpret_cast<std::uint32_t*>(st.target.bits + static_cast<std::ptrdiff_t>(y) * st.target.pitch) + x0;
            const int count = x1 - x0 + 1;
            if (!c.textured)
            {
                for (int i = 0; i < count; i += s_chunk)
                    *c.pixels += rows.row(rows, s_white.texels, target + i, std::min(s_chunk, count - i));
                return;
            }
            alignas(32) std::uint32_t texels[s_chunk];
            const double px = x0, py = y;
            if (!Persp)
            {
                std::int64_t s = toFixed(c.s.at(px, py) - c.offset);
                std::int64_t t = toFixed(c.t.at(px, py) - c.offset);
                const std::int64_t ds = toFixed(c.s.dx), dt = toFixed(c.t.dx);
                if (F == SampleFilter::Point && ds == 65536 && dt == 0 && s >= 0 && t >= 0 && (t >> 16) < tex.height &&
                    (s >> 16) + count <= tex.width)
                {
                    // Texel for pixel along a row of the texture: the row
                    // loops read the texture itself.
                    *c.pixels += rows.row(rows, tex.texels + (t >> 16) * tex.pitch + (s >> 16), target, count);
                    return;
                }
                for (int i = 0; i < count; i += s_chunk)
                {
                    const int n = std::min(s_chunk, count - i);
                    if (F == SampleFilter::Point)
                        SpanSample::pointRow(tex, st.addressU, st.addressV, s, t, ds, dt, n, texels);
                    else
                        SpanSample::linearRow(*c.kernels, tex, st.addressU, st.addressV, s, t, ds, dt, n, texels);
                    *c.pixels += rows.row(rows, texels, target + i, n);
                    s += ds * n;
                    t += dt * n;
                }
                return;
            }
            double sw = c.s.at(px, py), tw = c.t.at(px, py), rw = c.w.at(px, py);
            const double dsw = c.s.dx, dtw = c.t.dx, drw = c.w.dx;
            for (int i = 0; i < count; i += s_chunk)
            {
                const int n = std::min(s_chunk, count - i);
                for (int j = 0; j < n; ++j, sw += dsw, tw += dtw, rw += drw)
                {
                    const double inv = 1.0 / rw;
                    const std::int64_t s = toFixed(sw * inv - c.offset);
                    const std::int64_t t = toFixed(tw * inv - c.offset);
                    texels[j] = F == SampleFilter::Point ? samplePoint(tex, s, t, st.addressU, st.addressV)
                                                         : sampleLinear(tex, s, t, st.addressU, st.addressV);
                }
                *c.pixels += rows.row(rows, texels, target + i, n);
            }
        }

        template <SampleFilter F, bool Persp>
        SpanFunction s_pickBlend(BlendKind blend, bool rows)
        {
            if (rows)
                return &s_rowSpan<F, Persp>;
            switch (blend)
            {
            case BlendKind::Off: return &s_pixelSpan<F, Persp, BlendKind::Off>;
            case BlendKind::SrcAlphaInvSrcAlpha: return &s_pixelSpan<F, Persp, BlendKind::SrcAlphaInvSrcAlpha>;
            default: return &s_pixelSpan<F, Persp, BlendKind::General>;
            }
        }

        SpanFunction s_pickSpan(SampleFilter filter, bool perspective, BlendKind blend, bool rows)
        {
            if (filter == SampleFilter::Point)
                return perspective ? s_pickBlend<SampleFilter::Point, true>(blend, rows)
                                   : s_pickBlend<SampleFilter::Point, false>(blend, rows);
            return perspective ? s_pickBlend<SampleFilter::Linear, true>(blend, rows)
                               : s_pickBlend<SampleFilter::Linear, false>(blend, rows);
        }

        // |value - floor(value + 0.5)| < 1e-7, the floor taken without the
        // library call where the value fits 62 bits.
        inline __attribute__((always_inline)) bool s_isWhole(double value)
        {
            const double t = value + 0.5;
            if (!(std::fabs(t) < 4.0e18))
                return std::fabs(value - std::floor(t)) < 1e-7;
            std::int64_t i = static_cast<std::int64_t>(t);
            if (static_cast<double>(i) > t)
                --i;
            return std::fabs(value - static_cast<double>(i)) < 1e-7;
        }
    }

    SpanContext Rasterizer::baseContext_()
    {
        SpanContext ctx;
        ctx.state = &state_;
        ctx.textured = state_.texture.texels != nullptr;
        ctx.identity = modulateIdentity_;
        ctx.packed32 = packed32_;
        ctx.alphaOr = state_.target.format == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u;
        ctx.pixels = &pixelsWritten_;
        ctx.rows = &rowSettings_;
        ctx.kernels = kernels_;
        ctx.shifted = rows_ && SpanShifted::fits(state_, &rowSettings_);
        return ctx;
    }

    void Rasterizer::setState(const RasterState& state)
    {
        state_ = state;
        modulateIdentity_ = state.colourUsesTexel && state.alphaUsesTexel && state.k[0] == 255 &&
                            state.k[1] == 255 && state.k[2] == 255 && state.k[3] == 255;
        blendKind_ = blendKind(state);
        packed32_ = PixelFormat8::bitsPerPixel(state.target.format) == 32;
        const SpanPath path = SpanPaths::active();
        rowSpans_ = path != SpanPath::Pixel;
        rowSettings_ = SpanBlend::settingsFor(state_, blendKind_, path);
        kernels_ = &SpanKernelTables::of(path);
        drawable_ = state_.target.bits && state_.clipLeft < state_.clipRight && state_.clipTop < state_.clipBottom;
        rows_ = rowSpans_ && packed32_ && !state_.depth.bits;
        base_ = baseContext_();
        rectContext_ = base_;
    }

    bool Rasterizer::drawTexelRect_(const SpanContext& ctx, bool rows, std::int64_t left, std::int64_t top,
                                    std::int64_t right, std::int64_t bottom)
    {
        if (!rows)
            return false;
        const RasterTexture& tex = state_.texture;
        const std::int64_t s0 = toFixed(ctx.s.at(double(left), double(top)));
        const std::int64_t t0 = toFixed(ctx.t.at(double(left), double(top)));
        const int width = static_cast<int>(right - left + 1), height = static_cast<int>(bottom - top + 1);
        const std::int64_t x0 = s0 >> 16, y0 = t0 >> 16;
        if (x0 < 0 || y0 < 0 || x0 + width > tex.width || y0 + height > tex.height)
            return false;

        // Each row span finds its first texel from the planes; the sprite's
        // rows step one texel row each only while no row's start crosses a
        // texel edge. The starts drift from the first row's by the planes'
        // departure from a whole step, plus rounding: far enough from an
        // edge that cannot matter, otherwise each row is asked.
        const double rowsAfter = static_cast<double>(height - 1);
        const double driftS = std::fabs(ctx.s.dy) * 65536.0 * rowsAfter + 4.0;
        const double driftT = std::fabs(ctx.t.dy - 1.0) * 65536.0 * rowsAfter + 4.0;
        const double fs = static_cast<double>(s0 & 0xFFFF), ft = static_cast<double>(t0 & 0xFFFF);
        if (fs < driftS || fs + driftS >= 65536.0 || ft < driftT || ft + driftT >= 65536.0)
            for (std::int64_t py = top + 1; py <= bottom; ++py)
                if ((toFixed(ctx.s.at(double(left), double(py))) >> 16) != x0 ||
                    (toFixed(ctx.t.at(double(left), double(py))) >> 16) != y0 + (py - top))
                    return false;

        std::uint32_t* target =
            reinterpret_cast<std::uint32_t*>(state_.target.bits + static_cast<std::ptrdiff_t>(top) * state_.target.pitch) +
            left;
        pixelsWritten_ += rowSettings_.rect(rowSettings_, tex.texels + y0 * tex.pitch + x0, tex.pitch, target,
                                            state_.target.pitch / 4, width, height);
        return true;
    }

    bool Rasterizer::insideClip_(const ClipVertex& v) const
    {
        // s_distance for every plane at once.
        const float band = s_guard * v.w;
        return !(v.z < 0.0f || v.w - v.z < 0.0f || v.x + band < 0.0f || band - v.x < 0.0f || v.y + band < 0.0f ||
                 band - v.y < 0.0f || v.w - 1e-6f < 0.0f);
    }

    Rasterizer::ScreenVertex Rasterizer::project_(const ClipVertex& v) const
    {
        const double rhw = 1.0 / v.w;
        ScreenVertex s;
        s.x = state_.viewX + (1.0 + v.x * rhw) * state_.viewWidth * 0.5;
        s.y = state_.viewY + (1.0 - v.y * rhw) * state_.viewHeight * 0.5;
        s.z = state_.minZ + v.z * rhw * (state_.maxZ - state_.minZ);
        s.rhw = rhw;
        s.u = v.u;
        s.v = v.v;
        return s;
    }

    void Rasterizer::drawTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c)
    {
        if (!state_.target.bits || state_.clipLeft >= state_.clipRight || state_.clipTop >= state_.clipBottom)
            return;
        // Not a number or infinite anywhere: no pixels, which clipping could
        // not promise (its intersections would carry the NaN on).
        if (!s_finite(a) || !s_finite(b) || !s_finite(c))
            return;
        if (insideClip_(a) && insideClip_(b) && insideClip_(c))
        {
            rasterizeTriangle_(project_(a), project_(b), project_(c));
            return;
        }

        // Sutherland-Hodgman against each plane in turn; a triangle gains at
        // most one vertex a plane.
        ClipVertex buffers[2][3 + s_planeCount + 1];
        int count = 3;
        buffers[0][0] = a;
        buffers[0][1] = b;
        buffers[0][2] = c;
        int current = 0;
        for (int plane = 0; plane < s_planeCount && count >= 3; ++plane)
        {
            const ClipVertex* in = buffers[current];
            ClipVertex* out = buffers[current ^ 1];
            int outCount = 0;
            for (int i = 0; i < count; ++i)
            {
                const ClipVertex& p = in[i];
                const ClipVertex& q = in[(i + 1) % count];
                const float dp = s_distance(p, plane), dq = s_distance(q, plane);
                if (dp >= 0.0f)
                    out[outCount++] = p;
                if ((dp >= 0.0f) != (dq >= 0.0f))
                    out[outCount++] = s_mix(p, q, dp / (dp - dq));
            }
            count = outCount;
            current ^= 1;
        }
        if (count < 3)
            return;
        const ClipVertex* polygon = buffers[current];
        const ScreenVertex first = project_(polygon[0]);
        ScreenVertex previous = project_(polygon[1]);
        for (int i = 2; i < count; ++i)
        {
            const ScreenVertex next = project_(polygon[i]);
            rasterizeTriangle_(first, previous, next);
            previous = next;
        }
    }

    void Rasterizer::rasterizeTriangle_(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c)
    {
        const ScreenVertex* v[3] = {&a, &b, &c};
        std::int64_t X[3], Y[3];
        for (int i = 0; i < 3; ++i)
        {
            X[i] = s_snap(v[i]->x);
            Y[i] = s_snap(v[i]->y);
        }
        rasterizeSnapped_(v, X, Y);
    }

    // Inline: both callers set up a triangle for every primitive they draw.
    inline __attribute__((always_inline)) bool Rasterizer::setUpTriangle_(
        SpanContext& ctx, const ScreenVertex* const (&v)[3], const std::int64_t (&X)[3], const std::int64_t (&Y)[3],
        std::int64_t area) const
    {
        // Attribute planes over the snapped positions.
        const double xs[3] = {X[0] / s_subPixels, X[1] / s_subPixels, X[2] / s_subPixels};
        const double ys[3] = {Y[0] / s_subPixels, Y[1] / s_subPixels, Y[2] / s_subPixels};
        const double invArea = (s_subPixels * s_subPixels) / static_cast<double>(area);

        // Depth is read only by the spans of targets with a depth buffer
        // and of the pixel path; the row spans never look at it.
        if (!rows_)
        {
            const double zs[3] = {v[0]->z, v[1]->z, v[2]->z};
            ctx.z = s_plane(xs, ys, zs, invArea);
        }

        bool perspective = false;
        if (ctx.textured)
        {
            const double tw = state_.texture.width, th = state_.texture.height;
            perspective = !(v[0]->rhw == v[1]->rhw && v[1]->rhw == v[2]->rhw);
            const double us[3] = {v[0]->u * tw, v[1]->u * tw, v[2]->u * tw};
            const double vs[3] = {v[0]->v * th, v[1]->v * th, v[2]->v * th};
            const Plane affineS = s_plane(xs, ys, us, invArea), affineT = s_plane(xs, ys, vs, invArea);

            // Magnification or minification from the texel footprint of a
            // pixel, decided once a triangle.
            const double fx = affineS.dx * affineS.dx + affineT.dx * affineT.dx;
            const double fy = affineS.dy * affineS.dy + affineT.dy * affineT.dy;
            ctx.filter = std::max(fx, fy) > 1.0 + 1e-9 ? state_.minFilter : state_.magFilter;

            if (perspective)
            {
                const double sw[3] = {us[0] * v[0]->rhw, us[1] * v[1]->rhw, us[2] * v[2]->rhw};
                const double twv[3] = {vs[0] * v[0]->rhw, vs[1] * v[1]->rhw, vs[2] * v[2]->rhw};
                const double rw[3] = {v[0]->rhw, v[1]->rhw, v[2]->rhw};
                ctx.s = s_plane(xs, ys, sw, invArea);
                ctx.t = s_plane(xs, ys, twv, invArea);
                ctx.w = s_plane(xs, ys, rw, invArea);
            }
            else
            {
                ctx.s = affineS;
                ctx.t = affineT;
            }
            ctx.offset = ctx.filter == SampleFilter::Linear ? 0.5 : 0.0;

            // Bilinear sampling that lands on texel centres at every pixel
            // (whole steps, whole start) reads one texel: point sampling
            // gives the same result faster. The start first: sprites
            // between pixels miss there.
            if (!perspective && ctx.filter == SampleFilter::Linear && s_isWhole(ctx.s.at(0, 0) - 0.5) &&
                s_isWhole(ctx.t.at(0, 0) - 0.5) && s_isWhole(ctx.s.dx) && s_isWhole(ctx.s.dy) &&
                s_isWhole(ctx.t.dx) && s_isWhole(ctx.t.dy))
            {
                ctx.filter = SampleFilter::Point;
                ctx.offset = 0.0;
            }
        }

        return perspective;
    }

    inline __attribute__((always_inline)) bool Rasterizer::windClockwise_(const ScreenVertex* (&v)[3], std::int64_t (&X)[3],
                                                                        std::int64_t (&Y)[3], std::int64_t& area) const
    {
        // Positive area is clockwise on the screen (y grows downwards).
        if ((state_.cull == D3DCULL_CCW && area < 0) || (state_.cull == D3DCULL_CW && area > 0))
            return false;
        if (area < 0)
        {
            std::swap(v[1], v[2]);
            std::swap(X[1], X[2]);
            std::swap(Y[1], Y[2]);
            area = -area;
        }
        return true;
    }

    void Rasterizer::rasterizeSnapped_(const ScreenVertex* (&v)[3], std::int64_t (&X)[3], std::int64_t (&Y)[3])
    {
        std::int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
        if (area == 0)
            return;
        if (!windClockwise_(v, X, Y, area))
            return;

        const std::int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
        const std::int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
        const std::int64_t left = std::max<std::int64_t>(state_.clipLeft, s_ceilDiv(minX, 256));
        const std::int64_t right = std::min<std::int64_t>(state_.clipRight - 1, s_floorDiv(maxX, 256));
        const std::int64_t top = std::max<std::int64_t>(state_.clipTop, s_ceilDiv(minY, 256));
        const std::int64_t bottom = std::min<std::int64_t>(state_.clipBottom - 1, s_floorDiv(maxY, 256));
        if (left > right || top > bottom)
            return;

        SpanContext ctx = base_;
        const bool perspective = setUpTriangle_(ctx, v, X, Y, area);

        const bool rows = rows_;
        // Depth-written triangles (a 3-D layer's meshes) have spans of their own.
        SpanFunction span = SpanDepth::pick(ctx, perspective, blendKind_);
        // A small affine triangle on the row loops is blended as one run.
        const bool gather = !span && rows && !perspective && SpanGather::fits(right - left + 1, bottom - top + 1);
        if (!span)
            span = s_pickSpan(ctx.filter, perspective, blendKind_, rows);

        // Edge k runs from vertex k to k + 1; inside is E >= bias, with bias
        // 0 on top and left edges and 1 elsewhere (the top-left rule).
        std::int64_t stepX[3], rowBase[3], rowStep[3], bias[3];
        for (int k = 0; k < 3; ++k)
        {
            const int n = (k + 1) % 3;
            const std::int64_t dx = X[n] - X[k], dy = Y[n] - Y[k];
            stepX[k] = -dy * 256;
            // E(px, py) = dx (py 256 - Yk) + dy Xk - dy 256 px
            rowBase[k] = -dx * Y[k] + dy * X[k];
            rowStep[k] = dx * 256;
            bias[k] = ((dy == 0 && dx > 0) || dy < 0) ? 0 : 1;
        }

        // Per edge and row: with A = stepX, a rising edge bounds the span on
        // the left at ceil((bias - e) / A), a falling one on the right at
        // floor((e - bias) / -A); e grows by rowStep a row.
        SteppedQuotient bound[3];
        SpanGather::Spans gathered;
        std::int64_t rowE[3];
        for (int k = 0; k < 3; ++k)
        {
            rowE[k] = rowBase[k] + rowStep[k] * top;
            if (stepX[k] > 0)   // ceil(a / A) = -floor(-a / A), a = bias - e
                bound[k].start(rowE[k] - bias[k], rowStep[k], stepX[k]);
            else if (stepX[k] < 0)
                bound[k].start(rowE[k] - bias[k], rowStep[k], -stepX[k]);
        }
        for (std::int64_t py = top; py <= bottom; ++py)
        {
            std::int64_t lo = left, hi = right;
            for (int k = 0; k < 3; ++k)
            {
                if (stepX[k] > 0)
                    lo = std::max(lo, -bound[k].q);
                else if (stepX[k] < 0)
                    hi = std::min(hi, bound[k].q);
                else if (rowE[k] < bias[k])
                    hi = lo - 1;
            }
            if (lo <= hi && gather)
                gathered.add(static_cast<int>(py), static_cast<int>(lo), static_cast<int>(hi));
            else if (lo <= hi)
                span(ctx, static_cast<int>(py), static_cast<int>(lo), static_cast<int>(hi));
            for (int k = 0; k < 3; ++k)
            {
                rowE[k] += rowStep[k];
                if (stepX[k] != 0)
                    bound[k].next();
            }
        }
        if (gather)
            SpanGather::draw(ctx, gathered);
    }

    inline __attribute__((always_inline)) void Rasterizer::drawSnappedRect_(
        const ScreenVertex* (&v)[3], std::int64_t (&X)[3], std::int64_t (&Y)[3], std::int64_t area, const PixelRect& rect)
    {
        if (!windClockwise_(v, X, Y, area))
            return;
        const std::int64_t left = std::max<std::int64_t>(state_.clipLeft, rect.left);
        const std::int64_t right = std::min<std::int64_t>(state_.clipRight - 1, rect.right);
        const std::int64_t top = std::max<std::int64_t>(state_.clipTop, rect.top);
        const std::int64_t bottom = std::min<std::int64_t>(state_.clipBottom - 1, rect.bottom);
        if (left > right || top > bottom)
            return;

        // One w for the four corners: never perspective. The context is
        // kept from rectangle to rectangle of a state instead of copied
        // from base_: setUpTriangle_ writes anew, for every one, each field
        // it writes for any (s, t, filter and offset when textured, z off
        // the row spans; never w here), and the others stay base_'s.
        SpanContext& ctx = rectContext_;
        const bool perspective = setUpTriangle_(ctx, v, X, Y, area);
        if (ctx.textured && !perspective && ctx.filter == SampleFilter::Point && toFixed(ctx.s.dx) == 65536 &&
            toFixed(ctx.t.dy) == 65536 && toFixed(ctx.s.dy) == 0 && toFixed(ctx.t.dx) == 0 &&
            drawTexelRect_(ctx, rows_, left, top, right, bottom))
            return;
        if (rows_ && SpanShifted::drawRect(ctx, perspective, left, top, right, bottom))
            return;
        // Depth-written rectangles have spans of their own.
        SpanFunction span = SpanDepth::pick(ctx, perspective, blendKind_);
        if (!span)
            span = s_pickSpan(ctx.filter, perspective, blendKind_, rows_);
        for (std::int64_t py = top; py <= bottom; ++py)
            span(ctx, static_cast<int>(py), static_cast<int>(left), static_cast<int>(right));
    }

    inline __attribute__((always_inline)) bool Rasterizer::drawCorners_(
        const ClipVertex* const (&byCode)[4], const ScreenVertex (&sv)[3], const std::int64_t* X, const std::int64_t* Y,
        std::int64_t first, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1)
    {
        // Affine attributes: the fourth corner lies on the planes of the
        // other three (u, v and z change by the same amount along each side).
        const ClipVertex& a = *byCode[0];
        const ClipVertex& b = *byCode[2];
        const ClipVertex& c = *byCode[3];
        const ClipVertex& d = *byCode[1];
        const float tolerance = 1e-6f;
        if (std::fabs((b.u - a.u) - (c.u - d.u)) > tolerance || std::fabs((b.v - a.v) - (c.v - d.v)) > tolerance ||
            std::fabs((b.z - a.z) - (c.z - d.z)) > tolerance)
            return false;

        prefetchTarget_(x0, y0, x1, y1);
        // Left and top edges own their pixel centres, right and bottom not.
        const PixelRect rect = {s_ceilPixel(x0), s_ceilPixel(y0), s_ceilPixel(x1) - 1, s_ceilPixel(y1) - 1};
        const ScreenVertex* firstTriangle[3] = {&sv[0], &sv[1], &sv[2]};
        std::int64_t firstX[3] = {X[0], X[1], X[2]}, firstY[3] = {Y[0], Y[1], Y[2]};
        drawSnappedRect_(firstTriangle, firstX, firstY, first, rect);
        return true;
    }

    inline __attribute__((always_inline)) bool Rasterizer::drawQuad_(const ClipVertex* const (&q)[4],
                                                                    const int (&second)[3], int repeatedA,
                                                                    int repeatedB)
    {
        // Perspective or clipping: the triangle path.
        double x[4], y[4];
        std::int64_t X[4], Y[4];
        if (!s_projectCorners(q, state_, x, y, X, Y))
            return false;
        // The row spans read no depth.
        const double rhw = 1.0 / q[0]->w;
        const double depthRange = state_.maxZ - state_.minZ;
        ScreenVertex sv[3];
#pragma GCC unroll 3
        for (int i = 0; i < 3; ++i)
        {
            const ClipVertex& c = *q[i];
            sv[i] = ScreenVertex{x[i], y[i], rows_ ? 0.0 : state_.minZ + c.z * rhw * depthRange, rhw, c.u, c.v};
        }
        auto area = [&](int a, int b, int c) {
            return (X[b] - X[a]) * (Y[c] - Y[a]) - (X[c] - X[a]) * (Y[b] - Y[a]);
        };
        const std::int64_t first = area(0, 1, 2), other = area(second[0], second[1], second[2]);
        if (first == 0 || other == 0 || (first > 0) != (other > 0))
            return false;

        const std::int64_t x0 = std::min(std::min(X[0], X[1]), X[2]), x1 = std::max(std::max(X[0], X[1]), X[2]);
        const std::int64_t y0 = std::min(std::min(Y[0], Y[1]), Y[2]), y1 = std::max(std::max(Y[0], Y[1]), Y[2]);
        // Corner codes as drawRectangle gives them. The first triangle is
        // not flat, so its vertices sit on three different corners (two on
        // one would make it flat): every corner is present when the fourth
        // vertex sits on the one left, which also leaves it no attributes
        // to compare. Each repeated vertex shares its own corner alone.
        int code[4];
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i)
        {
            const bool right = X[i] == x1, bottom = Y[i] == y1;
            if ((!right && X[i] != x0) || (!bottom && Y[i] != y0))
                return false;
            code[i] = (right ? 2 : 0) | (bottom ? 1 : 0);
        }
        if (code[3] != (code[0] ^ code[1] ^ code[2]) || (code[repeatedA] ^ code[repeatedB]) != 3)
            return false;
        const ClipVertex* byCode[4];
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i)
            byCode[code[i]] = q[i];
        return drawCorners_(byCode, sv, X, Y, first, x0, y0, x1, y1);
    }

    bool Rasterizer::drawRectangle(const ClipVertex (&t)[6], const int (&same)[6])
    {
        if (!drawable_)
            return false;
        // An indexed quad, as every sprite comes: the second triangle
        // repeats two different vertices of the first and adds the fourth
        // corner. Only those four are looked at.
        // The engine's order first (0, 3, 1 and 1, 3, 2 over the corners):
        // with the quad's shape known, its checks are worked out with it.
        if (same[1] == 1 && same[2] == 2 && same[3] == 2 && same[4] == 1 && same[5] == 5)
        {
            const ClipVertex* const q[4] = {&t[0], &t[1], &t[2], &t[5]};
            return drawQuad_(q, {2, 1, 3}, 2, 1);
        }
        auto names = [&same](int i) { return same[i] >= 0 && same[i] < i; };
        if (!names(1) && !names(2))
        {
            auto ofFirst = [](int j) { return static_cast<unsigned>(j) < 3u; };
            const int s3 = same[3], s4 = same[4], s5 = same[5];
            int fresh = -1, repeatedA = 0, repeatedB = 0;
            if (ofFirst(s3) && ofFirst(s4) && !names(5))
                fresh = 5, repeatedA = s3, repeatedB = s4;
            else if (ofFirst(s3) && ofFirst(s5) && !names(4))
                fresh = 4, repeatedA = s3, repeatedB = s5;
            else if (ofFirst(s4) && ofFirst(s5) && !ofFirst(s3))
                fresh = 3, repeatedA = s4, repeatedB = s5;
            if (fresh >= 0 && repeatedA != repeatedB)
            {
                const ClipVertex* const q[4] = {&t[0], &t[1], &t[2], &t[fresh]};
                const int second[3] = {fresh == 3 ? 3 : s3, fresh == 4 ? 3 : s4, fresh == 5 ? 3 : s5};
                return drawQuad_(q, second, repeatedA, repeatedB);
            }
        }

        // Any six vertices. Each is projected once; equal corners the
        // caller did not name are projected again, to the same result. One
        // w for all (else perspective), so one divide.
        const float w = t[0].w;
        const double rhw = 1.0 / w;
        const double halfWidth = state_.viewWidth * 0.5, halfHeight = state_.viewHeight * 0.5;
        const double depthRange = state_.maxZ - state_.minZ;
        // Only the first triangle's planes are set up: the second's
        // corners need their positions alone.
        ScreenVertex sv[3];
        std::int64_t X[6], Y[6];
#pragma GCC unroll 6
        for (int i = 0; i < 6; ++i)
        {
            const int j = same[i];
            if (j >= 0 && j < i)
            {
                if (i < 3)
                    sv[i] = sv[j];
                X[i] = X[j];
                Y[i] = Y[j];
                continue;
            }
            const ClipVertex& c = t[i];
            if (c.w != w || !s_finiteInside(c))
                return false;   // perspective or clipping: the triangle path
            // As project_ maps it, with the constant factors taken out.
            const double x = state_.viewX + (1.0 + c.x * rhw) * halfWidth;
            const double y = state_.viewY + (1.0 - c.y * rhw) * halfHeight;
            X[i] = s_snap(x);
            Y[i] = s_snap(y);
            if (i < 3)
                sv[i] = ScreenVertex{x, y, state_.minZ + c.z * rhw * depthRange, rhw, c.u, c.v};
        }
        auto area = [&](int a, int b, int c) {
            return (X[b] - X[a]) * (Y[c] - Y[a]) - (X[c] - X[a]) * (Y[b] - Y[a]);
        };
        const std::int64_t first = area(0, 1, 2), second = area(3, 4, 5);
        if (first == 0 || second == 0 || (first > 0) != (second > 0))
            return false;

        // Two x and two y values, every corner present, the triangles
        // sharing the two ends of a diagonal.
        const std::int64_t x0 = std::min(std::min(X[0], X[1]), X[2]), x1 = std::max(std::max(X[0], X[1]), X[2]);
        const std::int64_t y0 = std::min(std::min(Y[0], Y[1]), Y[2]), y1 = std::max(std::max(Y[0], Y[1]), Y[2]);
        // A corner's code: 2 on the right, 1 at the bottom. The first
        // triangle is not flat, so x0 < x1 and y0 < y1: two vertices share
        // a position exactly when they share a code.
        int code[6] = {};
        int corners[4] = {-1, -1, -1, -1};
#pragma GCC unroll 6
        for (int i = 0; i < 6; ++i)
        {
            if (same[i] >= 0 && same[i] < i)
            {
                code[i] = code[same[i]];   // the corner of the vertex it equals
                continue;
            }
            const bool right = X[i] == x1, bottom = Y[i] == y1;
            if ((!right && X[i] != x0) || (!bottom && Y[i] != y0))
                return false;
            code[i] = (right ? 2 : 0) | (bottom ? 1 : 0);
            int& corner = corners[code[i]];
            if (corner < 0)
                corner = i;
            else if (t[corner].u != t[i].u || t[corner].v != t[i].v || t[corner].z != t[i].z)
                return false;   // one corner, two sets of attributes
        }
        if ((corners[0] | corners[1] | corners[2] | corners[3]) < 0)
            return false;
        // The shared corners must be opposite: two triangles on one edge
        // overlap, and the triangle path would draw the overlap twice.
        int shared = 0, sharedCorners[2] = {0, 0};
#pragma GCC unroll 3
        for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
            for (int j = 3; j < 6; ++j)
                if (code[i] == code[j] && shared < 2)
                    sharedCorners[shared++] = i;
        if (shared != 2 || (code[sharedCorners[0]] ^ code[sharedCorners[1]]) != 3)
            return false;
        const ClipVertex* const byCode[4] = {&t[corners[0]], &t[corners[1]], &t[corners[2]], &t[corners[3]]};
        return drawCorners_(byCode, sv, X, Y, first, x0, y0, x1, y1);
    }

    void Rasterizer::shadeSinglePixel_(int x, int y, double z, double u, double v)
    {
        if (x < state_.clipLeft || x >= state_.clipRight || y < state_.clipTop || y >= state_.clipBottom)
            return;
        SpanContext ctx = base_;
        std::uint32_t texel = 0xFFFFFFFFu;
        const RasterTexture& tex = state_.texture;
        if (tex.texels)
        {
            if (state_.magFilter == SampleFilter::Linear)
                texel = sampleLinear(tex, toFixed(u * tex.width - 0.5), toFixed(v * tex.height - 0.5),
                                     state_.addressU, state_.addressV);
            else
                texel = samplePoint(tex, toFixed(u * tex.width), toFixed(v * tex.height), state_.addressU,
                                    state_.addressV);
        }
        BYTE* row = state_.target.bits + static_cast<std::ptrdiff_t>(y) * state_.target.pitch;
        std::uint16_t* zrow =
            state_.depth.bits ? state_.depth.bits + static_cast<std::ptrdiff_t>(y) * state_.depth.pitch : nullptr;
        switch (blendKind_)
        {
        case BlendKind::Off: s_shade<BlendKind::Off>(ctx, row, zrow, x, z, texel); break;
        case BlendKind::SrcAlphaInvSrcAlpha: s_shade<BlendKind::SrcAlphaInvSrcAlpha>(ctx, row, zrow, x, z, texel); break;
        default: s_shade<BlendKind::General>(ctx, row, zrow, x, z, texel); break;
        }
    }

    void Rasterizer::drawPoint(const ClipVertex& a)
    {
        if (!state_.target.bits || !s_finite(a) || !insideClip_(a))
            return;
        const ScreenVertex s = project_(a);
        shadeSinglePixel_(static_cast<int>(std::floor(s.x + 0.5)), static_cast<int>(std::floor(s.y + 0.5)), s.z,
                          s.u, s.v);
    }

    void Rasterizer::drawLine(const ClipVertex& a, const ClipVertex& b)
    {
        if (!state_.target.bits || !s_finite(a) || !s_finite(b))
            return;
        // Parametric clipping of the segment against every plane.
        float t0 = 0.0f, t1 = 1.0f;
        for (int plane = 0; plane < s_planeCount; ++plane)
        {
            const float da = s_distance(a, plane), db = s_distance(b, plane);
            if (da < 0.0f && db < 0.0f)
                return;
            if (da < 0.0f)
                t0 = std::max(t0, da / (da - db));
            else if (db < 0.0f)
                t1 = std::min(t1, da / (da - db));
        }
        if (t0 > t1)
            return;
        const bool clippedEnd = t1 < 1.0f;
        const ScreenVertex p = project_(s_mix(a, b, t0)), q = project_(s_mix(a, b, t1));
        const double dx = q.x - p.x, dy = q.y - p.y;
        const int steps = static_cast<int>(std::floor(std::max(std::fabs(dx), std::fabs(dy)) + 0.5));
        const int last = (state_.drawLastPixel || clippedEnd) ? steps : steps - 1;
        for (int i = 0; i <= last; ++i)
        {
            const double t = steps ? static_cast<double>(i) / steps : 0.0;
            shadeSinglePixel_(static_cast<int>(std::floor(p.x + dx * t + 0.5)),
                              static_cast<int>(std::floor(p.y + dy * t + 0.5)), p.z + (q.z - p.z) * t,
                              p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t);
        }
    }
}
