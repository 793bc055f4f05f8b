/*
 * Owns at most one LightSystem at a time and publishes it through Holder; creating again before
 * destroying keeps the first.
 */
#include "nodes/LightSystemFactory.h"

#include "nodes/LightSystem.h"

#include "foundation/Holder.h"

namespace Tovik
{
    LightSystemFactory::LightSystemFactory()
        : m_lightSystem( nullptr )
    {
    }

    void LightSystemFactory::createLightSystem()
    {
        if( m_lightSystem != nullptr )
        {
            return;
        }
        m_lightSystem = new LightSystem();
        Holder<LightSystem>::set( m_lightSystem );
    }

    void LightSystemFactory::destroyLightSystem()
    {
        // Cleared before the delete, so that Holder does not keep a dangling pointer, and left
        // alone when it holds another system.
        if( Holder<LightSystem>::get() == m_lightSystem )
        {
            Holder<LightSystem>::clear();
        }
        delete m_lightSystem;
        m_lightSystem = nullptr;
    }
}
