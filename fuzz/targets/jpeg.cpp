// The JPEG decoder over any file: its header, then its rows as the render
// back-end asks for them.

#include "fuzz/support/ImageDecodeDriver.h"

#include "codecs/ImageDecoderJPEG.h"

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    TovikFuzz::decodeImage( &Tovik::ImageDecoderJPEG::genObject, "jpgImage", _data, _size );
    return 0;
}
