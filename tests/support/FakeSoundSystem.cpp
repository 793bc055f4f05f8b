/*
 * Stands in for a sound back-end by storing what it is told and answering from plain fields,
 * without playing anything. The system creates sources and buffers, keeps them in its own lists
 * and hands out raw pointers to them. Releasing one only marks it and notes the pointer, so its
 * recorded state can still be read until the system itself is destroyed. Time does not pass here:
 * a source's position and playing flag change only through its methods or when a test writes the
 * fields.
 */
#include "tests/support/FakeSoundSystem.h"

namespace TovikTest
{
    void FakeSoundBuffer::release()
    {
        released = true;
    }

    void FakeSoundSource::play()
    {
        calls.push_back( "play" );
        playing = true;
    }

    void FakeSoundSource::pause()
    {
        calls.push_back( "pause" );
        playing = false;
    }

    void FakeSoundSource::stop()
    {
        calls.push_back( "stop" );
        playing = false;
        // Stopping rewinds to the start, while pause leaves posMs where it was, so a later play
        // carries on from there.
        posMs = 0.f;
    }

    bool FakeSoundSource::isPlaying() const
    {
        return playing;
    }

    void FakeSoundSource::setVolume( float _volume )
    {
        volume = _volume;
    }

    float FakeSoundSource::getVolume() const
    {
        return volume;
    }

    void FakeSoundSource::setPosition( float _x, float _y, float _z )
    {
        position = mt::vec3f( _x, _y, _z );
    }

    const mt::vec3f & FakeSoundSource::getPosition() const
    {
        return position;
    }

    void FakeSoundSource::setLooped( bool _looped )
    {
        looped = _looped;
    }

    bool FakeSoundSource::isLooped() const
    {
        return looped;
    }

    float FakeSoundSource::getLengthMs()
    {
        return lengthMs;
    }

    float FakeSoundSource::getPosMs()
    {
        return posMs;
    }

    void FakeSoundSource::setPosMs( float _ms )
    {
        calls.push_back( "setPosMs" );
        // The value is stored as given, with no check against lengthMs.
        posMs = _ms;
    }

    void FakeSoundSource::loadBuffer( Tovik::SoundBufferInterface * _buffer )
    {
        buffer = _buffer;
    }

    std::string FakeSoundSource::callString() const
    {
        std::string text;
        for( const std::string & call : calls )
        {
            // The comma goes before each entry but the first, so "play" and "stop" give
            // "play,stop" and an empty list gives an empty string.
            if( !text.empty() )
            {
                text += ",";
            }
            text += call;
        }
        return text;
    }

    FakeSoundSystem::FakeSoundSystem() = default;
    FakeSoundSystem::~FakeSoundSystem() = default;

    bool FakeSoundSystem::initialize( Tovik::LogSystemInterface * _logSystem )
    {
        ++initializeCount;
        logSystem = _logSystem;
        // The log pointer and the count are kept even when the answer is false, so a test can
        // still see that the attempt was made.
        return initializeAnswer;
    }

    void FakeSoundSystem::setListenerOrient( const float * _position, const float * _front, const float * _top )
    {
        // Each of the three pointers must lead to at least three floats; they are read without a
        // null check.
        for( int i = 0; i != 3; ++i )
        {
            listenerPosition[i] = _position[i];
            listenerFront[i] = _front[i];
            listenerTop[i] = _top[i];
        }
    }

    Tovik::SoundSourceInterface * FakeSoundSystem::createSoundSource( bool _isHeadMode, Tovik::SoundBufferInterface * _buffer )
    {
        // The failure answer comes before anything is made, so sourceCount does not grow and later
        // indices are not shifted.
        if( failSources )
        {
            return nullptr;
        }

        // The list holds pointers to separately allocated sources, so when it grows the sources
        // themselves stay put and pointers handed out earlier remain valid.
        m_sources.emplace_back( new FakeSoundSource );
        FakeSoundSource * source = m_sources.back().get();
        source->headMode = _isHeadMode;
        source->buffer = _buffer;
        return source;
    }

    Tovik::SoundBufferInterface * FakeSoundSystem::createSoundBuffer( Tovik::SoundDecoderInterface * _decoder, bool _isStream )
    {
        if( failBuffers )
        {
            return nullptr;
        }

        m_buffers.emplace_back( new FakeSoundBuffer );
        FakeSoundBuffer * buffer = m_buffers.back().get();
        buffer->decoder = _decoder;
        buffer->isStream = _isStream;
        return buffer;
    }

    void FakeSoundSystem::releaseSoundBuffer( Tovik::SoundBufferInterface * _buffer )
    {
        // A null buffer is ignored and leaves no entry in releasedBuffers.
        if( _buffer == nullptr )
        {
            return;
        }
        releasedBuffers.push_back( _buffer );
        _buffer->release();
    }

    void FakeSoundSystem::releaseSoundNode( Tovik::SoundSourceInterface * _source )
    {
        releasedSources.push_back( _source );
        // The pointer is noted first, whatever it is, and then looked up by address. One that this
        // system did not make, null included, matches no source and marks nothing.
        for( const std::unique_ptr<FakeSoundSource> & source : m_sources )
        {
            if( source.get() == _source )
            {
                source->released = true;
            }
        }
    }

    bool FakeSoundSystem::setBlow( bool _on )
    {
        blowSwitches.push_back( _on );
        // The answer is the same for switching on and off.
        return blowAnswer;
    }

    float FakeSoundSystem::getBlow()
    {
        return blowStrength;
    }

    void FakeSoundSystem::setEnoughBlow( float _threshold )
    {
        enoughBlow = _threshold;
    }

    void FakeSoundSystem::setBlowCallback( Tovik::SoundSulkCallbackInterface * _callback )
    {
        blowCallback = _callback;
    }

    void FakeSoundSystem::update( float _timing )
    {
        updates.push_back( _timing );
    }

    bool FakeSoundSystem::driveBlow( float _strength )
    {
        if( blowCallback == nullptr )
        {
            return false;
        }
        // The strength goes straight to the callback: it is not compared with enoughBlow, and
        // blowStrength, which getBlow returns, stays as it was.
        blowCallback->blow( _strength );
        return true;
    }

    FakeSoundSource * FakeSoundSystem::source( std::size_t _index ) const
    {
        // An index past the end gives null, so a test can ask for a source that may not have been
        // made.
        return _index < m_sources.size() ? m_sources[_index].get() : nullptr;
    }

    std::size_t FakeSoundSystem::sourceCount() const
    {
        return m_sources.size();
    }

    FakeSoundBuffer * FakeSoundSystem::buffer( std::size_t _index ) const
    {
        return _index < m_buffers.size() ? m_buffers[_index].get() : nullptr;
    }

    std::size_t FakeSoundSystem::bufferCount() const
    {
        return m_buffers.size();
    }
}
