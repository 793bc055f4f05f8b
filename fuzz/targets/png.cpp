// The PNG decoder over any file: its header, then its rows as the render
// back-end asks for them.

#include "fuzz/support/ImageDecodeDriver.h"

#include "codecs/ImageDecoderPNG.h"

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    TovikFuzz::decodeImage( &Tovik::ImageDecoderPNG::genObject, "pngImage", _data, _size );
    return 0;
}
