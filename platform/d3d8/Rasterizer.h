#pragma once

// Turns clip-space primitives into pixels by the Direct3D rules: clipping
// against the near and far planes (z from 0 to w) and a guard band, the
// perspective divide, the viewport mapping, culling by screen winding,
// pixel centres at integer coordinates with the top-left fill rule, and
// perspective-correct texture coordinates. Positions snap to 1/256 pixel.

#include "platform/d3d8/RasterState.h"
#include "platform/d3d8/SpanBlend.h"
#include "platform/d3d8/SpanContext.h"

namespace d3d8
{
    struct SpanKernels;

    class Rasterizer
    {
    public:
        Rasterizer() = default;
        Rasterizer(const Rasterizer&) = delete;   // the row settings point into the state
        Rasterizer& operator=(const Rasterizer&) = delete;

        // The state holds until the next call; the memory it points to must
        // stay valid while drawing. It is drawn by the span path active at
        // the call.
        void setState(const RasterState& state);

        // A primitive with a NaN or infinity in any vertex draws nothing.
        void drawTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c);

        // Two triangles that together form a screen-aligned rectangle with
        // affine texture coordinates (a sprite) are drawn as one rectangle,
        // one span a row; the pixels are those the two triangles would
        // cover by the top-left rule. False, with nothing drawn, when the
        // pair is not such a rectangle. `same[i]` names an earlier vertex
        // that is known to equal vertex i (the two triangles' shared
        // corners), which is then projected once; any other number (i
        // itself) names none.
        bool drawRectangle(const ClipVertex (&triangles)[6], const int (&same)[6]);
        void drawLine(const ClipVertex& a, const ClipVertex& b);
        void drawPoint(const ClipVertex& a);

        // Pixels written since the last reset (for benchmarks).
        std::uint64_t pixelsWritten() const { return pixelsWritten_; }
        void resetPixelsWritten() { pixelsWritten_ = 0; }

        // A vertex in target pixels, after the divide.
        struct ScreenVertex
        {
            double x, y, z, rhw, u, v;
        };

    private:
        // Pixel rows and columns, inclusive.
        struct PixelRect
        {
            std::int64_t left, top, right, bottom;
        };

        void rasterizeTriangle_(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c);
        // The same with the positions already snapped to 1/256 pixel (X, Y).
        void rasterizeSnapped_(const ScreenVertex* (&v)[3], std::int64_t (&X)[3], std::int64_t (&Y)[3]);
        // Culls a triangle of the wrong winding (false) or turns it clockwise.
        bool windClockwise_(const ScreenVertex* (&v)[3], std::int64_t (&X)[3], std::int64_t (&Y)[3],
                            std::int64_t& area) const;
        // The attribute planes and filter of a snapped triangle of doubled
        // area `area` (positive, clockwise): what every span of it reads.
        bool setUpTriangle_(SpanContext& ctx, const ScreenVertex* const (&v)[3], const std::int64_t (&X)[3],
                            const std::int64_t (&Y)[3], std::int64_t area) const;
        // A rectangle's rows and columns filled from its first triangle's
        // planes (the triangle's doubled area `area` is not 0).
        void drawSnappedRect_(const ScreenVertex* (&v)[3], std::int64_t (&X)[3], std::int64_t (&Y)[3],
                              std::int64_t area, const PixelRect& rect);
        // drawRectangle for an indexed quad: the first triangle's three
        // vertices and the fourth (`q`), the second triangle as indices
        // into `q`, and the two vertices both triangles hold.
        bool drawQuad_(const ClipVertex* const (&q)[4], const int (&second)[3], int repeatedA, int repeatedB);
        // The rest of drawRectangle once the vertices form a rectangle:
        // `byCode` holds its corners by code (2 on the right, 1 at the
        // bottom), X and Y the first triangle's positions.
        bool drawCorners_(const ClipVertex* const (&byCode)[4], const ScreenVertex (&sv)[3], const std::int64_t* X,
                          const std::int64_t* Y, std::int64_t first, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                          std::int64_t y1);
        ScreenVertex project_(const ClipVertex& v) const;
        bool insideClip_(const ClipVertex& v) const;
        // A sprite laid texel on pixel, one call for all its rows; false,
        // with nothing drawn, where the row spans must draw it.
        bool drawTexelRect_(const SpanContext& context, bool rows, std::int64_t left, std::int64_t top,
                            std::int64_t right, std::int64_t bottom);
        // Asks for the target's bytes under a small quad's bounds (in 1/256
        // pixels).
        void prefetchTarget_(std::int64_t minX, std::int64_t minY, std::int64_t maxX, std::int64_t maxY) const;
        void shadeSinglePixel_(int x, int y, double z, double u, double v);
        // What every span context of the state starts from.
        SpanContext baseContext_();
        // The span function of a filter, projection, blend and row choice.
        static SpanFunction pickSpan_(SampleFilter filter, bool perspective, BlendKind blend, bool rows);

        RasterState state_;
        // Settled with the state: whether anything can be drawn, and
        // whether spans go by rows.
        bool drawable_ = false;
        bool rows_ = false;
        bool modulateIdentity_ = false;   // the texture stage passes texels through unchanged
        BlendKind blendKind_ = BlendKind::Off;
        bool packed32_ = true;            // a 32-bit target
        bool rowSpans_ = false;           // the path goes by rows where the target allows (32-bit, no depth)
        SpanBlend::Settings rowSettings_;
        const SpanKernels* kernels_ = nullptr;
        std::uint64_t pixelsWritten_ = 0;
        SpanContext base_;   // baseContext_() for the state, made once
        SpanContext rectContext_;   // drawSnappedRect_'s, from base_

        friend struct SpanContext;
    };
}
