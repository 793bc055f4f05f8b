#pragma once

// The device's frame against a peer's, measured side by side: each
// iteration draws one frame on each, timed apart by the thread's CPU clock.
// The reported time is the device's frame; the counter `peerCounter` is the
// peer's frame in microseconds, "ratio" the device's time over the peer's,
// and "pixels/frame" what the device wrote a frame.

#include "bench/ThreadClock.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace d3d8bench
{
    template <class Scene>
    double timeFrame(Scene& scene)
    {
        const double start = tovikbench::threadSeconds();
        scene.drawFrame();
        benchmark::DoNotOptimize(scene.frameBits());
        benchmark::ClobberMemory();
        return tovikbench::threadSeconds() - start;
    }

    template <class Device, class Peer>
    void timeSideBySide(benchmark::State& state, Device& device, Peer& peer, const char* peerCounter)
    {
        // One untimed frame each, so both start with warm caches.
        device.drawFrame();
        peer.drawFrame();

        double deviceTotal = 0.0, peerTotal = 0.0;
        const std::uint64_t pixelsBefore = device.pixelsWritten();
        for (auto _ : state)
        {
            const double deviceTime = timeFrame(device);
            peerTotal += timeFrame(peer);
            deviceTotal += deviceTime;
            state.SetIterationTime(deviceTime);
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters[peerCounter] = peerTotal / frames * 1e6;
        state.counters["ratio"] = peerTotal > 0.0 ? deviceTotal / peerTotal : 0.0;
        state.counters["pixels/frame"] = static_cast<double>(device.pixelsWritten() - pixelsBefore) / frames;
    }
}
