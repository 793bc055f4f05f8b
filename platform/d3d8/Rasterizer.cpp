/*
 * Turns clip-space triangles, lines and points into pixels of the target described by a
 * RasterState. setState must run first: it copies the state and derives from it the blend kind,
 * the row settings and a base span context that later draws copy. A triangle is clipped,
 * projected, snapped to whole 1/256ths of a pixel and walked row by row with exact integer edge
 * functions, and each row's inclusive pixel range goes to a span function chosen once for the
 * triangle. Spans either shade pixel by pixel, or fill chunks of texels that a row function
 * blends. Points and lines skip the spans and shade single pixels through the same shading
 * routine.
 */
#include "platform/d3d8/Rasterizer.h"

#include "platform/d3d8/PixelFormat8.h"
#include "platform/d3d8/PixelPipeline.h"
#include "platform/d3d8/RasterizerSetUp.h"
#include "platform/d3d8/SpanBlend.h"
#include "platform/d3d8/SpanContext.h"
#include "platform/d3d8/SpanDepth.h"
#include "platform/d3d8/SpanGather.h"
#include "platform/d3d8/SpanKernels.h"
#include "platform/d3d8/SpanSample.h"
#include "platform/d3d8/SpanShifted.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstring>

namespace d3d8
{
    using namespace PixelPipeline;

    namespace
    {
        // Must match the cases of s_distance, numbered 0 to 6: both clipping loops run to it, and
        // the polygon buffers in drawTriangle are sized from it.
        constexpr int s_planeCount = 7;

        // Signed measure of a vertex against one clip plane: zero or more is inside. It is not a
        // true length, but it is linear along an edge, so the ratio of two of them gives the
        // crossing point.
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

        // Interpolates in clip space, before the divide by w, where all six components vary
        // linearly along an edge. A vertex made by clipping therefore keeps the right texture
        // coordinates under perspective.
        ClipVertex s_mix(const ClipVertex& a, const ClipVertex& b, float t)
        {
            return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
        }

        // C++ division truncates towards zero, which would round negative values up. For -7 and 2
        // this gives -((7 + 1) / 2) = -4, where plain division gives -3.
        std::int64_t s_floorDiv(std::int64_t a, std::int64_t b)   // b > 0
        {
            return a >= 0 ? a / b : -((-a + b - 1) / b);
        }

        // Ceiling through the floor of the negated value: for 7 and 2, -floor(-7 / 2) = 4.
        std::int64_t s_ceilDiv(std::int64_t a, std::int64_t b)   // b > 0
        {
            return -s_floorDiv(-a, b);
        }

        // Tests the texture coordinates as well as the position, since a NaN in either would reach
        // the fixed-point conversions.
        inline bool s_finite(const ClipVertex& v)
        {
            return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w) &&
                   std::isfinite(v.u) && std::isfinite(v.v);
        }

        // floor(n / d) for d > 0, kept exact from row to row while n changes
        // by a constant: a quotient and a remainder stepped instead of a
        // division each row.
        struct SteppedQuotient
        {
            // Holds n = q * d + r with r in 0..d-1, and the step split the same way into dq and
            // dr. Both remainders are below d, so one correction a step is enough.
            std::int64_t q = 0, r = 0, dq = 0, dr = 0, d = 1;

