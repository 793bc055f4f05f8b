#pragma once

#include <png.h>

namespace Tovik
{
    // The message callbacks the PNG codecs give libpng. Both write libpng's
    // text unchanged to the log at the level that is always written.

    // Errors: after logging it jumps to the recovery point the codec set
    // with setjmp( png_jmpbuf( png ) ). libpng 1.6 would otherwise print the
    // message to stderr itself before jumping.
    [[noreturn]] void pngErrorHandler( png_structp _png, png_const_charp _message );

    // Warnings: logging only, libpng goes on.
    void pngWarningHandler( png_structp _png, png_const_charp _message );
}
