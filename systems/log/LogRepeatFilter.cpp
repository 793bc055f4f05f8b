#include "systems/log/LogRepeatFilter.h"

#include <chrono>
#include <cstdio>

namespace
{
    // How long a message counts as repeated, and how often a summary comes.
    const std::uint64_t s_windowMilliseconds = 1000;

    // Distinct messages remembered at once; the oldest is let go first.
    const std::size_t s_maxRecent = 32;

    // Copies of a message written whole before its repeats are only
    // counted: a message that comes twice or three times in a second (a
    // scene changed and changed back) is not one that floods.
    const unsigned int s_wholeCopies = 3;

    // Characters of a message quoted in its summary.
    const std::size_t s_quoteLength = 160;

    std::uint64_t s_steadyMilliseconds()
    {
        return static_cast<std::uint64_t>( std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch() ).count() );
    }

    bool s_whiteSpaceOnly( const std::string & _text )
    {
        return _text.find_first_not_of( " \t\r\n" ) == std::string::npos;
    }

    // The message's last line that holds something: for a traceback, the
    // error itself.
    std::string s_quote( const std::string & _text )
    {
        std::size_t end = _text.find_last_not_of( " \t\r\n" );
        if( end == std::string::npos )
        {
            return std::string();
        }
        const std::size_t begin = _text.rfind( '\n', end );
        std::string line = _text.substr( begin == std::string::npos ? 0 : begin + 1, end + 1 - ( begin == std::string::npos ? 0 : begin + 1 ) );
        if( line.size() > s_quoteLength )
        {
            line = line.substr( 0, s_quoteLength ) + "...";
        }
        return line;
    }
}

LogRepeatFilter::LogRepeatFilter( Clock _clock )
    : m_clock( _clock ? _clock : Clock( &s_steadyMilliseconds ) )
    , m_midLine( false )
{
}

void LogRepeatFilter::admit( const std::string & _message, Tovik::EMessageLevel _level, std::vector<Line> & _out )
{
    const std::uint64_t now = m_clock();

    // Messages that stopped coming: their last count, and they are forgotten.
    for( std::size_t i = 0; i != m_recent.size(); )
    {
        if( now - m_recent[i].lastSeen >= s_windowMilliseconds )
        {
            this->summarise_( m_recent[i], _out );
            m_recent.erase( m_recent.begin() + static_cast<std::ptrdiff_t>( i ) );
            continue;
        }
        ++i;
    }

    const bool continuesLine = m_midLine;
    m_midLine = _message.empty() == false && _message.back() != '\n';
    if( continuesLine == true || m_midLine == true || s_whiteSpaceOnly( _message ) == true )
    {
        _out.push_back( Line{ _message, _level } );
        return;
    }

    for( Entry & entry : m_recent )
    {
        if( entry.level != _level || entry.text != _message )
        {
            continue;
        }
        entry.lastSeen = now;
        if( entry.written < s_wholeCopies )
        {
            ++entry.written;
            entry.since = now;
            _out.push_back( Line{ _message, _level } );
            return;
        }
        ++entry.repeats;
        if( now - entry.since >= s_windowMilliseconds )
        {
            this->summarise_( entry, _out );
            entry.since = now;
        }
        return;
    }

    if( m_recent.size() == s_maxRecent )
    {
        this->summarise_( m_recent.front(), _out );
        m_recent.erase( m_recent.begin() );
    }
    m_recent.push_back( Entry{ _message, _level, now, now, 1, 0 } );
    _out.push_back( Line{ _message, _level } );
}

void LogRepeatFilter::drain( std::vector<Line> & _out )
{
    for( Entry & entry : m_recent )
    {
        this->summarise_( entry, _out );
    }
    m_recent.clear();
}

void LogRepeatFilter::summarise_( Entry & _entry, std::vector<Line> & _out ) const
{
    if( _entry.repeats == 0 )
    {
        return;
    }
    char counts[96];
    std::snprintf( counts, sizeof( counts ), "Repeated %u more time%s in %.1f s: ", _entry.repeats,
                   _entry.repeats == 1 ? "" : "s", double( _entry.lastSeen - _entry.since ) / 1000.0 );
    _out.push_back( Line{ counts + s_quote( _entry.text ) + "\n", _entry.level } );
    _entry.repeats = 0;
}
