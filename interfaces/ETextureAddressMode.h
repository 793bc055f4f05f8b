#pragma once

namespace Tovik
{
    // How a texture stage addresses texture coordinates outside 0 to 1, per
    // axis. Every value other than wrap and mirror means clamp, so the
    // underlying type is fixed (32-bit) to keep such values valid objects.
    enum ETextureAddressMode : int
    {
        TAM_CLAMP = 0,
        TAM_WRAP = 1,
        TAM_MIRROR = 2
    };
}
