/*
 * Checks the sound system against a real OpenAL implementation by reading back the state that
 * playing, pausing, stopping and releasing leave on OpenAL's own source and buffer names. The
 * first two tests make a system by themselves; the rest share a fixture whose system renders on
 * request, so time passes by exact frame counts. A sound goes from a fake decoder into a buffer,
 * from the buffer into a source, and play() then borrows an OpenAL source from a mono or a stereo
 * pool until it is given back. Sources are released before the buffers they play, except where a
 * test turns that order round on purpose.
 */
#include "tests/systems/sound_openal/device/LoopbackFixture.h"

#include "systems/sound_openal/OALSoundBufferStream.h"
#include "systems/sound_openal/OALSoundSource.h"
#include "systems/sound_openal/OALSoundSystem.h"

#include "tests/support/FakeSoundDecoder.h"
#include "tests/support/RecordingLogSystem.h"

#include <AL/al.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace Tovik;
using TovikTest::FakeSoundDecoder;
using TovikTest::LoopbackFixture;

namespace
{
    // Keeps the order of writing and takes one exact level, so comparing the whole list catches an
    // extra message as well as a missing one.
    std::vector<std::string> s_texts( const TovikTest::RecordingLogSystem & _log, Tovik::EMessageLevel _level )
    {
        std::vector<std::string> texts;
        for( const TovikTest::RecordingLogSystem::Message & message : _log.written() )
        {
            if( message.level == _level )
            {
                texts.push_back( message.text );
            }
        }
        return texts;
    }

    // The loudest sample of the last half of a rendering.
    int s_peakOfLastHalf( const std::vector<short> & _samples )
    {
        int peak = 0;
        for( std::size_t index = _samples.size() / 2; index != _samples.size(); ++index )
        {
            // The sample is widened first: as an int, -32768 has the absolute value 32768, which a
            // short cannot hold. An empty rendering skips the loop and gives 0.
            peak = std::max( peak, std::abs( static_cast<int>( _samples[index] ) ) );
        }
        return peak;
    }

    TEST( OALSoundSystemDefaultDevice, OpensTheNullDriverReportsItAndRefusesASecondStart )
    {
        TovikTest::RecordingLogSystem log;
        // The progress lines checked below are of level 2, so the verbosity is raised before the
        // system starts to write.
        log.setVerboseLevel( 4 );
        {
            // The inner block destroys the system while the log it was given still exists.
            OALSoundSystem system;
            ASSERT_TRUE( system.initialize( &log ) );
            EXPECT_TRUE( system.isInitialized() );

            const std::vector<std::string> progress = s_texts( log, 2 );
            // The checks below index up to 7, so fewer than eight messages must end the test here.
            ASSERT_GE( progress.size(), 8u );
            EXPECT_EQ( progress[0], "Starting OpenAL Sound System...\n" );
            EXPECT_EQ( progress[1], "OpenAL driver properties" );
            EXPECT_EQ( progress[2], "\n" );
            // Each label and its value make one line.
            EXPECT_EQ( progress[3], "Version: " );
            EXPECT_EQ( progress[4].back(), '\n' );
            // OpenAL Soft puts ALSOFT into its version string, so finding it shows that the value
            // comes from the driver.
            EXPECT_NE( progress[4].find( "ALSOFT" ), std::string::npos ) << progress[4];
            EXPECT_EQ( progress[5], "Vendor: " );
            EXPECT_EQ( progress[7], "Renderer: " );
            EXPECT_TRUE( s_texts( log, 0 ).empty() );

            // With the first start's messages gone, the comparison below sees what the second
            // start writes and nothing else.
            log.clear();
            EXPECT_FALSE( system.initialize( &log ) );
            EXPECT_EQ( s_texts( log, 0 ), std::vector<std::string>{ "OALSoundSystem: system have been already initialized\n" } );

            // The first start's sources are still there.
            const unsigned int source = system.popSource( false );
            EXPECT_NE( source, 0u );
            system.pushSource( source, false );
        }
    }

