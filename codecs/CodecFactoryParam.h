#pragma once

#include <string>

namespace Tovik
{
    // What a codec creator is called with. A creator registered with a codec
    // registry builds its codec from these two values with new and returns
    // it converted first to the registry's interface (DecoderInterface* or
    // EncoderInterface*) and then to void*, so the registry can cast it back.
    struct CodecFactoryParam
    {
        // The DataStreamInterface* a decoder reads, or the
        // OutStreamInterface* an encoder writes; may be null for an encoder
        // whose output could not be opened. The codec never closes it.
        void * stream = nullptr;

        // The codec key: the file's extension followed by the codec kind.
        std::string key;
    };
}
