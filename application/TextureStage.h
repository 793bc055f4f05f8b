#pragma once

#include "interfaces/ETextureAddressMode.h"

namespace Tovik
{
    class ResourceImage;

    // One texture stage of a render pass.
    struct TextureStage
    {
        // The image resource whose frame is sampled, not owned; null draws
        // the stage untextured.
        ResourceImage * image = nullptr;

        // The frame of the image to sample (ResourceImage::getImage).
        unsigned int frame = 0;

        // Addressing outside 0 to 1, per axis.
        ETextureAddressMode addressU = TAM_CLAMP;
        ETextureAddressMode addressV = TAM_CLAMP;
    };
}
