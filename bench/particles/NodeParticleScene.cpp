/*
 * Runs the whole path from emitter nodes to pixels. The constructor puts an effect, its texture
 * and a resource description into the fake file system, loads them, and starts s_nodes nodes that
 * play one emitter each. From then on step advances the nodes and drawFrame renders them, while
 * RecordingParticleSystem passes calls on and notes each emitter it creates, so that readQuads can
 * walk the particles once more after a frame. Services, nodes and holders lean on one another, so
 * the order of set-up and tear-down matters.
 */
#include "bench/particles/NodeParticleScene.h"

#include "nodes/Emitter.h"

#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "foundation/Resolution.h"
#include "platform/d3d8/AdapterConfig.h"
#include "systems/particles_magic/AstralaxParticleSystem.h"
#include "systems/render_d3d8/DX8RenderSystem.h"
#include "tests/support/EngineServices.h"
#include "tests/support/ParticleServices.h"
#include "tests/support/PngFile.h"

#include <stdexcept>

namespace particlebench
{
    // The particle back-end as the nodes reach it, keeping the emitters they
    // make so that the quads they draw can be read again for pixman.
    class RecordingParticleSystem final
        : public Tovik::ParticleSystemInterface
    {
    public:
        RecordingParticleSystem()
        {
            initInterfaceSystem( &m_system );
        }

        ~RecordingParticleSystem()
        {
            releaseInterfaceSystem( m_system );
        }

        Tovik::EmitterContainerInterface * createEmitterContainerFromMemory( void * _data ) override
        {
            return m_system->createEmitterContainerFromMemory( _data );
        }

        void releaseEmitterContainer( Tovik::EmitterContainerInterface * _container ) override
        {
            m_system->releaseEmitterContainer( _container );
        }

        Tovik::EmitterInterface * createEmitterFromContainer( const std::string & _name, const Tovik::EmitterContainerInterface * _container ) override
        {
            Tovik::EmitterInterface * emitter = m_system->createEmitterFromContainer( _name, _container );
            // Creation order is the order in which readQuads visits the emitters. Entries are not
            // taken out on release, so the list may be read only while the nodes still hold their
            // emitters.
            emitters.push_back( emitter );
            return emitter;
        }

        void releaseEmitter( Tovik::EmitterInterface * _emitter ) override
        {
            m_system->releaseEmitter( _emitter );
        }

        void lockEmitter( Tovik::EmitterInterface * _emitter, int _typeIndex ) override
        {
            m_system->lockEmitter( _emitter, _typeIndex );
        }

        std::string getTextureName() override
        {
            return m_system->getTextureName();
        }

        Tovik::RenderParticle * nextParticle() override
        {
            return m_system->nextParticle();
        }

        void unlockEmitter( Tovik::EmitterInterface * _emitter ) override
        {
            m_system->unlockEmitter( _emitter );
        }

        std::vector<Tovik::EmitterInterface *> emitters;

    private:
        // Owned by the wrapper: obtained through initInterfaceSystem and given back in the
        // destructor.
        Tovik::ParticleSystemInterface * m_system = nullptr;
    };

    namespace
    {
        // What an emitter node draws of a particle type a frame.
        constexpr std::size_t s_mostParticles = 500;
    }

