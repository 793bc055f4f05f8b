#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace Tovik
{
    // libjpeg's standard error manager with a recovery point. Its messages go
    // to the engine's log instead of stderr, and a fatal error, after logging
    // and freeing the decompressor's working state, jumps back to the point
    // the decoder set with setjmp( recovery ) instead of ending the process.
    struct JpegErrorManager
    {
        // First, so that libjpeg's pointer to it is a pointer to the whole.
        jpeg_error_mgr pub;
        std::jmp_buf recovery;
    };

    // The standard manager (jpeg_std_error) with the engine's error exit and
    // message output in place; libjpeg's rule for which warnings are shown
    // (the first one only, at the default trace level) stays.
    void initJpegErrorManager( JpegErrorManager & _manager );
}
