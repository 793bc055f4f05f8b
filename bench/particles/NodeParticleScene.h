#pragma once

// The particle frame the way a game draws it: emitter nodes over the
// particle back-end, each stepped by its update and drawn by its render
// into the render engine, which replays the frame on the render back-end
// over the software device. An emitter node draws at most 500 particles of
// a type, so the 10,000 are twenty nodes of 500 each, all tested against a
// camera's viewport as a player's scene is (which makes each node walk its
// particles for its bounding box).

#include "bench/particles/ParticleScene.h"

#include "scene/RenderViewportInterface.h"
#include "tests/support/FakeFileSystem.h"

#include <memory>

namespace Tovik
{
    class Emitter;
    class RenderEngine;
    class RenderSystemInterface;
}

namespace TovikTest
{
    class EngineServices;
    class ParticleServices;
}

namespace particlebench
{
    class RecordingParticleSystem;

    class NodeParticleScene
        : private Tovik::RenderViewportInterface
    {
    public:
        static constexpr int s_nodes = 20;

        explicit NodeParticleScene( bool _turned );
        ~NodeParticleScene();

        NodeParticleScene( const NodeParticleScene & ) = delete;
        NodeParticleScene & operator = ( const NodeParticleScene & ) = delete;

        // Every node's update by one frame.
        void step();

        // Clears the frame and draws every node.
        void drawFrame();

        // The quads the nodes draw, in their order.
        void readQuads( std::vector<Tovik::RenderParticle> & _quads );

        const void * frameBits() const;

    private:
        const Tovik::Viewport & getRenderViewport() override;

    private:
        TovikTest::FakeFileSystem m_files;
        Tovik::RenderSystemInterface * m_render = nullptr;
        std::unique_ptr<RecordingParticleSystem> m_particleSystem;
        std::unique_ptr<TovikTest::EngineServices> m_services;
        std::unique_ptr<TovikTest::ParticleServices> m_particles;
        Tovik::RenderEngine * m_engine = nullptr;
        std::vector<Tovik::Emitter *> m_nodes;
        Tovik::Viewport m_viewport;
    };
}
