/*
 * Generates a short run of 4:2:0 pictures and uses them in two ways: encoded into an Ogg clip for
 * the full decoder, and raw as input for the colour conversions. Pictures and clip are
 * function-local statics, made on first use and shared by the benchmarks after that. The
 * conversion path is a process-wide setting of YCbCrConversion, so PathScope switches it for one
 * benchmark and puts the old one back. The path travels as an integer benchmark argument, written
 * by s_paths at registration and read by s_pathOf in the run.
 */
#include "codecs/VideoDecoderOGGTheora.h"
#include "codecs/YCbCrConversion.h"

#include "tests/support/MemoryDataStream.h"
#include "tools/theora-clip/OggClipWriter.h"

#include <benchmark/benchmark.h>

#include <libyuv/convert_argb.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// A 640 x 480 Ogg Theora clip of a moving picture, 25 frames a second.
// BM_TheoraDecodeFrame decodes and converts one frame an iteration through
// VideoDecoderOGGTheora, as the video resource drives it. The conversion
// alone runs over the clip's own 4:2:0 pictures: BM_TheoraConvert through
// each path of YCbCrConversion (the tables, AVX2, AVX-512 where the
// processor has them), BM_TheoraConvertLibyuv through libyuv's I420ToARGB,
// and BM_TheoraConvertOverLibyuv both in turn, reporting the engine's time
// over libyuv's (goal: at most 1.0; libyuv's pixels follow its own rounding,
// not the tables, so they are not compared).

namespace
{
    const unsigned int s_width = 640;
    const unsigned int s_height = 480;
    const unsigned int s_pictures = 25;

    const std::vector<TovikTools::ClipPicture> & s_picturesOfClip()
    {
        static const std::vector<TovikTools::ClipPicture> pictures = [] {
            std::vector<TovikTools::ClipPicture> made;
            for( unsigned int k = 0; k != s_pictures; ++k )
            {
                TovikTools::ClipPicture picture = TovikTools::ClipPicture::flat( s_width, s_height, 0, 0, 0 );
                for( unsigned int y = 0; y != s_height; ++y )
                {
                    for( unsigned int x = 0; x != s_width; ++x )
                    {
                        const unsigned int grain = ( ( x * 2654435761u ) ^ ( y * 40503u ) ) >> 29;
                        // The gradient slides four pixels to the left with each picture while the
                        // grain stays in place, so successive pictures differ. The modulo keeps
                        // luma within 16 to 235; at x = 0, y = 0, k = 1 it is 16 + 4 / 3 = 17.
                        picture.y[y * s_width + x] = static_cast<unsigned char>( 16 + ( ( x + 4 * k ) / 3 + y / 4 + grain ) % 220 );
                    }
                }
                for( unsigned int y = 0; y != s_height / 2; ++y )
                {
                    for( unsigned int x = 0; x != s_width / 2; ++x )
                    {
                        // Chroma has half the resolution, so two samples a picture match the four
                        // luma pixels above. Values stay within 16 to 239: x = 319, k = 24 gives
                        // 16 + 367 % 224 = 159. The v plane does not depend on k and stands still.
                        picture.u[y * ( s_width / 2 ) + x] = static_cast<unsigned char>( 16 + ( x + 2 * k ) % 224 );
                        picture.v[y * ( s_width / 2 ) + x] = static_cast<unsigned char>( 16 + ( y * 2 + x / 2 ) % 224 );
                    }
                }
                made.push_back( picture );
            }
            return made;
        }();
        return pictures;
    }

    const std::string & s_clip()
    {
        static const std::string clip = [] {
            TovikTools::TheoraTrack track;
            track.width = s_width;
            track.height = s_height;
            track.quality = 48;
            track.pagePerFrame = false;
            // The encoder gets the very pictures that the conversion benchmarks read, so both
            // kinds of run work on the same content.
            track.pictures = s_picturesOfClip();
            TovikTools::OggClipWriter writer;
            writer.addTheora( track );
            return writer.write();
        }();
        return clip;
    }

