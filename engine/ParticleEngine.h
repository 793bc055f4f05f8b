#pragma once

#include <string>

namespace Tovik
{
    class ParticleSystemInterface;
    class EmitterContainerInterface;
    class EmitterInterface;
    struct RenderParticle;

    // The engine's door to the particle system. It reads container files
    // whole through FileEngine and forwards everything else. One instance,
    // reached through Holder<ParticleEngine>.
    class ParticleEngine
    {
    public:
        // The system is not owned.
        explicit ParticleEngine( ParticleSystemInterface * _system );

        ParticleEngine( const ParticleEngine & ) = delete;
        ParticleEngine & operator = ( const ParticleEngine & ) = delete;

    public:
        // Null, with one line, when the file cannot be read or holds no valid
        // container. The container keeps nothing of the file's bytes.
        EmitterContainerInterface * createEmitterContainerFromFile( const std::string & _filename );
        void releaseEmitterContainer( EmitterContainerInterface * _container );

        // Null when the container has no emitter of that name.
        EmitterInterface * createEmitterFromContainer( const std::string & _name, const EmitterContainerInterface * _container );
        void releaseEmitter( EmitterInterface * _emitter );

        // Reading one particle type at a time: lockEmitter, getTextureName,
        // nextParticle until null, unlockEmitter. The record nextParticle
        // answers is overwritten by the next call.
        void lockEmitter( EmitterInterface * _emitter, int _typeIndex );
        RenderParticle * nextParticle();
        void unlockEmitter( EmitterInterface * _emitter );
        std::string getTextureName();

    private:
        ParticleSystemInterface * m_interface;
    };
}
