// Destroying a tree of plain nodes one inside the other, as a deeply nested
// scene file makes it (an active chain, released and destroyed at once):
// each node is visited a constant number of times, so the time grows with
// the depth, not with its square or cube.

#include "scene/Node.h"

#include <benchmark/benchmark.h>

namespace
{
    void s_destroyDeepChain( benchmark::State & _state )
    {
        const int depth = static_cast<int>( _state.range( 0 ) );
        for( auto _ : _state )
        {
            _state.PauseTiming();
            Tovik::Node * root = new Tovik::Node();
            Tovik::Node * parent = root;
            for( int level = 1; level < depth; ++level )
            {
                Tovik::Node * node = new Tovik::Node();
                parent->addChildren( node );
                parent = node;
            }
            root->activate();
            _state.ResumeTiming();

            root->destroy();
        }
        _state.SetComplexityN( depth );
    }
}

BENCHMARK( s_destroyDeepChain )->RangeMultiplier( 2 )->Range( 100, 6400 )->Complexity();
