#pragma once

#include "interfaces/ParticleSystemInterface.h"

#include "platform/particles/Plume.h"

// The particle system over Plume, the particle run-time: particle files read
// from memory into containers of emitters by name, emitters that run their
// own copies, and the live particles of one locked type at a time turned
// into quads. The run-time's lock is global, so one type of one emitter is
// read at a time.
class AstralaxParticleSystem final
    : public Tovik::ParticleSystemInterface
{
public:
    // Texture records kept of the locked type; a particle showing a texture
    // beyond them is skipped.
    static constexpr int MAX_TEXTURES = 20;

    AstralaxParticleSystem();

    AstralaxParticleSystem( const AstralaxParticleSystem & ) = delete;
    AstralaxParticleSystem & operator = ( const AstralaxParticleSystem & ) = delete;

public:
    // Null when the file is none of the run-time's or holds no emitter that
    // loads; the memory is not used after the call.
    Tovik::EmitterContainerInterface * createEmitterContainerFromMemory( void * _buffer ) override;
    void releaseEmitterContainer( Tovik::EmitterContainerInterface * _container ) override;
    // Null for a name the container lacks and for an emitter of more than
    // AstralaxEmitter::MAX_TYPES particle types.
    Tovik::EmitterInterface * createEmitterFromContainer( const std::string & _name, const Tovik::EmitterContainerInterface * _container ) override;
    void releaseEmitter( Tovik::EmitterInterface * _emitter ) override;
    void lockEmitter( Tovik::EmitterInterface * _emitter, int _typeIndex ) override;
    // Empty when the locked type has no texture.
    std::string getTextureName() override;
    // One record, overwritten by every call.
    Tovik::RenderParticle * nextParticle() override;
    void unlockEmitter( Tovik::EmitterInterface * _emitter ) override;

private:
    plume::TextureRecord m_textures[MAX_TEXTURES];
    // Records of the locked type filled by the last lockEmitter.
    int m_textureCount;
};

// The back-end's entry pair: false with nothing stored for null.
bool initInterfaceSystem( Tovik::ParticleSystemInterface ** _system );
// Destroys a system made by initInterfaceSystem; null does nothing.
void releaseInterfaceSystem( Tovik::ParticleSystemInterface * _system );
