#pragma once

#include "interfaces/LogSystemInterface.h"

#include "systems/log/LogRepeatFilter.h"

#include <vector>

// Where log lines leave the program: every message whose level is at most
// the verbose level goes to each output, unchanged (no time stamp, no level
// tag, no line end), and each output is flushed before the next one is
// served, so a logged line is already in the log file. The outputs belong
// to whoever registered them. An output may register, unregister or log
// while it is served: one unregistered is not served again (not even later
// in that message), one registered gets the next message, and a message an
// output logs goes at once to every output but those still writing, so it
// never comes back to its writer. A message repeated in quick succession is
// written once and then counted (LogRepeatFilter), so a fault of every frame
// cannot flood the log; the counts still due are written before an output
// leaves.
class TovikLogSystem final
    : public Tovik::LogSystemInterface
{
public:
    TovikLogSystem();
    ~TovikLogSystem();

public:
    void setVerboseLevel( Tovik::EMessageLevel _level ) override;
    void logMessage( const std::string & _message, Tovik::EMessageLevel _level ) override;
    // False for null or for an output already registered.
    bool registerLogger( Tovik::OutStreamInterface * _logger ) override;
    void unregisterLogger( Tovik::OutStreamInterface * _logger ) override;

private:
    struct Logger
    {
        Tovik::OutStreamInterface * output;
        // Writing the message being served now.
        bool busy;
        // Unregistered while a message was served: erased when none is.
        bool removed;
    };

    std::vector<Logger>::iterator findLogger_( Tovik::OutStreamInterface * _logger );
    // Hands the lines to every output.
    void serve_( const std::vector<LogRepeatFilter::Line> & _lines );

private:
    Tovik::EMessageLevel m_verboseLevel;
    // In registration order; no output twice among the entries not removed.
    std::vector<Logger> m_loggers;
    // Messages being served, nested when an output logs.
    int m_serving;
    LogRepeatFilter m_repeats;
};

// False when _system is null; otherwise a new log system at verbose level 0.
bool initInterfaceSystem( Tovik::LogSystemInterface ** _system );
// Destroys a system made by initInterfaceSystem; its outputs are left alone.
void releaseInterfaceSystem( Tovik::LogSystemInterface * _system );
