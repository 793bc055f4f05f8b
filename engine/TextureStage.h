#pragma once

#include "engine/RenderImageSource.h"
#include "interfaces/ETextureAddressMode.h"

namespace Tovik
{
    // One texture stage of a render pass.
    struct TextureStage
    {
        // The image whose frame is sampled (an image resource), not owned;
        // null draws the stage untextured.
        const RenderImageSource * image = nullptr;

        // The frame of the image to sample (RenderImageSource::getImage).
        unsigned int frame = 0;

        // Addressing outside 0 to 1, per axis.
        ETextureAddressMode addressU = TAM_CLAMP;
        ETextureAddressMode addressV = TAM_CLAMP;
    };
}