    // A null out pointer is refused and a null system may be released. The system made here is
    // never initialized, so its release has to cope with one that has opened nothing.
    TEST( OALSoundSystemEntry, MakesAnUninitialisedSystemAndReleasesIt )
    {
        EXPECT_FALSE( initInterfaceSystem( nullptr ) );

        SoundSystemInterface * system = nullptr;
        ASSERT_TRUE( initInterfaceSystem( &system ) );
        ASSERT_NE( system, nullptr );
        EXPECT_FALSE( static_cast<OALSoundSystem *>( system )->isInitialized() );
        releaseInterfaceSystem( system );
        releaseInterfaceSystem( nullptr );
    }

    // Keeps lists of the buffers and sources a test makes, so that a test which stops early at an
    // ASSERT still has them released in the right order.
    class OALSoundSystemTest
        : public LoopbackFixture
    {
    protected:
        // A source on a new buffer of the whole sound (a decoder serves
        // every buffer of a test from its start).
        OALSoundSource * makeSource( bool _headMode, FakeSoundDecoder & _decoder, bool _isStream = false )
        {
            _decoder.seek( 0.f );
            SoundBufferInterface * buffer = m_system->createSoundBuffer( &_decoder, _isStream );
            // ASSERT macros need a function that returns void, so a missing buffer is reported
            // here but does not stop the helper.
            EXPECT_NE( buffer, nullptr );
            // The buffer is listed here, the source is not: the caller either adds it to m_sources
            // or releases it itself.
            m_buffers.push_back( buffer );
            return static_cast<OALSoundSource *>( m_system->createSoundSource( _headMode, buffer ) );
        }

        // Sources go before the buffers they may still be playing. The base class comes last
        // because both loops still need m_system.
        void TearDown() override
        {
            for( OALSoundSource * source : m_sources )
            {
                m_system->releaseSoundNode( source );
            }
            for( SoundBufferInterface * buffer : m_buffers )
            {
                m_system->releaseSoundBuffer( buffer );
            }
            LoopbackFixture::TearDown();
        }

        // A buffer listed here must not also be released by the test, or it would be released
        // twice. The same holds for m_sources.
        std::vector<SoundBufferInterface *> m_buffers;
        std::vector<OALSoundSource *> m_sources;
    };

    // Empties each pool in turn and fills it again. Collecting the names of both pools in one set
    // shows that they share none: 16 and 16 make 32 different names.
    TEST_F( OALSoundSystemTest, MakesSixteenMonoAndSixteenStereoSourcesAtStart )
    {
        std::set<unsigned int> names;
        for( bool stereo : { false, true } )
        {
            std::vector<unsigned int> pool;
            // popSource() gives 0 once the pool is empty, which ends the loop.
            for( unsigned int source = m_system->popSource( stereo ); source != 0; source = m_system->popSource( stereo ) )
            {
                EXPECT_EQ( alIsSource( source ), AL_TRUE );
                pool.push_back( source );
                names.insert( source );
            }
            EXPECT_EQ( pool.size(), 16u ) << stereo;

            // Last pushed, first popped; 0 is never pooled.
            m_system->pushSource( 0, stereo );
            // The pool is empty at this point, so a stored 0 would look the same as an empty pool
            // here; what matters is that callers still read it as having no source.
            EXPECT_EQ( m_system->popSource( stereo ), 0u );
            for( unsigned int source : pool )
            {
                // Pushing in the order they were popped leaves pool.back() on top, which is the
                // name the next pop must give.
                m_system->pushSource( source, stereo );
            }
            EXPECT_EQ( m_system->popSource( stereo ), pool.back() );
            m_system->pushSource( pool.back(), stereo );
        }
        EXPECT_EQ( names.size(), 32u );
    }

