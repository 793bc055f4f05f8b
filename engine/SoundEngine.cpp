/*
 * Plays sounds through numbered sources whose play, pause and stop requests are deferred. A
 * request only moves the source's record to another state through a table; update then carries the
 * pending states out on the real sources, counts down what is left of the playing ones and
 * collects notices for their listeners. The notices are delivered once all records are handled,
 * and the sound system is updated last. Volume, looping and position changes go to the source
 * without waiting for update. Streamed buffers keep their decoder in a map until the buffer is
 * released.
 */
#include "engine/SoundEngine.h"

#include "engine/SoundSulkCallback.h"

#include "codecs/DecoderManager.h"

#include "interfaces/SoundSystemInterface.h"
#include "interfaces/SoundNodeListenerInterface.h"

#include "foundation/Holder.h"
#include "foundation/LogEngine.h"
#include "foundation/LoggerOperator.h"

#include <algorithm>

namespace Tovik
{
    namespace
    {
        typedef SoundSourceState S;

        // The state a request leads to, by current state (rows, in the
        // enumeration's order) and request (play, pause, stop). A request
        // that cancels a pending one (pause or stop of PlayPending, play of
        // PausePending, pause of ResumePending) returns to the state the
        // source is really in, so it never reaches the source.
        const S s_transitions[8][3] = {
            /* Stopped */        { S::PlayPending, S::Stopped, S::Stopped },
            /* PlayPending */    { S::PlayPending, S::Stopped, S::Stopped },
            /* Playing */        { S::Playing, S::PausePending, S::StopPending },
            /* StopPending */    { S::RestartPending, S::StopPending, S::StopPending },
            /* Paused */         { S::ResumePending, S::Paused, S::StopPending },
            /* PausePending */   { S::Playing, S::PausePending, S::StopPending },
            /* ResumePending */  { S::ResumePending, S::Paused, S::StopPending },
            /* RestartPending */ { S::RestartPending, S::StopPending, S::StopPending },
        };
    }

    // The system may be null: the methods that use it check first. The id counter starts at 0 and
    // is raised before use, so the first source gets id 1.
    SoundEngine::SoundEngine( SoundSystemInterface * _system )
        : m_interface( _system )
        , m_sulkCallback( nullptr )
        , m_soundVolume( 1.f )
        , m_commonVolume( 1.f )
        , m_musicVolume( 1.f )
        , m_initialized( false )
        , m_muted( false )
        , m_enumerator( 0 )
    {
    }

    SoundEngine::~SoundEngine() = default;

    // With no sound system the result is the flag as constructed, false.
    bool SoundEngine::initialize()
    {
        if( m_interface == nullptr )
        {
            return m_initialized;
        }

        LogEngine * logEngine = Holder<LogEngine>::get();
        // The log system is optional here: without a log engine, null is passed on.
        LogSystemInterface * logSystem = logEngine != nullptr ? logEngine->getInterface() : nullptr;

        m_initialized = m_interface->initialize( logSystem );
        return m_initialized;
    }

    void SoundEngine::setListenerOrient( const mt::vec3f & _position, const mt::vec3f & _front, const mt::vec3f & _top )
    {
        if( m_interface == nullptr )
        {
            return;
        }

        // The system takes plain arrays, three floats each in x, y, z order.
        const float position[3] = { _position.x, _position.y, _position.z };
        const float front[3] = { _front.x, _front.y, _front.z };
        const float top[3] = { _top.x, _top.y, _top.z };
        m_interface->setListenerOrient( position, front, top );
    }

