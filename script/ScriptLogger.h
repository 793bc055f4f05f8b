#pragma once

#include <string>

namespace Tovik
{
    // The interpreter's standard output and standard error: everything a
    // script prints, and every traceback, becomes level-0 log messages.
    // print() writes its pieces and its line end one by one; they are joined
    // into one message a line, so the log sees whole lines (a traceback, one
    // write of many lines, stays one message).
    class ScriptLogger
    {
    public:
        ~ScriptLogger();

    public:
        // Logged once the text so far ends a line; the interpreter writes
        // the line ends itself, so none is added.
        void write( const std::string & _text );

        // Logs a line begun but not yet ended (print(..., end=""), then
        // sys.stdout.flush() or print(..., flush=True)); the interpreter also
        // asks for it at shut-down.
        void flush();

    private:
        // What was written since the last line end.
        std::string m_pending;
    };
}
