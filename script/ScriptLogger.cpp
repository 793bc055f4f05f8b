#include "script/ScriptLogger.h"

#include "foundation/Holder.h"
#include "foundation/LogEngine.h"

namespace Tovik
{
    void ScriptLogger::write( const std::string & _text )
    {
        if( LogEngine * log = Holder<LogEngine>::get() )
        {
            log->logMessage( _text, 0 );
        }
    }

    void ScriptLogger::flush()
    {
    }
}