    // Returns null when no decoder can be made or the system gives no buffer. What happens to the
    // decoder afterwards depends on whether the buffer is a stream.
    SoundBufferInterface * SoundEngine::createSoundBufferFromFile( const std::string & _filename, bool _isStream )
    {
        DecoderManager * decoderManager = Holder<DecoderManager>::get();
        SoundDecoderInterface * decoder = decoderManager != nullptr
            ? decoderManager->createDecoderT<SoundDecoderInterface>( _filename, "Sound" )
            : nullptr;

        if( decoder == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Error: Can't create sound decoder for file \"%s\"", _filename.c_str() );
            return nullptr;
        }

        SoundBufferInterface * buffer = m_interface != nullptr ? m_interface->createSoundBuffer( decoder, _isStream ) : nullptr;

        if( _isStream == true && buffer != nullptr )
        {
            // The buffer keeps reading the decoder while it plays.
            m_bufferStreams[buffer] = decoder;
        }
        else
        {
            // Also reached when a stream's buffer could not be created: no map entry will then
            // release the decoder later, so it has to go now.
            this->releaseDecoder_( decoder );
        }

        return buffer;
    }

    SoundBufferInterface * SoundEngine::createSoundBufferFromMemory( void *, int, bool )
    {
        return nullptr;
    }

    // Only streamed buffers have an entry in the map; for others the decoder stays null and just
    // the buffer is released.
    void SoundEngine::releaseSoundBuffer( SoundBufferInterface * _buffer )
    {
        SoundDecoderInterface * decoder = nullptr;

        TMapBufferStreams::iterator it = m_bufferStreams.find( _buffer );
        if( it != m_bufferStreams.end() )
        {
            decoder = it->second;
            m_bufferStreams.erase( it );
        }

        if( m_interface != nullptr )
        {
            m_interface->releaseSoundBuffer( _buffer );
        }

        // The decoder goes after its buffer, since a streamed buffer reads from it for as long as
        // it exists.
        if( decoder != nullptr )
        {
            this->releaseDecoder_( decoder );
        }
    }

    // Returns the id by which the other methods find the source, or 0 when none was created; no
    // source ever gets 0 from a first count of 1.
    unsigned int SoundEngine::createSoundSource( bool _isHeadMode, SoundBufferInterface * _buffer, bool _isMusic )
    {
        SoundSourceInterface * source = m_interface != nullptr ? m_interface->createSoundSource( _isHeadMode, _buffer ) : nullptr;
        if( source == nullptr )
        {
            return 0;
        }

        unsigned int id = ++m_enumerator;

        TSoundSource & record = m_soundSources[id];
        record.source = source;
        record.music = _isMusic;

        // The source gets its volume before anything can play it, so one created while muted
        // starts at 0.
        source->setVolume( this->effectiveVolume_( record ) );

        return id;
    }

    // Stops the source at once instead of going through the table, so its listener gets no notice
    // of this stop. Notices already waiting for the id are dropped at delivery, because the record
    // is gone by then.
    void SoundEngine::releaseSoundSource( unsigned int _id )
    {
        TMapSoundSource::iterator it = m_soundSources.find( _id );
        if( it == m_soundSources.end() )
        {
            return;
        }

        if( m_interface != nullptr )
        {
            it->second.source->stop();
            m_interface->releaseSoundNode( it->second.source );
        }

        m_soundSources.erase( it );
    }

    // Nothing is heard until the next update. A play followed by a stop before it goes Stopped,
    // PlayPending, Stopped, and the source is never called.
    void SoundEngine::play( unsigned int _id )
    {
        this->request_( _id, Request_Play );
    }

    // Pausing a stopped source leaves it stopped; pausing a playing one takes effect, and tells
    // the listener, in the next update.
    void SoundEngine::pause( unsigned int _id )
    {
        this->request_( _id, Request_Pause );
    }

    // A play that follows before the next update turns StopPending into RestartPending, so the
    // sound begins again instead of the stop being cancelled.
    void SoundEngine::stop( unsigned int _id )
    {
        this->request_( _id, Request_Stop );
    }

    void SoundEngine::setLooped( unsigned int _id, bool _looped )
    {
        TSoundSource * record = this->findSource_( _id );
        if( record == nullptr )
        {
            return;
        }

        // Kept in the record as well, because update reads it there: a looped source is not
        // counted down and so does not end by itself.
        record->looped = _looped;
        record->source->setLooped( _looped );
    }

    bool SoundEngine::isLooped( unsigned int _id ) const
    {
        const TSoundSource * record = this->findSource_( _id );
        return record != nullptr && record->looped;
    }

