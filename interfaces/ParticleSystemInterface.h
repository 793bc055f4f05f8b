#pragma once

#include "interfaces/EmitterContainerInterface.h"
#include "interfaces/EmitterInterface.h"
#include "interfaces/RenderParticle.h"

#include <string>

namespace Tovik
{
    // The platform particle system. Particles are read one type at a time:
    // lockEmitter, getTextureName, nextParticle until null, unlockEmitter.
    // The back-end is made and destroyed by initInterfaceSystem /
    // releaseInterfaceSystem.
    class ParticleSystemInterface
    {
    public:
        // Loads every emitter of the container file image at data (its length
        // comes from the format); null when it cannot be opened or holds no
        // emitter. The memory may be reused once the call returns.
        virtual EmitterContainerInterface * createEmitterContainerFromMemory( void * _data ) = 0;

        // Null is ignored.
        virtual void releaseEmitterContainer( EmitterContainerInterface * _container ) = 0;

        // A new, independent emitter copied from the container's emitter of
        // that name; null for a name the container lacks.
        virtual EmitterInterface * createEmitterFromContainer( const std::string & _name, const EmitterContainerInterface * _container ) = 0;

        // Null is ignored.
        virtual void releaseEmitter( EmitterInterface * _emitter ) = 0;

        // Starts reading the live particles of one particle type.
        virtual void lockEmitter( EmitterInterface * _emitter, int _typeIndex ) = 0;

        // File name of the texture of the locked particle type.
        virtual std::string getTextureName() = 0;

        // The quad of the next particle of the locked type; null after the last.
        virtual RenderParticle * nextParticle() = 0;

        virtual void unlockEmitter( EmitterInterface * _emitter ) = 0;

    protected:
        ~ParticleSystemInterface() = default;
    };
}
