/*
 * Runs the sound system on a loopback device whose output is mixed only when render is called, so
 * a test decides how far sound time advances. SetUp opens the device through the extension's
 * functions and hands it to the system; TearDown deletes the system, and the device goes with it.
 * Work done by other threads still runs in real time, which is why waitFor polls.
 */
#include "tests/systems/sound_openal/device/LoopbackFixture.h"

#include <AL/alc.h>
#include <AL/alext.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace TovikTest
{
    void LoopbackFixture::SetUp()
    {
        ASSERT_EQ( alcIsExtensionPresent( nullptr, "ALC_SOFT_loopback" ), ALC_TRUE );

        LPALCLOOPBACKOPENDEVICESOFT openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>( alcGetProcAddress( nullptr, "alcLoopbackOpenDeviceSOFT" ) );
        ASSERT_NE( openLoopback, nullptr );

        m_device = openLoopback( nullptr );
        ASSERT_NE( m_device, nullptr );

        // Pairs of name and value, ended by 0. Stereo and short must agree with render, which
        // makes room for two shorts a frame.
        const ALCint attributes[] = {
            ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
            ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
            ALC_FREQUENCY, frequency,
            0
        };

        m_log.setVerboseLevel( 4 );
        m_system = new Tovik::OALSoundSystem();
        ASSERT_TRUE( m_system->initializeDevice( &m_log, m_device, attributes ) );
    }

    void LoopbackFixture::TearDown()
    {
        // The system closes the device.
        delete m_system;
        m_system = nullptr;
        m_device = nullptr;
    }

    std::vector<short> LoopbackFixture::render( unsigned int _frames )
    {
        static LPALCRENDERSAMPLESSOFT s_render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>( alcGetProcAddress( nullptr, "alcRenderSamplesSOFT" ) );

        // Two samples a frame: 100 frames give 200 shorts, left and right in turn.
        std::vector<short> output( _frames * 2 );
        s_render( m_device, output.data(), static_cast<ALCsizei>( _frames ) );
        return output;
    }

    bool LoopbackFixture::waitFor( const std::function<bool()> & _condition )
    {
        // A steady clock, so a change of the system time can't shorten or stretch the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 10 );
        while( _condition() == false )
        {
            if( std::chrono::steady_clock::now() > deadline )
            {
                return false;
            }
            std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );
        }
        return true;
    }

    ALint LoopbackFixture::sourceInt( unsigned int _source, ALenum _parameter )
    {
        ALint value = 0;
        alGetSourcei( _source, _parameter, &value );
        return value;
    }

    float LoopbackFixture::sourceFloat( unsigned int _source, ALenum _parameter )
    {
        ALfloat value = 0.f;
        alGetSourcef( _source, _parameter, &value );
        return value;
    }

    long LoopbackFixture::offsetFrames( unsigned int _source )
    {
        // Rounded, not cut off, as the float product may fall just short of a whole frame: 0.5 s
        // gives 11025.
        return std::lround( sourceFloat( _source, AL_SEC_OFFSET ) * static_cast<float>( frequency ) );
    }
}