    // Seventeen mono sources play against a pool of sixteen: indices 0 to 15 get an OpenAL source
    // and index 16 gets 0. Running out must not fail the play, and it must not borrow from the
    // stereo pool.
    TEST_F( OALSoundSystemTest, ASourceBeyondThePoolPlaysSilentlyWhileTheOtherPoolServes )
    {
        FakeSoundDecoder mono( frequency, 1, 2.f );
        FakeSoundDecoder stereo( frequency, 2, 2.f );

        for( int index = 0; index != 17; ++index )
        {
            m_sources.push_back( this->makeSource( true, mono ) );
            m_sources.back()->play();
        }
        OALSoundSource * silent = m_sources.back();
        // The source counts as playing although nothing sounds, so the playing state cannot be
        // used to tell whether it holds an OpenAL source.
        EXPECT_TRUE( silent->isPlaying() );
        EXPECT_EQ( silent->getALSource(), 0u );
        this->render( 1000 );
        // Without an OpenAL source there is no offset to read, so the position stays 0 after 1000
        // rendered frames. The length comes from the buffer and is still the full 2 s.
        EXPECT_FLOAT_EQ( silent->getPosMs(), 0.f );
        EXPECT_FLOAT_EQ( silent->getLengthMs(), 2000.f );

        std::set<unsigned int> held;
        for( int index = 0; index != 16; ++index )
        {
            EXPECT_NE( m_sources[index]->getALSource(), 0u );
            EXPECT_EQ( sourceInt( m_sources[index]->getALSource(), AL_SOURCE_STATE ), AL_PLAYING );
            held.insert( m_sources[index]->getALSource() );
        }
        // Sixteen different names mean that no two playing sources share one.
        EXPECT_EQ( held.size(), 16u );

        // The mono pool is empty now, so a name that is neither 0 nor among the held ones must
        // come from the stereo pool.
        m_sources.push_back( this->makeSource( true, stereo ) );
        m_sources.back()->play();
        EXPECT_NE( m_sources.back()->getALSource(), 0u );
        EXPECT_EQ( held.count( m_sources.back()->getALSource() ), 0u );

        // Stopping gives every OpenAL source back; the silent one had none.
        for( OALSoundSource * source : m_sources )
        {
            source->stop();
            EXPECT_EQ( source->getALSource(), 0u );
        }
        std::vector<unsigned int> pool;
        for( unsigned int source = m_system->popSource( false ); source != 0; source = m_system->popSource( false ) )
        {
            pool.push_back( source );
        }
        // Exactly sixteen come back: none was lost, none was pushed twice, and the silent source
        // added nothing.
        EXPECT_EQ( pool.size(), 16u );
        for( unsigned int source : pool )
        {
            m_system->pushSource( source, false );
        }
    }

    // Dirties the OpenAL source that the next play will take and then checks what play()
    // overwrites. Pooled sources keep the settings of their last user, so play() has to write what
    // it depends on.
    TEST_F( OALSoundSystemTest, PlaySetsUpTheOpenALSourceForHeadAndWorldMode )
    {
        struct Case
        {
            bool headMode;
            ALint relative;
            float rolloff;
            // World mode leaves the direction as it was.
            float direction[3];
        };
        // Head mode fixes the source to the listener, with no rolloff and the direction cleared.
        // World mode expects rolloff 1 and still finds the direction 1, 2, 3 written below.
        const Case cases[] = {
            { true, AL_TRUE, 0.f, { 0.f, 0.f, 0.f } },
            { false, AL_FALSE, 1.f, { 1.f, 2.f, 3.f } },
        };
        FakeSoundDecoder decoder( frequency, 1, 1.f );
        for( const Case & c : cases )
        {
            // The source the next play takes, left in a state of its own.
            const unsigned int name = m_system->popSource( false );
            // Set to the opposite of what the case expects, so the check passes only if play()
            // writes the value itself.
            alSourcei( name, AL_SOURCE_RELATIVE, c.headMode ? AL_FALSE : AL_TRUE );
            alSourcef( name, AL_ROLLOFF_FACTOR, 5.f );
            alSource3f( name, AL_DIRECTION, 1.f, 2.f, 3.f );
            // The volume 0.25 used below lies under this minimum, so limits left at 0.5 and 0.7
            // would change how loud the source sounds. play() must open them to 0 and 1 again.
            alSourcef( name, AL_MIN_GAIN, 0.5f );
            alSourcef( name, AL_MAX_GAIN, 0.7f );
            // The pool hands out the last pushed name first, so the play below takes this very
            // source; the ASSERT after it makes sure.
            m_system->pushSource( name, false );

            OALSoundSource * source = this->makeSource( c.headMode, decoder );
            m_sources.push_back( source );
            EXPECT_EQ( source->getHeadMode(), c.headMode );
            // No OpenAL source is held yet, so volume and position have to be remembered and
            // applied by play().
            source->setVolume( 0.25f );
            source->setPosition( 3.f, 4.f, 5.f );
            source->play();
            ASSERT_EQ( source->getALSource(), name );

            EXPECT_EQ( sourceInt( name, AL_SOURCE_RELATIVE ), c.relative ) << c.headMode;
            EXPECT_FLOAT_EQ( sourceFloat( name, AL_ROLLOFF_FACTOR ), c.rolloff ) << c.headMode;
            ALfloat direction[3] = {};
            alGetSourcefv( name, AL_DIRECTION, direction );
            ALfloat position[3] = {};
            alGetSourcefv( name, AL_POSITION, position );
            for( int axis = 0; axis != 3; ++axis )
            {
                EXPECT_FLOAT_EQ( direction[axis], c.direction[axis] ) << c.headMode << " axis " << axis;
                EXPECT_FLOAT_EQ( position[axis], 3.f + static_cast<float>( axis ) ) << c.headMode << " axis " << axis;
            }
            EXPECT_FLOAT_EQ( sourceFloat( name, AL_MIN_GAIN ), 0.f );
            EXPECT_FLOAT_EQ( sourceFloat( name, AL_MAX_GAIN ), 1.f );
            EXPECT_FLOAT_EQ( sourceFloat( name, AL_GAIN ), 0.25f );
            EXPECT_EQ( sourceInt( name, AL_LOOPING ), AL_FALSE );
            source->stop();
        }
    }