            // Flooring the step too keeps dr non-negative when the step is negative. With n = 7,
            // step = -3 and d = 5: q = 1, r = 2, dq = -1, dr = 2.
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
                // Following the numbers 7, -3 and 5: the first call gives q = 0, r = 4 (n = 4),
                // the second q = -1, r = 6, corrected to q = 0, r = 1 (n = 1).
                q += dq;
                r += dr;
                if (r >= d)
                {
                    r -= d;
                    ++q;
                }
            }
        };

        std::uint32_t s_depthValue(double z)
        {
            // Written as a negated comparison so that a NaN also ends up as 0 instead of reaching
            // the integer cast.
            if (!(z > 0.0))
                return 0;
            if (z >= 1.0)
                return 0xFFFF;
            // Rounds to the nearest of the 65536 steps: 0.5 gives 32767.5 + 0.5 = 32768.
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
        // Shared by every untextured row span and only read after its construction. It holds one
        // chunk, so a caller may take at most s_chunk texels from it at a time.
        const WhiteTexels s_white;

        // One pixel after sampling: texture stage, alpha test, depth, blend, write.
        template <BlendKind B>
        inline void s_shade(const SpanContext& c, BYTE* row, std::uint16_t* zrow, int x, double z,
                            std::uint32_t texel)
        {
            const RasterState& st = *c.state;
            // With all factors at 255 and the texel used in every channel, combine would return
            // the texel unchanged, so it is skipped.
            const std::uint32_t colour = c.identity ? texel : combine(st, texel);
            // The alpha test comes before the depth test, so a pixel rejected here leaves the
            // depth buffer as it was.
            if (st.alphaTest && !compare(st.alphaFunc, colour >> 24, st.alphaRef))
                return;
            if (zrow)
            {
                const std::uint32_t value = s_depthValue(z);
                if (!compare(st.depthFunc, value, zrow[x]))
                    return;
                // Depth is stored only after both tests have passed. The value stored is the one
                // just compared, so a later equal test at the same depth matches.
                if (st.depthWrite)
                    zrow[x] = static_cast<std::uint16_t>(value);
            }
            BYTE* p = row + x * (c.packed32 ? 4 : 2);
            if (c.packed32)
            {
                // memcpy reads and writes the four bytes without assuming the type or alignment of
                // the target memory.
                std::uint32_t old;
                std::memcpy(&old, p, 4);
                const std::uint32_t out = blendWrite(st, B, colour, old, c.alphaOr);
                std::memcpy(p, &out, 4);
            }
            else
                PixelFormat8::writeArgb(st.target.format, p,
                                        blendWrite(st, B, colour, PixelFormat8::readArgb(st.target.format, p), c.alphaOr));
            // Counts pixels that passed both tests, even where the blend or the write mask leaves
            // the stored value the same.
            ++*c.pixels;
        }

        // A span one pixel at a time through the pixel pipeline: the
        // reference, and the way for depth buffers and 16-bit targets.
        template <SampleFilter F, bool Persp, BlendKind B>
        void s_pixelSpan(const SpanContext& c, int y, int x0, int x1)
        {
            // Draws x0 to x1 with both ends included; the caller has already clipped them to the
            // target, and nothing here checks again.
            const RasterState& st = *c.state;
            const RasterTexture& tex = st.texture;
            BYTE* row = st.target.bits + static_cast<std::ptrdiff_t>(y) * st.target.pitch;
            std::uint16_t* zrow = st.depth.bits ? st.depth.bits + static_cast<std::ptrdiff_t>(y) * st.depth.pitch
                                                : nullptr;
            const double px = x0, py = y;
            // Depth is linear across the screen even under perspective, so it is stepped by a
            // constant and never divided by w.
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
                // Affine coordinates are converted to 16.16 once at the span's start and then
                // stepped as integers. c.offset comes off first because sampleLinear expects
                // coordinates already shifted.
                std::int64_t s = toFixed(c.s.at(px, py) - c.offset);
                std::int64_t t = toFixed(c.t.at(px, py) - c.offset);
                const std::int64_t ds = toFixed(c.s.dx), dt = toFixed(c.t.dx);
                // With ds positive, s only grows, so checking the first and the last pixel proves
                // every index between them is inside the row. With dt zero the row itself never
                // changes.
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

            // The planes hold the coordinates divided by w, and the reciprocal of w, which are
            // linear on the screen where the coordinates themselves are not. Dividing one by the
            // other at each pixel recovers the coordinate.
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
            // Points at the span's first pixel, so the loops below index from 0 rather than from
            // x0. Casting to 32-bit pixels relies on rows_ being set only for packed 32-bit
            // targets.
            std::uint32_t* target =
                reinterpret_cast<std::uint32_t*>(st.target.bits + static_cast<std::ptrdiff_t>(y) * st.target.pitch) + x0;
            const int count = x1 - x0 + 1;
            if (!c.textured)
            {
                // The white row is reused for each chunk, so a span of 600 pixels is blended as
                // 256, 256 and 88.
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
                // A step of 65536 is exactly one texel a pixel. The width check covers the last
                // texel: starting at 10 with 54 pixels reads up to 63, which just fits a width of
                // 64.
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
                    // Advances by the whole chunk in integers, so the next chunk starts exactly
                    // where stepping pixel by pixel would have arrived.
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
                // The plane values carry on from one chunk to the next and are not set up again,
                // so where a chunk ends has no effect on the coordinates.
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
            // The blend kind needs no instance of its own here: the row settings made in setState
            // were built from it and carry the function to call.
            if (rows)
                return &s_rowSpan<F, Persp>;
            switch (blend)
            {
            case BlendKind::Off: return &s_pixelSpan<F, Persp, BlendKind::Off>;
            case BlendKind::SrcAlphaInvSrcAlpha: return &s_pixelSpan<F, Persp, BlendKind::SrcAlphaInvSrcAlpha>;
            default: return &s_pixelSpan<F, Persp, BlendKind::General>;
            }
        }

    }

    // Turns run-time settings into one of the compiled span instances, so filter, perspective and
    // blend kind are settled once a triangle instead of once a pixel.
    SpanFunction Rasterizer::pickSpan_(SampleFilter filter, bool perspective, BlendKind blend, bool rows)
    {
        if (filter == SampleFilter::Point)
            return perspective ? s_pickBlend<SampleFilter::Point, true>(blend, rows)
                               : s_pickBlend<SampleFilter::Point, false>(blend, rows);
        return perspective ? s_pickBlend<SampleFilter::Linear, true>(blend, rows)
                           : s_pickBlend<SampleFilter::Linear, false>(blend, rows);
    }

    // Reads members that setState derives, so it may run only after they are set. The context
    // points at this object's state, settings and pixel counter rather than copying them, and is
    // valid only while the object stays in place.
    SpanContext Rasterizer::baseContext_()
    {
        SpanContext ctx;
        ctx.state = &state_;
        ctx.textured = state_.texture.texels != nullptr;
        ctx.identity = modulateIdentity_;
        ctx.packed32 = packed32_;
        // For X8R8G8B8 the alpha byte is forced to 255, both when the old pixel is read for
        // blending and when the result is written.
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
        // The factors matter only together with both texel flags: a channel that does not use the
        // texel is the constant k, so even a k of 255 would replace the texel's value there.
        modulateIdentity_ = state.colourUsesTexel && state.alphaUsesTexel && state.k[0] == 255 &&
                            state.k[1] == 255 && state.k[2] == 255 && state.k[3] == 255;
        blendKind_ = blendKind(state);
        packed32_ = PixelFormat8::bitsPerPixel(state.target.format) == 32;
        const SpanPath path = SpanPaths::active();
        rowSpans_ = path != SpanPath::Pixel;
        rowSettings_ = SpanBlend::settingsFor(state_, blendKind_, path);
        kernels_ = &SpanKernelTables::of(path);
        drawable_ = state_.target.bits && state_.clipLeft < state_.clipRight && state_.clipTop < state_.clipBottom;
        // The row loops handle neither depth nor 16-bit pixels, so any such target falls back to
        // the pixel spans.
        rows_ = rowSpans_ && packed32_ && !state_.depth.bits;
        // Has to come after all the assignments above, because the base context copies or points
        // at them, and its shifted flag depends on rows_.
        base_ = baseContext_();
        rectContext_ = base_;
    }

    // True when no plane would cut the vertex, so the caller can skip clipping. A NaN fails each
    // of these comparisons and would count as inside, which is why callers test s_finite first.
    bool Rasterizer::insideClip_(const ClipVertex& v) const
    {
        // s_distance for every plane at once.
        const float band = s_guard * v.w;
        return !(v.z < 0.0f || v.w - v.z < 0.0f || v.x + band < 0.0f || band - v.x < 0.0f || v.y + band < 0.0f ||
                 band - v.y < 0.0f || v.w - 1e-6f < 0.0f);
    }

    // Expects a vertex inside the clip planes, where w is above zero. Clip-space y points up and
    // screen y down, hence the 1 - y: y / w = 1 lands on viewY and -1 on viewY + viewHeight.
    // Texture coordinates are passed on undivided, next to the reciprocal of w.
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
        // Triangles wholly inside the planes, guard band included, go straight to projection. What
        // lies between the viewport and the guard band is cut later by the clip rectangle.
        if (insideClip_(a) && insideClip_(b) && insideClip_(c))
        {
            rasterizeTriangle_(project_(a), project_(b), project_(c));
            return;
        }

        // Sutherland-Hodgman against each plane in turn; a triangle gains at
        // most one vertex a plane.
        ClipVertex buffers[2][3 + s_planeCount + 1];
        // The two buffers swap roles after each plane: one is read while the other receives the
        // clipped polygon.
        int count = 3;
        buffers[0][0] = a;
        buffers[0][1] = b;
        buffers[0][2] = c;
        int current = 0;
        // Stops as soon as fewer than three vertices remain, since nothing is left to draw.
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
                // Each edge p to q emits p if it is inside, then the crossing if the ends lie on
                // different sides, which keeps the polygon's winding. The signs differ there, so
                // the divisor cannot be 0: dp = 3 and dq = -1 give t = 0.75.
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
        // The clipped polygon is convex, so a fan from its first vertex covers it: five vertices
        // make the triangles 0-1-2, 0-2-3 and 0-3-4, all wound like the original.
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
        // Snapping happens before any edge is set up, so two triangles that share a vertex
        // position get identical integers and their common edge matches exactly.
        for (int i = 0; i < 3; ++i)
        {
            X[i] = s_snap(v[i]->x);
            Y[i] = s_snap(v[i]->y);
        }
        rasterizeSnapped_(v, X, Y);
    }

    void Rasterizer::rasterizeSnapped_(const ScreenVertex* (&v)[3], std::int64_t (&X)[3], std::int64_t (&Y)[3])
    {
        // Twice the signed area in squared 1/256 pixels: the corners (0,0), (256,0), (0,256) give
        // 65536. It is positive for a clockwise triangle with y down, the orientation for which
        // the edge functions below are positive inside.
        std::int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
        if (area == 0)
            return;
        // Receives the vertex pointers, the positions and the area by name and decides whether the
        // triangle is drawn. It must run before the bounds and edges, which read the same arrays.
        if (!windClockwise_(v, X, Y, area))
            return;

        const std::int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
        const std::int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
        // Pixels are tested at whole coordinates, multiples of 256 here. A triangle from 300 to
        // 1000 can therefore cover only columns 2 and 3. The clip's right and bottom are
        // exclusive, hence the - 1 on those two.
        const std::int64_t left = std::max<std::int64_t>(state_.clipLeft, s_ceilDiv(minX, 256));
        const std::int64_t right = std::min<std::int64_t>(state_.clipRight - 1, s_floorDiv(maxX, 256));
        const std::int64_t top = std::max<std::int64_t>(state_.clipTop, s_ceilDiv(minY, 256));
        const std::int64_t bottom = std::min<std::int64_t>(state_.clipBottom - 1, s_floorDiv(maxY, 256));
        if (left > right || top > bottom)
            return;

        // Works on a copy, so one triangle's planes and filter never leak into the next. Setup
        // comes before the choice of span, which needs both ctx.filter and the perspective result.
        SpanContext ctx = base_;
        const bool perspective = setUpTriangle_(ctx, v, X, Y, area);

        const bool rows = rows_;
        // Depth-written triangles (a 3-D layer's meshes) have spans of their own.
        SpanFunction span = SpanDepth::pick(ctx, perspective, blendKind_);
        // A small affine triangle on the row loops is blended as one run.
        const bool gather = !span && rows && !perspective && SpanGather::fits(right - left + 1, bottom - top + 1);
        // A null from SpanDepth::pick means the triangle has no special depth span, and one of the
        // general spans takes it.
        if (!span)
            span = pickSpan_(ctx.filter, perspective, blendKind_, rows);

        // Edge k runs from vertex k to k + 1; inside is E >= bias, with bias
        // 0 on top and left edges and 1 elsewhere (the top-left rule).
        std::int64_t stepX[3], rowBase[3], rowStep[3], bias[3];
        for (int k = 0; k < 3; ++k)
        {
            const int n = (k + 1) % 3;
            const std::int64_t dx = X[n] - X[k], dy = Y[n] - Y[k];
            // The change in E for one pixel to the right. It is positive for an edge going up the
            // screen, which is a left edge of a clockwise triangle.
            stepX[k] = -dy * 256;
            // E(px, py) = dx (py 256 - Yk) + dy Xk - dy 256 px
            rowBase[k] = -dx * Y[k] + dy * X[k];
            rowStep[k] = dx * 256;
            // E is an integer, so E >= 1 means strictly inside. Two triangles run along a shared
            // edge in opposite directions, so just one of them gets bias 0, and a pixel exactly on
            // the edge is drawn once, neither twice nor left out.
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
            // E at column 0 of the first row; the column is solved for below instead of being
            // stepped to.
            rowE[k] = rowBase[k] + rowStep[k] * top;
            if (stepX[k] > 0)   // ceil(a / A) = -floor(-a / A), a = bias - e
                bound[k].start(rowE[k] - bias[k], rowStep[k], stepX[k]);
            else if (stepX[k] < 0)
                bound[k].start(rowE[k] - bias[k], rowStep[k], -stepX[k]);
        }
        // Each row starts from the clipped bounds and the edges only narrow it. With e = -1000,
        // bias 0 and A = 512 the quotient is -2, so lo is 2: E is 24 there, and still -488 at
        // column 1.
        for (std::int64_t py = top; py <= bottom; ++py)
        {
            std::int64_t lo = left, hi = right;
            for (int k = 0; k < 3; ++k)
            {
                // The quotient was set up for e - bias, the negative of what the left bound needs,
                // so its sign is turned here; for right edges it is used as it stands.
                if (stepX[k] > 0)
                    lo = std::max(lo, -bound[k].q);
                else if (stepX[k] < 0)
                    hi = std::min(hi, bound[k].q);
                else if (rowE[k] < bias[k])
                    hi = lo - 1;
            }
            // Both ends are inclusive, so a single pixel has lo equal to hi. Once an edge has
            // emptied the row it stays empty, because lo never falls and the other edges only
            // lower hi.
            if (lo <= hi && gather)
                gathered.add(static_cast<int>(py), static_cast<int>(lo), static_cast<int>(hi));
            else if (lo <= hi)
                span(ctx, static_cast<int>(py), static_cast<int>(lo), static_cast<int>(hi));
            // Runs for empty rows too: the bounds are stepped, not recomputed, and skipping a row
            // would shift every row after it.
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

    void Rasterizer::shadeSinglePixel_(int x, int y, double z, double u, double v)
    {
        // Tested for each pixel because points and lines are clipped only to the guard band, which
        // can reach past the viewport.
        if (x < state_.clipLeft || x >= state_.clipRight || y < state_.clipTop || y >= state_.clipBottom)
            return;
        SpanContext ctx = base_;
        std::uint32_t texel = 0xFFFFFFFFu;
        const RasterTexture& tex = state_.texture;
        if (tex.texels)
        {
            // Linear filtering needs the half-texel shift that sampleLinear leaves to its caller:
            // u = 0.5 on a width of 64 becomes 31.5, an even mix of texels 31 and 32. Point
            // sampling takes the coordinate unshifted.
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
        // A point has no extent to clip, so one outside any plane is dropped whole.
        if (!state_.target.bits || !s_finite(a) || !insideClip_(a))
            return;
        const ScreenVertex s = project_(a);
        // Rounds to the nearest pixel with floor rather than a plain cast, which would pull
        // negative positions towards 0: 10.4 goes to 10 and 10.5 to 11.
        shadeSinglePixel_(static_cast<int>(std::floor(s.x + 0.5)), static_cast<int>(std::floor(s.y + 0.5)), s.z,
                          s.u, s.v);
    }

    void Rasterizer::drawLine(const ClipVertex& a, const ClipVertex& b)
    {
        if (!state_.target.bits || !s_finite(a) || !s_finite(b))
            return;
        // Parametric clipping of the segment against every plane.
        float t0 = 0.0f, t1 = 1.0f;
        // Narrows the visible part to t0..t1. An end outside a plane moves to the crossing: da =
        // -1 and db = 3 raise t0 to 0.25. Both ends outside the same plane means nothing is
        // visible.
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
        // The planes can each cut off a different part and leave no common range; the line then
        // misses the view.
        if (t0 > t1)
            return;
        // When the far end was cut off, the last pixel is not the line's real end point, so it is
        // drawn even with drawLastPixel off.
        const bool clippedEnd = t1 < 1.0f;
        const ScreenVertex p = project_(s_mix(a, b, t0)), q = project_(s_mix(a, b, t1));
        const double dx = q.x - p.x, dy = q.y - p.y;
        // One step for each pixel along the longer axis, so the line has no gaps: dx = 10 and dy =
        // 4 give 10 steps, with y moving 0.4 at a time.
        const int steps = static_cast<int>(std::floor(std::max(std::fabs(dx), std::fabs(dy)) + 0.5));
        // A line shorter than half a pixel has 0 steps and draws one pixel, or none if the last
        // pixel is left out.
        const int last = (state_.drawLastPixel || clippedEnd) ? steps : steps - 1;
        for (int i = 0; i <= last; ++i)
        {
            // Avoids 0 / 0 for a line with no steps.
            const double t = steps ? static_cast<double>(i) / steps : 0.0;
            // Depth and texture coordinates are interpolated linearly along the screen, so unlike
            // perspective triangles a line's texture gets no correction for w.
            shadeSinglePixel_(static_cast<int>(std::floor(p.x + dx * t + 0.5)),
                              static_cast<int>(std::floor(p.y + dy * t + 0.5)), p.z + (q.z - p.z) * t,
                              p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t);
        }
    }
}
