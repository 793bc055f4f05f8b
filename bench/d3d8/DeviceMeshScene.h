#pragma once

// The mesh frame on the software device, in the states the render back-end
// draws a 3-D layer's mesh with: depth test and depth writes on a 16-bit
// depth buffer, blending one and zero, alpha test >= 1, texture times
// texture factor, bilinear filtering, clamped addressing; one indexed draw.

#include "bench/d3d8/MeshLayout.h"

#include "bench/d3d8/DeviceScene.h"

namespace d3d8bench
{
    class DeviceMeshScene : public DeviceScene
    {
    public:
        DeviceMeshScene();

        // Clears the back buffer and the depth buffer, and draws the mesh.
        void drawFrame();

    private:
        d3d8::UINT triangles_ = 0;
        d3d8::UINT vertexCount_ = 0;
    };
}
