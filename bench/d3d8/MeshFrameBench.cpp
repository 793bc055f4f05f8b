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
#include "bench/d3d8/SideBySide.h"

#include <benchmark/benchmark.h>

using namespace d3d8bench;

namespace
{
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
        timeSideBySide(state, device, mesa, "osmesa_us");
        state.counters["coverage_diff"] = s_coverageDifference(device, mesa);
    }
}

BENCHMARK(BM_NoiseMeshTexturedDepthTested)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);
