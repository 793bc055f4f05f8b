#pragma once

#include "interfaces/LogSystemInterface.h"

#include <string>
#include <vector>

namespace TovikTest
{
    // A log system that remembers every line handed to it. Like the real one
    // it starts at verbose level 0, writes a line only when its level is at
    // most the verbose level (signed), and passes written lines unchanged to
    // its registered outputs (write, then flush) in registration order.
    class RecordingLogSystem final
        : public Tovik::LogSystemInterface
    {
    public:
        struct Message
        {
            std::string text;
            Tovik::EMessageLevel level;
        };

    public:
        void setVerboseLevel( Tovik::EMessageLevel _level ) override;
        void logMessage( const std::string & _message, Tovik::EMessageLevel _level ) override;
        bool registerLogger( Tovik::OutStreamInterface * _logger ) override;
        void unregisterLogger( Tovik::OutStreamInterface * _logger ) override;

    public:
        // Every line logged, written or filtered out, in call order.
        const std::vector<Message> & received() const;

        // The lines that passed the verbose level.
        const std::vector<Message> & written() const;

        // True when a written line contains the text.
        bool hasWritten( const std::string & _part ) const;

        Tovik::EMessageLevel verboseLevel() const;
        const std::vector<Tovik::OutStreamInterface *> & loggers() const;

        // Forgets the lines; the verbose level and outputs stay.
        void clear();

    private:
        Tovik::EMessageLevel m_verboseLevel = 0;
        std::vector<Message> m_received;
        std::vector<Message> m_written;
        std::vector<Tovik::OutStreamInterface *> m_loggers;
    };
}
