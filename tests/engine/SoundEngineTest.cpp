/*
 * Checks the sound engine against a fake sound system, a fake file system and a recording log.
 * Play, pause and stop only change the state of a source; the next update carries the change out
 * on the source, counts down the playing time and then tells the listeners. The first tests walk
 * through that state machine and its timing, the next cover listeners that change the sources
 * during an update, and the last cover volumes, ids, focus, buffers with their decoders, and blow
 * detection. The fixture installs the log and the decoder manager globally and removes them after
 * each test.
 */
#include "engine/SoundEngine.h"
#include "engine/SoundSulkCallback.h"

#include "codecs/CodecFactoryParam.h"
#include "codecs/DecoderManager.h"

#include "interfaces/SoundNodeListenerInterface.h"

#include "foundation/Holder.h"
#include "foundation/LogEngine.h"

#include "tests/support/FakeFileSystem.h"
#include "tests/support/FakeSoundSystem.h"
#include "tests/support/RecordingLogSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Tovik;
using TovikTest::FakeSoundSource;
using TovikTest::FakeSoundSystem;

namespace
{
    // Told when a test decoder is released, to check the order against the
    // buffer it feeds.
    std::function<void( SoundDecoderInterface * )> s_onDecoderRelease;

    // A sound decoder that accepts any stream starting with "OggS".
    class TestSoundDecoder final
        : public SoundDecoderInterface
    {
    public:
        // Reads the header straight away, so the stream stands four bytes in afterwards. A null
        // stream, a short read or other bytes leave the decoder invalid, not half usable.
        TestSoundDecoder( DataStreamInterface * _stream, const std::string & _key )
            : m_stream( _stream ), m_key( _key )
        {
            char header[4] = { 0, 0, 0, 0 };
            // The null test has to come first, as the stream is read next. The length is given to
            // the string because the header has no terminator.
            m_valid = _stream != nullptr && _stream->read( header, 4 ) == 4 && std::string( header, 4 ) == "OggS";
        }

        void destructor() override {}
        void release() override
        {
            // Runs before the delete, so the decoder passed to the callback still exists.
            if( s_onDecoderRelease )
            {
                s_onDecoderRelease( this );
            }
            // The decoder was made with new in s_genSoundDecoder and frees itself here, so nobody
            // may use it after release.
            delete this;
        }
        const std::string & getType() const override { return m_key; }
        DataStreamInterface * getStream() override { return m_stream; }
        // Null is how this decoder reports a stream that failed the header check.
        const CodecDataInfo * getCodecDataInfo() const override { return m_valid ? &m_info : nullptr; }
        unsigned int decode( unsigned char *, unsigned int ) override { return 0; }
        bool seek( float ) override { return false; }
        float timeTell() override { return 0.f; }

    private:
        DataStreamInterface * m_stream;
        std::string m_key;
        bool m_valid = false;
        SoundCodecDataInfo m_info;
    };

    // Factory function in the form the decoder manager registers: parameters come in and the
    // decoder goes out as void pointers.
    void * s_genSoundDecoder( void * _data )
    {
        CodecFactoryParam * param = static_cast<CodecFactoryParam *>( _data );
        // Converted to DecoderInterface before it becomes a void pointer. A void pointer may only
        // be cast back to the type it came from, so returning the derived pointer directly could
        // give the caller a wrong address.
        DecoderInterface * decoder = new TestSoundDecoder( static_cast<DataStreamInterface *>( param->stream ), param->key );
        return decoder;
    }

    // Writes what it hears into a shared log under its own name, and runs an
    // optional action inside its stop call.
    class LoggingListener final
        : public SoundNodeListenerInterface
    {
    public:
        // Keeps a reference to the log, so the log must outlive the listener. Several listeners
        // can share one log, which then shows the order between them.
        LoggingListener( std::vector<std::string> & _log, const std::string & _name )
            : m_log( _log ), m_name( _name )
        {
        }

        void listenPaused() override
        {
            ++paused;
            m_log.push_back( m_name + ".paused" );
        }

        void listenStopped() override
        {
            ++stopped;
            m_log.push_back( m_name + ".stopped" );
            // The action comes last, after the count and the log entry, so whatever it does to the
            // sources finds this call already recorded.
            if( onStopped )
            {
                onStopped();
            }
        }

        int paused = 0;
        int stopped = 0;
        std::function<void()> onStopped;

    private:
        std::vector<std::string> & m_log;
        std::string m_name;
    };

