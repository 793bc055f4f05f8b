#pragma once

namespace Tovik
{
    // The quad of one particle as the particle system hands it out. The system
    // keeps one record and overwrites it on every nextParticle call.
    struct RenderParticle
    {
        // x of corners 0 to 3; corner i is (x[i], y[i]).
        float x[4];
        // y of corners 0 to 3.
        float y[4];
        // The texture rectangle left, top, right, bottom; always (0, 0, 1, 1).
        float uv[4];
        // The particle's colour, 0xAARRGGBB.
        unsigned int color;
    };
}
