/* A plugin for the loader tests: each entry appends "<name> start" or
   "<name> shutdown" to the file named by TOVIK_TEST_PLUGIN_LOG. */
#include <stdio.h>
#include <stdlib.h>

static void s_note( const char * _event )
{
    const char * path = getenv( "TOVIK_TEST_PLUGIN_LOG" );
    if( path == NULL )
    {
        return;
    }

    FILE * file = fopen( path, "a" );
    if( file == NULL )
    {
        return;
    }

    fprintf( file, "%s %s\n", TOVIK_PLUGIN_NAME, _event );
    fclose( file );
}

void dllStartPlugin( void )
{
    s_note( "start" );
}

void dllShutdownPlugin( void )
{
    s_note( "shutdown" );
}
