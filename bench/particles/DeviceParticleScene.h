#pragma once

// The particle frame the way the emitter node and the render engine draw it,
// on the render back-end over the software device: each particle's quad in
// the node's vertex order, one indexed draw a particle with its colour as
// the texture factor (set only when it changes, as the engine's state cache
// does), blended by source alpha.

#include "bench/particles/ParticleScene.h"

#include <memory>

namespace Tovik
{
    class RenderEngine;
    class RenderImageInterface;
    class RenderSystemInterface;
}

namespace particlebench
{
    class DeviceParticleScene
    {
    public:
        DeviceParticleScene();
        ~DeviceParticleScene();

        DeviceParticleScene( const DeviceParticleScene & ) = delete;
        DeviceParticleScene & operator = ( const DeviceParticleScene & ) = delete;

        // Clears the frame and draws the quads.
        void drawFrame( const std::vector<Tovik::RenderParticle> & _quads );

        const void * frameBits() const;

    private:
        Tovik::RenderSystemInterface * m_system = nullptr;
        std::unique_ptr<Tovik::RenderEngine> m_engine;
        Tovik::RenderImageInterface * m_texture = nullptr;
        unsigned int m_vertices = 0;
        unsigned int m_indices = 0;
    };
}
