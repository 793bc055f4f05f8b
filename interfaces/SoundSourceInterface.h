#pragma once

#include "interfaces/SoundBufferInterface.h"

#include "mt/vec3f.h"

namespace Tovik
{
    // A sound source made by the sound system and given back to it
    // (releaseSoundNode) for reuse.
    class SoundSourceInterface
    {
    public:
        // Starts, or resumes after a pause.
        virtual void play() = 0;

        // Keeps the position.
        virtual void pause() = 0;

        // Rewinds to the start.
        virtual void stop() = 0;

        virtual bool isPlaying() const = 0;

        virtual void setVolume( float _volume ) = 0;
        virtual float getVolume() const = 0;

        virtual void setPosition( float _x, float _y, float _z ) = 0;
        virtual const mt::vec3f & getPosition() const = 0;

        virtual void setLooped( bool _looped ) = 0;
        virtual bool isLooped() const = 0;

        // The sound's total time in milliseconds; 0 without a buffer.
        virtual float getLengthMs() = 0;

        // The playing position in milliseconds.
        virtual float getPosMs() = 0;

        // A playing source stops, moves to ms and plays on; otherwise the
        // position is taken up by the next play.
        virtual void setPosMs( float _ms ) = 0;

        virtual void loadBuffer( SoundBufferInterface * _buffer ) = 0;

    protected:
        ~SoundSourceInterface() = default;
    };
}
