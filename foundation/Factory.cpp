#include "foundation/Factory.h"

namespace Tovik
{
    void Factory::registration( const std::string & _type, TGenFunc _creator )
    {
        // A null creator would turn a later generate into a crash and, since
        // the first registration wins, would also block the real one.
        if( _creator == nullptr )
        {
            return;
        }

        m_generators.emplace( _type, _creator );
    }

    void Factory::unregistration( const std::string & _type )
    {
        m_generators.erase( _type );
    }

    bool Factory::isRegistered( const std::string & _type ) const
    {
        return m_generators.find( _type ) != m_generators.end();
    }

    void * Factory::generate( const std::string & _type, void * _data ) const
    {
        TMapGenerator::const_iterator it = m_generators.find( _type );
        if( it == m_generators.end() )
        {
            return nullptr;
        }
        return it->second( _data );
    }
}
