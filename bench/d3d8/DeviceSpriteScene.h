#pragma once

// The sprite frame on the software device, set up the way the render
// back-end sets it up: source-alpha blending, alpha test >= 1, texture times
// texture factor, bilinear filtering, clamped addressing; one indexed draw
// of every sprite a frame.

#include "bench/d3d8/SpriteLayout.h"

#include "bench/d3d8/DeviceScene.h"

namespace d3d8bench
{
    class DeviceSpriteScene : public DeviceScene
    {
    public:
        DeviceSpriteScene(SpriteKind kind, int count);

        // Clears the back buffer and draws every sprite.
        void drawFrame();

    private:
        int count_;
    };
}
