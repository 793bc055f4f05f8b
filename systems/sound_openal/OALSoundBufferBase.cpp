/*
 * Copies a sound's format from its decoder, maps the channel count to an OpenAL format and gives
 * neutral answers for playback. load stops at loadFormat_, which makes no OpenAL call.
 * chooseALFormat_ works from m_channels, so it has to run after loadFormat_ and then replaces the
 * format chosen there.
 */
#include "systems/sound_openal/OALSoundBufferBase.h"

#include "interfaces/SoundDecoderInterface.h"

#include <AL/al.h>

namespace Tovik
{
    OALSoundBufferBase::OALSoundBufferBase()
        : m_frequency( 0 )
        , m_channels( 0 )
        , m_timeTotal( 0.f )
        , m_isStereo( false )
        , m_format( AL_FORMAT_MONO16 )
    {
    }

    OALSoundBufferBase::~OALSoundBufferBase()
    {
    }

    // The object must have been made with new, and no pointer to it may be used afterwards. The
    // virtual destructor lets derived buffers clean up.
    void OALSoundBufferBase::release()
    {
        delete this;
    }

    bool OALSoundBufferBase::load( SoundDecoderInterface * _decoder )
    {
        return this->loadFormat_( _decoder );
    }

    void OALSoundBufferBase::play( unsigned int, bool, float )
    {
    }

    void OALSoundBufferBase::pause( unsigned int )
    {
    }

    void OALSoundBufferBase::stop( unsigned int )
    {
    }

    float OALSoundBufferBase::getTimePos( unsigned int )
    {
        return 0.f;
    }

    bool OALSoundBufferBase::isStereo() const
    {
        return m_isStereo;
    }

    float OALSoundBufferBase::getTimeTotal() const
    {
        return m_timeTotal;
    }

    bool OALSoundBufferBase::chooseALFormat_()
    {
        switch( m_channels )
        {
        case 1:
            m_format = AL_FORMAT_MONO16;
            m_isStereo = false;
            return true;
        case 2:
            m_format = AL_FORMAT_STEREO16;
            m_isStereo = true;
            return true;
        case 4:
            // alGetEnumValue answers 0 for a name the OpenAL library does not know, so four and
            // six channels are refused there, though the stereo flag stays set.
            m_format = alGetEnumValue( "AL_FORMAT_QUAD16" );
            m_isStereo = true;
            return m_format != 0;
        case 6:
            m_format = alGetEnumValue( "AL_FORMAT_51CHN16" );
            m_isStereo = true;
            return m_format != 0;
        default:
            m_format = 0;
            m_isStereo = false;
            return false;
        }
    }

    bool OALSoundBufferBase::loadFormat_( SoundDecoderInterface * _decoder )
    {
        const SoundCodecDataInfo * info = _decoder != nullptr
            ? static_cast<const SoundCodecDataInfo *>( _decoder->getCodecDataInfo() )
            : nullptr;

        // A null decoder ends here as well, and the fields keep their earlier values.
        if( info == nullptr )
        {
            return false;
        }

        m_frequency = static_cast<int>( info->frequency );
        m_channels = static_cast<int>( info->channels );
        m_timeTotal = info->timeTotal;

        if( m_channels == 1 )
        {
            m_format = AL_FORMAT_MONO16;
            m_isStereo = false;
        }
        else
        {
            // Provisional for more than two channels: six channels count as stereo until
            // chooseALFormat_ looks again.
            m_format = AL_FORMAT_STEREO16;
            m_isStereo = true;
        }

        return true;
    }
}
