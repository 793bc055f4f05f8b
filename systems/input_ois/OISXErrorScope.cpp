#include "systems/input_ois/OISXErrorScope.h"

#include <X11/Xlib.h>

namespace
{
    // Only the main thread talks to the server, so a plain static suffices.
    int s_errorCode = 0;

    int s_recordError( Display *, XErrorEvent * _error )
    {
        if( s_errorCode == 0 )
        {
            s_errorCode = _error->error_code;
        }

        return 0;
    }
}

OISXErrorScope::OISXErrorScope()
    : m_previousHandler( reinterpret_cast<void ( * )()>( XSetErrorHandler( &s_recordError ) ) )
    , m_previousCode( s_errorCode )
{
    s_errorCode = 0;
}

OISXErrorScope::~OISXErrorScope()
{
    XSetErrorHandler( reinterpret_cast<XErrorHandler>( m_previousHandler ) );

    // The errors of this scope were this scope's to read: an enclosing one
    // keeps what it had seen.
    s_errorCode = m_previousCode;
}

int OISXErrorScope::getErrorCode() const
{
    return s_errorCode;
}
