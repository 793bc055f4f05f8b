#include "codecs/JpegErrorManager.h"

#include "foundation/LoggerOperator.h"

namespace Tovik
{
    namespace
    {
        void s_outputMessage( j_common_ptr _info )
        {
            char message[JMSG_LENGTH_MAX] = {};
            ( *_info->err->format_message )( _info, message );

            LoggerOperator( __FILE__, 0 )( "%s", message );
        }

        [[noreturn]] void s_errorExit( j_common_ptr _info )
        {
            // Every call here has ended before the jump, so nothing with a
            // destructor is left behind in this frame.
            ( *_info->err->output_message )( _info );

            jpeg_destroy( _info );

            JpegErrorManager * manager = reinterpret_cast<JpegErrorManager *>( _info->err );
            std::longjmp( manager->recovery, 1 );
        }
    }

    void initJpegErrorManager( JpegErrorManager & _manager )
    {
        jpeg_std_error( &_manager.pub );

        _manager.pub.error_exit = &s_errorExit;
        _manager.pub.output_message = &s_outputMessage;
    }
}
