#pragma once

struct jpeg_decompress_struct;

namespace Tovik
{
    class DataStreamInterface;

    // Makes libjpeg read the engine's stream from its current position, 64 KiB
    // at a time. The source record and its buffer come from the
    // decompressor's permanent pool the first time, so they live as long as
    // the decompressor; a second call only points them at the stream again
    // and empties the buffer. Missing data past the end of the stream (an
    // empty stream too) reads as an end-of-image marker after libjpeg's
    // warning "Premature end of JPEG file". The stream is never closed here.
    void jpeg_tovik_src( jpeg_decompress_struct * _info, DataStreamInterface * _stream );
}