    void SoundEngine::setVolume( unsigned int _id, float _volume )
    {
        TSoundSource * record = this->findSource_( _id );
        if( record == nullptr )
        {
            return;
        }

        // The record holds the source's own volume, before the group and common factors, so those
        // can change later without losing it.
        record->volume = _volume;

        // While muted the source stays at 0; unmuting gives it the new volume.
        if( m_muted == false )
        {
            record->source->setVolume( this->effectiveVolume_( *record ) );
        }
    }

    // The source's own volume as last set, not what is heard: it stays the same while muted. An
    // unknown id gives 0.
    float SoundEngine::getVolume( unsigned int _id ) const
    {
        const TSoundSource * record = this->findSource_( _id );
        return record != nullptr ? record->volume : 0.f;
    }

    void SoundEngine::setSourceListener( unsigned int _id, SoundNodeListenerInterface * _listener )
    {
        TSoundSource * record = this->findSource_( _id );
        if( record == nullptr )
        {
            return;
        }

        // Replaces the earlier listener, and null ends the notices. A notice still waiting for the
        // earlier listener is no longer delivered.
        record->listener = _listener;
    }

    float SoundEngine::getLengthMs( unsigned int _id ) const
    {
        const TSoundSource * record = this->findSource_( _id );
        return record != nullptr ? record->source->getLengthMs() : 0.f;
    }

    float SoundEngine::getPosMs( unsigned int _id ) const
    {
        const TSoundSource * record = this->findSource_( _id );
        return record != nullptr ? record->source->getPosMs() : 0.f;
    }

    // Moves the source at once, in any state. A source still waiting to play gets its remaining
    // time when startPlaying_ runs.
    void SoundEngine::setPosMs( unsigned int _id, float _ms )
    {
        TSoundSource * record = this->findSource_( _id );
        if( record == nullptr )
        {
            return;
        }

        record->source->setPosMs( _ms );
        // The end comes what is left of the sound after the new position.
        if( record->state == SoundSourceState::Playing )
        {
            // In a 5000 ms sound, moving to 2000 leaves 3000. A negative position counts as 0
            // here, and one past the end leaves 0, so a source that is not looped stops in the
            // next update.
            record->timing = std::max( 0.f, record->source->getLengthMs() - std::max( 0.f, _ms ) );
        }
    }

    // Scales the sources created as not music. Every source is sent its volume again, though the
    // music ones come out unchanged.
    void SoundEngine::setSoundSourceVolume( float _volume )
    {
        m_soundVolume = _volume;
        this->updateVolumes_();
    }

    float SoundEngine::getSoundSourceVolume() const
    {
        return m_soundVolume;
    }

    // The counterpart for sources created as music; a source's group is fixed when it is created.
    void SoundEngine::setMusicVolume( float _volume )
    {
        m_musicVolume = _volume;
        this->updateVolumes_();
    }

    float SoundEngine::getMusicVolume() const
    {
        return m_musicVolume;
    }

    // Multiplies both groups, on top of their own factors.
    void SoundEngine::setCommonVolume( float _volume )
    {
        m_commonVolume = _volume;
        this->updateVolumes_();
    }

    float SoundEngine::getCommonVolume() const
    {
        return m_commonVolume;
    }

    // Leaves all stored volumes alone and only changes what effectiveVolume_ returns, so unmuting
    // restores each source, including any volume set meanwhile.
    void SoundEngine::mute( bool _muted )
    {
        m_muted = _muted;
        this->updateVolumes_();
    }

    // Acts on the sources directly and leaves their state at Playing. That is how the return of
    // focus finds the ones to play again, while sources paused by request stay paused. Listeners
    // are not told.
    void SoundEngine::onFocus( bool _focus )
    {
        for( TMapSoundSource::value_type & entry : m_soundSources )
        {
            TSoundSource & record = entry.second;
            if( record.state != SoundSourceState::Playing )
            {
                continue;
            }

            if( _focus == true )
            {
                record.source->play();
            }
            else
            {
                record.source->pause();
            }
        }
    }

    bool SoundEngine::setBlow( bool _on )
    {
        return m_interface != nullptr && m_interface->setBlow( _on );
    }