    // Plays the same stretch of the same sound near and far in both modes and compares how loud
    // the renderings are.
    TEST_F( OALSoundSystemTest, HeadModeIgnoresDistanceAndWorldModeFadesWithIt )
    {
        struct Case
        {
            bool headMode;
            float distance;
        };
        // The order matters: peaks[0] and peaks[1] are head mode near and far, peaks[2] and
        // peaks[3] are world mode near and far.
        const Case cases[] = { { true, 1.f }, { true, 50.f }, { false, 1.f }, { false, 50.f } };
        FakeSoundDecoder decoder( frequency, 1, 2.f );
        int peaks[4] = {};
        for( int index = 0; index != 4; ++index )
        {
            OALSoundSource * source = this->makeSource( cases[index].headMode, decoder );
            m_sources.push_back( source );
            source->setPosition( 0.f, 0.f, -cases[index].distance );
            // Rendering 4410 frames takes 0.2 s at 22050 Hz, so each case hears the stretch from
            // 500 to 700 ms, well inside the 2 s sound.
            source->setPosMs( 500.f );
            source->play();
            peaks[index] = s_peakOfLastHalf( this->render( 4410 ) );
            source->stop();
        }
        // Makes sure there is something to hear, since the comparisons below would mean little
        // between near-silent renderings.
        EXPECT_GT( peaks[0], 1000 );
        EXPECT_NEAR( peaks[1], peaks[0], peaks[0] / 50 );
        // Under OpenAL's default inverse distance model, a rolloff of 1 at distance 50 leaves
        // about a fiftieth of the gain. Asking for less than a tenth leaves ample room.
        EXPECT_LT( peaks[3] * 10, peaks[2] );
    }

