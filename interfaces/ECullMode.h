#pragma once

namespace Tovik
{
    // Face culling. Any other value means none, so the underlying type is
    // fixed (32-bit) to keep such values valid objects.
    enum ECullMode : int
    {
        CM_CULL_NONE = 0,
        CM_CULL_CW = 1,
        CM_CULL_CCW = 2
    };
}
