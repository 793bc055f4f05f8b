#pragma once

#include "engine/TextureStage.h"

#include "foundation/ColourValue.h"
#include "interfaces/EBlendFactor.h"
#include "interfaces/EPrimitiveType.h"

#include <cstdint>
#include <vector>

namespace Tovik
{
    // One indexed draw of a render object. The node kind fills the primitive,
    // its indices, the blend, the colour and the stages; the render engine
    // writes the rest while it queues and replays the frame. A pass copies
    // member by member, both index lists deep.
    struct RenderPass
    {
        // Most texture stages a pass can use.
        static constexpr unsigned int MAX_TEXTURE_STAGES = 8;

        EPrimitiveType primitiveType = PT_POINTLIST;

        // Written by the engine: first entry of this pass in the frame's
        // index buffer.
        unsigned int startIndex = 0;

        // Written by the engine: indices drawn, the pass's own plus those of
        // the objects merged into it; 0 draws nothing.
        unsigned int indexCount = 0;

        // Indices into the owning object's own vertices (0 = its first vertex).
        std::vector<uint16_t> indices;

        // Written by the engine: indices shifted to the batch's vertex
        // numbering when the object is merged into the one before it.
        std::vector<uint16_t> batchIndices;

        EBlendFactor blendSrc = BF_ONE;
        EBlendFactor blendDst = BF_ZERO;

        // The texture factor: drawn colour and alpha are the texture's times
        // this colour. Node kinds set the channels and mark the packed cache stale.
        ColourValue color;

        // Used entries of textureStage, stage 0 first (0 to MAX_TEXTURE_STAGES).
        unsigned int textureStages = 0;
        // The stages last: the queue reads the fields above for every pass
        // of the frame, and only the first stages for most.
        TextureStage textureStage[MAX_TEXTURE_STAGES];
    };
}
