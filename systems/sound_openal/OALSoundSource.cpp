/*
 * Gives a sound object an OpenAL source only while it plays. play takes one from the system's
 * pool, writes the object's settings to it and starts the buffer on it; pause and stop hand it
 * back through giveBackSource_, pause keeping the time reached and stop going back to 0. Volume
 * and position are kept in members and also go straight to OpenAL while a source is held.
 * m_playing is true only with a buffer set, since loadBuffer and detachBuffer stop the sound
 * before they change m_buffer.
 */
#include "systems/sound_openal/OALSoundSource.h"

#include "systems/sound_openal/OALError.h"
#include "systems/sound_openal/OALSoundBufferBase.h"
#include "systems/sound_openal/OALSoundSystem.h"

#include <AL/al.h>

namespace Tovik
{
    OALSoundSource::OALSoundSource( OALSoundSystem * _system )
        : m_headMode( true )
        , m_playing( false )
        , m_position( 0.f, 0.f, 0.f )
        , m_volume( 1.f )
        , m_looped( false )
        , m_alSource( 0 )
        , m_startTime( 0.f )
        , m_buffer( nullptr )
        , m_system( _system )
    {
    }

    void OALSoundSource::play()
    {
        if( m_playing == true || m_buffer == nullptr )
        {
            return;
        }

        m_alSource = m_system->popSource( m_buffer->isStereo() );

        // With an empty pool the object still counts as playing, but it stays silent until a later
        // play: a source freed in the meantime is not taken up.
        if( m_alSource != 0 )
        {
            // Comes before the buffer's play, because a pooled source still carries the settings
            // of the sound that held it last.
            this->apply_( m_alSource );
            m_buffer->play( m_alSource, m_looped, m_startTime );
        }

        m_playing = true;
    }

    void OALSoundSource::pause()
    {
        if( m_playing == false || m_buffer == nullptr )
        {
            return;
        }

        m_playing = false;

        if( m_alSource != 0 )
        {
            // Read before the source goes back, as giveBackSource_ stops the buffer and zeroes
            // m_alSource. A silent play skips this and keeps its old start time.
            m_startTime = m_buffer->getTimePos( m_alSource );
            this->giveBackSource_();
        }
    }

    void OALSoundSource::stop()
    {
        if( m_playing == true )
        {
            m_playing = false;

            if( m_alSource != 0 )
            {
                this->giveBackSource_();
            }
        }

        // Outside the check, so that a paused sound is rewound too: pause at 3 s, then stop, then
        // play starts at 0.
        m_startTime = 0.f;
    }

    bool OALSoundSource::isPlaying() const
    {
        // Follows the calls to play, pause and stop; OpenAL is not asked.
        return m_playing;
    }

    void OALSoundSource::setVolume( float _volume )
    {
        m_volume = _volume;

        if( m_playing == true && m_alSource != 0 )
        {
            alSourcef( m_alSource, AL_GAIN, m_volume );
        }
    }

    float OALSoundSource::getVolume() const
    {
        return m_volume;
    }

    void OALSoundSource::setPosition( float _x, float _y, float _z )
    {
        m_position = mt::vec3f( _x, _y, _z );

        if( m_playing == true && m_alSource != 0 )
        {
            alSource3f( m_alSource, AL_POSITION, _x, _y, _z );
        }
    }

    const mt::vec3f & OALSoundSource::getPosition() const
    {
        return m_position;
    }

    void OALSoundSource::setLooped( bool _looped )
    {
        m_looped = _looped;
    }

    bool OALSoundSource::isLooped() const
    {
        return m_looped;
    }

    float OALSoundSource::getLengthMs()
    {
        if( m_buffer == nullptr )
        {
            return 0.f;
        }

        return m_buffer->getTimeTotal() * 1000.f;
    }

    float OALSoundSource::getPosMs()
    {
        if( m_buffer == nullptr || m_alSource == 0 )
        {
            return 0.f;
        }

        return m_buffer->getTimePos( m_alSource ) * 1000.f;
    }

    void OALSoundSource::setPosMs( float _ms )
    {
        if( m_playing == true )
        {
            // stop zeroes m_startTime, so the new start is stored after it: 1500 ms becomes 1.5 s,
            // and play begins there.
            this->stop();
            m_startTime = _ms * 0.001f;
            this->play();
        }
        else
        {
            m_startTime = _ms * 0.001f;
        }
    }

    void OALSoundSource::loadBuffer( SoundBufferInterface * _buffer )
    {
        if( m_buffer != nullptr && m_playing == true )
        {
            // Must run while m_buffer is still the old one, which has to be stopped and whose
            // isStereo picks the pool.
            this->stop();
        }

        // Every buffer of this system is one of its own kinds.
        m_buffer = static_cast<OALSoundBufferBase *>( _buffer );
    }

    void OALSoundSource::setHeadMode( bool _headMode )
    {
        m_headMode = _headMode;
    }

    bool OALSoundSource::getHeadMode() const
    {
        return m_headMode;
    }

    unsigned int OALSoundSource::getALSource() const
    {
        return m_alSource;
    }

    void OALSoundSource::reset()
    {
        m_headMode = true;
        m_playing = false;
        m_position = mt::vec3f( 0.f, 0.f, 0.f );
        m_volume = 1.f;
        m_looped = false;
        // Only forgotten, not returned to the pool, so a playing object must be stopped before
        // reset, as releaseSoundNode does.
        m_alSource = 0;
        m_startTime = 0.f;
        m_buffer = nullptr;
    }

    void OALSoundSource::detachBuffer( SoundBufferInterface * _buffer )
    {
        if( _buffer == nullptr || m_buffer != _buffer )
        {
            return;
        }

        this->stop();
        m_buffer = nullptr;
    }

    void OALSoundSource::apply_( unsigned int _source )
    {
        // Both branches write the relative flag and the rolloff, so nothing of the other mode is
        // left over from the source's last use.
        if( m_headMode == true )
        {
            alSourcei( _source, AL_SOURCE_RELATIVE, AL_TRUE );
            printALError();
            alSourcef( _source, AL_ROLLOFF_FACTOR, 0.f );
            printALError();
            alSource3f( _source, AL_DIRECTION, 0.f, 0.f, 0.f );
            printALError();
        }
        else
        {
            alSourcei( _source, AL_SOURCE_RELATIVE, AL_FALSE );
            printALError();
            alSourcef( _source, AL_ROLLOFF_FACTOR, 1.f );
            printALError();
        }

        // The buffer's play sets the looping.
        alSourcei( _source, AL_LOOPING, AL_FALSE );
        printALError();

        alSource3f( _source, AL_POSITION, m_position.x, m_position.y, m_position.z );
        printALError();

        alSourcef( _source, AL_MIN_GAIN, 0.f );
        printALError();
        alSourcef( _source, AL_MAX_GAIN, 1.f );
        printALError();

        alSourcef( _source, AL_GAIN, m_volume );
        printALError();
    }

    void OALSoundSource::giveBackSource_()
    {
        // The buffer lets go of the source before the rewind and before the pool can lend it to
        // another sound.
        m_buffer->stop( m_alSource );

        alSourceRewind( m_alSource );
        printALError();

        m_system->pushSource( m_alSource, m_buffer->isStereo() );
        m_alSource = 0;
    }
}