    // Describes a picture without copying it. The frame holds bare pointers into the picture's
    // planes, so the picture must outlive it; those from s_picturesOfClip do.
    Tovik::YCbCrFrame s_frame( const TovikTools::ClipPicture & _picture )
    {
        Tovik::YCbCrFrame frame;
        frame.width = s_width;
        frame.height = s_height;
        frame.stride = s_width;
        frame.chromaWidth = s_width / 2;
        frame.chromaHeight = s_height / 2;
        frame.chromaStride = s_width / 2;
        frame.y = _picture.y.data();
        frame.u = _picture.u.data();
        frame.v = _picture.v.data();
        return frame;
    }

    void s_convertLibyuv( const TovikTools::ClipPicture & _picture, unsigned char * _out )
    {
        // libyuv's "ARGB" lies in memory blue first, as the engine's frames.
        libyuv::I420ToARGB( _picture.y.data(), s_width, _picture.u.data(), s_width / 2, _picture.v.data(), s_width / 2,
            _out, s_width * 4, s_width, s_height );
    }

    // Selects the path for the benchmark's life, or skips it when the
    // processor lacks it.
    class PathScope
    {
    public:
        // The members are initialised in the order of their declaration, so m_saved reads the
        // active path before use changes it. Swapping the two declarations would save the new path
        // and lose the old one.
        PathScope( benchmark::State & _state, Tovik::YCbCrConversion::Path _path )
            : m_saved( Tovik::YCbCrConversion::active() )
            , m_usable( Tovik::YCbCrConversion::use( _path ) )
        {
            if( m_usable == false )
            {
                // This marks the run as failed but does not leave the function, which is why the
                // benchmark loops ask usable() themselves before converting.
                _state.SkipWithError( "the processor lacks this path" );
            }
            _state.SetLabel( Tovik::YCbCrConversion::name( _path ) );
        }

        ~PathScope()
        {
            Tovik::YCbCrConversion::use( m_saved );
        }

        bool usable() const
        {
            return m_usable;
        }

    private:
        Tovik::YCbCrConversion::Path m_saved;
        bool m_usable;
    };

    // Needs a benchmark registered through s_paths; without an argument there is no range 0 to
    // read.
    Tovik::YCbCrConversion::Path s_pathOf( const benchmark::State & _state )
    {
        return static_cast<Tovik::YCbCrConversion::Path>( _state.range( 0 ) );
    }

    void BM_TheoraDecodeFrame( benchmark::State & _state )
    {
        // The tables are made ahead of the first decoder and outside the loop, so their cost is
        // not timed.
        Tovik::VideoDecoderOGGTheora::createCoefTables_();
        std::vector<unsigned char> out( static_cast<std::size_t>( s_width ) * s_height * 4 );

        // The decoder works on a bare pointer to the stream. Declaring the stream first means the
        // decoder is destroyed first when the function returns.
        std::unique_ptr<TovikTest::MemoryDataStream> stream;
        std::unique_ptr<Tovik::VideoDecoderOGGTheora> decoder;
        float time = 0.f;

        for( auto _ : _state )
        {
            // True on the first iteration and again whenever the clip has run out, so the number
            // of iterations is not tied to the 25 pictures.
            if( decoder == nullptr || decoder->eof() == true )
            {
                // A new pass over the clip, as a restart makes one.
                _state.PauseTiming();
                // The old decoder goes before the stream it points to is replaced. The time starts
                // again from zero with the new pass.
                decoder.reset();
                stream.reset( new TovikTest::MemoryDataStream( s_clip() ) );
                decoder.reset( new Tovik::VideoDecoderOGGTheora( stream.get(), "ogvVideo" ) );
                time = 0.f;
                _state.ResumeTiming();
            }

            // One frame at 25 a second lasts 1000 / 25 = 40 ms, so each iteration moves the clock
            // on by one frame.
            time += 40.f;
            // Only a negative answer leads to a decode; with any other the buffer keeps what it
            // held. The pitch passed to decode is in bytes, 640 * 4 = 2560.
            if( decoder->sync( time ) < 0 )
            {
                decoder->decode( out.data(), s_width * 4 );
            }
            benchmark::DoNotOptimize( out.data() );
        }

        _state.SetItemsProcessed( static_cast<int64_t>( _state.iterations() ) * s_width * s_height );
    }

