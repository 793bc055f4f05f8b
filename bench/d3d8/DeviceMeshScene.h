#pragma once

// The mesh frame on the software device, in the states the render back-end
// draws a 3-D layer's mesh with: depth test and depth writes on a 16-bit
// depth buffer, blending one and zero, alpha test >= 1, texture times
// texture factor, bilinear filtering, clamped addressing; one indexed draw.

#include "bench/d3d8/MeshLayout.h"

#include "platform/d3d8/d3d8.h"

namespace d3d8bench
{
    class DeviceMeshScene
    {
    public:
        DeviceMeshScene();
        ~DeviceMeshScene();

        DeviceMeshScene(const DeviceMeshScene&) = delete;
        DeviceMeshScene& operator=(const DeviceMeshScene&) = delete;

        // Clears the back buffer and the depth buffer, and draws the mesh.
        void drawFrame();

        std::uint64_t pixelsWritten() const { return device_->pixelsWritten(); }
        const void* frameBits() const { return device_->backBuffer()->bits(); }
        std::uint32_t pixel(int x, int y) const { return device_->backBuffer()->pixel(x, y); }

    private:
        d3d8::UINT triangles_ = 0;
        d3d8::UINT vertexCount_ = 0;
        d3d8::IDirect3D8* d3d_ = nullptr;
        d3d8::IDirect3DDevice8* device_ = nullptr;
        d3d8::IDirect3DTexture8* texture_ = nullptr;
        d3d8::IDirect3DVertexBuffer8* vertices_ = nullptr;
        d3d8::IDirect3DIndexBuffer8* indices_ = nullptr;
    };
}
