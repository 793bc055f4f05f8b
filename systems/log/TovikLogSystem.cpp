/*
 * Passes each admitted message through the repeat filter and hands the resulting lines to the
 * registered outputs, one output at a time. Outputs may call back into the log while they write,
 * so entries are reached by index and marked rather than erased until the outermost serve_ has
 * finished. The busy and removed flags and the m_serving depth are what keep such nested calls
 * apart.
 */
#include "systems/log/TovikLogSystem.h"

#include <algorithm>
#include <new>

TovikLogSystem::TovikLogSystem()
    : m_verboseLevel( 0 )
    , m_serving( 0 )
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
    // Dropped before the filter sees it, so a message above the level neither counts as a repeat
    // nor brings a summary out.
    if( _level > m_verboseLevel )
    {
        return;
    }

    // A local list, since an output that logs while it writes enters this method again and needs
    // its own.
    std::vector<LogRepeatFilter::Line> lines;
    m_repeats.admit( _message, _level, lines );
    this->serve_( lines );
}

void TovikLogSystem::serve_( const std::vector<LogRepeatFilter::Line> & _lines )
{
    // By index, and erasing nothing while a message is served: an output
    // may register (the vector grows) or unregister while it writes.
    // Outputs registered meanwhile wait for the next message.
    ++m_serving;
    for( const LogRepeatFilter::Line & line : _lines )
    {
        const std::size_t count = m_loggers.size();
        for( std::size_t i = 0; i != count; ++i )
        {
            // Skipping a busy entry keeps an output that logs from its own write from being
            // entered again.
            if( m_loggers[i].removed == true || m_loggers[i].busy == true )
            {
                continue;
            }

            Tovik::OutStreamInterface * output = m_loggers[i].output;
            m_loggers[i].busy = true;
            output->write( line.text );
            // The write may have unregistered this output, so its entry is asked before the
            // pointer is used again.
            if( m_loggers[i].removed == false )
            {
                output->flush();
            }
            m_loggers[i].busy = false;
        }
    }

    // Only the outermost call erases; a nested one would shift the entries under the loops still
    // running.
    if( --m_serving == 0 )
    {
        m_loggers.erase( std::remove_if( m_loggers.begin(), m_loggers.end()
            , []( const Logger & _logger ) { return _logger.removed; } ), m_loggers.end() );
    }
}

std::vector<TovikLogSystem::Logger>::iterator TovikLogSystem::findLogger_( Tovik::OutStreamInterface * _logger )
{
    return std::find_if( m_loggers.begin(), m_loggers.end()
        , [_logger]( const Logger & _entry ) { return _entry.output == _logger && _entry.removed == false; } );
}

bool TovikLogSystem::registerLogger( Tovik::OutStreamInterface * _logger )
{
    if( _logger == nullptr )
    {
        return false;
    }

    if( findLogger_( _logger ) != m_loggers.end() )
    {
        return false;
    }

    m_loggers.push_back( Logger{ _logger, false, false } );

    return true;
}

void TovikLogSystem::unregisterLogger( Tovik::OutStreamInterface * _logger )
{
    auto it = findLogger_( _logger );
    if( it == m_loggers.end() )
    {
        return;
    }

    if( m_serving > 0 )
    {
        // findLogger_ passes over a removed entry, so the same output can be registered again at
        // once, as a new entry.
        it->removed = true;
        return;
    }

    // The output misses none of the counts of repeats still running.
    std::vector<LogRepeatFilter::Line> summaries;
    m_repeats.drain( summaries );
    if( summaries.empty() == false )
    {
        this->serve_( summaries );
        // Serving the summaries can change the vector, which makes the old iterator invalid, or
        // unregister this very output.
        it = findLogger_( _logger );
        if( it == m_loggers.end() )
        {
            return;
        }
    }

    m_loggers.erase( it );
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
