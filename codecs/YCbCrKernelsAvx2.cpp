#include "codecs/YCbCrKernels.h"
#include "codecs/YCbCrConversion.h"

namespace Tovik
{
    void convertYCbCrAvx2( const YCbCrFrame & _frame, unsigned char * _buffer, unsigned int _pitch )
    {
        YCbCrConversion::use( YCbCrConversion::Path::Table );
        YCbCrConversion::convert( _frame, _buffer, _pitch );
    }
}
