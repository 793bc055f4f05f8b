/*
 * Stores every logged message in one list, and those that pass the level filter in a second one as
 * well. Messages in the second list also go to the registered outputs. The filter acts when a
 * message arrives, so changing the level does not alter what is already stored.
 */
#include "tests/support/RecordingLogSystem.h"

#include <algorithm>

namespace TovikTest
{
    void RecordingLogSystem::setVerboseLevel( Tovik::EMessageLevel _level )
    {
        m_verboseLevel = _level;
    }

    void RecordingLogSystem::logMessage( const std::string & _message, Tovik::EMessageLevel _level )
    {
        m_received.push_back( Message{ _message, _level } );

        // With verbose level 0 a message of level 1 stops here, while levels 0 and -1 go on.
        if( _level > m_verboseLevel )
        {
            return;
        }

        m_written.push_back( Message{ _message, _level } );

        for( Tovik::OutStreamInterface * logger : m_loggers )
        {
            logger->write( _message );
            logger->flush();
        }
    }

    // Refuses null and an output already present, so no line reaches the same output twice. The
    // pointers are not owned and must stay alive until unregistered.
    bool RecordingLogSystem::registerLogger( Tovik::OutStreamInterface * _logger )
    {
        if( _logger == nullptr || std::find( m_loggers.begin(), m_loggers.end(), _logger ) != m_loggers.end() )
        {
            return false;
        }

        m_loggers.push_back( _logger );

        return true;
    }

    void RecordingLogSystem::unregisterLogger( Tovik::OutStreamInterface * _logger )
    {
        m_loggers.erase( std::remove( m_loggers.begin(), m_loggers.end(), _logger ), m_loggers.end() );
    }

    const std::vector<RecordingLogSystem::Message> & RecordingLogSystem::received() const
    {
        return m_received;
    }

    const std::vector<RecordingLogSystem::Message> & RecordingLogSystem::written() const
    {
        return m_written;
    }

    bool RecordingLogSystem::hasWritten( const std::string & _part ) const
    {
        return std::any_of( m_written.begin(), m_written.end()
            , [&_part]( const Message & _message ) { return _message.text.find( _part ) != std::string::npos; } );
    }

    Tovik::EMessageLevel RecordingLogSystem::verboseLevel() const
    {
        return m_verboseLevel;
    }

    const std::vector<Tovik::OutStreamInterface *> & RecordingLogSystem::loggers() const
    {
        return m_loggers;
    }

    void RecordingLogSystem::clear()
    {
        m_received.clear();
        m_written.clear();
    }
}
