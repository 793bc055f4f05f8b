// What the rasterizer's two sources share: the snapping and the plane set-up
// of every primitive, inline in both (the triangle path in Rasterizer.cpp,
// the rectangle path in RasterizerRect.cpp). Included by those alone.
#pragma once

#include "platform/d3d8/PixelPipeline.h"
#include "platform/d3d8/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace d3d8
{
    // Clip-space guard band: x and y are clipped at +-8 w, so screen
    // positions stay well inside the fixed-point range; the viewport
    // rectangle does the exact clipping.
    static constexpr float s_guard = 8.0f;

    static constexpr double s_subPixels = 256.0;

    // s_ceilDiv(a, 256) by a shift, which rounds towards minus infinity.
    static inline std::int64_t s_ceilPixel(std::int64_t a)
    {
        return (a + 255) >> 8;
    }

    // A screen position in 1/256 pixels, rounded half away from zero as
    // llround does, without the library call. Positions past 2^52 are
    // whole already.
    static inline std::int64_t s_snap(double position)
    {
        const double v = position * s_subPixels;
        if (!(std::fabs(v) < 4503599627370496.0))
            return static_cast<std::int64_t>(std::llround(v));
        const std::int64_t i = static_cast<std::int64_t>(v);   // towards zero, exact
        const double rest = v - static_cast<double>(i);
        // Without branches: positions between pixels round either way.
        return i + static_cast<std::int64_t>(rest >= 0.5) - static_cast<std::int64_t>(rest <= -0.5);
    }

    static inline __attribute__((always_inline)) Plane s_plane(const double* xs, const double* ys, const double* values,
                                                               double invArea)
    {
        Plane p;
        const double d1 = values[1] - values[0], d2 = values[2] - values[0];
        p.dx = (d1 * (ys[2] - ys[0]) - d2 * (ys[1] - ys[0])) * invArea;
        p.dy = (d2 * (xs[1] - xs[0]) - d1 * (xs[2] - xs[0])) * invArea;
        p.c = values[0] - p.dx * xs[0] - p.dy * ys[0];
        return p;
    }

    // |value - floor(value + 0.5)| < 1e-7, the floor taken without the
    // library call where the value fits 62 bits.
    static inline __attribute__((always_inline)) bool s_isWhole(double value)
    {
        const double t = value + 0.5;
        if (!(std::fabs(t) < 4.0e18))
            return std::fabs(value - std::floor(t)) < 1e-7;
        std::int64_t i = static_cast<std::int64_t>(t);
        if (static_cast<double>(i) > t)
            --i;
        return std::fabs(value - static_cast<double>(i)) < 1e-7;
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
}
