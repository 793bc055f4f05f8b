/*
 * Keeps the handle of an open particle file together with a name index of its emitters.
 */
#include "systems/particles_magic/AstralaxEmitterContainer.h"

#include "platform/particles/Plume.h"

AstralaxEmitterContainer::AstralaxEmitterContainer( int _file )
    : m_file( _file )
{
}

AstralaxEmitterContainer::~AstralaxEmitterContainer()
{
    plume::closeFile( m_file );
}

void AstralaxEmitterContainer::addEmitterId( const std::string & _name, int _id )
{
    m_emitters.insert( std::make_pair( _name, _id ) );
}

int AstralaxEmitterContainer::getEmitter( const std::string & _name ) const
{
    std::map<std::string, int>::const_iterator found = m_emitters.find( _name );
    // createEmitterFromContainer takes 0 as a name not found and makes no emitter.
    return found != m_emitters.end() ? found->second : 0;
}
