#pragma once

#include "interfaces/LogSystemInterface.h"

#include <string>

namespace Tovik
{
    // The engine's door to the log system. It does not own the system; the
    // shell creates both and deletes this facade last. Reached through
    // Holder<LogEngine>.
    class LogEngine
    {
    public:
        explicit LogEngine( LogSystemInterface * _system );

    public:
        // Hands the text to the log system unchanged: no newline is added, so
        // the caller passes complete text.
        void logMessage( const std::string & _message, EMessageLevel _level );

        // The log system itself, for the facades to pass to their back-ends.
        LogSystemInterface * getInterface() const;

        void setVerboseLevel( EMessageLevel _level );

    private:
        LogSystemInterface * m_interface;
    };
}
