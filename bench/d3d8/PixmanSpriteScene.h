#pragma once

// The sprite frame composited by pixman: a solid fill, then each sprite
// OVER the target with a bilinear filter, through a transform when it is
// scaled or turned. The measure the software device is held against.

#include "bench/d3d8/SpriteLayout.h"

#include <pixman.h>

namespace d3d8bench
{
    class PixmanSpriteScene
    {
    public:
        PixmanSpriteScene(SpriteKind kind, int count);
        ~PixmanSpriteScene();

        PixmanSpriteScene(const PixmanSpriteScene&) = delete;
        PixmanSpriteScene& operator=(const PixmanSpriteScene&) = delete;

        void drawFrame();

        const void* frameBits() const { return target_.data(); }

    private:
        // A sprite's destination box and the transform from it to the sprite.
        struct Composite
        {
            int x, y, size;
            pixman_transform_t transform;
        };

        SpriteKind kind_;
        std::vector<std::uint32_t> target_;
        std::vector<std::uint32_t> texels_;
        std::vector<Composite> composites_;
        pixman_image_t* destination_ = nullptr;
        pixman_image_t* sprite_ = nullptr;
        pixman_image_t* fill_ = nullptr;
    };
}
