#pragma once

namespace Tovik
{
    // One vertex as the render system's vertex buffers hold it: position,
    // normal and one texture coordinate pair, 32 bytes with no padding.
    struct _tVertex
    {
        // x, y in content pixels for 2-D objects (origin top left, y down);
        // the render engine overwrites z of 2-D objects with their depth.
        float pos[3] = { 0.f, 0.f, 0.f };

        // The normal; faces the viewer by default.
        float n[3] = { 0.f, 0.f, 1.f };

        // Texture coordinate u, v.
        float uv[2] = { 0.f, 0.f };
    };

    static_assert( sizeof( _tVertex ) == 32, "vertex buffers expect 32-byte vertices" );
}
