#pragma once

// What a span routine gets for one triangle: the state, the attribute
// planes over target pixels and where to count the pixels it writes. The
// rasteriser fills it once a triangle and calls the span routine it picked
// for each row's run of covered pixels.

#include "platform/d3d8/RasterState.h"
#include "platform/d3d8/SpanBlend.h"

namespace d3d8
{
    struct SpanKernels;

    // value(x, y) = c + dx x + dy y over target pixels.
    struct Plane
    {
        double c = 0.0, dx = 0.0, dy = 0.0;
        double at(double x, double y) const { return c + dx * x + dy * y; }
    };

    struct SpanContext
    {
        const RasterState* state = nullptr;
        bool identity = false;
        bool packed32 = true;
        std::uint32_t alphaOr = 0;   // 0xFF000000 for targets without alpha
        bool textured = false;
        SampleFilter filter = SampleFilter::Point;
        double offset = 0.0;         // half a texel for bilinear sampling
        Plane z, s, t, w;            // w: 1/w for perspective spans
        std::uint64_t* pixels = nullptr;
        const SpanBlend::Settings* rows = nullptr;   // the row loops (row spans)
        const SpanKernels* kernels = nullptr;
        bool shifted = false;   // SpanShifted::fits for the state and the row loops
    };

    // floor(value * 65536 + 0.5) without a library call: texel coordinates
    // in 16.16, as every span finds them. They are kept within 2^30 texels
    // either way (and a coordinate that is not a number is 0): the span
    // loops step them a screen's width in 64 bits, and the samplers bring
    // any index into the texture by its addressing.
    inline std::int64_t toFixed(double value)
    {
        constexpr double s_maxFixed = 70368744177664.0;   // 2^46
        double v = value * 65536.0 + 0.5;
        if (!(v > -s_maxFixed))
            v = v != v ? 0.0 : -s_maxFixed;
        else if (v > s_maxFixed)
            v = s_maxFixed;
        std::int64_t i = static_cast<std::int64_t>(v);
        if (static_cast<double>(i) > v)
            --i;
        return i;
    }

    // Draws the pixels x0 to x1 of row y.
    using SpanFunction = void (*)(const SpanContext&, int y, int x0, int x1);
}
