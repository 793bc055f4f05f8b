#pragma once

// The sprite frame both renderers draw: N textured, alpha-blended 64 x 64
// sprites at deterministic places in a 1024 x 768 target, laid texel on
// pixel, unscaled and unturned at sub-pixel positions (as moving sprites
// land), scaled by one and a half, or turned by a varying angle about their
// centre.

#include <cstdint>
#include <vector>

namespace d3d8bench
{
    enum class SpriteKind { AxisAligned, SubPixel, Scaled, Rotated };

    constexpr int s_targetWidth = 1024, s_targetHeight = 768, s_spriteSize = 64;
    constexpr double s_scale = 1.5;

    struct SpritePlacement
    {
        float x, y;     // top-left of the unturned, unscaled sprite, target pixels
        float angle;    // radians about the centre
        float scale;
    };

    std::vector<SpritePlacement> spritePlacements(SpriteKind kind, int count);

    // A round sprite: opaque core, soft edge, transparent corners; ARGB,
    // with the colour multiplied by alpha where asked.
    std::vector<std::uint32_t> spriteTexels(bool premultiplied);

    // The background colour of every frame (opaque).
    constexpr std::uint32_t s_background = 0xFF203040u;
}
