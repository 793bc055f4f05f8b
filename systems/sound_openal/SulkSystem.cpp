/*
 * Turns captured blocks into a level and hands the callback whatever rises above the threshold.
 * update does nothing until activate has succeeded; m_opened remembers that the device is open and
 * m_active whether to measure, so switching on again needs no second open.
 */
#include "systems/sound_openal/SulkSystem.h"

#include "systems/sound_openal/OALSulkCapture.h"
#include "systems/sound_openal/SulkLevel.h"

#include "interfaces/SoundSulkCallbackInterface.h"

namespace
{
    const int s_blockSize = 4410;
    const int s_sampleSize = 2;
}

SulkSystem::SulkSystem()
    : SulkSystem( new OALSulkCapture() )
{
}

SulkSystem::SulkSystem( SulkCapture * _capture )
    : m_capture( _capture )
    , m_active( false )
    , m_opened( false )
    , m_enoughBlow( 0.f )
    , m_level( 0.f )
    , m_callback( nullptr )
    , m_samplesAvailable( 0 )
    , m_block( s_blockSize, 0 )
{
}

SulkSystem::~SulkSystem()
{
    // close is meant only for a capture that opened, so one that never did is just deleted.
    if( m_opened == true )
    {
        m_capture->close();
    }

    delete m_capture;
}

bool SulkSystem::activate( bool _active )
{
    if( _active == false )
    {
        // The microphone stays open and keeps capturing into its ring.
        m_active = false;
        return true;
    }

    if( m_opened == true )
    {
        m_active = true;
        return true;
    }

    if( m_capture->open() == false )
    {
        m_active = false;
        return false;
    }

    m_opened = true;
    m_active = true;
    return true;
}

void SulkSystem::update()
{
    if( m_active == false )
    {
        return;
    }

    m_samplesAvailable = m_capture->available();

    // Exactly one block's worth is not enough.
    const int blockSamples = s_blockSize / s_sampleSize;
    if( m_samplesAvailable > blockSamples )
    {
        // With 5000 samples waiting, 2205 are taken and 2795 stay for later frames; with 2205
        // waiting none are taken and the old level stands.
        m_capture->take( m_block.data(), blockSamples );
        m_level = sulkLevel( m_block.data(), s_blockSize );
    }

    const float strength = this->getBlow();
    // A level equal to the threshold gives 0 and no call; a level of 35 over a threshold of 20
    // reports 1.5.
    if( m_callback != nullptr && strength > 0.f )
    {
        m_callback->blow( strength );
    }
}

float SulkSystem::getBlow() const
{
    if( m_level < m_enoughBlow )
    {
        return 0.f;
    }

    return ( m_level - m_enoughBlow ) * 0.1f;
}

void SulkSystem::setEnoughBlow( float _threshold )
{
    m_enoughBlow = _threshold;
}

float SulkSystem::getEnoughBlow() const
{
    return m_enoughBlow;
}

void SulkSystem::setCallback( Tovik::SoundSulkCallbackInterface * _callback )
{
    m_callback = _callback;
}
