/*
 * Measures how long the engine takes to queue and draw one frame of many small quads, once for
 * each of two render systems. runFrames builds the engine, the window and the objects before the
 * timed loop, queues the same objects in every iteration, and releases them afterwards. Set-up and
 * release therefore stay out of the measured time.
 */
#include "engine/RenderEngine.h"

#include "bench/render_engine/NullRenderSystem.h"
#include "tests/support/FrameImageResource.h"
#include "tests/support/RecordingRenderSystem.h"

#include <benchmark/benchmark.h>

#include <type_traits>
#include <vector>

namespace
{
    using namespace Tovik;

    // Objects queued each frame.
    const int s_sprites = 2000;

    // A 2-D layer of textured quads. Neighbours come in pairs that share an
    // image, so half of the objects merge into the one before them.
    template<class System>
    void runFrames( benchmark::State & _state )
    {
        // The engine is given the system's address, so the system is declared first and destroyed
        // after it.
        System system;
        RenderEngine engine( &system );
        engine.initialize();
        engine.setContentResolution( Resolution( 1024, 768 ) );
        engine.createRenderWindow( Resolution( 1024, 768 ), 32, false, nullptr, 0, 0 );

        TovikTest::FrameImageResource images[2] = { TovikTest::FrameImageResource( {} ), TovikTest::FrameImageResource( {} ) };
        std::vector<RenderObject *> sprites;

        for( int i = 0; i != s_sprites; ++i )
        {
            RenderObject * object = engine.createRenderObject();
            object->vertices.resize( 4 );
            // Bit 0 of v picks left or right and bit 1 top or bottom, so the two triangles below
            // share the edge from corner 1 to corner 2.
            for( int v = 0; v != 4; ++v )
            {
                // A grid of 32 columns: object 33 starts at x 32, y 12. Rows are 12 apart but
                // quads are 32 high, so neighbouring rows overlap.
                object->vertices[v].pos[0] = float( i % 32 ) * 32.f + float( v & 1 ) * 32.f;
                object->vertices[v].pos[1] = float( i / 32 ) * 12.f + float( v >> 1 ) * 32.f;
                object->vertices[v].uv[0] = float( v & 1 );
                object->vertices[v].uv[1] = float( v >> 1 );
            }

            RenderPass pass;
            pass.primitiveType = PT_TRIANGLELIST;
            pass.indices = { 0, 1, 2, 2, 1, 3 };
            pass.blendSrc = BF_SOURCE_ALPHA;
            pass.blendDst = BF_ONE_MINUS_SOURCE_ALPHA;
            pass.textureStages = 1;
            // Objects 0 and 1 take image 0, 2 and 3 image 1, 4 and 5 image 0 again. The pass keeps
            // only a pointer, so the images must outlive the objects.
            pass.textureStage[0].image = &images[( i / 2 ) % 2];
            object->passes.push_back( pass );

            sprites.push_back( object );
        }

        for( auto _ : _state )
        {
            // Emptying the log each frame keeps it from growing with the iteration count. The
            // constant condition lets a system without clearCalls compile.
            if constexpr( std::is_same<System, TovikTest::RecordingRenderSystem>::value )
            {
                system.clearCalls();
            }

            engine.beginScene();
            engine.setRenderArea( mt::vec4f() );
            engine.beginLayer2D();
            engine.setViewMatrix( mt::mat4f::identity() );
            for( RenderObject * object : sprites )
            {
                engine.renderObject( object );
            }
            engine.endLayer2D();
            engine.endScene();

            benchmark::DoNotOptimize( engine.getNumDIP() );
        }

        _state.counters["draws"] = engine.getNumDIP();
        // An inverted rate is time divided by count: a frame of 2 ms with 2000 objects shows as 1
        // microsecond per object.
        _state.counters["per_object"] = benchmark::Counter( double( _state.iterations() ) * s_sprites
            , benchmark::Counter::kIsRate | benchmark::Counter::kInvert );
        _state.SetItemsProcessed( _state.iterations() * s_sprites );

        for( RenderObject * object : sprites )
        {
            engine.releaseRenderObject( object );
        }
    }

    // The engine alone: a render system that does nothing but keep the buffers.
    void BM_FrameOfSprites_NullSystem( benchmark::State & _state )
    {
        runFrames<TovikBench::NullRenderSystem>( _state );
    }

    // The same frames against the recording render system that tests use,
    // which logs every call.
    void BM_FrameOfSprites_RecordingSystem( benchmark::State & _state )
    {
        runFrames<TovikTest::RecordingRenderSystem>( _state );
    }
}

BENCHMARK( BM_FrameOfSprites_NullSystem )->Unit( benchmark::kMicrosecond );
BENCHMARK( BM_FrameOfSprites_RecordingSystem )->Unit( benchmark::kMicrosecond );