    // Runs short scripts of calls and checks where the source stands after the last one. Pausing
    // keeps the position, stopping drops it even after a pause, and setting a position wins over
    // both the start and the place already reached.
    TEST_F( OALSoundSystemTest, PausesWhereItIsResumesThereAndStopsToTheStart )
    {
        enum Step { Play, Pause, Stop, Render, SetPos2000 };
        struct Case
        {
            const char * name;
            std::vector<Step> steps;
            // Where the source stands right after the last step.
            long frames;
            bool playing;
        };
        const long rendered = 33075; // 1.5 s
        // Nothing is rendered after the last step, so the offset can be compared exactly. A
        // resumed source stands at 33075 frames, and 2000 ms is 44100 frames at 22050 Hz.
        const Case cases[] = {
            { "pause then play resumes", { Play, Render, Pause, Play }, rendered, true },
            { "stop then play starts over", { Play, Render, Stop, Play }, 0, true },
            { "a paused source that stops forgets", { Play, Render, Pause, Stop, Play }, 0, true },
            { "a position set while stopped waits for the play", { SetPos2000, Play }, 44100, true },
            { "a position set while playing restarts there", { Play, Render, SetPos2000 }, 44100, true },
        };
        FakeSoundDecoder decoder( frequency, 1, 4.f );
        for( const Case & c : cases )
        {
            OALSoundSource * source = this->makeSource( true, decoder );
            m_sources.push_back( source );
            for( Step step : c.steps )
            {
                switch( step )
                {
                case Play: source->play(); break;
                case Pause:
                    source->pause();
                    EXPECT_FALSE( source->isPlaying() ) << c.name;
                    // A paused source holds no OpenAL source and tells 0.
                    EXPECT_EQ( source->getALSource(), 0u ) << c.name;
                    EXPECT_FLOAT_EQ( source->getPosMs(), 0.f ) << c.name;
                    break;
                case Stop: source->stop(); break;
                case Render:
                    this->render( static_cast<unsigned int>( rendered ) );
                    // One frame lasts about 0.045 ms, so the tolerance allows for an error of
                    // about one frame.
                    EXPECT_NEAR( source->getPosMs(), 1500.f, 0.05f ) << c.name;
                    break;
                case SetPos2000: source->setPosMs( 2000.f ); break;
                }
            }
            EXPECT_EQ( source->isPlaying(), c.playing ) << c.name;
            // The offset is read from the OpenAL source itself, so there has to be one.
            ASSERT_NE( source->getALSource(), 0u ) << c.name;
            EXPECT_EQ( sourceInt( source->getALSource(), AL_SAMPLE_OFFSET ), c.frames ) << c.name;
            // Turns frames back into milliseconds: 44100 * 1000 / 22050 = 2000.
            EXPECT_NEAR( source->getPosMs(), static_cast<float>( c.frames ) * 1000.f / frequency, 0.05f ) << c.name;
            source->stop();
        }
    }

    // While the source plays, volume and position reach OpenAL straight away, but the looping flag
    // is only stored and is handed over by the next play().
    TEST_F( OALSoundSystemTest, VolumeAndPositionApplyAtOnceWhilePlayingLoopingAtTheNextPlay )
    {
        FakeSoundDecoder decoder( frequency, 1, 2.f );
        OALSoundSource * source = this->makeSource( false, decoder );
        m_sources.push_back( source );

        source->play();
        const unsigned int name = source->getALSource();
        source->setVolume( 0.5f );
        source->setPosition( 7.f, 8.f, 9.f );
        source->setLooped( true );
        EXPECT_FLOAT_EQ( sourceFloat( name, AL_GAIN ), 0.5f );
        ALfloat position[3] = {};
        alGetSourcefv( name, AL_POSITION, position );
        EXPECT_FLOAT_EQ( position[0], 7.f );
        EXPECT_FLOAT_EQ( position[2], 9.f );
        // OpenAL still plays without looping although isLooped() already says true; the two agree
        // again after the stop and play below.
        EXPECT_EQ( sourceInt( name, AL_LOOPING ), AL_FALSE );
        EXPECT_TRUE( source->isLooped() );

        source->stop();
        source->play();
        // The name is asked for again because stop() gave the old one back to the pool.
        EXPECT_EQ( sourceInt( source->getALSource(), AL_LOOPING ), AL_TRUE );
        EXPECT_FLOAT_EQ( sourceFloat( source->getALSource(), AL_GAIN ), 0.5f );
        source->stop();
    }

