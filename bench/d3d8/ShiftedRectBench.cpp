// The rectangle loop of sprites laid unscaled and unturned between pixels on
// its own, as the game benchmark's frame calls it: N round 32 x 32 sprites
// (32 x 32 pixels each, from half a texel before or after their texture's
// corner) blended by source alpha, with the engine's alpha test, onto a
// 640 x 480 target at deterministic places and weights.
// TOVIK_SPAN_PATH=scalar, sse2, avx2 or avx512 measures that path instead
// of the processor's best; "ns_per_pixel" is the time over the pixels drawn.

#include "platform/d3d8/PixelPipeline.h"
#include "platform/d3d8/SpanBlend.h"
#include "platform/d3d8/SpanPath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
    using namespace d3d8;

    constexpr int s_width = 640, s_height = 480, s_side = 32;

    // The path TOVIK_SPAN_PATH names, or the processor's best.
    bool s_pathAsked(SpanPath* path)
    {
        *path = SpanPaths::active();
        const char* asked = std::getenv("TOVIK_SPAN_PATH");
        if (!asked)
            return true;
        for (const SpanPath p : {SpanPath::Scalar, SpanPath::Sse2, SpanPath::Avx2, SpanPath::Avx512})
            if (std::strcmp(asked, SpanPaths::name(p)) == 0 && SpanPaths::available(p))
            {
                *path = p;
                return true;
            }
        return false;
    }

    // An opaque core, a soft edge four texels wide and clear corners.
    std::vector<std::uint32_t> s_disc()
    {
        std::vector<std::uint32_t> texels(s_side * s_side);
        for (int y = 0; y < s_side; ++y)
            for (int x = 0; x < s_side; ++x)
            {
                const float dx = x - 15.5f, dy = y - 15.5f, d = std::sqrt(dx * dx + dy * dy);
                const float a = d < 12 ? 1.0f : (d > 16 ? 0.0f : (16 - d) / 4);
                const std::uint32_t alpha = static_cast<std::uint32_t>(a * 255 + 0.5f);
                texels[y * s_side + x] = (alpha << 24) | (((x * 8) & 0xFF) << 16) | (((y * 8) & 0xFF) << 8) | 0x80u;
            }
        return texels;
    }

    // Sprites over the whole target, or (`spread` 0) over a corner of it
    // that stays in the cache: the loop's own cost.
    void s_shiftedRects(benchmark::State& state, int spread)
    {
        SpanPath path;
        if (!s_pathAsked(&path))
        {
            state.SkipWithError("TOVIK_SPAN_PATH names no path this processor has");
            return;
        }
        const int count = static_cast<int>(state.range(0));
        const std::vector<std::uint32_t> texels = s_disc();
        std::vector<std::uint32_t> target(static_cast<std::size_t>(s_width) * s_height, 0xFF203040u);

        RasterState st;
        st.target.format = D3DFMT_X8R8G8B8;
        st.blend = true;
        st.srcBlend = D3DBLEND_SRCALPHA;
        st.destBlend = D3DBLEND_INVSRCALPHA;
        st.alphaTest = true;
        st.alphaFunc = D3DCMP_GREATEREQUAL;
        st.alphaRef = 1;
        const SpanBlend::Settings settings = SpanBlend::settingsFor(st, PixelPipeline::blendKind(st), path);
        RasterTexture t;
        t.texels = texels.data();
        t.width = t.height = t.pitch = s_side;

        std::vector<SpanBlend::ShiftedRect> rects(count);
        std::uint32_t seed = 0x5eed0008u;
        auto next = [&seed] {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            return seed;
        };
        for (SpanBlend::ShiftedRect& r : rects)
        {
            const int left = static_cast<int>(next() % (spread ? s_width - s_side : 16));
            const int top = static_cast<int>(next() % (spread ? s_height - s_side : 16));
            r.texture = &t;
            r.x = -static_cast<int>(next() % 2);
            r.y = -static_cast<int>(next() % 2);
            r.fx = 1 + next() % 255;
            r.fy = 1 + next() % 255;
            r.target = target.data() + static_cast<std::ptrdiff_t>(top) * s_width + left;
            r.targetPitch = s_width;
            r.width = r.height = s_side;
        }
        std::uint64_t pixels = 0;
        for (auto _ : state)
        {
            for (const SpanBlend::ShiftedRect& r : rects)
                pixels += settings.shiftedRect(settings, r);
            benchmark::DoNotOptimize(target.data());
            benchmark::ClobberMemory();
        }
        const double drawn = static_cast<double>(count) * s_side * s_side * static_cast<double>(state.iterations());
        state.counters["ns_per_pixel"] = benchmark::Counter(drawn, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["passed"] = static_cast<double>(pixels) / static_cast<double>(state.iterations());
    }

    void BM_ShiftedRects(benchmark::State& state) { s_shiftedRects(state, 1); }
    void BM_ShiftedRectsInCache(benchmark::State& state) { s_shiftedRects(state, 0); }
}

BENCHMARK(BM_ShiftedRects)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_ShiftedRectsInCache)->Arg(1000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
