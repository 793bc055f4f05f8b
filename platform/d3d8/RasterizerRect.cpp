// The rectangle path: a quad of two triangles that covers an axis-aligned
// rectangle of pixels with affine attributes is set up once and drawn
// whole, by the texel-on-pixel or the between-pixels loops where they fit.
#include "platform/d3d8/Rasterizer.h"

#include "platform/d3d8/RasterizerSetUp.h"
#include "platform/d3d8/SpanDepth.h"
#include "platform/d3d8/SpanShifted.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace d3d8
{
    using namespace PixelPipeline;

    namespace
    {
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
            span = pickSpan_(ctx.filter, perspective, blendKind_, rows_);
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
}
