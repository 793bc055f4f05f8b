#pragma once

// The spans of triangles that write depth, as a 3-D layer's meshes are
// drawn: a 32-bit target, a depth buffer tested and written, and no
// blending (or one and zero, which is none). Texture coordinates follow the
// perspective: they are exact at every sixteenth pixel of a span and
// stepped linearly in between, which keeps the error far below a texel at
// any slope a mesh shows.

#include "platform/d3d8/SpanContext.h"

namespace d3d8
{
    namespace SpanDepth
    {
        // The span routine for the triangle, or null when its state is not
        // one these spans draw.
        SpanFunction pick(const SpanContext& context, bool perspective, BlendKind blend);
    }
}
