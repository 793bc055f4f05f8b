#pragma once

namespace Tovik
{
    // What a codec delivers or is given: the base of the image, sound and
    // video records, read as the record of the codec's kind.
    struct CodecDataInfo
    {
        // Bytes of decoded data: for images rows x bytes of one decoded row,
        // for sound all PCM bytes.
        unsigned int size = 0;
    };
}
