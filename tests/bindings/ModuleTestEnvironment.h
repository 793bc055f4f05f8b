#pragma once

// The script engine started as the program starts it, once per test process:
// the engine module's layer behind it, a recording log system at verbose
// level 4 behind Holder<LogEngine> (so script output lands there), a scene
// manager as the node factory of every node kind and a fake application
// behind Holder<ScriptModuleHost>.

#include "tests/support/RecordingLogSystem.h"

#include "pyshim/pyshim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TovikTest
{
    RecordingLogSystem & moduleLog();
    // The lines the log received while the engine started.
    const std::vector<RecordingLogSystem::Message> & startLog();

    // What the script interface asked of the application.
    struct FakeApplication
    {
        bool particles = true;
        unsigned int debugMask = 0;
        // The window requests, in call order: "fullscreen 1", "minimize",
        // "bounded 0", "quit".
        std::vector<std::string> windowRequests;
    };
    FakeApplication & fakeApplication();

    // A test over a fresh namespace that has imported Tovik; the log starts
    // empty and no script error is left pending afterwards.
    class ModuleTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        // Runs statements into the namespace; false (the error in the log)
        // when they raise.
        bool run( const char * _code );
        // The repr of an expression ("<error>" when it raises).
        std::string value( const char * _expr );
        // A borrowed name of the namespace.
        PyObject * object( const char * _name );
        // Binds an engine object's script value under the name, taking over
        // the reference.
        void bind( const char * _name, PyObject * _value );

        // The text of the level-0 lines logged since the test began (script
        // output and tracebacks, among others); clears them.
        std::string takeOutput();
        bool logged( const std::string & _line ) const;

        PyObject * m_ns = nullptr;
    };
}
