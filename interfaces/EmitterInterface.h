#pragma once

#include "interfaces/ParticleEmitterListenerInterface.h"

namespace Tovik
{
    // A particle emitter, made from a container by the particle system and
    // given back to it.
    class EmitterInterface
    {
    public:
        // When not playing, starts the effect from its beginning.
        virtual void play() = 0;

        // Stops emitting; particles already alive live out their lives.
        virtual void stop() = 0;

        // Not playing: update then does nothing.
        virtual void pause() = 0;

        // Starts the effect over from its beginning.
        virtual void restart() = 0;

        // Frame time in milliseconds; calls the listener's onStopped when the
        // effect ends.
        virtual void update( float _timing ) = 0;

        // The particle library's loop mode.
        virtual void setLooped( int _mode ) = 0;
        virtual int getLooped() = 0;

        // The rectangle the effect currently covers.
        virtual void getBoundingBox( int & _left, int & _top, int & _right, int & _bottom ) = 0;

        virtual void setLeftBorder( float _border ) = 0;

        // Number of particle types, the bound of lockEmitter's type index.
        virtual int getNumTypes() = 0;

        virtual bool isIntensive() = 0;

        // The receiver of onStopped; not owned.
        virtual void setListener( ParticleEmitterListenerInterface * _listener ) = 0;

        virtual void setPosition( float _x, float _y ) = 0;

        // Radians.
        virtual void setAngle( float _radians ) = 0;

    protected:
        ~EmitterInterface() = default;
    };
}
