// 10,000 live particles a frame as a game has them: emitter nodes stepped by
// their update and drawn through the render engine and the render back-end
// over the software device, against pixman compositing the same quads,
// measured side by side. Each iteration times one frame of each by the
// thread's CPU clock, so a busy machine slows both alike; the reported time
// is ours, "pixman_us" is pixman's, "ratio" ours over pixman's and
// "step_us" the simulation's part of ours. Five repetitions; read the
// median row. Pin it to one core (taskset -c N) for steady figures.

#include "bench/particles/NodeParticleScene.h"
#include "bench/particles/PixmanParticleScene.h"
#include "bench/ThreadClock.h"

#include <benchmark/benchmark.h>

using namespace particlebench;

namespace
{
    void s_sideBySide( benchmark::State & _state, bool _turned )
    {
        NodeParticleScene scene( _turned );
        PixmanParticleScene pixman( _turned );
        std::vector<Tovik::RenderParticle> quads;

        double ours = 0.0;
        double steps = 0.0;
        double theirs = 0.0;
        double particles = 0.0;
        for( auto _ : _state )
        {
            const double start = tovikbench::threadSeconds();
            scene.step();
            const double stepped = tovikbench::threadSeconds();
            scene.drawFrame();
            benchmark::DoNotOptimize( scene.frameBits() );
            benchmark::ClobberMemory();
            const double drawn = tovikbench::threadSeconds();

            scene.readQuads( quads );
            pixman.prepare( quads );
            const double prepared = tovikbench::threadSeconds();
            pixman.drawFrame();
            benchmark::DoNotOptimize( pixman.frameBits() );
            benchmark::ClobberMemory();
            theirs += tovikbench::threadSeconds() - prepared;

            ours += drawn - start;
            steps += stepped - start;
            particles += static_cast<double>( quads.size() );
            _state.SetIterationTime( drawn - start );
        }
        const double frames = static_cast<double>( _state.iterations() );
        _state.counters["pixman_us"] = theirs / frames * 1e6;
        _state.counters["step_us"] = steps / frames * 1e6;
        _state.counters["ratio"] = theirs > 0.0 ? ours / theirs : 0.0;
        _state.counters["particles"] = particles / frames;
    }

    void BM_ParticlesAxisAligned( benchmark::State & _state )
    {
        s_sideBySide( _state, false );
    }

    void BM_ParticlesTurned( benchmark::State & _state )
    {
        s_sideBySide( _state, true );
    }

    // The simulation alone: one 10 ms step of 10,000 live particles.
    void BM_SimulationStep( benchmark::State & _state )
    {
        ParticleEffect effect( true );
        for( auto _ : _state )
        {
            effect.step();
        }
    }
}

BENCHMARK( BM_ParticlesAxisAligned )->UseManualTime()->Unit( benchmark::kMicrosecond )->Repetitions( 5 )->DisplayAggregatesOnly( true );
BENCHMARK( BM_ParticlesTurned )->UseManualTime()->Unit( benchmark::kMicrosecond )->Repetitions( 5 )->DisplayAggregatesOnly( true );
BENCHMARK( BM_SimulationStep )->Unit( benchmark::kMicrosecond )->Repetitions( 5 )->DisplayAggregatesOnly( true );
