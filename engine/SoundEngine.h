#pragma once

#include "mt/vec3f.h"

#include <map>
#include <string>
#include <vector>

namespace Tovik
{
    class SoundSystemInterface;
    class SoundSourceInterface;
    class SoundBufferInterface;
    class SoundDecoderInterface;
    class SoundNodeListenerInterface;
    class SoundSulkCallback;

    // The requested play state of a source. Requests only move between these
    // states; the next update turns a pending state into calls on the source.
    enum class SoundSourceState
    {
        Stopped = 0,
        PlayPending = 1,
        Playing = 2,
        StopPending = 3,
        Paused = 4,
        PausePending = 5,
        ResumePending = 6,
        RestartPending = 7
    };

    // The engine's only door to sound. The sound system makes buffers and
    // sources; the engine numbers every source (ids from 1, never reused, 0
    // meaning none), applies play, pause and stop requests once a frame,
    // scales volumes by the sound, music and common factors and the mute
    // switch, keeps the decoders of streamed buffers alive and tells
    // listeners when their sources stop or pause. One instance, reached
    // through Holder<SoundEngine>.
    class SoundEngine
    {
    public:
        // The system is not owned; it may be null (the engine then answers
        // with nulls and zeros).
        explicit SoundEngine( SoundSystemInterface * _system );

        // Frees only the engine's own records. Sources, buffers and decoders
        // still recorded belong to the system and the decoder registry, which
        // outlive this facade; the blow callback is not deleted either, since
        // the script callback it may be holds a reference into an interpreter
        // that has already been finalised when the facades go.
        ~SoundEngine();

        SoundEngine( const SoundEngine & ) = delete;
        SoundEngine & operator = ( const SoundEngine & ) = delete;

    public:
        // The system's initialize with LogEngine's log system; its answer.
        bool initialize();

        void setListenerOrient( const mt::vec3f & _position, const mt::vec3f & _front, const mt::vec3f & _top );

        // A buffer over the file's "Sound" decoder; null (and one error line)
        // when no decoder is made. A streamed buffer keeps its decoder until
        // releaseSoundBuffer; otherwise the decoder goes at once.
        SoundBufferInterface * createSoundBufferFromFile( const std::string & _filename, bool _isStream );

        // Always null: buffers are made from files only.
        SoundBufferInterface * createSoundBufferFromMemory( void * _buffer, int _size, bool _newmem );

        // Gives the buffer back to the system, then its decoder to the
        // registry, so a streaming buffer has stopped reading first.
        void releaseSoundBuffer( SoundBufferInterface * _buffer );

        // The new source's id, 0 when the system gives no source (no id is
        // used up then).
        unsigned int createSoundSource( bool _isHeadMode, SoundBufferInterface * _buffer, bool _isMusic );

        // Stops the source and gives it back; no listener is told.
        void releaseSoundSource( unsigned int _id );

        // Requests, applied by the next update.
        void play( unsigned int _id );
        void pause( unsigned int _id );
        void stop( unsigned int _id );

        void setLooped( unsigned int _id, bool _looped );
        bool isLooped( unsigned int _id ) const;

        // The source's own volume, before the global factors.
        void setVolume( unsigned int _id, float _volume );
        float getVolume( unsigned int _id ) const;

        // Not owned; null clears it.
        void setSourceListener( unsigned int _id, SoundNodeListenerInterface * _listener );

        // Milliseconds.
        float getLengthMs( unsigned int _id ) const;
        float getPosMs( unsigned int _id ) const;
        void setPosMs( unsigned int _id, float _ms );

        // The global factors; setting one refreshes every source's volume.
        void setSoundSourceVolume( float _volume );
        float getSoundSourceVolume() const;
        void setMusicVolume( float _volume );
        float getMusicVolume() const;
        void setCommonVolume( float _volume );
        float getCommonVolume() const;

        // While muted every source plays at volume 0; the own volumes stay.
        void mute( bool _muted );

        // Pauses the sources in Playing when the window loses the focus and
        // plays them again when it comes back; no state changes.
        void onFocus( bool _focus );

        // Microphone blow detection, passed through to the system.
        bool setBlow( bool _on );
        float getBlow();
        void setEnoughBlow( float _threshold );

        // Takes ownership of the callback (null allowed) and deletes the one
        // set before; setting the current callback again changes nothing.
        void setSulkCallback( SoundSulkCallback * _callback );

        // Once a frame, the frame time in milliseconds: applies the pending
        // requests in ascending id order, counts down non-looped playing
        // sources, then tells the stopped listeners, then the paused ones,
        // then updates the system.
        void update( float _timing );

    public:
        // The requested state of a source; Stopped for an id without a
        // record. For tests and diagnostics.
        SoundSourceState getState( unsigned int _id ) const;

    private:
        struct TSoundSource
        {
            SoundSourceInterface * source = nullptr;
            SoundSourceState state = SoundSourceState::Stopped;
            SoundNodeListenerInterface * listener = nullptr;
            // Milliseconds of playing time left.
            float timing = 0.f;
            bool looped = false;
            float volume = 1.f;
            bool music = false;
        };

        typedef std::map<unsigned int, TSoundSource> TMapSoundSource;
        typedef std::map<SoundBufferInterface *, SoundDecoderInterface *> TMapBufferStreams;
        // A listener to be told about its source; by the time its turn comes
        // an earlier listener may have released the source, and with it the
        // object that listened.
        struct TListenerNotice
        {
            unsigned int id;
            SoundNodeListenerInterface * listener;
        };
        typedef std::vector<TListenerNotice> TVectorListeners;

        // Columns of the request transition table.
        enum ERequest
        {
            Request_Play = 0,
            Request_Pause = 1,
            Request_Stop = 2
        };

    private:
        void request_( unsigned int _id, ERequest _request );

        TSoundSource * findSource_( unsigned int _id );
        const TSoundSource * findSource_( unsigned int _id ) const;

        float effectiveVolume_( const TSoundSource & _record ) const;
        void updateVolumes_();

        void startPlaying_( TSoundSource & _record );
        void stopPlaying_( unsigned int _id, TSoundSource & _record );
        void notifyListeners_();
        // The listener of a notice whose source still has it; null otherwise.
        SoundNodeListenerInterface * noticeListener_( const TListenerNotice & _notice ) const;

        void releaseDecoder_( SoundDecoderInterface * _decoder );

    private:
        SoundSystemInterface * m_interface;
        SoundSulkCallback * m_sulkCallback;

        float m_soundVolume;
        float m_commonVolume;
        float m_musicVolume;

        TMapBufferStreams m_bufferStreams;
        TMapSoundSource m_soundSources;

        TVectorListeners m_stopListeners;
        TVectorListeners m_pauseListeners;

        bool m_initialized;
        bool m_muted;

        // The last id handed out; 0 means none yet.
        unsigned int m_enumerator;
    };
}
