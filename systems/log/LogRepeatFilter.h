#pragma once

#include "interfaces/LogSystemInterface.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Keeps a message that comes again and again (a script error raised in every
// frame, a warning of every update) from flooding the log: its first three
// occurrences are written whole; while it keeps coming back within a second
// of its last occurrence, the further repeats are only counted, and once a
// second (and when it stops coming) one line tells how many there were. A
// message that comes back after a quiet second is written whole again.
//
// Only whole lines are judged: a piece that does not end a line, what
// continues it, and lines of white space alone always pass, so the filter
// never breaks a line apart.
class LogRepeatFilter
{
public:
    // Milliseconds of a clock that never goes back.
    typedef std::function<std::uint64_t ()> Clock;

    struct Line
    {
        std::string text;
        Tovik::EMessageLevel level;
    };

    explicit LogRepeatFilter( Clock _clock = Clock() );

public:
    // What to write now for a message that is to be written: the summaries
    // of repeats that are due, then the message itself when it is not a
    // repeat. Appended to _out in that order.
    void admit( const std::string & _message, Tovik::EMessageLevel _level, std::vector<Line> & _out );

    // The summaries of every repeat still counted, as at shut-down.
    void drain( std::vector<Line> & _out );

private:
    struct Entry
    {
        std::string text;
        Tovik::EMessageLevel level;
        // When the counting began and when the message last came.
        std::uint64_t since;
        std::uint64_t lastSeen;
        // Copies written whole, and repeats counted since the last summary.
        unsigned int written;
        unsigned int repeats;
    };

    void summarise_( Entry & _entry, std::vector<Line> & _out ) const;

private:
    Clock m_clock;
    // The messages seen in the last second, oldest first; a few dozen.
    std::vector<Entry> m_recent;
    // The last message written did not end its line.
    bool m_midLine;
};