    NodeParticleScene::NodeParticleScene( bool _turned )
        : m_particleSystem( new RecordingParticleSystem() )
        , m_viewport( mt::vec2f( 0.f, 0.f ), mt::vec2f( static_cast<float>( s_frameWidth ), static_cast<float>( s_frameHeight ) ) )
    {
        d3d8::resetAdapterConfig();
        initInterfaceSystem( &m_render );
        m_services.reset( new TovikTest::EngineServices( &m_files, m_render ) );
        m_engine = m_services->renderEngine.get();
        m_engine->initialize();
        m_engine->setContentResolution( Tovik::Resolution( s_frameWidth, s_frameHeight ) );
        m_engine->createRenderWindow( Tovik::Resolution( s_frameWidth, s_frameHeight ), 32, false, nullptr, 0, 0 );
        // Handing in the wrapper here, in place of the back-end itself, is what lets it record the
        // emitters the nodes create.
        m_particles.reset( new TovikTest::ParticleServices( &m_files, m_particleSystem.get() ) );

        const std::vector<std::uint32_t> texels = particleTexels( false );
        std::vector<unsigned char> rgba;
        for( std::uint32_t texel : texels )
        {
            // ARGB words become bytes in the order R, G, B, A: 0x4FFFFFFF turns into FF, FF, FF,
            // 4F.
            rgba.insert( rgba.end(), { static_cast<unsigned char>( texel >> 16 ), static_cast<unsigned char>( texel >> 8 )
                , static_cast<unsigned char>( texel ), static_cast<unsigned char>( texel >> 24 ) } );
        }
        // All three files have to be in place before loadResource, because the description names
        // the effect file and the texture folder.
        m_files.addFile( "Data/Field.plume", effectFile( _turned, s_nodes ) );
        m_files.addFile( "Data/Textures/dot.png", TovikTest::makePngRGBA( s_texels, s_texels, rgba ) );
        m_files.addFile( "Data/Field.resource",
            "<DataBlock><Resource Name=\"Field\" Type=\"ResourceEmitterContainer\">"
            "<File Path=\"Field.plume\"/><Folder Path=\"Textures/\"/></Resource></DataBlock>" );
        m_services->resources->loadResource( "Data/", "Field", "Data/Field.resource" );

        for( int i = 0; i != s_nodes; ++i )
        {
            Tovik::Emitter * node = new Tovik::Emitter();
            m_nodes.push_back( node );
            node->setResource( "Field" );
            // The name must match one that effectFile wrote, Field0 to Field19, so that each node
            // plays an emitter with a seed of its own.
            node->setEmitter( "Field" + std::to_string( i ) );
            node->setLocalPosition( mt::vec2f( s_frameWidth / 2.f, s_frameHeight / 2.f ) );
            // A node that did not start would leave the frame 500 particles short and the figures
            // wrong, so a failure throws.
            if( node->activate() == false )
            {
                throw std::runtime_error( "an emitter node does not start" );
            }
            node->play();
            // One large step of 10,000 ms brings the node to its steady 500 particles: 50 born a
            // second, each living 10 s.
            node->update( s_settled );
        }
        // From here on the scene itself answers for the viewport. The holder refers to this
        // object, so the destructor clears it before anything else.
        Tovik::Holder<Tovik::RenderViewportInterface>::set( this );
    }

    NodeParticleScene::~NodeParticleScene()
    {
        Tovik::Holder<Tovik::RenderViewportInterface>::clear();
        for( Tovik::Emitter * node : m_nodes )
        {
            // The nodes go while the engine, the resources and the particle services they work
            // with still exist.
            node->destroy();
        }
        m_nodes.clear();
        // The loaded resource is an emitter container, so the resources are dropped ahead of the
        // particle services. The holder is cleared right after, so that nothing finds the old
        // manager through it.
        m_services->resources.reset();
        Tovik::Holder<Tovik::ResourceManager>::clear();
        m_particles.reset();
        // The engine among these services was set up on m_render, so they go before it.
        // m_particleSystem is destroyed as a member, after this body, and so outlasts the services
        // that were given it.
        m_services.reset();
        releaseInterfaceSystem( m_render );
        d3d8::resetAdapterConfig();
    }

    void NodeParticleScene::step()
    {
        for( Tovik::Emitter * node : m_nodes )
        {
            node->update( s_frameTime );
        }
    }

    void NodeParticleScene::drawFrame()
    {
        m_engine->beginScene();
        for( Tovik::Emitter * node : m_nodes )
        {
            node->render( 0 );
        }
        m_engine->endScene();
    }

    // Call it after drawFrame with no step between, so that the quads are those of the frame just
    // drawn.
    void NodeParticleScene::readQuads( std::vector<Tovik::RenderParticle> & _quads )
    {
        _quads.clear();
        for( Tovik::EmitterInterface * emitter : m_particleSystem->emitters )
        {
            // Type 0 is the single particle type that effectFile gives each emitter.
            m_particleSystem->lockEmitter( emitter, 0 );
            // Stops at 500, or sooner when the back-end has no more particles; either way the
            // unlock below is reached.
            for( std::size_t n = 0; n != s_mostParticles; ++n )
            {
                const Tovik::RenderParticle * quad = m_particleSystem->nextParticle();
                if( quad == nullptr )
                {
                    break;
                }
                // Copied at once, so the list does not depend on what happens to the back-end's
                // particle at the next call.
                _quads.push_back( *quad );
            }
            m_particleSystem->unlockEmitter( emitter );
        }
    }

    const void * NodeParticleScene::frameBits() const
    {
        // Needs m_render to be a DX8RenderSystem, as the cast does not check it.
        return static_cast<Tovik::DX8RenderSystem *>( m_render )->getDevice()->backBuffer()->bits();
    }

    const Tovik::Viewport & NodeParticleScene::getRenderViewport()
    {
        // Spans the whole frame, from 0, 0 to 1024, 768, in the same coordinates in which the
        // nodes are placed.
        return m_viewport;
    }
}