    float SoundEngine::getBlow()
    {
        return m_interface != nullptr ? m_interface->getBlow() : 0.f;
    }

    void SoundEngine::setEnoughBlow( float _threshold )
    {
        if( m_interface == nullptr )
        {
            return;
        }

        m_interface->setEnoughBlow( _threshold );
    }

    // The engine owns the callback it is given and deletes it when another, or null, takes its
    // place.
    void SoundEngine::setSulkCallback( SoundSulkCallback * _callback )
    {
        // Deleting the callback that stays set would leave the engine and
        // the system holding a dangling pointer.
        if( _callback == m_sulkCallback )
        {
            return;
        }

        SoundSulkCallback * previous = m_sulkCallback;
        m_sulkCallback = _callback;

        // The system takes the new receiver before the old one goes, so it
        // never holds a deleted callback.
        if( m_interface != nullptr )
        {
            m_interface->setBlowCallback( m_sulkCallback );
        }

        delete previous;
    }

    // The time passed is in milliseconds, as it is taken from counts built on the sources' lengths
    // in milliseconds. The loop neither adds nor removes records, and no listener runs inside it.
    void SoundEngine::update( float _timing )
    {
        for( TMapSoundSource::value_type & entry : m_soundSources )
        {
            TSoundSource & record = entry.second;

            switch( record.state )
            {
            case SoundSourceState::PlayPending:
            case SoundSourceState::ResumePending:
                // Both kinds of start share one path, since the remaining time is worked out from
                // the source's position. The countdown begins with the next update, not this one.
                this->startPlaying_( record );
                break;
            case SoundSourceState::Playing:
                if( record.looped == false )
                {
                    // With 1000 ms left and updates of 400, the count goes 600, 200, -200, and the
                    // third update stops the source.
                    record.timing -= _timing;
                    if( record.timing <= 0.f )
                    {
                        // A sound that runs out ends just like one stopped by request, so the
                        // listener gets the same call for both.
                        this->stopPlaying_( entry.first, record );
                    }
                }
                break;
            case SoundSourceState::StopPending:
                this->stopPlaying_( entry.first, record );
                break;
            case SoundSourceState::PausePending:
                record.state = SoundSourceState::Paused;
                record.source->pause();
                if( record.listener != nullptr )
                {
                    // Only noted here; the listener is called after the loop.
                    m_pauseListeners.push_back( TListenerNotice{ entry.first, record.listener } );
                }
                break;
            case SoundSourceState::RestartPending:
                record.state = SoundSourceState::Playing;
                // The source was still playing when the stop was asked for, so it is stopped first
                // and then played anew, with its whole length left.
                record.source->stop();
                record.source->play();
                record.timing = record.source->getLengthMs();
                if( record.listener != nullptr )
                {
                    // The listener hears of the stop even though the source is playing again by
                    // the time it is told.
                    m_stopListeners.push_back( TListenerNotice{ entry.first, record.listener } );
                }
                break;
            case SoundSourceState::Stopped:
            case SoundSourceState::Paused:
                break;
            }
        }

        // A source that a listener plays from here becomes pending and starts in the next update.
        this->notifyListeners_();

        if( m_interface != nullptr )
        {
            m_interface->update( _timing );
        }
    }

    // The state includes requests not yet carried out: right after play on a stopped source it is
    // PlayPending. An unknown id reads as Stopped.
    SoundSourceState SoundEngine::getState( unsigned int _id ) const
    {
        const TSoundSource * record = this->findSource_( _id );
        return record != nullptr ? record->state : SoundSourceState::Stopped;
    }

    void SoundEngine::request_( unsigned int _id, ERequest _request )
    {
        TSoundSource * record = this->findSource_( _id );
        if( record == nullptr )
        {
            return;
        }

        // The state's number picks the row and the request's number the column, so a change to
        // either enumeration must be matched in the table. Paused with a stop request, for
        // example, gives StopPending. Requests for unknown ids are dropped above.
        record->state = s_transitions[static_cast<int>( record->state )][_request];
    }

