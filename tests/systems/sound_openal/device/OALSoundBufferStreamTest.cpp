/*
 * Tests the streamed sound buffer on the loopback device, with a fake decoder that counts its
 * decodes and records its seeks. A test moves play time by an exact number of frames with render,
 * then waits for the refill thread, which runs in real time, to take out the played chunk and
 * queue a new one. A gate in the decoder's hook can hold that thread inside a decode, so that
 * states in between can be looked at. Streams and sources taken through the fixture are given back
 * in its TearDown.
 */
#include "tests/systems/sound_openal/device/LoopbackFixture.h"

#include "systems/sound_openal/OALSoundBufferStream.h"
#include "systems/sound_openal/OALSoundSource.h"

#include "tests/support/FakeSoundDecoder.h"

#include <AL/al.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Tovik;
using TovikTest::FakeSoundDecoder;
using TovikTest::LoopbackFixture;

namespace
{
    // Holds a refill thread inside its decode until the test lets it go.
    class DecodeGate
    {
    public:
        // Forgets an earlier wait as well, so that waitForDecode answers only for a decode that
        // arrives after this close.
        void close()
        {
            std::lock_guard<std::mutex> lock( m_mutex );
            m_closed = true;
            m_waiting = false;
        }

        void open()
        {
            {
                std::lock_guard<std::mutex> lock( m_mutex );
                m_closed = false;
            }
            // Notified after the lock is released, so the woken thread can take the mutex at once.
            // All are woken because pass and waitForDecode share the one condition variable.
            m_changed.notify_all();
        }

        // The decoder's hook.
        void pass()
        {
            std::unique_lock<std::mutex> lock( m_mutex );
            if( m_closed == false )
            {
                return;
            }
            // Set under the mutex before the notification, so a test that starts waiting late
            // still sees that the decode has arrived.
            m_waiting = true;
            m_changed.notify_all();
            // The wait gives up the mutex, which lets open get in; the predicate sends a spurious
            // wake-up back to waiting.
            m_changed.wait( lock, [this] { return m_closed == false; } );
        }

        // Until a decode waits at the closed gate; false after ten seconds.
        bool waitForDecode()
        {
            std::unique_lock<std::mutex> lock( m_mutex );
            return m_changed.wait_for( lock, std::chrono::seconds( 10 ), [this] { return m_waiting; } );
        }

    private:
        std::mutex m_mutex;
        std::condition_variable m_changed;
        bool m_closed = false;
        bool m_waiting = false;
    };

    class OALSoundBufferStreamTest
        : public LoopbackFixture
    {
    protected:
        // A stream over the decoder, as the system makes it; released by TearDown.
        OALSoundBufferStream * makeStream( FakeSoundDecoder & _decoder )
        {
            OALSoundBufferStream * stream = static_cast<OALSoundBufferStream *>( m_system->createSoundBuffer( &_decoder, true ) );
            EXPECT_NE( stream, nullptr );
            m_streams.push_back( stream );
            return stream;
        }

        void TearDown() override
        {
            // A failed test may leave a refill thread held up.
            m_gate.open();
            // Streams go before the sources, since a stream may still be playing on one of them
            // and has to let go of it before the pool gets it back. Both need the system, which
            // the base class deletes last.
            for( OALSoundBufferStream * stream : m_streams )
            {
                m_system->releaseSoundBuffer( stream );
            }
            for( unsigned int source : m_taken )
            {
                m_system->pushSource( source, false );
            }
            LoopbackFixture::TearDown();
        }

        // A mono OpenAL source of the pool, given back by TearDown.
        unsigned int takeSource()
        {
            // The pool answers 0 when it has no source left.
            const unsigned int source = m_system->popSource( false );
            EXPECT_NE( source, 0u );
            m_taken.push_back( source );
            return source;
        }

        // A stream over the decoder playing on the source from the start,
        // whose refill thread will stop inside its next decode until the
        // gate opens.
        OALSoundBufferStream * playHeldUp( FakeSoundDecoder & _decoder, unsigned int _source )
        {
            _decoder.onDecode = [this] { m_gate.pass(); };
            OALSoundBufferStream * stream = this->makeStream( _decoder );
            stream->play( _source, false, 0.f );
            // Closed only after play, which doesn't return before the first two chunks are
            // decoded. Those pass the same hook, so a gate closed earlier would hold up play
            // itself.
            m_gate.close();
            return stream;
        }

        // Frames in one chunk of the mono 22050 Hz sounds of these tests.
        static const unsigned long chunkFrames = 11024 / 2;

        DecodeGate m_gate;

        std::vector<OALSoundBufferStream *> m_streams;
        std::vector<unsigned int> m_taken;
    };