    // Makes its own lifetime visible: the destructor counts into a variable of the test. The heard
    // strengths are also kept outside, so they can be read after the callback is deleted.
    class CountingSulkCallback final
        : public SoundSulkCallback
    {
    public:
        CountingSulkCallback( int & _deleted, std::vector<float> & _heard )
            : m_deleted( _deleted ), m_heard( _heard )
        {
        }

        ~CountingSulkCallback() override
        {
            ++m_deleted;
        }

        void blow( float _strength ) override
        {
            m_heard.push_back( _strength );
        }

    private:
        int & m_deleted;
        std::vector<float> & m_heard;
    };

    // Shared set-up of the engine tests. Members are destroyed in reverse order, so the engine
    // goes before the sound system it points to, and the decoder manager before the file system.
    struct SoundEngineTest
        : testing::Test
    {
        void SetUp() override
        {
            Holder<LogEngine>::set( &logEngine );
            decoders.registerDecoder( "oggSound", &s_genSoundDecoder );
            Holder<DecoderManager>::set( &decoders );
            // The first file passes the header check of TestSoundDecoder; the second has the right
            // extension but the wrong content.
            files.addFile( "music.ogg", "OggS and the rest" );
            files.addFile( "noise.ogg", "RIFF, not ogg" );
        }

        void TearDown() override
        {
            // A test's callback captures its local variables by reference. It has to go before the
            // fixture's members are destroyed, as a decoder released then would call into a
            // finished test.
            s_onDecoderRelease = nullptr;
            Holder<DecoderManager>::clear();
            Holder<LogEngine>::clear();
        }

        // A new source, listened to, that the last update started.
        unsigned int playingSource( SoundNodeListenerInterface * _listener )
        {
            unsigned int id = engine.createSoundSource( false, nullptr, false );
            engine.setSourceListener( id, _listener );
            engine.play( id );
            // A frame of 0 ms starts the source and uses up none of its playing time.
            engine.update( 0.f );
            return id;
        }

        FakeSoundSource * sourceOf( unsigned int _id )
        {
            // Ids are handed out from 1 in creation order, one a source.
            return system.source( _id - 1 );
        }

        TovikTest::RecordingLogSystem log;
        LogEngine logEngine{ &log };
        TovikTest::FakeFileSystem files;
        DecoderManager decoders{ &files };
        FakeSoundSystem system;
        SoundEngine engine{ &system };
        std::vector<std::string> heard;
    };

    typedef SoundSourceState S;

    // Names a state for failure messages. The list is indexed by the enum value, so it must keep
    // the order of SoundSourceState.
    const char * s_name( S _state )
    {
        static const char * names[] = { "Stopped", "PlayPending", "Playing", "StopPending", "Paused", "PausePending", "ResumePending", "RestartPending" };
        return names[static_cast<int>( _state )];
    }
}

