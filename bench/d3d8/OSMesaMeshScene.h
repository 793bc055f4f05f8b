#pragma once

// The same mesh frame drawn by Mesa's software rasteriser through OSMesa,
// with OpenGL 1.x fixed-function state matching the device's: a 16-bit
// depth buffer with the less-or-equal test and writes, the texture
// replacing the colour (times white), bilinear filtering without mip maps,
// clamped addressing, no blending, no culling. The process must ask for one
// rasterising thread before the first context is made (setOneThread).

#include "bench/d3d8/MeshLayout.h"

#include <memory>
#include <string>

namespace d3d8bench
{
    class OSMesaMeshScene
    {
    public:
        // Tells Mesa to rasterise in the calling thread only; call before
        // the first scene is made.
        static void setOneThread();

        OSMesaMeshScene();
        ~OSMesaMeshScene();

        OSMesaMeshScene(const OSMesaMeshScene&) = delete;
        OSMesaMeshScene& operator=(const OSMesaMeshScene&) = delete;

        bool valid() const { return context_ != nullptr; }
        // GL_RENDERER, for the report.
        const std::string& renderer() const { return renderer_; }

        // Clears colour and depth, draws the mesh and waits for it.
        void drawFrame();

        const void* frameBits() const { return pixels_.get(); }
        // ARGB at (x, y), y down as on the device.
        std::uint32_t pixel(int x, int y) const;

    private:
        struct Context;
        Context* context_ = nullptr;
        std::unique_ptr<std::uint32_t[]> pixels_;
        MeshLayout layout_;
        unsigned int texture_ = 0;
        std::string renderer_;
    };
}