    TEST_F( OALSoundBufferStreamTest, ChunksAreAQuarterSecondOfWholeFrames )
    {
        struct Case
        {
            unsigned int frequency;
            unsigned int channels;
            unsigned int chunk;
            bool stereo;
        };
        // A quarter second of 16-bit samples, cut down to whole frames. At 22050 Hz stereo that is
        // 22050 * 2 * 2 / 4 = 22050 bytes, which is no multiple of the 4-byte frame, so 22048.
        // Anything above one channel with a format counts as stereo.
        const Case cases[] = {
            { 22050, 1, 11024, false },
            { 44100, 1, 22050, false },
            { 44100, 2, 44100, true },
            { 22050, 2, 22048, true },
            { 44100, 4, 88200, true },
            { 48000, 6, 144000, true },
            // No OpenAL format: the stream plays nothing.
            { 44100, 3, 0, false },
        };
        for( const Case & c : cases )
        {
            FakeSoundDecoder decoder( c.frequency, c.channels, 1.f );
            OALSoundBufferStream * stream = this->makeStream( decoder );
            ASSERT_NE( stream, nullptr );
            EXPECT_EQ( stream->getChunkSize(), c.chunk ) << c.frequency << " Hz, " << c.channels << " channels";
            EXPECT_EQ( stream->isStereo(), c.stereo ) << c.frequency << " Hz, " << c.channels << " channels";
            EXPECT_FLOAT_EQ( stream->getTimeTotal(), 1.f );
        }
    }

    TEST_F( OALSoundBufferStreamTest, QueuesTwoChunksAndRefillsEachOneThatHasPlayed )
    {
        FakeSoundDecoder decoder( frequency, 1, 4.f );
        OALSoundBufferStream * stream = this->makeStream( decoder );
        const unsigned int source = this->takeSource();

        stream->play( source, false, 0.f );
        EXPECT_TRUE( stream->isStreaming() );
        // Play seeks even when it starts at 0, so where the decoder stood before doesn't matter.
        EXPECT_EQ( decoder.seeks, std::vector<float>{ 0.f } );
        EXPECT_EQ( sourceInt( source, AL_BUFFERS_QUEUED ), 2 );
        EXPECT_EQ( sourceInt( source, AL_SOURCE_STATE ), AL_PLAYING );
        EXPECT_EQ( decoder.position.load(), 2 * chunkFrames );
        // The position is what has been heard, not how far it was decoded.
        EXPECT_NEAR( stream->getTimePos( source ), 0.f, 1e-5f );

        // One chunk has been heard: the thread fills it again and queues it.
        this->render( chunkFrames + 100 );
        // 5612 frames rendered end the first chunk of 5512 and reach 100 frames into the second,
        // so exactly one refill is due: 3 * 5512 = 16536 frames decoded.
        EXPECT_TRUE( waitFor( [&] { return decoder.position.load() == 3 * chunkFrames; } ) );
        // The decoder's position moves before the filled chunk is back in the queue, so the queue
        // needs a wait of its own.
        EXPECT_TRUE( waitFor( [&] { return sourceInt( source, AL_BUFFERS_QUEUED ) == 2 && sourceInt( source, AL_BUFFERS_PROCESSED ) == 0; } ) );
        EXPECT_EQ( sourceInt( source, AL_SOURCE_STATE ), AL_PLAYING );

        // Stop joins the refill thread, which must be gone before the decoder, a local of the
        // test, is destroyed.
        stream->stop( source );
    }

    TEST_F( OALSoundBufferStreamTest, ASourceThatRanDryPlaysAgainOnceRefilled )
    {
        FakeSoundDecoder decoder( frequency, 1, 4.f );
        const unsigned int source = this->takeSource();
        OALSoundBufferStream * stream = this->playHeldUp( decoder, source );

        // Both chunks play out while the refill is held up: the source stops.
        this->render( 2 * chunkFrames + 500 );
        // 11524 frames were rendered and only 11024 were queued, so the source has run out. The
        // wait makes sure the thread is already held inside its refill when the state is read.
        ASSERT_TRUE( m_gate.waitForDecode() );
        EXPECT_EQ( sourceInt( source, AL_SOURCE_STATE ), AL_STOPPED );

        m_gate.open();
        // OpenAL doesn't restart a stopped source when buffers are queued on it, so the stream has
        // to play it again itself.
        EXPECT_TRUE( waitFor( [&] { return sourceInt( source, AL_SOURCE_STATE ) == AL_PLAYING; } ) );
        EXPECT_TRUE( waitFor( [&] { return sourceInt( source, AL_BUFFERS_QUEUED ) == 2; } ) );

        stream->stop( source );
    }

