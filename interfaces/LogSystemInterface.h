#pragma once

#include "interfaces/OutStreamInterface.h"

#include <string>

namespace Tovik
{
    // The level of a log line. 0: always written (errors, warnings, the
    // scripts' own output); 2: progress lines, written only in verbose mode.
    // A line is written when its level is at most the verbose level, compared
    // as signed numbers.
    typedef int EMessageLevel;

    // The log back-end: filters lines by level and hands them to its outputs.
    // It does not own the outputs; nothing deletes it through this interface.
    class LogSystemInterface
    {
    public:
        // Sets the threshold for every later logMessage (0 when the system is made).
        virtual void setVerboseLevel( EMessageLevel _level ) = 0;

        // When level <= the verbose level, writes the message unchanged to every
        // registered output (write, then flush), in the order of registration.
        virtual void logMessage( const std::string & _message, EMessageLevel _level ) = 0;

        // Appends the output; false and no change when it is registered already.
        virtual bool registerLogger( OutStreamInterface * _logger ) = 0;

        // Removes the output when it is registered.
        virtual void unregisterLogger( OutStreamInterface * _logger ) = 0;

    protected:
        ~LogSystemInterface() = default;
    };
}
