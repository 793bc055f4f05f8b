#include "application/WinApplication.h"

#include <string>

// The shell expects the command line as one string and finds its switches
// in it by substring, so the arguments are joined back with spaces.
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

    {
        Tovik::WinApplication application( nullptr, commandLine );

        if( application.start() )
        {
            application.loop();
        }
    }

    return 0;
}