    // A whole buffer repeats through OpenAL's own looping, with no update call in between. The
    // sound lasts 11025 frames and the rendering 33075, three times as long, so an unlooped source
    // has certainly run out.
    TEST_F( OALSoundSystemTest, AWholeBufferLoopsInsideOpenALOrStopsAtItsEnd )
    {
        FakeSoundDecoder decoder( frequency, 1, 0.5f );
        for( bool looped : { true, false } )
        {
            OALSoundSource * source = this->makeSource( true, decoder );
            m_sources.push_back( source );
            source->setLooped( looped );
            source->play();
            this->render( frequency * 3 / 2 );
            // A source that has run out still holds its OpenAL source, which is why its state can
            // be read as stopped. The stop() that follows gives it back.
            EXPECT_EQ( sourceInt( source->getALSource(), AL_SOURCE_STATE ), looped ? AL_PLAYING : AL_STOPPED ) << looped;
            source->stop();
        }
    }

    TEST_F( OALSoundSystemTest, AWholeBufferHoldsWhatTheFileGivesNotWhatItsHeaderClaims )
    {
        // A damaged header claims nearly 4 GiB for half a second of sound.
        FakeSoundDecoder decoder( frequency, 1, 0.5f );
        decoder.claimSize( 0xFFFFFFF0u );
        SoundBufferInterface * buffer = m_system->createSoundBuffer( &decoder, false );
        ASSERT_NE( buffer, nullptr );
        m_buffers.push_back( buffer );
        OALSoundSource * source = static_cast<OALSoundSource *>( m_system->createSoundSource( true, buffer ) );
        m_sources.push_back( source );

        source->play();
        // The source holds the buffer's OpenAL name while it plays, which gives the test a way to
        // measure the data that was stored.
        const ALuint alBuffer = static_cast<ALuint>( sourceInt( source->getALSource(), AL_BUFFER ) );
        ALint size = 0;
        alGetBufferi( alBuffer, AL_SIZE, &size );
        // Half a second of 16-bit mono is 11025 frames of 2 bytes, so 22050 bytes, whatever the
        // header claims.
        EXPECT_EQ( size, frequency / 2 * 2 );
        // No single request to the decoder exceeds 1 MiB, so the claimed size never becomes the
        // size of one read.
        EXPECT_LE( decoder.largestRequest.load(), 1024u * 1024u );
        source->stop();
    }

    // A released source object is handed out again, so everything the first user set must be
    // undone. The second use differs in mode, channels and length to make leftovers visible.
    TEST_F( OALSoundSystemTest, AReleasedSourceComesBackInTheStartingState )
    {
        FakeSoundDecoder first( frequency, 2, 1.f );
        FakeSoundDecoder second( frequency, 1, 3.f );

        OALSoundSource * source = this->makeSource( false, first );
        source->setVolume( 0.3f );
        source->setLooped( true );
        source->setPosition( 1.f, 2.f, 3.f );
        source->setPosMs( 400.f );
        source->play();
        const unsigned int name = source->getALSource();
        // Released while still playing and without a stop(). It is not added to m_sources until it
        // comes back, or it would be released twice.
        m_system->releaseSoundNode( source );
        EXPECT_EQ( sourceInt( name, AL_SOURCE_STATE ), AL_INITIAL );

        OALSoundSource * again = this->makeSource( true, second );
        m_sources.push_back( again );
        // The same object returns, so the checks below look at reused state and not at a newly
        // built source.
        EXPECT_EQ( again, source );
        EXPECT_TRUE( again->getHeadMode() );
        EXPECT_FALSE( again->isPlaying() );
        EXPECT_FLOAT_EQ( again->getVolume(), 1.f );
        EXPECT_FALSE( again->isLooped() );
        EXPECT_EQ( again->getPosition(), mt::vec3f( 0.f, 0.f, 0.f ) );
        EXPECT_FLOAT_EQ( again->getLengthMs(), 3000.f );
        again->play();
        // The 400 ms set by the first user would show up here as 8820 frames.
        EXPECT_EQ( sourceInt( again->getALSource(), AL_SAMPLE_OFFSET ), 0 );
        again->stop();
    }

