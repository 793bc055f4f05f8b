// The OXB decoder over any file: its header, then its rows as the render
// back-end asks for them.

#include "fuzz/support/ImageDecodeDriver.h"

#include "codecs/ImageDecoderOXB.h"

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    TovikFuzz::decodeImage( &Tovik::ImageDecoderOXB::genObject, "oxbImage", _data, _size );
    return 0;
}
