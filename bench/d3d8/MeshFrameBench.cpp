// The software device's 3-D mesh frame against Mesa's software rasteriser
// (OSMesa, one thread) drawing the same triangles with the same texture,
// depth buffer and filtering, measured side by side as the sprite frames
// are: each iteration draws one frame on each, timed apart by the thread's
// CPU clock. The reported time is the device's frame; "osmesa_us" is
// Mesa's, "ratio" the device's time over Mesa's, and "coverage_diff" the
// share of pixels that one drew and the other left as background (a check
// that both drew the same thing). Five repetitions; read the median row.

#include "bench/d3d8/DeviceMeshScene.h"
#include "bench/d3d8/OSMesaMeshScene.h"

#include <benchmark/benchmark.h>

#include <ctime>

using namespace d3d8bench;

namespace
{
    double s_threadSeconds()
    {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }

    template <class Scene>
    double s_timeFrame(Scene& scene)
    {
        const double start = s_threadSeconds();
        scene.drawFrame();
        benchmark::DoNotOptimize(scene.frameBits());
        benchmark::ClobberMemory();
        return s_threadSeconds() - start;
    }

    double s_coverageDifference(const DeviceMeshScene& device, const OSMesaMeshScene& mesa)
    {
        int differ = 0;
        for (int y = 0; y < s_meshTargetHeight; ++y)
            for (int x = 0; x < s_meshTargetWidth; ++x)
                differ += ((device.pixel(x, y) | 0xFF000000u) == s_meshBackground) !=
                          ((mesa.pixel(x, y) | 0xFF000000u) == s_meshBackground);
        return static_cast<double>(differ) / (s_meshTargetWidth * s_meshTargetHeight);
    }

    void BM_NoiseMeshTexturedDepthTested(benchmark::State& state)
    {
        OSMesaMeshScene::setOneThread();
        DeviceMeshScene device;
        OSMesaMeshScene mesa;
        if (!mesa.valid())
        {
            state.SkipWithError("OSMesa made no context");
            return;
        }
        state.SetLabel(mesa.renderer());
        device.drawFrame();
        mesa.drawFrame();

        double deviceTotal = 0.0, mesaTotal = 0.0;
        const std::uint64_t pixelsBefore = device.pixelsWritten();
        for (auto _ : state)
        {
            const double deviceTime = s_timeFrame(device);
            mesaTotal += s_timeFrame(mesa);
            deviceTotal += deviceTime;
            state.SetIterationTime(deviceTime);
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["osmesa_us"] = mesaTotal / frames * 1e6;
        state.counters["ratio"] = mesaTotal > 0.0 ? deviceTotal / mesaTotal : 0.0;
        state.counters["pixels/frame"] = static_cast<double>(device.pixelsWritten() - pixelsBefore) / frames;
        state.counters["coverage_diff"] = s_coverageDifference(device, mesa);
    }
}

BENCHMARK(BM_NoiseMeshTexturedDepthTested)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);
