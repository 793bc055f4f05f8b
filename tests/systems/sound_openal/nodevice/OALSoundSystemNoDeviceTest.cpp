/*
 * Runs the sound system with no device to open and pins down what still works. The first start
 * fails and logs why, yet the buffers and sources made afterwards are usable objects that hold a
 * format and a playing state without decoding a sample. The listener and blow calls then go to the
 * same uninitialized system, and a second start has to fail like the first.
 */
#include "systems/sound_openal/OALSoundSource.h"
#include "systems/sound_openal/OALSoundSystem.h"

#include "tests/support/FakeSoundDecoder.h"
#include "tests/support/RecordingLogSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tovik;

namespace
{
    // The driver named for this program does not exist: no device opens.
    TEST( OALSoundSystemWithoutDevice, StaysSilentButKeepsEveryObjectWorking )
    {
        TovikTest::RecordingLogSystem log;
        log.setVerboseLevel( 4 );

        OALSoundSystem system;
        EXPECT_FALSE( system.initialize( &log ) );
        EXPECT_FALSE( system.isInitialized() );
        ASSERT_EQ( log.written().size(), 2u );
        EXPECT_EQ( log.written()[0].text, "Starting OpenAL Sound System...\n" );
        EXPECT_EQ( log.written()[1].text, "OALSoundSystem: Failed to open default sound device\n" );
        EXPECT_EQ( log.written()[1].level, 0 );

        // Silent buffers carry the format; sources play as objects.
        for( bool stream : { false, true } )
        {
            // At 1.5 seconds the source must report 1.5 * 1000 = 1500 ms, although nothing has
            // been decoded.
            TovikTest::FakeSoundDecoder decoder( 22050, 2, 1.5f );
            SoundBufferInterface * buffer = system.createSoundBuffer( &decoder, stream );
            ASSERT_NE( buffer, nullptr ) << stream;
            EXPECT_EQ( decoder.decodeCount.load(), 0 ) << stream;

            OALSoundSource * source = static_cast<OALSoundSource *>( system.createSoundSource( false, buffer ) );
            ASSERT_NE( source, nullptr );
            EXPECT_FLOAT_EQ( source->getLengthMs(), 1500.f );
            source->play();
            EXPECT_TRUE( source->isPlaying() );
            // The playing state does not depend on an AL source: the source reports playing while
            // its AL name is 0 and its position stays at 0.
            EXPECT_EQ( source->getALSource(), 0u );
            EXPECT_FLOAT_EQ( source->getPosMs(), 0.f );
            source->pause();
            EXPECT_FALSE( source->isPlaying() );
            source->play();
            source->stop();

            // The source was made over the buffer, so it is released first.
            system.releaseSoundNode( source );
            system.releaseSoundBuffer( buffer );
            EXPECT_EQ( decoder.decodeCount.load(), 0 ) << stream;
        }

        // No listener to move and no blow detector.
        const float position[3] = { 1.f, 2.f, 3.f };
        system.setListenerOrient( position, position, position );
        EXPECT_FALSE( system.setBlow( true ) );
        EXPECT_FLOAT_EQ( system.getBlow(), 0.f );
        system.setEnoughBlow( -1.f );
        system.setBlowCallback( nullptr );
        system.update( 16.f );
        EXPECT_FLOAT_EQ( system.getBlow(), 0.f );
        EXPECT_EQ( system.popSource( false ), 0u );

        // A later start is tried again and fails the same way.
        log.clear();
        // With the log emptied, the message found below can only come from this second attempt.
        EXPECT_FALSE( system.initialize( &log ) );
        EXPECT_TRUE( log.hasWritten( "OALSoundSystem: Failed to open default sound device" ) );
    }
}
