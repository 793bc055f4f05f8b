#pragma once

// What the device's bench scenes share: a windowed software device on an
// X8R8G8B8 back buffer (with a 16-bit depth buffer when asked), one managed
// A8R8G8B8 texture, one vertex and one index buffer, and the states the
// render back-end draws textured triangles with: alpha test >= 1, texture
// times texture factor, bilinear filtering, clamped addressing, no culling,
// no lighting.

#include "platform/d3d8/d3d8.h"

#include <cstdint>
#include <vector>

namespace d3d8bench
{
    class DeviceScene
    {
    public:
        DeviceScene(const DeviceScene&) = delete;
        DeviceScene& operator=(const DeviceScene&) = delete;

        // Pixels the device wrote since it was made (fully transparent texels are not).
        std::uint64_t pixelsWritten() const { return device_->pixelsWritten(); }
        const void* frameBits() const { return device_->backBuffer()->bits(); }
        std::uint32_t pixel(int x, int y) const { return device_->backBuffer()->pixel(x, y); }

    protected:
        DeviceScene(int width, int height, bool depth);
        ~DeviceScene();

        // The texture, `size` texels square, filled row by row from `texels`.
        void createTexture_(int size, const std::vector<std::uint32_t>& texels);
        // The shared states, the texture on stage 0 and the vertex stream.
        void setStates_(d3d8::UINT vertexSize);

        d3d8::IDirect3D8* d3d_ = nullptr;
        d3d8::IDirect3DDevice8* device_ = nullptr;
        d3d8::IDirect3DTexture8* texture_ = nullptr;
        d3d8::IDirect3DVertexBuffer8* vertices_ = nullptr;
        d3d8::IDirect3DIndexBuffer8* indices_ = nullptr;

    private:
        d3d8::UINT vertexSize_ = 0;
    };
}
