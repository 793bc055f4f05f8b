/*
 * Composites the same sprite placements with pixman on the CPU. The constructor turns each
 * placement into a destination box and, where needed, a transform from box pixels to sprite
 * texels; drawFrame fills the target and replays the list in order. One sprite image serves all
 * the boxes, so its transform is replaced before each composite that needs one.
 */
#include "bench/d3d8/PixmanSpriteScene.h"

#include <cmath>

namespace d3d8bench
{
    // The pixman images use the memory of target_ and texels_ directly, so neither vector may be
    // resized while they exist.
    PixmanSpriteScene::PixmanSpriteScene(SpriteKind kind, int count)
        : kind_(kind), target_(s_targetWidth * s_targetHeight), texels_(spriteTexels(true))
    {
        destination_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, s_targetWidth, s_targetHeight, target_.data(),
                                                s_targetWidth * 4);
        sprite_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, s_spriteSize, s_spriteSize, texels_.data(), s_spriteSize * 4);
        // No repeat mode is set, so samples outside the sprite are transparent and the empty
        // corners of a turned sprite's box leave the target unchanged.
        pixman_image_set_filter(sprite_, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // Channels are 16 bits wide: an 8-bit 0x20 is written 0x2020.
        const pixman_color_t background = {0x2020, 0x3030, 0x4040, 0xFFFF};
        fill_ = pixman_image_create_solid_fill(&background);

        // The box a turned sprite needs (its diagonal) or the scaled size.
        // A sprite between pixels covers one more on each axis.
        const int size = kind == SpriteKind::Rotated  ? 92
                         : kind == SpriteKind::SubPixel ? s_spriteSize + 1
                                                        : static_cast<int>(s_spriteSize * (kind == SpriteKind::Scaled ? s_scale : 1.0));
        const double h = s_spriteSize / 2.0, half = size / 2.0;
        for (const SpritePlacement& p : spritePlacements(kind, count))
        {
            Composite c;
            // Centres the box on the sprite's centre, p + h; a box of the sprite's own size starts
            // at p itself.
            c.x = static_cast<int>(p.x + h - half);
            c.y = static_cast<int>(p.y + h - half);
            c.size = size;
            if (kind == SpriteKind::SubPixel)
            {
                // The box from the pixel the sprite starts in; the sprite
                // sits the fraction further on.
                c.x = static_cast<int>(std::floor(p.x));
                c.y = static_cast<int>(std::floor(p.y));
                // The offset is negative because the transform runs from box to sprite: p.x =
                // 10.25 gives c.x = 10 and a shift of -0.25, so the centre of the first pixel,
                // 0.5, reads the sprite at 0.25.
                pixman_transform_init_translate(&c.transform, pixman_double_to_fixed(c.x - p.x),
                                                pixman_double_to_fixed(c.y - p.y));
                composites_.push_back(c);
                continue;
            }
            // Destination pixel to sprite texel: about the box centre, turned
            // back and shrunk, then onto the sprite centre.
            pixman_transform_init_identity(&c.transform);
            // Each call applies after the ones before it, so their order matters. At a scale of 2,
            // a point 10 right of the box centre becomes 10, then 5, then h + 5 in the sprite.
            pixman_transform_translate(&c.transform, nullptr, pixman_double_to_fixed(-half), pixman_double_to_fixed(-half));
            if (kind == SpriteKind::Rotated)
                pixman_transform_rotate(&c.transform, nullptr, pixman_double_to_fixed(std::cos(p.angle)),
                                        pixman_double_to_fixed(-std::sin(p.angle)));
            if (kind == SpriteKind::Scaled)
                pixman_transform_scale(&c.transform, nullptr, pixman_double_to_fixed(1.0 / p.scale),
                                       pixman_double_to_fixed(1.0 / p.scale));
            pixman_transform_translate(&c.transform, nullptr, pixman_double_to_fixed(h), pixman_double_to_fixed(h));
            composites_.push_back(c);
        }
    }

    // Runs before the vectors are freed, so the images go before the pixels they point to.
    PixmanSpriteScene::~PixmanSpriteScene()
    {
        pixman_image_unref(fill_);
        pixman_image_unref(sprite_);
        pixman_image_unref(destination_);
    }

    void PixmanSpriteScene::drawFrame()
    {
        pixman_image_composite32(PIXMAN_OP_SRC, fill_, nullptr, destination_, 0, 0, 0, 0, 0, 0, s_targetWidth,
                                 s_targetHeight);
        for (const Composite& c : composites_)
        {
            // Axis-aligned sprites skip this: their two translations cancel out, and the image
            // keeps no transform at all.
            if (kind_ != SpriteKind::AxisAligned)
                pixman_image_set_transform(sprite_, &c.transform);
            pixman_image_composite32(PIXMAN_OP_OVER, sprite_, nullptr, destination_, 0, 0, 0, 0, c.x, c.y, c.size,
                                     c.size);
        }
    }
}