    TEST_F( OALSoundBufferStreamTest, StopJoinsTheThreadEmptiesTheQueueAndRewinds )
    {
        FakeSoundDecoder decoder( frequency, 1, 4.f );
        OALSoundBufferStream * stream = this->makeStream( decoder );
        const unsigned int source = this->takeSource();

        struct Case
        {
            float start;
            unsigned long firstFrame;
        };
        // The middle case starts at frame 66150 and stands at 66150 + 11024 = 77174 after play,
        // still inside the 88200 frames of the sound. The last one shows that nothing of that
        // start is left over.
        const Case cases[] = { { 0.f, 0 }, { 3.f, 3 * frequency }, { 0.f, 0 } };
        for( const Case & c : cases )
        {
            stream->play( source, false, c.start );
            EXPECT_EQ( decoder.position.load(), c.firstFrame + 2 * chunkFrames ) << c.start;
            this->render( 200 );

            stream->stop( source );
            EXPECT_FALSE( stream->isStreaming() );
            EXPECT_EQ( sourceInt( source, AL_BUFFERS_QUEUED ), 0 );
            EXPECT_EQ( sourceInt( source, AL_SOURCE_STATE ), AL_STOPPED );
            EXPECT_FLOAT_EQ( decoder.seeks.back(), 0.f );
            EXPECT_EQ( decoder.position.load(), 0u );

            // Nothing decodes any more.
            const int decodes = decoder.decodeCount;
            // More than the two chunks a queue holds, so a thread still at work would have reason
            // to refill. That nothing happens can't be waited for, hence the short sleep before
            // the count is compared.
            this->render( 3 * chunkFrames );
            std::this_thread::sleep_for( std::chrono::milliseconds( 5 ) );
            EXPECT_EQ( decoder.decodeCount.load(), decodes );
        }
    }

    TEST_F( OALSoundBufferStreamTest, AShortSoundQueuesOneChunkPlaysItAndStaysStopped )
    {
        FakeSoundDecoder decoder( frequency, 1, 0.1f );
        OALSoundBufferStream * stream = this->makeStream( decoder );
        const unsigned int source = this->takeSource();

        stream->play( source, false, 0.f );
        // The sound has 2205 frames and a chunk holds 5512, so the first chunk takes all of it and
        // there is nothing for a second.
        EXPECT_EQ( sourceInt( source, AL_BUFFERS_QUEUED ), 1 );
        EXPECT_EQ( sourceInt( source, AL_LOOPING ), AL_FALSE );

        // 4410 frames, twice the length of the sound, so it has surely played out.
        this->render( frequency / 5 );
        EXPECT_TRUE( waitFor( [&] { return sourceInt( source, AL_BUFFERS_QUEUED ) == 0; } ) );
        EXPECT_EQ( sourceInt( source, AL_SOURCE_STATE ), AL_STOPPED );
        // With the queue empty the position stays at the end of the sound and doesn't fall back to
        // 0.
        EXPECT_NEAR( stream->getTimePos( source ), 0.1f, 1e-5f );
        // The thread polls on until the stop.
        EXPECT_TRUE( stream->isStreaming() );

        stream->stop( source );
        EXPECT_FALSE( stream->isStreaming() );
    }

