#pragma once

#include "interfaces/LogSystemInterface.h"

namespace Tovik
{
    // One logging call. A logging site makes a temporary from its own source
    // file and the level and calls it at once, printf-style, with a format
    // that has no trailing newline:
    //     LoggerOperator( __FILE__, 0 )( "Error: can't open %s", name.c_str() );
    // The line is cut at 1023 characters, ends in exactly one "\n" and goes to
    // the log system behind Holder<LogEngine>; nothing happens while that slot
    // is empty.
    class LoggerOperator
    {
    public:
        LoggerOperator( const char * _file, EMessageLevel _level );

    public:
        void operator()( const char * _format, ... ) const
            __attribute__( ( format( printf, 2, 3 ) ) );

    private:
        // Kept for the logging site's sake; it is never written to the log.
        [[maybe_unused]] const char * m_file;
        EMessageLevel m_level;
    };
}