// Brings a new source into each of the eight states, makes each of the three requests there, and
// checks two things: the request changes only the state, and the following update makes the calls
// that belong to the new state.
TEST_F( SoundEngineTest, EveryStateAndRequestLeadsToItsStateAndTheUpdatesAction )
{
    enum Request { Play, Pause, Stop };

    // How a new source reaches each state.
    struct Path
    {
        S state;
        std::vector<std::string> steps;
    };
    // Indexed by the state's enum value, so the order matters; the assert on path.state catches a
    // shifted row.
    const Path paths[] = {
        { S::Stopped, {} },
        { S::PlayPending, { "play" } },
        { S::Playing, { "play", "update" } },
        { S::StopPending, { "play", "update", "stop" } },
        { S::Paused, { "play", "update", "pause", "update" } },
        { S::PausePending, { "play", "update", "pause" } },
        { S::ResumePending, { "play", "update", "pause", "update", "play" } },
        { S::RestartPending, { "play", "update", "stop", "play" } },
    };

    // The transition table: state x request.
    struct Transition
    {
        S from;
        S onPlay;
        S onPause;
        S onStop;
    };
    // Requests that were not carried out yet cancel each other. Pausing in PlayPending gives
    // Stopped, since the source never started. Playing in PausePending gives Playing, and pausing
    // in ResumePending gives Paused. A pause never turns a pending stop into a pause: StopPending
    // stays, and RestartPending falls back to StopPending.
    const Transition transitions[] = {
        { S::Stopped, S::PlayPending, S::Stopped, S::Stopped },
        { S::PlayPending, S::PlayPending, S::Stopped, S::Stopped },
        { S::Playing, S::Playing, S::PausePending, S::StopPending },
        { S::StopPending, S::RestartPending, S::StopPending, S::StopPending },
        { S::Paused, S::ResumePending, S::Paused, S::StopPending },
        { S::PausePending, S::Playing, S::PausePending, S::StopPending },
        { S::ResumePending, S::ResumePending, S::Paused, S::StopPending },
        { S::RestartPending, S::RestartPending, S::StopPending, S::StopPending },
    };

    // What the next update does in each state (a 1000 ms source, a 10 ms frame).
    struct Action
    {
        S state;
        const char * sourceCalls;
        int stopped;
        int paused;
        S after;
    };
    // Also indexed by state. RestartPending does both halves in one update, so the source gets
    // stop and then play, and the listener hears of one stop.
    const Action actions[] = {
        { S::Stopped, "", 0, 0, S::Stopped },
        { S::PlayPending, "play", 0, 0, S::Playing },
        { S::Playing, "", 0, 0, S::Playing },
        { S::StopPending, "stop", 1, 0, S::Stopped },
        { S::Paused, "", 0, 0, S::Paused },
        { S::PausePending, "pause", 0, 1, S::Paused },
        { S::ResumePending, "play", 0, 0, S::Playing },
        { S::RestartPending, "stop,play", 1, 0, S::Playing },
    };

    for( const Transition & t : transitions )
    {
        const Path & path = paths[static_cast<int>( t.from )];
        ASSERT_EQ( t.from, path.state );

        // Must follow the order of the Request enum, which is used as the index below.
        const S expected[] = { t.onPlay, t.onPause, t.onStop };
        for( Request request : { Play, Pause, Stop } )
        {
            unsigned int id = engine.createSoundSource( false, nullptr, false );
            ASSERT_NE( 0u, id );
            LoggingListener listener( heard, "l" );
            engine.setSourceListener( id, &listener );

            for( const std::string & step : path.steps )
            {
                if( step == "play" ) engine.play( id );
                if( step == "pause" ) engine.pause( id );
                if( step == "stop" ) engine.stop( id );
                // At most two frames of 10 ms pass on a path, far from the 1000 ms at which the
                // source would end by itself.
                if( step == "update" ) engine.update( 10.f );
            }
            ASSERT_EQ( t.from, engine.getState( id ) ) << s_name( t.from );

            FakeSoundSource * source = this->sourceOf( id );
            // Getting to the state left calls and counts behind. They are dropped so that what
            // follows shows the request and one update alone.
            source->calls.clear();
            listener.paused = 0;
            listener.stopped = 0;

            switch( request )
            {
            case Play: engine.play( id ); break;
            case Pause: engine.pause( id ); break;
            case Stop: engine.stop( id ); break;
            }

            const S to = expected[request];
            const char * what = request == Play ? "play" : request == Pause ? "pause" : "stop";
            EXPECT_EQ( to, engine.getState( id ) ) << s_name( t.from ) << " + " << what;
            // Checked before the update, to prove that the source hears nothing until then.
            EXPECT_EQ( "", source->callString() ) << "a request must not reach the source: " << s_name( t.from ) << " + " << what;

            // Picked by the state after the request, not by the one before it: Playing with stop
            // looks up StopPending and expects one stop call.
            const Action & action = actions[static_cast<int>( to )];
            ASSERT_EQ( to, action.state );
            engine.update( 10.f );
            EXPECT_EQ( action.sourceCalls, source->callString() ) << s_name( t.from ) << " + " << what;
            EXPECT_EQ( action.stopped, listener.stopped ) << s_name( t.from ) << " + " << what;
            EXPECT_EQ( action.paused, listener.paused ) << s_name( t.from ) << " + " << what;
            EXPECT_EQ( action.after, engine.getState( id ) ) << s_name( t.from ) << " + " << what;

            // The listener lives for one round of the loop, so its source must be gone before the
            // next update.
            engine.releaseSoundSource( id );
        }
    }
}

TEST_F( SoundEngineTest, NonLoopedSourceStopsWhenItsFramesReachItsLengthAndIsToldAfterAllRecords )
{
    unsigned int first = engine.createSoundSource( false, nullptr, false );
    unsigned int second = engine.createSoundSource( false, nullptr, false );
    LoggingListener listener( heard, "first" );
    engine.setSourceListener( first, &listener );

    // The listener checks that the later record was handled already.
    bool secondPlayedFirst = false;
    // Reads the fake source directly, which shows whether the play call has reached it at the
    // moment the listener runs.
    listener.onStopped = [&]() { secondPlayedFirst = this->sourceOf( second )->playing; };

    engine.play( first );
    engine.update( 500.f ); // update n: starts, countdown is the full 1000 ms
    ASSERT_EQ( S::Playing, engine.getState( first ) );

    // 800 of the 1000 ms are used after these two frames, so the source still plays. The 500 ms
    // frame that started it does not count.
    for( float frame : { 400.f, 400.f } )
    {
        engine.update( frame );
        EXPECT_EQ( S::Playing, engine.getState( first ) );
    }
    EXPECT_EQ( 0, listener.stopped );

    // Requested just before the last update, so the second source starts in the same update that
    // ends the first. It has the later record, and the listener can see it playing only if
    // listeners are called after all records were handled.
    engine.play( second );
    engine.update( 200.f ); // 400 + 400 + 200 = 1000
    EXPECT_EQ( S::Stopped, engine.getState( first ) );
    EXPECT_EQ( "play,stop", this->sourceOf( first )->callString() );
    EXPECT_EQ( 1, listener.stopped );
    EXPECT_TRUE( secondPlayedFirst );
}