    TEST_F( OALSoundBufferStreamTest, ALoopedStreamDecodesOnFromTheStartAtItsEnd )
    {
        // A tenth of a second: each chunk runs into the next loop.
        FakeSoundDecoder decoder( frequency, 1, 0.1f );
        OALSoundBufferStream * stream = this->makeStream( decoder );
        const unsigned int source = this->takeSource();

        stream->play( source, true, 0.f );
        EXPECT_EQ( sourceInt( source, AL_BUFFERS_QUEUED ), 2 );
        // The stream does the looping by seeking its decoder. AL_LOOPING would repeat the queued
        // chunks instead, and none would ever count as processed.
        EXPECT_EQ( sourceInt( source, AL_LOOPING ), AL_FALSE );
        // The first seek is play's own start, the second the return to the start at the end of the
        // sound.
        EXPECT_EQ( decoder.seeks, ( std::vector<float>{ 0.f, 0.f } ) );

        // Half a second is five loops; it still plays, within the sound.
        // Each refill is waited for until its chunk is queued again: the
        // thread seeks after it has taken the played chunk out.
        for( int step = 0; step != 10; ++step )
        {
            // 1102 frames, about half of the sound's 2205, so a step doesn't use up both queued
            // chunks before the wait lets the thread catch up.
            this->render( frequency / 20 );
            EXPECT_TRUE( waitFor( [&] { return sourceInt( source, AL_BUFFERS_QUEUED ) == 2 && sourceInt( source, AL_BUFFERS_PROCESSED ) == 0; } ) );
        }
        EXPECT_EQ( sourceInt( source, AL_SOURCE_STATE ), AL_PLAYING );
        // Two seeks were made during play, so at least four more returns to the start came from
        // the refills.
        EXPECT_GE( decoder.seeks.size(), 6u );
        const float time = stream->getTimePos( source );
        EXPECT_GE( time, 0.f );
        EXPECT_LT( time, 0.1f );

        stream->stop( source );
        EXPECT_FALSE( stream->isStreaming() );
    }

    TEST_F( OALSoundBufferStreamTest, PlayOnASecondSourceEndsTheFirstStream )
    {
        FakeSoundDecoder decoder( frequency, 1, 4.f );
        OALSoundBufferStream * stream = this->makeStream( decoder );
        const unsigned int first = this->takeSource();
        const unsigned int second = this->takeSource();

        stream->play( first, false, 0.f );
        stream->play( second, false, 1.f );

        // The first source was stopped and emptied: its refill thread is gone.
        EXPECT_EQ( sourceInt( first, AL_SOURCE_STATE ), AL_STOPPED );
        EXPECT_EQ( sourceInt( first, AL_BUFFERS_QUEUED ), 0 );
        EXPECT_EQ( sourceInt( second, AL_SOURCE_STATE ), AL_PLAYING );
        EXPECT_EQ( sourceInt( second, AL_BUFFERS_QUEUED ), 2 );
        // Play on the first source, the rewind when that one is stopped, then the start at one
        // second on the second.
        EXPECT_EQ( decoder.seeks, ( std::vector<float>{ 0.f, 0.f, 1.f } ) );

        // The first source's stop leaves the second one streaming.
        stream->stop( first );
        EXPECT_TRUE( stream->isStreaming() );
        EXPECT_EQ( sourceInt( second, AL_BUFFERS_QUEUED ), 2 );
        this->render( chunkFrames + 100 );
        // The refill now follows the second source: 22050 frames for the start at one second, plus
        // 3 * 5512, is 38586.
        EXPECT_TRUE( waitFor( [&] { return decoder.position.load() == static_cast<unsigned long>( frequency ) + 3 * chunkFrames; } ) );

        stream->stop( second );
        EXPECT_FALSE( stream->isStreaming() );
    }

    TEST_F( OALSoundBufferStreamTest, TheTimeIsWhatWasHeardAndIsToldWhileAChunkDecodes )
    {
        FakeSoundDecoder decoder( frequency, 1, 4.f );
        const unsigned int source = this->takeSource();
        OALSoundBufferStream * stream = this->playHeldUp( decoder, source );
        EXPECT_NEAR( stream->getTimePos( source ), 0.f, 1e-5f );
        this->render( chunkFrames + 100 );
        ASSERT_TRUE( m_gate.waitForDecode() );

        // The refill thread is inside decode, the third chunk on its way:
        // the answer is what was heard, at once, without the decoder.
        const int told = decoder.timeTellCount.load();
        const float time = stream->getTimePos( source );
        EXPECT_EQ( decoder.timeTellCount.load(), told );
        // 5612 / 22050 is about 0.2545 s heard, while the two chunks decoded before it already
        // reach 0.5 s.
        EXPECT_NEAR( time, static_cast<float>( chunkFrames + 100 ) / frequency, 1e-4f );
        // Opened before the stop below, which joins the thread and would wait for ever on one held
        // at the gate.
        m_gate.open();

        EXPECT_FALSE( decoder.toldWhileDecoding.load() );
        // A source the stream isn't playing on has no position in it and gets 0.
        EXPECT_FLOAT_EQ( stream->getTimePos( source + 1000 ), 0.f );
        stream->stop( source );
    }

