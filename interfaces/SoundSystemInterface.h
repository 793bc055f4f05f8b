#pragma once

#include "interfaces/LogSystemInterface.h"
#include "interfaces/SoundBufferInterface.h"
#include "interfaces/SoundDecoderInterface.h"
#include "interfaces/SoundSourceInterface.h"
#include "interfaces/SoundSulkCallbackInterface.h"

namespace Tovik
{
    // The platform sound system: sources, buffers made from decoders, the
    // listener and the microphone blow detector. The back-end is made and
    // destroyed by initInterfaceSystem / releaseInterfaceSystem.
    class SoundSystemInterface
    {
    public:
        // Opens the default output device and prepares the sources and the
        // blow detector; false when sound cannot start (buffers are then
        // silent and sources still work as objects).
        virtual bool initialize( LogSystemInterface * _logSystem ) = 0;

        // Three floats each.
        virtual void setListenerOrient( const float * _position, const float * _front, const float * _top ) = 0;

        // A source bound to buffer; a head-mode source is placed relative to
        // the listener and does not fade with distance.
        virtual SoundSourceInterface * createSoundSource( bool _isHeadMode, SoundBufferInterface * _buffer ) = 0;

        // With isStream, a buffer that keeps reading the decoder while it plays
        // (the decoder must live until the buffer is released); otherwise the
        // whole sound is decoded at once. Null when it cannot be filled.
        virtual SoundBufferInterface * createSoundBuffer( SoundDecoderInterface * _decoder, bool _isStream ) = 0;

        // Destroys the buffer through its own release; null is ignored.
        virtual void releaseSoundBuffer( SoundBufferInterface * _buffer ) = 0;

        // Takes the source back for reuse.
        virtual void releaseSoundNode( SoundSourceInterface * _source ) = 0;

        // Switches microphone capture on or off; false without a detector.
        virtual bool setBlow( bool _on ) = 0;

        // Strength of the current blow, 0 when none.
        virtual float getBlow() = 0;

        // The level from which a blow counts.
        virtual void setEnoughBlow( float _threshold ) = 0;

        // The receiver of blow; not owned.
        virtual void setBlowCallback( SoundSulkCallbackInterface * _callback ) = 0;

        // Per frame, with the frame time in milliseconds.
        virtual void update( float _timing ) = 0;

    protected:
        ~SoundSystemInterface() = default;
    };
}
