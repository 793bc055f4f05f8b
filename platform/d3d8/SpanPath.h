#pragma once

// How the rasteriser turns spans into pixels. Every path gives the same
// pixels; they differ in speed only. The best the processor has is chosen
// at start-up; tests and benchmarks may pick another.

namespace d3d8
{
    enum class SpanPath
    {
        Pixel,    // one pixel at a time through the pixel pipeline: the reference
        Scalar,   // rows of pixels, portable loops
        Sse2,     // rows, four pixels at a time (every x86-64 processor)
        Avx2,     // rows, eight pixels at a time
        Avx512,   // AVX2's, with sprites between pixels sixteen pixels at a time
    };

    namespace SpanPaths
    {
        // Whether this processor can run the path.
        bool available(SpanPath path);

        // The fastest available path.
        SpanPath best();

        // The path draws use from their next state change; false, with nothing
        // changed, when the processor cannot run it.
        bool use(SpanPath path);
        SpanPath active();

        const char* name(SpanPath path);
    }
}
