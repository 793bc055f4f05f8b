#pragma once

#include "foundation/Holder.h"
#include "foundation/LogEngine.h"

#include "tests/support/RecordingLogSystem.h"

#include <string>
#include <vector>

namespace TovikTest
{
    // Puts a recording log behind Holder<LogEngine> for the life of the
    // object, so that log lines can be compared as written (and the fuzz
    // targets' lines are formatted as in the game, then dropped).
    class LogCapture
    {
    public:
        LogCapture()
            : m_engine( &m_log )
        {
            Tovik::Holder<Tovik::LogEngine>::set( &m_engine );
        }

        ~LogCapture()
        {
            Tovik::Holder<Tovik::LogEngine>::clear();
        }

        LogCapture( const LogCapture & ) = delete;
        LogCapture & operator = ( const LogCapture & ) = delete;

    public:
        // The written lines without their newline, in order.
        std::vector<std::string> lines() const
        {
            std::vector<std::string> result;
            for( const RecordingLogSystem::Message & message : m_log.written() )
            {
                std::string text = message.text;
                if( text.empty() == false && text.back() == '\n' )
                {
                    text.pop_back();
                }
                result.push_back( text );
            }
            return result;
        }

        void clear()
        {
            m_log.clear();
        }

    private:
        RecordingLogSystem m_log;
        Tovik::LogEngine m_engine;
    };
}
