/*
 * Forwards each call to the log system given at construction. A null system is accepted: messages
 * and level changes are then dropped silently, and getInterface returns null, which its callers
 * must allow for.
 */
#include "foundation/LogEngine.h"

namespace Tovik
{
    LogEngine::LogEngine( LogSystemInterface * _system )
        : m_interface( _system )
    {
    }

    void LogEngine::logMessage( const std::string & _message, EMessageLevel _level )
    {
        if( m_interface == nullptr )
        {
            return;
        }

        m_interface->logMessage( _message, _level );
    }

    LogSystemInterface * LogEngine::getInterface() const
    {
        return m_interface;
    }

    void LogEngine::setVerboseLevel( EMessageLevel _level )
    {
        if( m_interface == nullptr )
        {
            return;
        }

        m_interface->setVerboseLevel( _level );
    }
}