TEST_F( SoundEngineTest, RestartOfAPlayingSourceCountsTheFullLengthAgain )
{
    LoggingListener listener( heard, "l" );
    unsigned int id = this->playingSource( &listener );
    // Leaves 100 ms of the old countdown, so a restart that kept it would end long before the 999
    // ms below.
    engine.update( 900.f );

    engine.stop( id );
    engine.play( id );
    // This update stops and starts the source again. Its 16 ms are not taken from the new
    // countdown, so 999 ms leave 1 ms to play.
    engine.update( 16.f );
    EXPECT_EQ( 1, listener.stopped );
    EXPECT_EQ( S::Playing, engine.getState( id ) );

    engine.update( 999.f );
    EXPECT_EQ( S::Playing, engine.getState( id ) );
    engine.update( 1.f );
    EXPECT_EQ( S::Stopped, engine.getState( id ) );
    // One stop came from the restart and one from reaching the end.
    EXPECT_EQ( 2, listener.stopped );
}

TEST_F( SoundEngineTest, CountdownStandsStillWhilePausedAndResumeCountsFromWhereItPlays )
{
    unsigned int id = engine.createSoundSource( false, nullptr, false );
    engine.play( id );
    engine.update( 0.f );
    engine.update( 600.f );
    // The source resumes where it paused, 600 ms into its 1000.
    this->sourceOf( id )->posMs = 600.f;
    // The long frame after it performs the pause and must not be counted, even though only 400 ms
    // were left.
    engine.pause( id );
    engine.update( 10000.f );
    EXPECT_EQ( S::Paused, engine.getState( id ) );

    engine.play( id );
    // Starts the source again with 1000 - 600 = 400 ms to go, so 399 ms keep it playing and 1 ms
    // more ends it.
    engine.update( 0.f );
    engine.update( 399.f );
    EXPECT_EQ( S::Playing, engine.getState( id ) );
    engine.update( 1.f );
    EXPECT_EQ( S::Stopped, engine.getState( id ) );
}

TEST_F( SoundEngineTest, ANewPositionCountsTheEndFromThere )
{
    const struct
    {
        const char * name;
        float ms;
        // Updates after which the end is due.
        float left;
    } cases[] = {
        { "forward", 800.f, 200.f },
        { "back to the start", 0.f, 1000.f },
        { "past the end", 5000.f, 0.f },
    };
    for( const auto & c : cases )
    {
        SCOPED_TRACE( c.name );
        unsigned int id = engine.createSoundSource( false, nullptr, false );
        engine.play( id );
        engine.update( 0.f );
        engine.update( 500.f );
        // By now 500 ms have been played. If the old countdown of 500 ms stayed, the source would
        // outlast the 200 ms left after the jump to 800, and would end too early after the jump to
        // 0.
        engine.setPosMs( id, c.ms );
        // With nothing left the subtraction would give a negative frame time, so that case goes
        // straight to the last update.
        if( c.left > 1.f )
        {
            engine.update( c.left - 1.f );
            EXPECT_EQ( S::Playing, engine.getState( id ) );
        }
        engine.update( 1.f );
        EXPECT_EQ( S::Stopped, engine.getState( id ) );
        engine.releaseSoundSource( id );
    }
}

TEST_F( SoundEngineTest, LoopedSourceNeverStopsByItself )
{
    unsigned int id = engine.createSoundSource( false, nullptr, false );
    LoggingListener listener( heard, "l" );
    engine.setSourceListener( id, &listener );
    engine.setLooped( id, true );
    EXPECT_TRUE( engine.isLooped( id ) );
    // The flag must reach the source as well, since the source does the looping and the engine
    // merely leaves out the countdown's end.
    EXPECT_TRUE( this->sourceOf( id )->looped );

    engine.play( id );
    for( int frame = 0; frame != 10; ++frame )
    {
        // Each frame alone is as long as the sound, so a source that was not looped would end at
        // once.
        engine.update( 1000.f );
    }
    EXPECT_EQ( S::Playing, engine.getState( id ) );
    EXPECT_EQ( 0, listener.stopped );
    EXPECT_EQ( "play", this->sourceOf( id )->callString() );
}

