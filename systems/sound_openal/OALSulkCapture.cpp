/*
 * Feeds the blow detector from the default OpenAL capture device. open starts the device filling
 * its ring, available and take count and drain that ring, and close stops it. They share one
 * device handle, so the ring can be read only between a successful open and close.
 */
#include "systems/sound_openal/OALSulkCapture.h"

#include <AL/al.h>

namespace
{
    // Samples per second, and the ring's length in samples (one second).
    const ALCuint s_frequency = 22050;
    const ALCsizei s_ringSamples = 22050;
}

OALSulkCapture::OALSulkCapture()
    : m_device( nullptr )
{
}

bool OALSulkCapture::open()
{
    const ALCchar * name = alcGetString( nullptr, ALC_CAPTURE_DEFAULT_DEVICE_SPECIFIER );

    m_device = alcCaptureOpenDevice( name, s_frequency, AL_FORMAT_MONO16, s_ringSamples );
    if( m_device == nullptr )
    {
        return false;
    }

    alcCaptureStart( m_device );
    return true;
}

int OALSulkCapture::available()
{
    ALCint samples = 0;
    alcGetIntegerv( m_device, ALC_CAPTURE_SAMPLES, 1, &samples );
    return samples;
}

void OALSulkCapture::take( unsigned char * _block, int _samples )
{
    alcCaptureSamples( m_device, _block, _samples );
}

void OALSulkCapture::close()
{
    if( m_device == nullptr )
    {
        return;
    }

    alcCaptureStop( m_device );
    alcCaptureCloseDevice( m_device );
    // Cleared so that a second close returns at the check above instead of releasing the handle
    // twice.
    m_device = nullptr;
}
