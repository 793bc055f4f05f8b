#include "bench/particles/ParticleScene.h"

#include "interfaces/EmitterInterface.h"
#include "systems/particles_magic/AstralaxParticleSystem.h"

#include <cmath>
#include <cstdio>

namespace particlebench
{
    namespace
    {
        std::string s_effectFile( bool _turned )
        {
            std::string body =
                "emitter Field\n"
                "seed 5\n"
                "duration 0\n"
                "area 1000 740\n"
                "type\n"
                "texture dot.png\n"
                "frame 8 8\n"
                "rate 1000\n"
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
            body += "end\nend\n";
            char header[32];
            std::snprintf( header, sizeof( header ), "PLUME 1 %zu\n", body.size() );
            return header + body;
        }
    }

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
                const float a = d < 2.5f ? 1.f : ( d > 4.f ? 0.f : ( 4.f - d ) / 1.5f );
                const std::uint32_t alpha = static_cast<std::uint32_t>( a * 255.f + 0.5f );
                const std::uint32_t grey = _premultiplied == true ? alpha : 0xFF;
                texels[y * s_texels + x] = ( alpha << 24 ) | ( grey << 16 ) | ( grey << 8 ) | grey;
            }
        }
        return texels;
    }

    ParticleEffect::ParticleEffect( bool _turned )
    {
        initInterfaceSystem( &m_system );
        std::string file = s_effectFile( _turned );
        m_container = m_system->createEmitterContainerFromMemory( &file[0] );
        m_emitter = m_system->createEmitterFromContainer( "Field", m_container );
        m_emitter->setPosition( s_frameWidth / 2.f, s_frameHeight / 2.f );
        m_emitter->play();
        // Ten seconds in, births and deaths balance at 10,000.
        m_emitter->update( 10000.f );
    }

    ParticleEffect::~ParticleEffect()
    {
        m_system->releaseEmitter( m_emitter );
        m_system->releaseEmitterContainer( m_container );
        releaseInterfaceSystem( m_system );
    }

    void ParticleEffect::step()
    {
        m_emitter->update( s_frameTime );
    }

    void ParticleEffect::readQuads( std::vector<Tovik::RenderParticle> & _quads )
    {
        _quads.clear();
        m_system->lockEmitter( m_emitter, 0 );
        while( const Tovik::RenderParticle * quad = m_system->nextParticle() )
        {
            _quads.push_back( *quad );
        }
        m_system->unlockEmitter( m_emitter );
    }
}
