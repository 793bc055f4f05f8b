/*
 * Supplies what the particle benchmarks share: the texels, the text of the effect, and a bare
 * emitter that can be stepped without drawing. ParticleEffect feeds the output of effectFile to
 * the back-end, so its simulation follows the same description as the node scene, only with one
 * emitter holding all the particles.
 */
#include "bench/particles/ParticleScene.h"

#include "interfaces/EmitterInterface.h"
#include "systems/particles_magic/AstralaxParticleSystem.h"

#include <cmath>
#include <cstdio>

namespace particlebench
{
    std::vector<std::uint32_t> particleTexels( bool _premultiplied )
    {
        std::vector<std::uint32_t> texels( s_texels * s_texels );
        for( int y = 0; y != s_texels; ++y )
        {
            for( int x = 0; x != s_texels; ++x )
            {
                const float dx = static_cast<float>( x ) - 3.5f;
                const float dy = static_cast<float>( y ) - 3.5f;
                const float d = std::sqrt( dx * dx + dy * dy );
                // Full within 2.5 texels of the centre, then falling to nothing at 4. Texel 0, 3
                // lies 3.54 away and gets 0.31, which is alpha 79.
                const float a = d < 2.5f ? 1.f : ( d > 4.f ? 0.f : ( 4.f - d ) / 1.5f );
                const std::uint32_t alpha = static_cast<std::uint32_t>( a * 255.f + 0.5f );
                // White multiplied by alpha is alpha itself, so no product is needed.
                const std::uint32_t grey = _premultiplied == true ? alpha : 0xFF;
                texels[y * s_texels + x] = ( alpha << 24 ) | ( grey << 16 ) | ( grey << 8 ) | grey;
            }
        }
        return texels;
    }

    // The birth rate is worked out in whole numbers: 20 emitters get 50 a second each, a single
    // one gets 1000. Remainders are dropped, so 3 emitters would settle at 9,990 particles, and
    // _emitters must not be 0.
    std::string effectFile( bool _turned, int _emitters )
    {
        // Each particle lives 10 s: a tenth of an emitter's share is born a second.
        const int rate = s_particles / _emitters / 10;
        std::string body;
        for( int e = 0; e != _emitters; ++e )
        {
            body += "emitter Field" + std::to_string( e ) + "\n"
                "seed " + std::to_string( 5 + e ) + "\n"
                "duration 0\n"
                "area 1000 740\n"
                "type\n"
                "texture dot.png\n"
                "frame 8 8\n"
                "rate " + std::to_string( rate ) + "\n"
                "life 10000 10000\n"
                "speed 2 12\n"
                "spread 360\n"
                "size 8 8\n"
                "color FFFFFF FF8040\n"
                "alpha 1 0.25\n";
            if( _turned == true )
            {
                body += "rotation 0 360\nspin -90 90\n";
            }
            // The first end closes the type, the second the emitter.
            body += "end\nend\n";
        }
        char header[32];
        // The header carries the body's length in bytes, so the body must be complete by now.
        std::snprintf( header, sizeof( header ), "PLUME 1 %zu\n", body.size() );
        return header + body;
    }

    ParticleEffect::ParticleEffect( bool _turned )
    {
        initInterfaceSystem( &m_system );
        std::string file = effectFile( _turned, 1 );
        // The call takes a mutable pointer, hence the non-const string.
        m_container = m_system->createEmitterContainerFromMemory( &file[0] );
        m_emitter = m_system->createEmitterFromContainer( "Field0", m_container );
        m_emitter->setPosition( s_frameWidth / 2.f, s_frameHeight / 2.f );
        m_emitter->play();
        m_emitter->update( s_settled );
    }

    ParticleEffect::~ParticleEffect()
    {
        // Released in reverse order of creation: the emitter came from the container, and both
        // came from the system.
        m_system->releaseEmitter( m_emitter );
        m_system->releaseEmitterContainer( m_container );
        releaseInterfaceSystem( m_system );
    }

    void ParticleEffect::step()
    {
        m_emitter->update( s_frameTime );
    }
}
