#include "systems/log/TovikLogSystem.h"

#include <algorithm>
#include <new>

TovikLogSystem::TovikLogSystem()
    : m_verboseLevel( 0 )
{
}

TovikLogSystem::~TovikLogSystem()
{
}

void TovikLogSystem::setVerboseLevel( Tovik::EMessageLevel _level )
{
    m_verboseLevel = _level;
}

void TovikLogSystem::logMessage( const std::string & _message, Tovik::EMessageLevel _level )
{
    if( _level > m_verboseLevel )
    {
        return;
    }

    for( Tovik::OutStreamInterface * logger : m_loggers )
    {
        logger->write( _message );
        logger->flush();
    }
}

bool TovikLogSystem::registerLogger( Tovik::OutStreamInterface * _logger )
{
    if( _logger == nullptr )
    {
        return false;
    }

    if( std::find( m_loggers.begin(), m_loggers.end(), _logger ) != m_loggers.end() )
    {
        return false;
    }

    m_loggers.push_back( _logger );

    return true;
}

void TovikLogSystem::unregisterLogger( Tovik::OutStreamInterface * _logger )
{
    auto it = std::find( m_loggers.begin(), m_loggers.end(), _logger );
    if( it != m_loggers.end() )
    {
        m_loggers.erase( it );
    }
}

bool initInterfaceSystem( Tovik::LogSystemInterface ** _system )
{
    if( _system == nullptr )
    {
        return false;
    }

    TovikLogSystem * system = new ( std::nothrow ) TovikLogSystem();
    if( system == nullptr )
    {
        return false;
    }

    *_system = system;

    return true;
}

void releaseInterfaceSystem( Tovik::LogSystemInterface * _system )
{
    delete static_cast<TovikLogSystem *>( _system );
}