    // OpenAL refuses to delete a buffer that is still attached to a source. Releasing the source
    // therefore has to detach the buffer, not just stop the sound.
    TEST_F( OALSoundSystemTest, AStoppedSourceLetsGoOfItsBufferSoTheBufferCanBeDeleted )
    {
        FakeSoundDecoder decoder( frequency, 1, 1.f );
        SoundBufferInterface * buffer = m_system->createSoundBuffer( &decoder, false );
        ASSERT_NE( buffer, nullptr );
        OALSoundSource * source = static_cast<OALSoundSource *>( m_system->createSoundSource( true, buffer ) );

        source->play();
        const unsigned int name = source->getALSource();
        const ALuint alBuffer = static_cast<ALuint>( sourceInt( name, AL_BUFFER ) );
        ASSERT_EQ( alIsBuffer( alBuffer ), AL_TRUE );

        m_system->releaseSoundNode( source );
        EXPECT_EQ( sourceInt( name, AL_BUFFER ), 0 );
        m_system->releaseSoundBuffer( buffer );
        // The name is no longer a buffer, so the deletion really took place and was not refused.
        EXPECT_EQ( alIsBuffer( alBuffer ), AL_FALSE );
    }

    // Reverses the usual order: the buffer goes while its source still plays. The buffer's release
    // must reach the source, stop it, detach it and make it forget the buffer, for streamed and
    // whole sounds alike.
    TEST_F( OALSoundSystemTest, ABufferReleasedUnderAPlayingSourceStopsAndDetachesItFirst )
    {
        for( bool stream : { false, true } )
        {
            SCOPED_TRACE( stream ? "streamed" : "whole" );
            FakeSoundDecoder decoder( frequency, 1, 2.f );
            SoundBufferInterface * buffer = m_system->createSoundBuffer( &decoder, stream );
            ASSERT_NE( buffer, nullptr );
            OALSoundSource * source = static_cast<OALSoundSource *>( m_system->createSoundSource( true, buffer ) );
            source->play();
            const unsigned int name = source->getALSource();
            ASSERT_NE( name, 0u );

            m_system->releaseSoundBuffer( buffer );
            EXPECT_FALSE( source->isPlaying() );
            EXPECT_EQ( source->getALSource(), 0u );
            EXPECT_EQ( sourceInt( name, AL_BUFFER ), 0 );
            // With no buffer left there is no length to tell, so it falls back to 0.
            EXPECT_FLOAT_EQ( source->getLengthMs(), 0.f );

            // What the emitter does next reaches no freed buffer.
            source->play();
            EXPECT_FALSE( source->isPlaying() );
            source->stop();
            // Both objects are released by hand here, so neither goes into the lists that TearDown
            // walks.
            m_system->releaseSoundNode( source );
        }
    }

    // Sounds with 1, 2, 4 or 6 channels are stored as they are; 3 and 8 give no buffer and one
    // error line. Reading the channel count back from OpenAL shows that nothing was mixed down.
    TEST_F( OALSoundSystemTest, AWholeBufferKeepsItsChannelLayoutOrIsRefused )
    {
        const struct
        {
            int channels;
            bool made;
        } cases[] = { { 1, true }, { 2, true }, { 3, false }, { 4, true }, { 6, true }, { 8, false } };
        for( const auto & c : cases )
        {
            SCOPED_TRACE( c.channels );
            // The refused cases compare the whole list of errors, so lines from earlier rounds
            // must be gone.
            m_log.clear();
            FakeSoundDecoder decoder( frequency, c.channels, 0.5f );
            SoundBufferInterface * buffer = m_system->createSoundBuffer( &decoder, false );
            if( c.made == false )
            {
                EXPECT_EQ( buffer, nullptr );
                EXPECT_EQ( s_texts( m_log, 0 ), std::vector<std::string>{ "OALSoundSystem: Failed to create sound buffer from stream\n" } );
                continue;
            }
            ASSERT_NE( buffer, nullptr );
            m_buffers.push_back( buffer );
            OALSoundSource * source = static_cast<OALSoundSource *>( m_system->createSoundSource( true, buffer ) );
            m_sources.push_back( source );
            source->play();
            ASSERT_NE( source->getALSource(), 0u );
            const ALuint alBuffer = static_cast<ALuint>( sourceInt( source->getALSource(), AL_BUFFER ) );
            ALint channels = 0, bytes = 0;
            alGetBufferi( alBuffer, AL_CHANNELS, &channels );
            // For 6 channels this gives 11025 frames * 6 channels * 2 bytes = 132300 bytes.
            alGetBufferi( alBuffer, AL_SIZE, &bytes );
            EXPECT_EQ( channels, c.channels );
            // Half a second of frames, as long as the sound.
            EXPECT_EQ( bytes, frequency / 2 * c.channels * 2 );
            source->stop();
        }
    }