TEST_F( SoundEngineTest, StoppedListenersComeBeforePausedOnesAndBothBeforeTheSystemUpdate )
{
    // The pausing source is created first on purpose: if listeners were called in order of
    // creation, it would be heard first.
    unsigned int pausing = engine.createSoundSource( false, nullptr, false );
    unsigned int stopping = engine.createSoundSource( false, nullptr, false );
    LoggingListener pausingListener( heard, "pausing" );
    LoggingListener stoppingListener( heard, "stopping" );
    engine.setSourceListener( pausing, &pausingListener );
    engine.setSourceListener( stopping, &stoppingListener );

    engine.play( pausing );
    engine.play( stopping );
    engine.update( 0.f );
    heard.clear();

    std::size_t systemUpdatesSeen = 0;
    // Records how many updates the sound system had seen when the listener ran.
    stoppingListener.onStopped = [&]() { systemUpdatesSeen = system.updates.size(); };

    engine.pause( pausing );
    engine.stop( stopping );
    engine.update( 16.f );

    EXPECT_EQ( ( std::vector<std::string>{ "stopping.stopped", "pausing.paused" } ), heard );
    // One is the earlier update that started the sources. The second comes after the listeners, so
    // it is not counted yet.
    EXPECT_EQ( 1u, systemUpdatesSeen );
    ASSERT_EQ( 2u, system.updates.size() );
    EXPECT_EQ( 16.f, system.updates.back() );
}

TEST_F( SoundEngineTest, ListenerMayCreatePlayAndReleaseSourcesInsideItsCall )
{
    unsigned int track = engine.createSoundSource( true, nullptr, true );
    LoggingListener listener( heard, "player" );
    engine.setSourceListener( track, &listener );

    // Like the music player: the next track starts when one ends.
    unsigned int next = 0;
    // Releases the very source whose end is being reported and creates another, so the engine's
    // records change while the update is still telling listeners.
    listener.onStopped = [&]()
    {
        engine.releaseSoundSource( track );
        next = engine.createSoundSource( true, nullptr, true );
        engine.setSourceListener( next, &listener );
        engine.play( next );
    };

    engine.play( track );
    engine.update( 0.f );
    engine.update( 1000.f );
    ASSERT_EQ( 1, listener.stopped );
    ASSERT_NE( 0u, next );
    // The new source waits for the next update even though it was played inside this one.
    EXPECT_EQ( S::PlayPending, engine.getState( next ) );
    EXPECT_TRUE( this->sourceOf( track )->released );

    engine.update( 0.f );
    EXPECT_EQ( S::Playing, engine.getState( next ) );
    EXPECT_EQ( "play", this->sourceOf( next )->callString() );
}

// The volume sent to a source is its own volume times the factor of its kind times the common
// factor. Muting sends 0 but keeps the stored values.
TEST_F( SoundEngineTest, VolumesFollowTheirFactorsAndMute )
{
    engine.setSoundSourceVolume( 0.5f );
    engine.setMusicVolume( 0.2f );
    engine.setCommonVolume( 0.5f );
    // The third argument decides which factor applies: the music factor for this source, the sound
    // source factor for the next.
    unsigned int music = engine.createSoundSource( false, nullptr, true );
    unsigned int sound = engine.createSoundSource( false, nullptr, false );

    struct Case
    {
        const char * step;
        float music;
        float sound;
    };
    // The steps build on each other, so their order matters. At first the music gets 1 * 0.2 * 0.5
    // = 0.1 and the sound 1 * 0.5 * 0.5 = 0.25. With a music factor of 1 and an own volume of 0.5
    // the music ends at 0.5 * 1 * 0.5 = 0.25 and the sound at 0.5 * 0.5 * 0.5 = 0.125.
    const Case cases[] = {
        { "created", 0.1f, 0.25f },
        { "mute", 0.f, 0.f },
        { "unmute", 0.1f, 0.25f },
        { "music factor 1", 0.5f, 0.25f },
        { "own volume 0.5 while muted", 0.f, 0.f },
        { "unmute again", 0.25f, 0.125f },
    };
    for( const Case & c : cases )
    {
        const std::string step = c.step;
        if( step == "mute" ) engine.mute( true );
        if( step == "unmute" || step == "unmute again" ) engine.mute( false );
        if( step == "music factor 1" ) engine.setMusicVolume( 1.f );
        if( step == "own volume 0.5 while muted" )
        {
            engine.mute( true );
            engine.setVolume( music, 0.5f );
            engine.setVolume( sound, 0.5f );
            // The engine answers with the source's own volume, without the factors and the mute.
            EXPECT_FLOAT_EQ( 0.5f, engine.getVolume( music ) );
        }
        EXPECT_FLOAT_EQ( c.music, this->sourceOf( music )->volume ) << c.step;
        EXPECT_FLOAT_EQ( c.sound, this->sourceOf( sound )->volume ) << c.step;
    }

    EXPECT_FLOAT_EQ( 0.5f, engine.getSoundSourceVolume() );
    EXPECT_FLOAT_EQ( 1.f, engine.getMusicVolume() );
    EXPECT_FLOAT_EQ( 0.5f, engine.getCommonVolume() );

    engine.mute( true );
    unsigned int late = engine.createSoundSource( false, nullptr, false );
    // A source created while muted must start silent, yet keep its own volume of 1 for the time
    // the mute ends.
    EXPECT_FLOAT_EQ( 0.f, this->sourceOf( late )->volume );
    EXPECT_FLOAT_EQ( 1.f, engine.getVolume( late ) );
}