    // Null for an unknown id, which callers check. The pointer leads into the map, so it must not
    // be kept past the record's removal.
    SoundEngine::TSoundSource * SoundEngine::findSource_( unsigned int _id )
    {
        TMapSoundSource::iterator it = m_soundSources.find( _id );
        return it != m_soundSources.end() ? &it->second : nullptr;
    }

    const SoundEngine::TSoundSource * SoundEngine::findSource_( unsigned int _id ) const
    {
        TMapSoundSource::const_iterator it = m_soundSources.find( _id );
        return it != m_soundSources.end() ? &it->second : nullptr;
    }

    // The volume the source really gets. A music source at 0.5, with music at 0.8 and common at
    // 0.5, plays at 0.2; muting overrides all three.
    float SoundEngine::effectiveVolume_( const TSoundSource & _record ) const
    {
        if( m_muted == true )
        {
            return 0.f;
        }

        float factor = _record.music == true ? m_musicVolume : m_soundVolume;
        return _record.volume * factor * m_commonVolume;
    }

    // Covers sources in every state, so one that is stopped or paused now has the right volume
    // when it plays later.
    void SoundEngine::updateVolumes_()
    {
        for( TMapSoundSource::value_type & entry : m_soundSources )
        {
            entry.second.source->setVolume( this->effectiveVolume_( entry.second ) );
        }
    }

    void SoundEngine::startPlaying_( TSoundSource & _record )
    {
        _record.state = SoundSourceState::Playing;
        _record.source->play();
        // A resumed source goes on from where it paused: the end comes what
        // is left of the sound after the position it plays from.
        _record.timing = std::max( 0.f, _record.source->getLengthMs() - _record.source->getPosMs() );
    }

    // The notice carries the id along with the listener, so that delivery can check that the
    // source still exists and still has this listener.
    void SoundEngine::stopPlaying_( unsigned int _id, TSoundSource & _record )
    {
        _record.state = SoundSourceState::Stopped;
        _record.source->stop();
        if( _record.listener != nullptr )
        {
            m_stopListeners.push_back( TListenerNotice{ _id, _record.listener } );
        }
    }

    void SoundEngine::notifyListeners_()
    {
        // Listeners may create, play and release sources; they run only
        // after every record has been handled, and on copies of the lists so
        // that nothing they do can disturb the iteration.
        TVectorListeners stopped;
        // The swap also empties the member list, so each notice is handled once, and those added
        // later wait for the next round.
        stopped.swap( m_stopListeners );
        for( const TListenerNotice & notice : stopped )
        {
            // Checked just before each call rather than for the whole list beforehand, because a
            // listener called earlier in this round may have released this source.
            if( SoundNodeListenerInterface * listener = this->noticeListener_( notice ) )
            {
                listener->listenStopped();
            }
        }

        // Pause notices follow all stop notices, whatever order the sources were handled in. A
        // listener told of a stop can therefore still cancel a pause notice by releasing or
        // reassigning that source.
        TVectorListeners paused;
        paused.swap( m_pauseListeners );
        for( const TListenerNotice & notice : paused )
        {
            if( SoundNodeListenerInterface * listener = this->noticeListener_( notice ) )
            {
                listener->listenPaused();
            }
        }
    }

    SoundNodeListenerInterface * SoundEngine::noticeListener_( const TListenerNotice & _notice ) const
    {
        // A source released since, or one that listens elsewhere now, has
        // nobody left to tell: the listener may no longer exist.
        const TSoundSource * record = this->findSource_( _notice.id );
        // If listener A is replaced by B before delivery, neither is told: A no longer belongs to
        // the source, and the notice was not meant for B.
        if( record == nullptr || record->listener != _notice.listener )
        {
            return nullptr;
        }

        return _notice.listener;
    }

    // Decoders come from the manager, so they are handed back to it instead of being deleted here.
    // Both callers pass a decoder that is not null.
    void SoundEngine::releaseDecoder_( SoundDecoderInterface * _decoder )
    {
        DecoderManager * decoderManager = Holder<DecoderManager>::get();
        if( decoderManager == nullptr )
        {
            return;
        }

        decoderManager->releaseDecoder( _decoder );
    }
}
