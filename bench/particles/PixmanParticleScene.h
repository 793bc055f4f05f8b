#pragma once

// The same particle quads composited by pixman: a solid fill, then each
// particle's texture OVER the frame with a bilinear filter, through the
// transform that places it (in fractions of a pixel, and turned), and its
// colour's opacity as a solid mask (one mask image kept for each opacity,
// so no image is made a frame). The measure the software device is held
// against.

#include "bench/particles/ParticleScene.h"

#include <pixman.h>

namespace particlebench
{
    class PixmanParticleScene
    {
    public:
        explicit PixmanParticleScene( bool _turned );
        ~PixmanParticleScene();

        PixmanParticleScene( const PixmanParticleScene & ) = delete;
        PixmanParticleScene & operator = ( const PixmanParticleScene & ) = delete;

        // Turns the quads into composites; not part of the frame.
        void prepare( const std::vector<Tovik::RenderParticle> & _quads );
        void drawFrame();

        const void * frameBits() const;

    private:
        // A particle's destination box, its transform from the box to the
        // texture, and its opacity.
        struct Composite
        {
            int x;
            int y;
            int size;
            pixman_transform_t transform;
            std::uint32_t alpha;
        };

        bool m_turned;
        std::vector<std::uint32_t> m_target;
        std::vector<std::uint32_t> m_texels;
        std::vector<Composite> m_composites;
        pixman_image_t * m_destination = nullptr;
        pixman_image_t * m_texture = nullptr;
        pixman_image_t * m_fill = nullptr;
        pixman_image_t * m_masks[256] = {};
    };
}