TEST_F( SoundEngineTest, IdsStartAtOneAndAreNeverReusedNorSpentOnFailure )
{
    system.failSources = true;
    // Zero stands for failure and is never a valid id.
    EXPECT_EQ( 0u, engine.createSoundSource( false, nullptr, false ) );
    system.failSources = false;

    unsigned int first = engine.createSoundSource( false, nullptr, false );
    EXPECT_EQ( 1u, first );
    engine.releaseSoundSource( first );
    // The released id 1 does not come back, so an id that someone still holds cannot start to mean
    // another source.
    EXPECT_EQ( 2u, engine.createSoundSource( false, nullptr, false ) );

    system.failSources = true;
    EXPECT_EQ( 0u, engine.createSoundSource( false, nullptr, false ) );
    system.failSources = false;
    EXPECT_EQ( 3u, engine.createSoundSource( true, nullptr, false ) );
    // The first argument is handed to the source as its head mode. Index 2 is the third source
    // made, as failed attempts leave none behind.
    EXPECT_TRUE( system.source( 2 )->headMode );
}

TEST_F( SoundEngineTest, FocusPausesAndResumesOnlyPlayingSourcesWithoutChangingStates )
{
    unsigned int playing = engine.createSoundSource( false, nullptr, false );
    unsigned int paused = engine.createSoundSource( false, nullptr, false );
    unsigned int pending = engine.createSoundSource( false, nullptr, false );
    LoggingListener listener( heard, "l" );
    engine.setSourceListener( playing, &listener );

    engine.play( playing );
    engine.play( paused );
    engine.update( 0.f );
    engine.pause( paused );
    engine.update( 0.f );
    // Comes after the last update, so this source stays in PlayPending and its own source has not
    // started.
    engine.play( pending );
    for( unsigned int id : { playing, paused, pending } )
    {
        this->sourceOf( id )->calls.clear();
    }
    heard.clear();

    // Losing focus acts on the source at once, without an update. The state stays Playing, which
    // is what lets the return of focus find the sources to start again.
    engine.onFocus( false );
    EXPECT_EQ( "pause", this->sourceOf( playing )->callString() );
    engine.onFocus( true );
    EXPECT_EQ( "pause,play", this->sourceOf( playing )->callString() );

    EXPECT_EQ( "", this->sourceOf( paused )->callString() );
    // Regaining focus must not start a source early; its play still belongs to the next update.
    EXPECT_EQ( "", this->sourceOf( pending )->callString() );
    EXPECT_EQ( S::Playing, engine.getState( playing ) );
    EXPECT_EQ( S::Paused, engine.getState( paused ) );
    EXPECT_EQ( S::PlayPending, engine.getState( pending ) );
    // The pause by focus is not reported, so a listener cannot take it for a pause that was
    // requested.
    EXPECT_TRUE( heard.empty() );
}

TEST_F( SoundEngineTest, ReleasingAPlayingSourceStopsItWithoutTellingItsListener )
{
    LoggingListener listener( heard, "l" );
    unsigned int id = this->playingSource( &listener );

    FakeSoundSource * source = this->sourceOf( id );
    engine.releaseSoundSource( id );
    // The stop reaches the source during the release itself, not in a later update.
    EXPECT_EQ( "play,stop", source->callString() );
    EXPECT_TRUE( source->released );
    engine.update( 5000.f );
    EXPECT_EQ( 0, listener.stopped );

    // The id is gone: every operation ignores it.
    engine.play( id );
    engine.setVolume( id, 0.3f );
    engine.setPosMs( id, 10.f );
    engine.releaseSoundSource( id );
    EXPECT_EQ( "play,stop", source->callString() );
    // The second release of the same id did not reach the sound system.
    EXPECT_EQ( 1u, system.releasedSources.size() );
    EXPECT_FALSE( engine.isLooped( id ) );
    // Queries on an unknown id answer with zero or false, even though the source had a volume and
    // a length before.
    EXPECT_EQ( 0.f, engine.getVolume( id ) );
    EXPECT_EQ( 0.f, engine.getLengthMs( id ) );
    EXPECT_EQ( 0.f, engine.getPosMs( id ) );
}

