#pragma once

#include <string>

namespace Tovik
{
    // The interpreter's standard output and standard error: everything a
    // script prints, and every traceback, becomes level-0 log messages.
    class ScriptLogger
    {
    public:
        // The text unchanged: the interpreter writes line ends itself, as
        // writes of their own, so none is added.
        void write( const std::string & _text );

        // Every write is in the log at once, so there is nothing to flush;
        // the interpreter asks for it at shut-down (and print(..., flush=True)
        // does), and a missing method would be reported there as an error.
        void flush();
    };
}
