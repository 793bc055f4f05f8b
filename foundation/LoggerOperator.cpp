#include "foundation/LoggerOperator.h"

#include "foundation/Holder.h"
#include "foundation/LogEngine.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace Tovik
{
    // One formatted line and its terminator; longer lines are cut here.
    static const int s_lineBufferSize = 1024;

    LoggerOperator::LoggerOperator( const char * _file, EMessageLevel _level )
        : m_file( _file )
        , m_level( _level )
    {
    }

    void LoggerOperator::operator()( const char * _format, ... ) const
    {
        LogEngine * logEngine = Holder<LogEngine>::get();

        if( logEngine == nullptr || _format == nullptr )
        {
            return;
        }

        char buffer[s_lineBufferSize];
        buffer[0] = '\0';

        va_list args;
        va_start( args, _format );
        int written = std::vsnprintf( buffer, sizeof( buffer ), _format, args );
        va_end( args );

        if( written < 0 )
        {
            // An encoding error leaves the buffer unspecified; log an empty line.
            buffer[0] = '\0';
        }

        std::string line( buffer );
        line += "\n";

        logEngine->logMessage( line, m_level );
    }
}