TEST_F( SoundEngineTest, ASourceReleasedByAnEarlierListenerOfTheSameUpdateTellsItsListenerNothing )
{
    // A script's onStopped may destroy another emitter whose own sound ended
    // in the same update: that emitter's listener is gone by its turn. Or it
    // may start the music again, whose player must not take the old track's
    // end for the end of the new one.
    struct Case
    {
        const char * name;
        bool pauseSecond;
        bool replaceSecond;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        { "stopped in the same update", false, false, { "first.stopped" } },
        { "paused in the same update", true, false, { "first.stopped" } },
        { "replaced by a new source of the same listener", false, true, { "first.stopped" } },
    };
    for( const Case & c : cases )
    {
        heard.clear();
        LoggingListener first( heard, "first" );
        LoggingListener second( heard, "second" );
        // Created before the second source, so its listener has its turn first and can remove the
        // other one.
        const unsigned int firstId = this->playingSource( &first );
        const unsigned int secondId = this->playingSource( &second );

        unsigned int replacement = 0;
        first.onStopped = [&]()
        {
            engine.releaseSoundSource( secondId );
            if( c.replaceSecond == true )
            {
                // The replacement has the same listener as the released source. The old source's
                // stop must still stay unheard, so an unchanged listener is no proof that a
                // pending call is still wanted.
                replacement = engine.createSoundSource( false, nullptr, true );
                engine.setSourceListener( replacement, &second );
                engine.play( replacement );
            }
        };

        engine.stop( firstId );
        if( c.pauseSecond == true )
        {
            engine.pause( secondId );
        }
        else
        {
            engine.stop( secondId );
        }
        // Handles both requests in one update: both listeners are due when the first one runs.
        engine.update( 0.f );

        EXPECT_EQ( heard, c.heard ) << c.name;
        engine.releaseSoundSource( firstId );
        // Stays 0 in the cases without a replacement. No source has that id, so the call does
        // nothing there.
        engine.releaseSoundSource( replacement );
    }
}

TEST_F( SoundEngineTest, PositionAndLengthComeFromTheSource )
{
    unsigned int id = engine.createSoundSource( false, nullptr, false );
    // Changed after the source was created, so the answer below must be read from the source when
    // asked.
    this->sourceOf( id )->lengthMs = 2500.f;
    engine.setPosMs( id, 700.f );
    EXPECT_EQ( 2500.f, engine.getLengthMs( id ) );
    EXPECT_EQ( 700.f, engine.getPosMs( id ) );
    EXPECT_EQ( "setPosMs", this->sourceOf( id )->callString() );
}

TEST_F( SoundEngineTest, PlainBufferGivesItsDecoderBackAtOnce )
{
    SoundBufferInterface * buffer = engine.createSoundBufferFromFile( "music.ogg", false );
    ASSERT_NE( nullptr, buffer );
    ASSERT_EQ( 1u, system.bufferCount() );
    // Only compared with null: the decoder was handed over for the creation and is already
    // released.
    EXPECT_NE( nullptr, system.buffer( 0 )->decoder );
    EXPECT_FALSE( system.buffer( 0 )->isStream );
    // A closed stream shows that the decoder was given back, as the sound was loaded whole.
    EXPECT_EQ( 0, files.openStreamCount() );

    engine.releaseSoundBuffer( buffer );
    EXPECT_TRUE( system.buffer( 0 )->released );
}

TEST_F( SoundEngineTest, StreamedBufferKeepsItsDecoderUntilTheBufferIsReleased )
{
    SoundBufferInterface * buffer = engine.createSoundBufferFromFile( "music.ogg", true );
    ASSERT_NE( nullptr, buffer );
    EXPECT_TRUE( system.buffer( 0 )->isStream );
    // A streamed buffer goes on reading from its decoder, so the file must stay open as long as
    // the buffer lives.
    EXPECT_EQ( 1, files.openStreamCount() );

    bool bufferGoneFirst = false;
    // Notes whether the buffer was already released when its decoder goes. The other order would
    // leave the buffer with a decoder that no longer exists. The flag also stays false if the
    // decoder is never released.
    s_onDecoderRelease = [&]( SoundDecoderInterface * ) { bufferGoneFirst = system.buffer( 0 )->released; };
    engine.releaseSoundBuffer( buffer );
    EXPECT_TRUE( bufferGoneFirst );
    EXPECT_EQ( 0, files.openStreamCount() );
}

