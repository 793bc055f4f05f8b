#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace TovikBench
{
    // Times one decoder alone, each iteration decoding a _width x _height
    // image of _bytesPerPixel bytes a pixel into one buffer, and counts the
    // pixels and bytes made. The decoder is a callable taking the buffer and
    // answering whether it succeeded; a failure fails the run.
    template<class Decode>
    void measureDecode( benchmark::State & _state, unsigned int _width, unsigned int _height, unsigned int _bytesPerPixel, Decode _decode )
    {
        std::vector<unsigned char> pixels( static_cast<std::size_t>( _width ) * _height * _bytesPerPixel );

        for( auto _ : _state )
        {
            if( _decode( pixels ) == false )
            {
                _state.SkipWithError( "decode failed" );
                break;
            }
            benchmark::DoNotOptimize( pixels.data() );
        }

        const int64_t pixelCount = static_cast<int64_t>( _state.iterations() ) * _width * _height;
        _state.SetItemsProcessed( pixelCount );
        _state.SetBytesProcessed( pixelCount * _bytesPerPixel );
    }

    // Runs the engine's decode and the library's in turn each iteration,
    // each into a buffer of its own of _size bytes, and reports the engine's
    // time over the library's as the counter _counter. A failed decode, or
    // pixels that differ between the two, fails the run. Both decoders are
    // callables taking the buffer and answering whether they succeeded.
    template<class Engine, class Library>
    void measureDecodeRatio( benchmark::State & _state, std::size_t _size, const char * _counter, Engine _engine, Library _library )
    {
        typedef std::chrono::steady_clock Clock;

        std::vector<unsigned char> ours( _size );
        std::vector<unsigned char> theirs( _size );

        Clock::duration engine{};
        Clock::duration library{};
        bool same = true;

        for( auto _ : _state )
        {
            const Clock::time_point start = Clock::now();
            const bool engineOk = _engine( ours );
            const Clock::time_point middle = Clock::now();
            const bool libraryOk = _library( theirs );
            const Clock::time_point end = Clock::now();

            if( engineOk == false || libraryOk == false )
            {
                _state.SkipWithError( "decode failed" );
                break;
            }

            engine += middle - start;
            library += end - middle;
            same = same && ours == theirs;
        }

        if( same == false )
        {
            _state.SkipWithError( "the two decoders disagree" );
        }

        _state.counters[_counter] = library.count() > 0
            ? static_cast<double>( engine.count() ) / static_cast<double>( library.count() )
            : 0.0;
    }
}