    TEST_F( OALSoundBufferStreamTest, DestroyingAPlayingStreamEndsItsThreadAndFreesTheSource )
    {
        FakeSoundDecoder decoder( frequency, 1, 4.f );
        // Made without makeStream, because the test releases the stream itself and TearDown would
        // release it a second time.
        OALSoundBufferStream * stream = static_cast<OALSoundBufferStream *>( m_system->createSoundBuffer( &decoder, true ) );
        ASSERT_NE( stream, nullptr );
        const unsigned int source = this->takeSource();

        stream->play( source, false, 0.f );
        this->render( chunkFrames + 100 );
        m_system->releaseSoundBuffer( stream );

        EXPECT_EQ( sourceInt( source, AL_BUFFERS_QUEUED ), 0 );
        // Deleting a buffer that is still queued on a source is an OpenAL error, so a clean result
        // also speaks for the order in which the stream was taken down.
        EXPECT_EQ( alGetError(), AL_NO_ERROR );
        const int decodes = decoder.decodeCount;
        this->render( 3 * chunkFrames );
        std::this_thread::sleep_for( std::chrono::milliseconds( 5 ) );
        EXPECT_EQ( decoder.decodeCount.load(), decodes );
    }

    TEST_F( OALSoundBufferStreamTest, ASourcePausesAStreamWhereItWasHeard )
    {
        FakeSoundDecoder decoder( frequency, 1, 4.f );
        SoundBufferInterface * buffer = m_system->createSoundBuffer( &decoder, true );
        m_streams.push_back( static_cast<OALSoundBufferStream *>( buffer ) );
        OALSoundSource * source = static_cast<OALSoundSource *>( m_system->createSoundSource( true, buffer ) );

        source->play();
        ASSERT_NE( source->getALSource(), 0u );
        this->render( chunkFrames + 100 );
        const float heard = static_cast<float>( chunkFrames + 100 ) / frequency;
        EXPECT_NEAR( source->getPosMs(), heard * 1000.f, 0.1f );

        source->pause();
        EXPECT_FALSE( m_streams.back()->isStreaming() );
        source->play();
        // Play's start, the rewind when pause stops the stream, and the seek of the second play.
        // That last one goes to the time heard, about 0.2545 s, and not to where the decoder had
        // got to.
        ASSERT_EQ( decoder.seeks.size(), 3u );
        EXPECT_FLOAT_EQ( decoder.seeks[1], 0.f );
        EXPECT_NEAR( decoder.seeks[2], heard, 1e-4f );
        EXPECT_NEAR( source->getPosMs(), heard * 1000.f, 0.1f );

        // Releasing the source ends the refill thread while the decoder still exists; the buffer
        // itself stays in m_streams for TearDown.
        m_system->releaseSoundNode( source );
        EXPECT_FALSE( m_streams.back()->isStreaming() );
    }

    TEST_F( OALSoundBufferStreamTest, AStreamPlaysOnASourceOfItsOwnChannelsPool )
    {
        // The names each pool holds, given back as they were.
        std::vector<unsigned int> pools[2];
        for( bool stereo : { false, true } )
        {
            // Empties the pool to learn its names. The array is indexed by the flag: 0 for mono, 1
            // for stereo.
            for( unsigned int source = m_system->popSource( stereo ); source != 0; source = m_system->popSource( stereo ) )
            {
                pools[stereo].push_back( source );
            }
            // Pushed back last one first, so a pool that hands out the latest name pushed is in
            // its old order again.
            for( auto name = pools[stereo].rbegin(); name != pools[stereo].rend(); ++name )
            {
                m_system->pushSource( *name, stereo );
            }
        }

        for( unsigned int channels : { 1u, 2u } )
        {
            const bool stereo = channels == 2;
            FakeSoundDecoder decoder( frequency, channels, 4.f );
            SoundBufferInterface * buffer = m_system->createSoundBuffer( &decoder, true );
            m_streams.push_back( static_cast<OALSoundBufferStream *>( buffer ) );
            EXPECT_EQ( m_streams.back()->isStereo(), stereo );
            OALSoundSource * source = static_cast<OALSoundSource *>( m_system->createSoundSource( true, buffer ) );

            source->play();
            const std::vector<unsigned int> & pool = pools[stereo];
            // The name must come from the list of the matching pool: one channel from the mono
            // names, two from the stereo ones.
            EXPECT_NE( std::find( pool.begin(), pool.end(), source->getALSource() ), pool.end() ) << channels;
            m_system->releaseSoundNode( source );
        }
    }
}
