/*
 * Script output collects in one buffer that write fills and flush empties into the log, also at
 * destruction.
 */
#include "script/ScriptLogger.h"

#include "foundation/Holder.h"
#include "foundation/LogEngine.h"

namespace Tovik
{
    ScriptLogger::~ScriptLogger()
    {
        this->flush();
    }

    void ScriptLogger::write( const std::string & _text )
    {
        m_pending += _text;
        if( m_pending.empty() == false && m_pending.back() == '\n' )
        {
            this->flush();
        }
    }

    void ScriptLogger::flush()
    {
        if( m_pending.empty() == true )
        {
            return;
        }
        // The swap empties the buffer before the log is looked up, so without a log engine the
        // text is dropped.
        std::string text;
        text.swap( m_pending );
        if( LogEngine * log = Holder<LogEngine>::get() )
        {
            log->logMessage( text, 0 );
        }
    }
}
