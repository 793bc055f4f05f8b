/*
 * Plays music tracks one after another through the sound engine, holding at most one source with
 * its buffer. A play call finds the playlist, opens a track in prepareTrack_, which registers this
 * object as the source's listener, and starts it; when the engine reports a stop, listenStopped
 * opens what follows. m_playingOn tells a track that ran out from one the player is ending itself.
 * Fading is independent of this: volumeTo sets it up, and update moves the engine's music volume
 * as time passes.
 */
#include "scene/Amplifier.h"

#include "scene/Playlist.h"

#include "resources/ResourceManager.h"
#include "resources/ResourcePlaylist.h"

#include "engine/SoundEngine.h"

#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"

#include <cmath>

namespace Tovik
{
    // A source id of 0 means that no source is held; the other methods test for it.
    Amplifier::Amplifier()
        : m_currentPlaylist( nullptr )
        , m_sourceId( 0 )
        , m_buffer( nullptr )
        , m_fadeStart( 0.f )
        , m_fadeTarget( 0.f )
        , m_fadeElapsed( 0.f )
        , m_fadeDuration( 0.f )
        , m_fadeRate( 0.f )
        , m_fading( false )
        , m_playingOn( false )
    {
    }

    Amplifier::~Amplifier()
    {
        SoundEngine * soundEngine = Holder<SoundEngine>::get();
        if( m_sourceId != 0 && soundEngine != nullptr )
        {
            soundEngine->releaseSoundSource( m_sourceId );
            soundEngine->releaseSoundBuffer( m_buffer );
        }

        // The map owns the playlists, while m_currentPlaylist merely points at one of them.
        for( TMapPlaylists::value_type & entry : m_playlists )
        {
            delete entry.second;
        }
    }

    void Amplifier::playAllTracks( const std::string & _name )
    {
        if( this->loadPlaylist_( _name ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "Amplifier: no found playlist with name \"%s\"", _name.c_str() );
            return;
        }

        m_currentPlaylist->first();
        this->prepareFromCurrentTrack_();

        SoundEngine * soundEngine = Holder<SoundEngine>::get();
        // The id is 0 here when none of the tracks tried could be opened.
        if( m_sourceId != 0 && soundEngine != nullptr )
        {
            soundEngine->play( m_sourceId );
        }

        m_playingOn = true;
    }

    void Amplifier::playTrack( const std::string & _name, int _index, bool _looped )
    {
        if( this->loadPlaylist_( _name ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "Amplifier: no found playlist with name \"%s\"", _name.c_str() );
            return;
        }

        // A negative index names no track.
        const unsigned int index = static_cast<unsigned int>( _index );

        // The loop choice is handed to the playlist; listenStopped asks the playlist, not this
        // class, whether to repeat.
        m_currentPlaylist->setLooped1( _looped );
        const std::string track = m_currentPlaylist->getTrackByIndex( index );
        m_currentPlaylist->setTrack( index );
        // Opened directly rather than through prepareFromCurrentTrack_, so a track that fails is
        // not replaced by another.
        this->prepareTrack_( track );

        // The track keeps its own volume of 1: the sound engine scales a
        // music source by the music volume.
        SoundEngine * soundEngine = Holder<SoundEngine>::get();
        if( soundEngine != nullptr )
        {
            soundEngine->play( m_sourceId );
        }

        m_playingOn = true;
    }

    void Amplifier::shuffle( const std::string & _name )
    {
        Playlist * playlist = this->findPlaylist_( _name );
        if( playlist == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Amplifier: no found playlist with name \"%s\"", _name.c_str() );
            return;
        }

