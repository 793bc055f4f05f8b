// The opponents' searches: Reversi at its default depth from the start
// position and Connect-Four at level 10 on the classic board. The counter
// "positions" is a rate: static evaluations a second for Reversi, saved
// search states a second for Connect-Four. Figures for later comparison.

#include "opponents/C4AI.h"
#include "opponents/ReversiAI.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace
{
    // The Reversi opponent prints its board and move on standard output;
    // while measuring they go nowhere, so the report stays readable.
    class QuietStdout
    {
    public:
        QuietStdout()
            : m_saved( -1 )
        {
            std::fflush( stdout );
            int sink = open( "/dev/null", O_WRONLY );
            if( sink >= 0 )
            {
                m_saved = dup( STDOUT_FILENO );
                dup2( sink, STDOUT_FILENO );
                close( sink );
            }
        }

        ~QuietStdout()
        {
            std::fflush( stdout );
            if( m_saved >= 0 )
            {
                dup2( m_saved, STDOUT_FILENO );
                close( m_saved );
            }
        }

        QuietStdout( const QuietStdout & ) = delete;
        QuietStdout & operator = ( const QuietStdout & ) = delete;

    private:
        int m_saved;
    };

    void ReversiStartPosition( benchmark::State & _state )
    {
        ReversiAI ai;
        for( int square = 0; square != 64; ++square )
        {
            ai.markCell( 0, square % 8, square / 8 );
        }
        ai.markCell( 1, 3, 3 );
        ai.markCell( 1, 4, 4 );
        ai.markCell( -1, 4, 3 );
        ai.markCell( -1, 3, 4 );

        double positions = 0;
        {
            QuietStdout quiet;
            for( auto _ : _state )
            {
                benchmark::DoNotOptimize( ai.autoMove() );
                positions += static_cast<double>( ai.getLeavesEvaluated() );
            }
        }
        _state.counters["positions"] = benchmark::Counter( positions, benchmark::Counter::kIsRate );
    }

    void ConnectFourLevel10( benchmark::State & _state )
    {
        double positions = 0;
        for( auto _ : _state )
        {
            _state.PauseTiming();
            // Past the fixed opening, so the move is searched.
            C4AI ai;
            ai.newGame( 7, 6, 4 );
            ai.makeMove( 0, 3, nullptr );
            ai.makeMove( 1, 2, nullptr );
            _state.ResumeTiming();
            benchmark::DoNotOptimize( ai.autoMove( 0, 10, nullptr, nullptr ) );
            positions += static_cast<double>( ai.getPositionsSearched() );
        }
        _state.counters["positions"] = benchmark::Counter( positions, benchmark::Counter::kIsRate );
    }
}

BENCHMARK( ReversiStartPosition )->Unit( benchmark::kMillisecond );
BENCHMARK( ConnectFourLevel10 )->Unit( benchmark::kMillisecond );