    TEST_F( OALSoundSystemTest, ABufferThatCannotBeFilledIsRefusedWithALine )
    {
        // No rate: OpenAL takes no data.
        FakeSoundDecoder broken( 0, 1, 1.f );
        for( bool stream : { false, true } )
        {
            m_log.clear();
            SoundBufferInterface * buffer = m_system->createSoundBuffer( &broken, stream );
            if( stream )
            {
                // A stream takes only the format when it loads.
                ASSERT_NE( buffer, nullptr );
                // Nothing is played from this buffer; it is only listed so that TearDown releases
                // it.
                m_buffers.push_back( buffer );
                continue;
            }
            EXPECT_EQ( buffer, nullptr );
            EXPECT_EQ( s_texts( m_log, 0 ), std::vector<std::string>{ "OALSoundSystem: Failed to create sound buffer from stream\n" } );
        }

        // A buffer whose decoder describes nothing fails the same way.
        class Mute final
            : public SoundDecoderInterface
        {
        public:
            // The decoder lives on the stack, so releasing it must free nothing.
            void destructor() override {}
            void release() override {}
            const std::string & getType() const override { return m_type; }
            DataStreamInterface * getStream() override { return nullptr; }
            // Returning no description is what makes the load fail, since even a stream needs the
            // format.
            const CodecDataInfo * getCodecDataInfo() const override { return nullptr; }
            unsigned int decode( unsigned char *, unsigned int ) override { return 0; }
            bool seek( float ) override { return false; }
            float timeTell() override { return 0.f; }

        private:
            std::string m_type;
        } mute;
        m_log.clear();
        // Asks for a stream on purpose: that is the kind accepted above despite its rate of 0, so
        // the refusal here comes from the missing description.
        EXPECT_EQ( m_system->createSoundBuffer( &mute, true ), nullptr );
        EXPECT_EQ( s_texts( m_log, 0 ), std::vector<std::string>{ "OALSoundSystem: Failed to create sound buffer from stream\n" } );
    }

    // Checks that the listener's values reach OpenAL, and that the blow detector stays usable
    // where no microphone can be opened.
    TEST_F( OALSoundSystemTest, TheListenerAndTheBlowDetectorWithoutAMicrophone )
    {
        const float position[3] = { 1.f, 2.f, 3.f };
        const float front[3] = { 0.f, 0.f, -1.f };
        const float top[3] = { 0.f, 1.f, 0.f };
        m_system->setListenerOrient( position, front, top );
        ALfloat listener[3] = {};
        alGetListenerfv( AL_POSITION, listener );
        EXPECT_FLOAT_EQ( listener[2], 3.f );
        ALfloat orientation[6] = {};
        alGetListenerfv( AL_ORIENTATION, orientation );
        // OpenAL keeps the front vector in elements 0 to 2 and the top vector in 3 to 5, so index
        // 2 is the front's z and index 4 is the top's y.
        EXPECT_FLOAT_EQ( orientation[2], -1.f );
        EXPECT_FLOAT_EQ( orientation[4], 1.f );

        // The null driver captures nothing.
        EXPECT_FALSE( m_system->setBlow( true ) );
        EXPECT_TRUE( m_system->setBlow( false ) );
        // Silence has level 0, so a threshold of -1 gives ( 0 + 1 ) * 0.1 = 0.1. The strength can
        // be asked for although turning the detector on has failed.
        m_system->setEnoughBlow( -1.f );
        m_system->update( 16.f );
        EXPECT_FLOAT_EQ( m_system->getBlow(), 0.1f );
    }
}
