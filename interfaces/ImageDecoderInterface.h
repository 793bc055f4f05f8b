#pragma once

#include "interfaces/DecoderInterface.h"
#include "interfaces/ImageCodecDataInfo.h"

namespace Tovik
{
    // An image decoder; getCodecDataInfo answers an ImageCodecDataInfo.
    class ImageDecoderInterface
        : public DecoderInterface
    {
    public:
        // The option word, a set of EImageCodecOptions bits.
        virtual void setOptions( unsigned int _options ) = 0;

    protected:
        ~ImageDecoderInterface() = default;
    };
}
