// Particle effect files: the bytes, ended by the zero the particle engine
// puts after a file, read by the particle run-time and walked entry by entry,
// then loaded by the particle back-end; every emitter it holds is played,
// stepped, stopped, read type by type and given back.

#include "systems/particles_magic/AstralaxParticleSystem.h"

#include "interfaces/EmitterInterface.h"
#include "interfaces/RenderParticle.h"
#include "platform/particles/Plume.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    // Emitters played an input, and particles read a type.
    const std::size_t s_mostEmitters = 8;
    const int s_mostParticles = 2000;
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    std::vector<char> file( _data, _data + _size );
    file.push_back( '\0' );

    std::vector<std::string> names;
    int handle = 0;
    if( plume::openFromMemory( file.data(), &handle ) == true )
    {
        plume::FindRecord record;
        for( const char * name = plume::findFirst( handle, &record, plume::ENTRY_FOLDER | plume::ENTRY_EMITTER )
            ; name != nullptr
            ; name = plume::findNext( handle, &record ) )
        {
            if( ( record.kind & plume::ENTRY_EMITTER ) != 0 && names.size() != s_mostEmitters )
            {
                names.push_back( name );
            }
        }
        plume::closeFile( handle );
    }

    Tovik::ParticleSystemInterface * system = nullptr;
    if( initInterfaceSystem( &system ) == false )
    {
        return 0;
    }

    Tovik::EmitterContainerInterface * container = system->createEmitterContainerFromMemory( file.data() );
    for( const std::string & name : names )
    {
        Tovik::EmitterInterface * emitter = system->createEmitterFromContainer( name, container );
        if( emitter == nullptr )
        {
            continue;
        }
        emitter->setPosition( 100.f, 80.f );
        emitter->setAngle( 0.7f );
        emitter->play();
        emitter->update( 55.f );
        emitter->setLooped( emitter->getLooped() == 0 ? 1 : 0 );
        emitter->stop();
        emitter->update( 25.f );
        int box[4];
        emitter->getBoundingBox( box[0], box[1], box[2], box[3] );
        for( int type = 0; type != emitter->getNumTypes(); ++type )
        {
            system->lockEmitter( emitter, type );
            system->getTextureName();
            emitter->isIntensive();
            for( int read = 0; read != s_mostParticles && system->nextParticle() != nullptr; ++read )
            {
            }
            system->unlockEmitter( emitter );
        }
        system->releaseEmitter( emitter );
    }
    system->releaseEmitterContainer( container );
    releaseInterfaceSystem( system );
    return 0;
}
