#pragma once

#include "interfaces/EncoderInterface.h"
#include "interfaces/ImageCodecDataInfo.h"

namespace Tovik
{
    // An image encoder; encode takes an ImageCodecDataInfo.
    class ImageEncoderInterface
        : public EncoderInterface
    {
    public:
        // The option word, a set of EImageCodecOptions bits (only
        // DF_CUSTOM_PITCH means anything to an encoder).
        virtual void setOptions( unsigned int _options ) = 0;

    protected:
        ~ImageEncoderInterface() = default;
    };
}