    void BM_TheoraConvert( benchmark::State & _state )
    {
        PathScope path( _state, s_pathOf( _state ) );
        // Fetched before the loop, so generating the pictures on first use stays out of the
        // measured time.
        const std::vector<TovikTools::ClipPicture> & pictures = s_picturesOfClip();
        std::vector<unsigned char> out( static_cast<std::size_t>( s_width ) * s_height * 4 );

        unsigned int k = 0;
        for( auto _ : _state )
        {
            if( path.usable() == false )
            {
                break;
            }
            Tovik::YCbCrConversion::convert( s_frame( pictures[k] ), out.data(), s_width * 4 );
            benchmark::DoNotOptimize( out.data() );
            // Walks through the pictures in a circle, 24 being followed by 0, so that the input
            // varies between iterations.
            k = ( k + 1 ) % pictures.size();
        }

        _state.SetItemsProcessed( static_cast<int64_t>( _state.iterations() ) * s_width * s_height );
    }

    void BM_TheoraConvertLibyuv( benchmark::State & _state )
    {
        const std::vector<TovikTools::ClipPicture> & pictures = s_picturesOfClip();
        std::vector<unsigned char> out( static_cast<std::size_t>( s_width ) * s_height * 4 );

        unsigned int k = 0;
        for( auto _ : _state )
        {
            s_convertLibyuv( pictures[k], out.data() );
            benchmark::DoNotOptimize( out.data() );
            k = ( k + 1 ) % pictures.size();
        }

        _state.SetItemsProcessed( static_cast<int64_t>( _state.iterations() ) * s_width * s_height );
    }

    // Converts the same picture with both sides inside one iteration, so a change in machine speed
    // tends to touch both sums. The selected path affects the engine's side only, and each side
    // writes to its own buffer.
    void BM_TheoraConvertOverLibyuv( benchmark::State & _state )
    {
        typedef std::chrono::steady_clock Clock;

        PathScope path( _state, s_pathOf( _state ) );
        const std::vector<TovikTools::ClipPicture> & pictures = s_picturesOfClip();
        std::vector<unsigned char> ours( static_cast<std::size_t>( s_width ) * s_height * 4 );
        std::vector<unsigned char> theirs( ours.size() );

        Clock::duration engine{};
        Clock::duration library{};
        unsigned int k = 0;
        for( auto _ : _state )
        {
            if( path.usable() == false )
            {
                break;
            }
            const Clock::time_point start = Clock::now();
            Tovik::YCbCrConversion::convert( s_frame( pictures[k] ), ours.data(), s_width * 4 );
            const Clock::time_point middle = Clock::now();
            s_convertLibyuv( pictures[k], theirs.data() );
            const Clock::time_point end = Clock::now();
            // Both results are marked as used after the last clock reading, which keeps the
            // conversions from being optimised away without adding to either time.
            benchmark::DoNotOptimize( ours.data() );
            benchmark::DoNotOptimize( theirs.data() );

            engine += middle - start;
            library += end - middle;
            k = ( k + 1 ) % pictures.size();
        }

        // Divides the summed times, so 3 ms against 4 ms reports 0.75. With no library time, as
        // after a skipped run, the counter is 0 and no division takes place.
        _state.counters["over_libyuv"] = library.count() > 0
            ? static_cast<double>( engine.count() ) / static_cast<double>( library.count() )
            : 0.0;
    }

    // Adds one run for each path whatever the processor supports; PathScope finds out at run time
    // and skips those it cannot select.
    void s_paths( benchmark::internal::Benchmark * _benchmark )
    {
        for( Tovik::YCbCrConversion::Path path : { Tovik::YCbCrConversion::Path::Table, Tovik::YCbCrConversion::Path::Avx2, Tovik::YCbCrConversion::Path::Avx512 } )
        {
            _benchmark->Arg( static_cast<int64_t>( path ) );
        }
    }
}

BENCHMARK( BM_TheoraDecodeFrame )->Unit( benchmark::kMicrosecond );
BENCHMARK( BM_TheoraConvert )->Apply( s_paths )->Unit( benchmark::kMicrosecond );
BENCHMARK( BM_TheoraConvertLibyuv )->Unit( benchmark::kMicrosecond );
BENCHMARK( BM_TheoraConvertOverLibyuv )->Apply( s_paths )->Unit( benchmark::kMicrosecond );
