#pragma once

namespace Tovik
{
    // A source or destination blend factor. The render system maps any value
    // outside this list to zero, so the underlying type is fixed (32-bit) to
    // keep such values valid objects.
    enum EBlendFactor : int
    {
        BF_ONE = 0,
        BF_ZERO = 1,
        BF_DEST_COLOUR = 2,
        BF_SOURCE_COLOUR = 3,
        BF_ONE_MINUS_DEST_COLOUR = 4,
        BF_ONE_MINUS_SOURCE_COLOUR = 5,
        BF_DEST_ALPHA = 6,
        BF_SOURCE_ALPHA = 7,
        BF_ONE_MINUS_DEST_ALPHA = 8,
        BF_ONE_MINUS_SOURCE_ALPHA = 9
    };
}
