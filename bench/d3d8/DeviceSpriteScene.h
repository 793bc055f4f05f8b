#pragma once

// The sprite frame on the software device, set up the way the render
// back-end sets it up: source-alpha blending, alpha test >= 1, texture times
// texture factor, bilinear filtering, clamped addressing; one indexed draw
// of every sprite a frame.

#include "bench/d3d8/SpriteLayout.h"

#include "platform/d3d8/d3d8.h"

namespace d3d8bench
{
    class DeviceSpriteScene
    {
    public:
        DeviceSpriteScene(SpriteKind kind, int count);
        ~DeviceSpriteScene();

        DeviceSpriteScene(const DeviceSpriteScene&) = delete;
        DeviceSpriteScene& operator=(const DeviceSpriteScene&) = delete;

        // Clears the back buffer and draws every sprite.
        void drawFrame();

        // Pixels the device wrote since it was made (fully transparent texels are not).
        std::uint64_t pixelsWritten() const { return device_->pixelsWritten(); }
        const void* frameBits() const { return device_->backBuffer()->bits(); }

    private:
        int count_;
        d3d8::IDirect3D8* d3d_ = nullptr;
        d3d8::IDirect3DDevice8* device_ = nullptr;
        d3d8::IDirect3DTexture8* texture_ = nullptr;
        d3d8::IDirect3DVertexBuffer8* vertices_ = nullptr;
        d3d8::IDirect3DIndexBuffer8* indices_ = nullptr;
    };
}
