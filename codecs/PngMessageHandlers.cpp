#include "codecs/PngMessageHandlers.h"

#include "foundation/LoggerOperator.h"

namespace Tovik
{
    void pngErrorHandler( png_structp _png, png_const_charp _message )
    {
        // The logging call ends before the jump, so nothing with a
        // destructor is left behind in this frame.
        LoggerOperator( __FILE__, 0 )( "%s", _message );

        png_longjmp( _png, 1 );
    }

    void pngWarningHandler( png_structp, png_const_charp _message )
    {
        LoggerOperator( __FILE__, 0 )( "%s", _message );
    }
}
