#pragma once

#include "interfaces/SoundNodeListenerInterface.h"

#include <map>
#include <string>

namespace Tovik
{
    class Playlist;
    class SoundBufferInterface;

    // The music player: streams one track at a time of a playlist resource
    // as a music source of the sound engine, starts the next one when the
    // engine reports that a track stopped, and fades the engine's music
    // volume. Playlists are loaded by resource name on first use and kept.
    // One instance, made by the game (Holder<Amplifier>). Main thread only.
    class Amplifier final
        : public SoundNodeListenerInterface
    {
    public:
        Amplifier();
        // Gives back the music source and its buffer, then the playlists.
        ~Amplifier();

        Amplifier( const Amplifier & ) = delete;
        Amplifier & operator = ( const Amplifier & ) = delete;

    public:
        // From the first track on.
        void playAllTracks( const std::string & _name );
        // Track _index alone, once or for ever, at the current music volume.
        void playTrack( const std::string & _name, int _index, bool _looped );
        // Reorders the playlist and makes it current; what plays goes on.
        void shuffle( const std::string & _name );
        // Gives the source back at once; no stop is reported.
        void stop();

        // Fades the engine's music volume to _volume over _time
        // milliseconds; at once for a time near 0. Replaces a running fade.
        void volumeTo( float _time, float _volume );
        // Advances the fade by _timing milliseconds.
        void update( float _timing );

        // Milliseconds into the track; 0 without one.
        float getPosMs();
        void setPosMs( float _ms );

        unsigned int getNumTracks() const;
        // The playlist last made current by a play.
        const std::string & getPlaying() const;

    public:
        void listenPaused() override;
        // The next track of a looping playlist, or the looped single track
        // again; otherwise the music ends.
        void listenStopped() override;

        // Gives back the source and its buffer without stopping them.
        void _release();

    private:
        // Makes the named playlist current, loading it first when needed.
        bool loadPlaylist_( const std::string & _name );
        // The named playlist, loaded when needed; null when there is none.
        Playlist * findPlaylist_( const std::string & _name );
        // A source for the full track name, not started; none when the
        // track cannot be streamed.
        void prepareTrack_( const std::string & _track );
        // Prepares the playlist's current track, or the first after it that
        // plays; the playlist then stands at that track.
        void prepareFromCurrentTrack_();
        void releaseSource_();

    private:
        typedef std::map<std::string, Playlist *> TMapPlaylists;
        TMapPlaylists m_playlists;

        std::string m_playing;
        Playlist * m_currentPlaylist;

        unsigned int m_sourceId;
        SoundBufferInterface * m_buffer;

        // The fade, in milliseconds.
        float m_fadeStart;
        float m_fadeTarget;
        float m_fadeElapsed;
        float m_fadeDuration;
        float m_fadeRate;
        bool m_fading;

        // The player means to keep music going.
        bool m_playingOn;
    };
}
