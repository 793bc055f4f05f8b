#pragma once

#include "interfaces/SoundSourceInterface.h"

namespace Tovik
{
    class OALSoundBufferBase;
    class OALSoundSystem;

    // A sound of the engine: its settings and a buffer, and an OpenAL source
    // only while it plays, taken from the system's pool that matches the
    // buffer. When the pool is empty the source still counts as playing but
    // is silent and reports position 0. Main thread only.
    class OALSoundSource final
        : public SoundSourceInterface
    {
    public:
        explicit OALSoundSource( OALSoundSystem * _system );

    public:
        void play() override;
        // Keeps the position as the next play's start and gives the OpenAL
        // source back.
        void pause() override;
        // The next play starts from the beginning.
        void stop() override;
        bool isPlaying() const override;

        // Applied at once while an OpenAL source is held, else at the next play.
        void setVolume( float _volume ) override;
        float getVolume() const override;
        void setPosition( float _x, float _y, float _z ) override;
        const mt::vec3f & getPosition() const override;

        // Taken up by the next play.
        void setLooped( bool _looped ) override;
        bool isLooped() const override;

        // Milliseconds.
        float getLengthMs() override;
        // 0 without a buffer or without an OpenAL source.
        float getPosMs() override;
        void setPosMs( float _ms ) override;

        // Stops a playing source first; null leaves the source without sound.
        void loadBuffer( SoundBufferInterface * _buffer ) override;

    public:
        // Head mode places the sound relative to the listener, without
        // distance attenuation; taken up by the next play.
        void setHeadMode( bool _headMode );
        bool getHeadMode() const;

        // The OpenAL source held while playing; 0 for none.
        unsigned int getALSource() const;

        // Back to the state of a new source, for the system's recycling.
        void reset();

        // When the source was made from the buffer: stopped, and left
        // without sound, as the buffer is about to go.
        void detachBuffer( SoundBufferInterface * _buffer );

    private:
        // Sets up the OpenAL source for this sound before the buffer plays.
        void apply_( unsigned int _source );
        // Stops the buffer on the held OpenAL source and gives it back.
        void giveBackSource_();

    private:
        bool m_headMode;
        bool m_playing;
        mt::vec3f m_position;
        float m_volume;
        bool m_looped;

        unsigned int m_alSource;

        // Seconds into the buffer where the next play starts.
        float m_startTime;

        OALSoundBufferBase * m_buffer;
        OALSoundSystem * m_system;
    };
}