TEST_F( SoundEngineTest, BufferFailuresLeaveNoDecoderBehind )
{
    struct Case
    {
        const char * file;
        bool failBuffers;
        bool logged;
    };
    // The first three fail to get a decoder and are logged. In the last one the decoder is fine
    // and the sound system refuses the buffer, which is not logged here.
    const Case cases[] = {
        { "missing.ogg", false, true },
        { "noise.ogg", false, true },
        { "music.OGG", false, true },
        { "music.ogg", true, false },
    };
    for( const Case & c : cases )
    {
        log.clear();
        system.failBuffers = c.failBuffers;
        for( bool isStream : { false, true } )
        {
            EXPECT_EQ( nullptr, engine.createSoundBufferFromFile( c.file, isStream ) ) << c.file;
            // Matters most for the refused buffer, where a decoder with an open stream already
            // existed.
            EXPECT_EQ( 0, files.openStreamCount() ) << c.file;
        }
        const std::string line = std::string( "Error: Can't create sound decoder for file \"" ) + c.file + "\"\n";
        EXPECT_EQ( c.logged, log.hasWritten( line ) ) << c.file;
        // Two lines, one for the plain and one for the streamed attempt.
        EXPECT_EQ( c.logged ? 2u : 0u, log.written().size() ) << c.file;
    }

    EXPECT_EQ( nullptr, engine.createSoundBufferFromMemory( nullptr, 0, false ) );
}

// The engine takes over the callback it is given and deletes it when another one or null takes its
// place.
TEST_F( SoundEngineTest, SulkCallbackIsOwnedAndReplacingItDeletesTheOldOne )
{
    int deleted = 0;
    std::vector<float> blows;
    CountingSulkCallback * first = new CountingSulkCallback( deleted, blows );
    CountingSulkCallback * second = new CountingSulkCallback( deleted, blows );

    engine.setSulkCallback( first );
    EXPECT_EQ( first, system.blowCallback );
    EXPECT_TRUE( system.driveBlow( 0.5f ) );

    // The same callback again must neither delete it nor let the system lose it.
    engine.setSulkCallback( first );
    EXPECT_EQ( 0, deleted );
    EXPECT_EQ( first, system.blowCallback );
    // Calls into the callback once more, which works only if setting it again has left it alive.
    EXPECT_TRUE( system.driveBlow( 0.75f ) );

    engine.setSulkCallback( second );
    EXPECT_EQ( 1, deleted );
    EXPECT_EQ( second, system.blowCallback );

    // Null removes the callback. It also deletes the second one while the counter and the list it
    // refers to still exist.
    engine.setSulkCallback( nullptr );
    EXPECT_EQ( 2, deleted );
    EXPECT_EQ( nullptr, system.blowCallback );
    EXPECT_EQ( ( std::vector<float>{ 0.5f, 0.75f } ), blows );
}

TEST_F( SoundEngineTest, InitializeAndBlowDetectionPassThrough )
{
    system.initializeAnswer = false;
    EXPECT_FALSE( engine.initialize() );
    // The sound system gets its log even when its initialization fails.
    EXPECT_EQ( &log, system.logSystem );
    system.initializeAnswer = true;
    EXPECT_TRUE( engine.initialize() );

    system.blowAnswer = false;
    EXPECT_FALSE( engine.setBlow( true ) );
    system.blowAnswer = true;
    EXPECT_TRUE( engine.setBlow( false ) );
    // Both requests were passed on, whatever the system answered; the answer is returned to the
    // caller.
    EXPECT_EQ( ( std::vector<bool>{ true, false } ), system.blowSwitches );

    system.blowStrength = 1.5f;
    EXPECT_EQ( 1.5f, engine.getBlow() );
    engine.setEnoughBlow( 30.f );
    EXPECT_EQ( 30.f, system.enoughBlow );

    // The arguments are position, front and top, in that order. Front and top point along
    // different axes, so the checks below notice if they are swapped.
    engine.setListenerOrient( mt::vec3f( 1.f, 2.f, 3.f ), mt::vec3f( 0.f, 0.f, 1.f ), mt::vec3f( 0.f, 1.f, 0.f ) );
    EXPECT_EQ( 3.f, system.listenerPosition[2] );
    EXPECT_EQ( 1.f, system.listenerFront[2] );
    EXPECT_EQ( 1.f, system.listenerTop[1] );
}

// Uses no fixture: without a sound system the engine gives its failure answers, and an update
// simply returns.
TEST( SoundEngineWithoutSystem, AnswersWithNullsAndZeros )
{
    SoundEngine engine( nullptr );
    EXPECT_FALSE( engine.initialize() );
    EXPECT_EQ( 0u, engine.createSoundSource( false, nullptr, false ) );
    EXPECT_FALSE( engine.setBlow( true ) );
    EXPECT_EQ( 0.f, engine.getBlow() );
    engine.update( 16.f );
}
