// The software device's sprite frame against pixman's, measured side by
// side: each iteration draws one frame on each, timed apart by the thread's
// CPU clock, so a busy machine slows both alike and time the core gives to
// other processes counts for neither. The reported time is the device's
// frame; "pixman_us" is pixman's and "ratio" the device's time over
// pixman's. Five repetitions; the median row is the figure to read. Pin it
// to one core (taskset -c N) for steady figures. TOVIK_SPAN_PATH=pixel,
// scalar, sse2, avx2 or avx512 measures that span path instead of the processor's
// best.

#include "bench/d3d8/DeviceSpriteScene.h"
#include "bench/d3d8/PixmanSpriteScene.h"
#include "bench/d3d8/SideBySide.h"

#include "platform/d3d8/SpanPath.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

using namespace d3d8bench;

namespace
{
    // The path TOVIK_SPAN_PATH names, if the processor has it.
    bool s_usePathAsked(benchmark::State& state)
    {
        const char* asked = std::getenv("TOVIK_SPAN_PATH");
        if (!asked)
            return true;
        for (const d3d8::SpanPath path : {d3d8::SpanPath::Pixel, d3d8::SpanPath::Scalar, d3d8::SpanPath::Sse2,
                                          d3d8::SpanPath::Avx2, d3d8::SpanPath::Avx512})
            if (std::strcmp(asked, d3d8::SpanPaths::name(path)) == 0 && d3d8::SpanPaths::use(path))
                return true;
        state.SkipWithError("TOVIK_SPAN_PATH names no path this processor has");
        return false;
    }

    void s_sideBySide(benchmark::State& state, SpriteKind kind)
    {
        if (!s_usePathAsked(state))
            return;
        const int count = static_cast<int>(state.range(0));
        DeviceSpriteScene device(kind, count);
        PixmanSpriteScene pixman(kind, count);
        timeSideBySide(state, device, pixman, "pixman_us");
    }

    void BM_SpritesAxisAligned(benchmark::State& state) { s_sideBySide(state, SpriteKind::AxisAligned); }
    void BM_SpritesSubPixel(benchmark::State& state) { s_sideBySide(state, SpriteKind::SubPixel); }
    void BM_SpritesScaled(benchmark::State& state) { s_sideBySide(state, SpriteKind::Scaled); }
    void BM_SpritesRotated(benchmark::State& state) { s_sideBySide(state, SpriteKind::Rotated); }
}

#define TOVIK_SPRITE_FRAME(name)                                                                           \
    BENCHMARK(name)                                                                                        \
        ->Arg(100)                                                                                         \
        ->Arg(1000)                                                                                        \
        ->Arg(5000)                                                                                        \
        ->UseManualTime()                                                                                  \
        ->Unit(benchmark::kMicrosecond)                                                                    \
        ->Repetitions(5)                                                                                   \
        ->DisplayAggregatesOnly(true)

TOVIK_SPRITE_FRAME(BM_SpritesAxisAligned);
TOVIK_SPRITE_FRAME(BM_SpritesSubPixel);
TOVIK_SPRITE_FRAME(BM_SpritesScaled);
TOVIK_SPRITE_FRAME(BM_SpritesRotated);
