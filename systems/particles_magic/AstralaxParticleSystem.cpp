/*
 * Turns particle files into containers, containers into emitters, and the live particles of a
 * locked type into quads. To draw, a caller locks one type of an emitter, which fills the texture
 * records, asks for the texture name, calls nextParticle until it answers null, and unlocks.
 * Containers and emitters come back through the release methods, which cast them to this
 * back-end's own classes, so only objects made here may be passed in.
 */
#include "systems/particles_magic/AstralaxParticleSystem.h"

#include "systems/particles_magic/AstralaxEmitter.h"
#include "systems/particles_magic/AstralaxEmitterContainer.h"
#include "systems/particles_magic/ParticleQuad.h"

#include <algorithm>
#include <new>

AstralaxParticleSystem::AstralaxParticleSystem()
    : m_textureCount( 0 )
{
}

Tovik::EmitterContainerInterface * AstralaxParticleSystem::createEmitterContainerFromMemory( void * _buffer )
{
    int file = 0;
    if( plume::openFromMemory( _buffer, &file ) == false )
    {
        return nullptr;
    }

    AstralaxEmitterContainer * container = nullptr;
    plume::FindRecord record;
    for( const char * name = plume::findFirst( file, &record, plume::ENTRY_FOLDER | plume::ENTRY_EMITTER )
        ; name != nullptr
        ; name = plume::findNext( file, &record ) )
    {
        int emitter = 0;
        // Folder entries and emitters that fail to load are passed over, and the search goes on
        // with the next name.
        if( ( record.kind & plume::ENTRY_EMITTER ) == 0 || plume::loadEmitter( file, name, &emitter ) == false )
        {
            continue;
        }
        // Made with the first emitter that loads and owning the file from then on; a null after
        // the loop therefore means that none did.
        if( container == nullptr )
        {
            container = new AstralaxEmitterContainer( file );
        }
        plume::setPositionMode( emitter, plume::POSITION_WORLD );
        container->addEmitterId( name, emitter );
    }

    // The caller reuses the buffer for its next file.
    plume::detachFile( file );

    if( container == nullptr )
    {
        // No container owns the file.
        plume::closeFile( file );
    }
    return container;
}

void AstralaxParticleSystem::releaseEmitterContainer( Tovik::EmitterContainerInterface * _container )
{
    delete static_cast<AstralaxEmitterContainer *>( _container );
}

Tovik::EmitterInterface * AstralaxParticleSystem::createEmitterFromContainer( const std::string & _name, const Tovik::EmitterContainerInterface * _container )
{
    if( _container == nullptr )
    {
        return nullptr;
    }
    const int id = static_cast<const AstralaxEmitterContainer *>( _container )->getEmitter( _name );
    if( id == 0 )
    {
        return nullptr;
    }
    return AstralaxEmitter::create( id );
}

void AstralaxParticleSystem::releaseEmitter( Tovik::EmitterInterface * _emitter )
{
    delete static_cast<AstralaxEmitter *>( _emitter );
}

void AstralaxParticleSystem::lockEmitter( Tovik::EmitterInterface * _emitter, int _typeIndex )
{
    // Cleared first, so that after a null emitter getTextureName answers an empty string and
    // nextParticle finds no frame to draw.
    m_textureCount = 0;
    if( _emitter == nullptr )
    {
        plume::unlockType();
        return;
    }

    const int handle = static_cast<AstralaxEmitter *>( _emitter )->getId();
    plume::lockType( handle, _typeIndex );
    plume::positionMode( handle );

    // Records past the locked type's own keep what an earlier type left;
    // the count tells which are this type's.
    m_textureCount = std::min( std::max( plume::lockedTextureCount(), 0 ), MAX_TEXTURES );
    for( int i = 0; i != m_textureCount; ++i )
    {
        plume::lockedTexture( i, &m_textures[i] );
    }
}

std::string AstralaxParticleSystem::getTextureName()
{
    if( m_textureCount == 0 || m_textures[0].file == nullptr )
    {
        return std::string();
    }
    return m_textures[0].file;
}

Tovik::RenderParticle * AstralaxParticleSystem::nextParticle()
{
    static Tovik::RenderParticle rp;

    for( const plume::ParticleRecord * particle = plume::nextParticle(); particle != nullptr; particle = plume::nextParticle() )
    {
        // Only the locked type's own records are read.
        const int frame = plume::particleFrame();
        // With three records, frames 0 to 2 are drawn and frame 3 is skipped without ending the
        // search. The width test keeps makeParticleQuad from dividing by zero.
        if( frame < 0 || frame >= m_textureCount || m_textures[frame].frameWidth <= 0 )
        {
            continue;
        }
        makeParticleQuad( *particle, m_textures[frame], rp );
        return &rp;
    }
    return nullptr;
}

void AstralaxParticleSystem::unlockEmitter( Tovik::EmitterInterface * _emitter )
{
    (void)_emitter;
    plume::unlockType();
}

bool initInterfaceSystem( Tovik::ParticleSystemInterface ** _system )
{
    if( _system == nullptr )
    {
        return false;
    }
    AstralaxParticleSystem * system = new ( std::nothrow ) AstralaxParticleSystem();
    if( system == nullptr )
    {
        return false;
    }
    *_system = system;
    return true;
}

void releaseInterfaceSystem( Tovik::ParticleSystemInterface * _system )
{
    delete static_cast<AstralaxParticleSystem *>( _system );
}
