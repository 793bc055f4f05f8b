#pragma once

#include "systems/sound_openal/OALSoundSystem.h"

#include "tests/support/RecordingLogSystem.h"

#include <AL/al.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace TovikTest
{
    // The sound system on an openal-soft loopback device: nothing is mixed
    // until the test renders, so play positions move by exactly the frames
    // rendered. The device mixes stereo 16-bit at the rate the sounds of
    // the tests use, so a source's offset in frames is the frames rendered.
    class LoopbackFixture
        : public testing::Test
    {
    public:
        static const int frequency = 22050;

    protected:
        void SetUp() override;
        void TearDown() override;

        // Mixes that many frames; the interleaved stereo output.
        std::vector<short> render( unsigned int _frames );

        // Waits for a refill thread to bring the condition about; false
        // when it has not after ten seconds.
        static bool waitFor( const std::function<bool()> & _condition );

        static ALint sourceInt( unsigned int _source, ALenum _parameter );
        static float sourceFloat( unsigned int _source, ALenum _parameter );
        // The source's AL_SEC_OFFSET in whole frames of the test rate.
        static long offsetFrames( unsigned int _source );

    protected:
        RecordingLogSystem m_log;
        Tovik::OALSoundSystem * m_system = nullptr;

    private:
        ALCdevice * m_device = nullptr;
    };
}
