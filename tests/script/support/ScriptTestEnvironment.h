#pragma once

// The embedded interpreter is started once per test process (it does not
// restart cleanly), with a logger of the test's own as sys.stdout and
// sys.stderr, a ScriptEngine in its holder slot and a recording log system
// behind Holder<LogEngine> at verbose level 4.

#include "pyshim/pyshim.h"
#include "tests/script/support/ScriptRepr.h"
#include "tests/support/RecordingLogSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace TovikTest
{
    // Everything scripts printed (tracebacks included) since the last call,
    // which clears it.
    std::string takeScriptOutput();

    // The engine's log lines.
    RecordingLogSystem & scriptLog();

    // True when a written level-0 line of the engine's log is _line followed
    // by its line end.
    bool loggedAtLevel0( const std::string & _line );

    // Runs statements in a fresh namespace; the namespace (new reference), or
    // null when the code fails.
    PyObject * runScript( const char * _code );
    // A borrowed name from a namespace that runScript made.
    PyObject * scriptName( PyObject * _namespace, const char * _name );

    // A test over a script namespace of its own (m_ns, released afterwards)
    // that leaves no script error pending and starts with an empty log.
    class ScriptTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        // Runs the code into m_ns; fails the test when it does not run.
        void script( const char * _code );
        PyObject * name( const char * _name );
        std::string repr( const char * _expr );

        PyObject * m_ns = nullptr;
    };
}
