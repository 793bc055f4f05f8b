/*
 * Reads OpenAL's pending error, which also clears it, and either prints it to standard output or
 * drops it. The two printing functions share one helper and differ only in wording.
 */
#include "systems/sound_openal/OALError.h"

#include <AL/al.h>

#include <cstdio>

namespace Tovik
{
    namespace
    {
        // _format must hold exactly one %s, which takes OpenAL's text for the error.
        bool s_printError( const char * _format )
        {
            const ALenum error = alGetError();
            if( error == AL_NO_ERROR )
            {
                return false;
            }

            const ALchar * text = alGetString( error );
            std::printf( _format, text != nullptr ? text : "" );
            return true;
        }
    }

    bool printALError()
    {
        return s_printError( "Error: %s\n" );
    }

    bool printALStreamError()
    {
        return s_printError( "OAL Error: %s\n" );
    }

    void dropALError()
    {
        alGetError();
    }

    void drainALErrors()
    {
        // A bounded drain: OpenAL keeps one error at a time, so a second
        // fetch already answers none.
        for( int attempt = 0; attempt != 16 && alGetError() != AL_NO_ERROR; ++attempt )
        {
        }
    }
}
