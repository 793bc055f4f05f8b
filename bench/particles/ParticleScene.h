#pragma once

// The particles both renderers draw: 10,000 live particles of an 8 x 8
// texture (each living 10 s) spread over a 1024 x 768 frame, laid texel on
// pixel or turned at a varying angle, each drawn with its own colour and
// opacity.

#include "interfaces/RenderParticle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tovik
{
    class EmitterContainerInterface;
    class EmitterInterface;
    class ParticleSystemInterface;
}

namespace particlebench
{
    constexpr int s_frameWidth = 1024;
    constexpr int s_frameHeight = 768;
    constexpr int s_texels = 8;
    constexpr int s_particles = 10000;
    // Milliseconds a frame advances the effect by: one step.
    constexpr float s_frameTime = 10.f;
    // Ten seconds in, births and deaths balance.
    constexpr float s_settled = 10000.f;

    // The 8 x 8 texture: a soft disc, ARGB, its colour multiplied by alpha
    // where asked.
    std::vector<std::uint32_t> particleTexels( bool _premultiplied );

    // An effect file of `_emitters` emitters named "Field0", "Field1", ...,
    // each seeded apart, that together hold 10,000 live particles of the
    // texture "dot.png" once settled.
    std::string effectFile( bool _turned, int _emitters );

    // One emitter of the particle back-end holding all 10,000, played until
    // they live: the simulation alone.
    class ParticleEffect
    {
    public:
        explicit ParticleEffect( bool _turned );
        ~ParticleEffect();

        ParticleEffect( const ParticleEffect & ) = delete;
        ParticleEffect & operator = ( const ParticleEffect & ) = delete;

        // One step of the simulation.
        void step();

    private:
        Tovik::ParticleSystemInterface * m_system = nullptr;
        Tovik::EmitterContainerInterface * m_container = nullptr;
        Tovik::EmitterInterface * m_emitter = nullptr;
    };
}
