#include "application/WinApplication.h"

#include "platform/win32/QuitSignals.h"

#include <string>

// The shell expects the command line as one string and finds its switches
// in it by substring, so the arguments are joined back with spaces.
// The exit status is 0 after a run that started, 1 when start-up failed, so
// scripts and make see the failure.
int main( int _argc, char ** _argv )
{
    std::string commandLine;

    for( int index = 1; index < _argc; ++index )
    {
        if( commandLine.empty() == false )
        {
            commandLine += ' ';
        }

        commandLine += _argv[index];
    }

    win32::installQuitSignals();

    bool started = false;

    {
        Tovik::WinApplication application( nullptr, commandLine );

        started = application.start();

        if( started )
        {
            application.loop();
        }
    }

    return started ? 0 : 1;
}
