#pragma once

// The mesh frame both rasterisers draw: the engine's noise mesh (40 by 30
// vertices, 2262 triangles) one second into its waves, textured with a
// 256 x 256 picture and seen by a 3-D camera (the engine's field of view
// and 4:3 aspect) that fills the whole 1024 x 768 target with it.

#include <cstdint>
#include <vector>

namespace d3d8bench
{
    constexpr int s_meshTargetWidth = 1024;
    constexpr int s_meshTargetHeight = 768;
    constexpr int s_meshTextureSize = 256;
    constexpr std::uint32_t s_meshBackground = 0xFF203040u;

    struct MeshVertex
    {
        float x, y, z, nx, ny, nz, u, v;
    };

    struct MeshLayout
    {
        std::vector<MeshVertex> vertices;
        std::vector<std::uint16_t> indices;
        // World x view x projection, row vectors (Direct3D: depth 0 to w).
        float clipMatrix[4][4];
        // ARGB, row by row.
        std::vector<std::uint32_t> texels;
    };

    MeshLayout meshLayout();
}
