#include "engine/ParticleEngine.h"

#include "engine/FileEngine.h"

#include "interfaces/ParticleSystemInterface.h"

#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"

#include <utility>

namespace Tovik
{
    ParticleEngine::ParticleEngine( ParticleSystemInterface * _system )
        : m_interface( _system )
    {
    }

    EmitterContainerInterface * ParticleEngine::createEmitterContainerFromFile( const std::string & _filename )
    {
        FileEngine * fileEngine = Holder<FileEngine>::get();

        // The bytes live in FileEngine's reused buffer until its next
        // whole-file read; the particle system copies what it keeps.
        std::pair<void *, int> file = fileEngine != nullptr
            ? fileEngine->getFileBuffer( _filename )
            : std::make_pair( static_cast<void *>( nullptr ), 0 );

        if( file.first == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "ParticleEngine can't open file \"%s\"", _filename.c_str() );
            return nullptr;
        }

        // The particle system reads a file as far as its own header says.
        // A file cut short then ends at this zero, which no container holds,
        // instead of running on into what an earlier, longer file left in
        // the buffer or past its end; the buffer has two spare bytes for it.
        static_cast<char *>( file.first )[file.second] = '\0';

        EmitterContainerInterface * container = m_interface->createEmitterContainerFromMemory( file.first );
        if( container == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "ParticleEngine can't create emitter container \"%s\"", _filename.c_str() );
            return nullptr;
        }

        return container;
    }

    void ParticleEngine::releaseEmitterContainer( EmitterContainerInterface * _container )
    {
        m_interface->releaseEmitterContainer( _container );
    }

    EmitterInterface * ParticleEngine::createEmitterFromContainer( const std::string & _name, const EmitterContainerInterface * _container )
    {
        return m_interface->createEmitterFromContainer( _name, _container );
    }

    void ParticleEngine::releaseEmitter( EmitterInterface * _emitter )
    {
        m_interface->releaseEmitter( _emitter );
    }

    void ParticleEngine::lockEmitter( EmitterInterface * _emitter, int _typeIndex )
    {
        m_interface->lockEmitter( _emitter, _typeIndex );
    }

    RenderParticle * ParticleEngine::nextParticle()
    {
        return m_interface->nextParticle();
    }

    void ParticleEngine::unlockEmitter( EmitterInterface * _emitter )
    {
        m_interface->unlockEmitter( _emitter );
    }

    std::string ParticleEngine::getTextureName()
    {
        return m_interface->getTextureName();
    }
}