        // Set here without loadPlaylist_, so getPlaying keeps the name of the last play. A track
        // already running is not touched, but when it stops listenStopped continues in this
        // playlist.
        m_currentPlaylist = playlist;
        m_currentPlaylist->shuffle();
    }

    void Amplifier::stop()
    {
        // Cleared before the source is stopped, so that a stop report arriving during the release
        // starts no new track. The current playlist is kept, and getNumTracks still answers for
        // it.
        m_playingOn = false;
        this->releaseSource_();
    }

    void Amplifier::volumeTo( float _time, float _volume )
    {
        SoundEngine * soundEngine = Holder<SoundEngine>::get();

        // Starting from the engine's present volume lets a new fade take over in the middle of an
        // old one without a jump.
        m_fadeStart = soundEngine != nullptr ? soundEngine->getMusicVolume() : 0.f;
        // Cancels the old fade before the early returns below, which would otherwise leave it
        // running towards its former target.
        m_fading = false;
        m_fadeTarget = _volume;

        if( std::fabs( _volume - m_fadeStart ) < 0.00001f )
        {
            return;
        }

        // Also keeps zero and negative times away from the division that gives m_fadeRate.
        if( _time < 0.00001f )
        {
            if( soundEngine != nullptr )
            {
                soundEngine->setMusicVolume( _volume );
            }
            return;
        }

        m_fading = true;
        m_fadeElapsed = 0.f;
        m_fadeDuration = _time;
        m_fadeRate = 1.f / _time;
    }

    void Amplifier::update( float _timing )
    {
        if( m_fading == false )
        {
            return;
        }

        SoundEngine * soundEngine = Holder<SoundEngine>::get();

        const float elapsed = m_fadeElapsed + _timing;
        // Past the end, the exact target is set instead of the formula's value, which would
        // overshoot. At exactly the full duration the formula still applies and the fade ends on a
        // later update.
        if( elapsed > m_fadeDuration )
        {
            m_fading = false;
            m_fadeElapsed = 0.f;
            m_fadeDuration = 0.f;
            if( soundEngine != nullptr )
            {
                soundEngine->setMusicVolume( m_fadeTarget );
            }
            return;
        }

        m_fadeElapsed = elapsed;
        // Linear in time. From 1 to 0 over 500 ms the rate is 0.002, so at 250 ms the volume is 1
        // + 250 * (-1 * 0.002) = 0.5.
        const float volume = m_fadeStart + elapsed * ( ( m_fadeTarget - m_fadeStart ) * m_fadeRate );
        if( soundEngine != nullptr )
        {
            soundEngine->setMusicVolume( volume );
        }
    }

    float Amplifier::getPosMs()
    {
        SoundEngine * soundEngine = Holder<SoundEngine>::get();
        if( m_sourceId == 0 || soundEngine == nullptr )
        {
            return 0.f;
        }

        return soundEngine->getPosMs( m_sourceId );
    }

    void Amplifier::setPosMs( float _ms )
    {
        SoundEngine * soundEngine = Holder<SoundEngine>::get();
        if( m_sourceId == 0 || soundEngine == nullptr )
        {
            return;
        }

        soundEngine->setPosMs( m_sourceId, _ms );
    }

    unsigned int Amplifier::getNumTracks() const
    {
        if( m_currentPlaylist == nullptr )
        {
            return 0;
        }

        return m_currentPlaylist->numTracks();
    }

    const std::string & Amplifier::getPlaying() const
    {
        return m_playing;
    }

    // A pause keeps the source and leaves m_playingOn set, so there is nothing to do.
    void Amplifier::listenPaused()
    {
    }

    void Amplifier::listenStopped()
    {
        // Ignores reports that come after stop() or while prepareTrack_ is replacing the source;
        // both clear the flag first.
        if( m_playingOn == false || m_currentPlaylist == nullptr )
        {
            return;
        }

        // One track plays again only when looped; a list plays through
        // once, or from its start again when looped.
        if( m_currentPlaylist->isOneTrack() == true )
        {
            // When looped, the playlist is not advanced, so the preparation below opens the same
            // track again.
            if( m_currentPlaylist->getLooped() == false )
            {
                m_playingOn = false;
                return;
            }
        }
        else
        {
            m_currentPlaylist->next();
            if( m_currentPlaylist->isEnded() == true )
            {
                // The finished source is still held here; the next prepareTrack_, stop(),
                // _release() or the destructor gives it back.
                m_playingOn = false;
                return;
            }
        }

        this->prepareFromCurrentTrack_();

        SoundEngine * soundEngine = Holder<SoundEngine>::get();
        if( m_sourceId != 0 && soundEngine != nullptr )
        {
            soundEngine->play( m_sourceId );
            // prepareTrack_ cleared the flag. Without setting it again, the next stop report would
            // be ignored and the music would end after this track.
            m_playingOn = true;
        }
    }

    void Amplifier::_release()
    {
        SoundEngine * soundEngine = Holder<SoundEngine>::get();
        if( m_sourceId != 0 && soundEngine != nullptr )
        {
            soundEngine->releaseSoundSource( m_sourceId );
            soundEngine->releaseSoundBuffer( m_buffer );
        }

        // Forgotten even when there is no engine, so that later calls do not use an old id.
        m_sourceId = 0;
        m_buffer = nullptr;
    }

    bool Amplifier::loadPlaylist_( const std::string & _name )
    {
        Playlist * playlist = this->findPlaylist_( _name );
        if( playlist == nullptr )
        {
            return false;
        }

        // Reached only for a playlist that was found: a wrong name leaves the current playlist and
        // its name as they were.
        m_playing = _name;
        m_currentPlaylist = playlist;
        return true;
    }

    Playlist * Amplifier::findPlaylist_( const std::string & _name )
    {
        // Each playlist is created once and reused, so pointers to it stay valid until the
        // destructor. A name that is not found is not remembered and is looked up again next time.
        TMapPlaylists::iterator it = m_playlists.find( _name );
        if( it != m_playlists.end() )
        {
            return it->second;
        }

        ResourceManager * resourceManager = Holder<ResourceManager>::get();
        ResourcePlaylist * resource = resourceManager != nullptr
            ? resourceManager->getResourceT<ResourcePlaylist>( _name )
            : nullptr;

        if( resource == nullptr )
        {
            return nullptr;
        }

        Playlist * playlist = new Playlist( resource );
        m_playlists[_name] = playlist;
        return playlist;
    }

    void Amplifier::prepareTrack_( const std::string & _track )
    {
        // Must precede the release, which stops the old source: with the flag still set, a stop
        // report from it would make listenStopped advance the playlist.
        m_playingOn = false;
        this->releaseSource_();

        SoundEngine * soundEngine = Holder<SoundEngine>::get();
        if( soundEngine == nullptr )
        {
            return;
        }

        m_buffer = soundEngine->createSoundBufferFromFile( _track, true );
        // releaseSource_ has already set the id to 0, so on this return neither a source nor a
        // buffer is held, and callers can test m_sourceId alone.
        if( m_buffer == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: Amplifier can't load sample \"%s\"", _track.c_str() );
            return;
        }

        m_sourceId = soundEngine->createSoundSource( false, m_buffer, true );
        if( m_sourceId == 0 )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: Amplifier \"%s\" can't create sound source", _track.c_str() );
            // Nothing would ever give back a buffer without a source.
            soundEngine->releaseSoundBuffer( m_buffer );
            m_buffer = nullptr;
            return;
        }

        // This registration is what brings stop reports to listenStopped; it is done before the
        // callers start the source.
        soundEngine->setSourceListener( m_sourceId, this );
    }

    void Amplifier::prepareFromCurrentTrack_()
    {
        // A track that cannot be played (a missing or broken file) is passed
        // over for the next one, each track tried once at the most, so one
        // bad file does not silence the whole list.
        // One track chosen by index is tried alone.
        const unsigned int tracks = m_currentPlaylist->isOneTrack() == true ? 1 : m_currentPlaylist->numTracks();
        // In a list A, B, C standing at an unreadable B, the first pass fails, next() moves to C,
        // and C is opened on the second pass. If nothing opens, m_sourceId is 0, which the callers
        // check before playing.
        for( unsigned int tried = 0; tried != tracks; ++tried )
        {
            const std::string track = m_currentPlaylist->getTrack();
            // An empty name means there is no track to open, so the search ends.
            if( track.empty() == true )
            {
                return;
            }
            this->prepareTrack_( track );
            if( m_sourceId != 0 )
            {
                return;
            }
            m_currentPlaylist->next();
        }
    }

    void Amplifier::releaseSource_()
    {
        SoundEngine * soundEngine = Holder<SoundEngine>::get();
        if( m_sourceId != 0 && soundEngine != nullptr )
        {
            // Stop comes first, then the source, then the buffer it was created from, so the
            // buffer is not given back while the source still uses it.
            soundEngine->stop( m_sourceId );
            soundEngine->releaseSoundSource( m_sourceId );
            soundEngine->releaseSoundBuffer( m_buffer );
        }

        m_sourceId = 0;
        m_buffer = nullptr;
    }
}
