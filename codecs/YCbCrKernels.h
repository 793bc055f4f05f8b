#pragma once

#include "codecs/YCbCrFrame.h"

namespace Tovik
{
    // The vector loops behind YCbCrConversion::convert, one an instruction
    // set, each compiled for its own and called only where the processor
    // has it. They take 4:2:0 frames of even width and height, and give the
    // standard tables' pixels exactly; false, with nothing written, for a
    // frame narrower than one pass of the loop (32 and 64 pixels).
    bool convertYCbCrAvx2( const YCbCrFrame & _frame, unsigned char * _buffer, unsigned int _pitch );
    bool convertYCbCrAvx512( const YCbCrFrame & _frame, unsigned char * _buffer, unsigned int _pitch );
}
