// Emitter nodes over the particle back-end and its run-time, drawn by the
// Direct3D 8 back-end over its software device: the pixels read back show
// the particles, their colours and their blending.

#include "nodes/Emitter.h"
#include "nodes/ParticleSettingsInterface.h"

#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "systems/particles_magic/AstralaxParticleSystem.h"
#include "systems/render_d3d8/DX8RenderSystem.h"
#include "tests/support/EffectFile.h"
#include "tests/support/EngineServices.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/ParticleServices.h"
#include "tests/support/PngFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace
{
    // One particle of a red 8 x 8 square; two grey ones added together; a
    // white one that lives 50 ms.
    const std::string s_effects =
        "emitter Dot\n"
        "  type\n    texture White.png\n    frame 8 8\n    burst 1\n    life 100000 100000\n    size 8 8\n    color FF0000 FF0000\n  end\n"
        "end\n"
        "emitter Glow\n"
        "  type\n    texture White.png\n    frame 8 8\n    burst 2\n    life 100000 100000\n    size 8 8\n    color 404040 404040\n    additive 1\n  end\n"
        "end\n"
        "emitter Flash\n"
        "  duration 10\n"
        "  type\n    texture White.png\n    frame 8 8\n    burst 1\n    life 50 50\n    size 8 8\n  end\n"
        "end\n";

    // Stands in for the application's particle setting. The fixture registers its address, so a
    // test changes the answer between two frames by writing the field.
    struct ParticlesSwitch
        : Tovik::ParticleSettingsInterface
    {
        bool getParticlesEnabled() const override
        {
            return enabled;
        }

        bool enabled = true;
    };

    // Owns the whole chain from files to back buffer. Systems are made first, then the services
    // over them, then the nodes, and the teardown takes them apart in the other direction.
    class EmitterSoftwareDeviceTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The adapter settings live outside the fixture, so they are put back both before the
            // device is made and after it is gone; a test cannot inherit or leave behind a changed
            // set.
            d3d8::resetAdapterConfig();
            ASSERT_TRUE( initInterfaceSystem( &m_render ) );
            ASSERT_TRUE( initInterfaceSystem( &m_particleSystem ) );
            m_services.reset( new TovikTest::EngineServices( &m_files, m_render ) );
            // Borrowed from the services and valid only until they are reset.
            m_engine = m_services->renderEngine.get();
            ASSERT_TRUE( m_engine->initialize() );
            // Content and window have the same 32 x 32 size, so one content unit is one pixel and
            // the expected squares can be given in node coordinates.
            m_engine->setContentResolution( Tovik::Resolution( 32, 32 ) );
            ASSERT_TRUE( m_engine->createRenderWindow( Tovik::Resolution( 32, 32 ), 32, false, nullptr, 0, 0 ) );

            m_particles.reset( new TovikTest::ParticleServices( &m_files, m_particleSystem ) );
            // The holder keeps the address of a member, so it has to be cleared before the fixture
            // goes away.
            Tovik::Holder<Tovik::ParticleSettingsInterface>::set( &m_switch );

            m_files.addFile( "Data/Effects.plume", TovikTest::effectFile( s_effects ) );
            // Opaque white leaves the particle's colour unchanged when the two are multiplied, so
            // the pixels show the colours written in the effect.
            m_files.addFile( "Data/Textures/White.png", TovikTest::makePngFilled( 8, 8, 255, 255, 255, 255 ) );
            m_files.addFile( "Data/Effects.resource",
                "<DataBlock><Resource Name=\"Effects\" Type=\"ResourceEmitterContainer\">"
                "<File Path=\"Effects.plume\"/><Folder Path=\"Textures/\"/></Resource></DataBlock>" );
            // Comes after the files are added, because the resource description is read from the
            // fake file system here.
            m_services->resources->loadResource( "Data/", "Effects", "Data/Effects.resource" );
        }

        // The nodes go first, while the resources and systems they use still exist. Resources
        // follow, then the particle and engine services, and the two systems last, since the
        // services were built over them.
        void TearDown() override
        {
            for( Tovik::Node * node : m_nodes )
            {
                node->destroy();
            }
            m_nodes.clear();
            m_services->resources.reset();
            Tovik::Holder<Tovik::ResourceManager>::clear();
            Tovik::Holder<Tovik::ParticleSettingsInterface>::clear();
            m_particles.reset();
            m_services.reset();
            releaseInterfaceSystem( m_particleSystem );
            releaseInterfaceSystem( m_render );
            d3d8::resetAdapterConfig();
        }

        // A playing emitter node at the point, stepped once.
        Tovik::Emitter * play( const std::string & _emitter, const mt::vec2f & _at )
        {
            Tovik::Emitter * node = new Tovik::Emitter();
            // Noted before activation, so the teardown destroys the node even when activating it
            // fails.
            m_nodes.push_back( node );
            node->setResource( "Effects" );
            node->setEmitter( _emitter );
            node->setLocalPosition( _at );
            EXPECT_TRUE( node->activate() ) << _emitter;
            node->play();
            // This step puts 10 ms on the effect's clock, which counts towards the life of a short
            // particle.
            node->update( 10.f );
            return node;
        }

        // Nodes are rendered in the order they were played, between one begin and end of the
        // scene. The mask 0 asks for no debug drawing.
        void drawScene()
        {
            m_engine->beginScene();
            for( Tovik::Node * node : m_nodes )
            {
                node->render( 0 );
            }
            m_engine->endScene();
        }

        // Every pixel of the 32 x 32 back buffer, 0xRRGGBB, against the function.
        void expectFrame( const std::function<std::uint32_t( int, int )> & _expected )
        {
            // The cast holds because this fixture is linked with the Direct3D 8 back-end; the
            // pixels are read from its device directly.
            d3d8::IDirect3DSurface8 * back = static_cast<Tovik::DX8RenderSystem *>( m_render )->getDevice()->backBuffer();
            int wrong = 0;
            for( int y = 0; y != 32; ++y )
            {
                for( int x = 0; x != 32; ++x )
                {
                    // Drops the top byte, so alpha does not take part in the comparison.
                    const std::uint32_t got = back->pixel( x, y ) & 0xFFFFFF;
                    const std::uint32_t want = _expected( x, y );
                    for( int shift : { 0, 8, 16 } )
                    {
                        const int g = static_cast<int>( ( got >> shift ) & 0xFF );
                        const int w = static_cast<int>( ( want >> shift ) & 0xFF );
                        // Each channel may be off by one to allow for rounding in the blending:
                        // 0x7F and 0x81 both pass for 0x80, 0x82 does not.
                        if( g - w > 1 || w - g > 1 )
                        {
                            ADD_FAILURE() << x << "," << y << ": " << std::hex << got << " for " << want;
                            ++wrong;
                            // One report a pixel is enough, even if several channels differ.
                            break;
                        }
                    }
                    // Gives up at the eleventh wrong pixel, as a wholly wrong frame would
                    // otherwise report 1024 of them.
                    if( wrong > 10 )
                    {
                        return;
                    }
                }
            }
        }

        // Static, so that the lambdas can call it without capturing the fixture. The right and
        // bottom edges are left out: left 8 covers the columns 8 to 15.
        static bool inside( int _x, int _y, int _left, int _top )
        {
            return _x >= _left && _x < _left + 8 && _y >= _top && _y < _top + 8;
        }

        TovikTest::FakeFileSystem m_files;
        Tovik::RenderSystemInterface * m_render = nullptr;
        Tovik::ParticleSystemInterface * m_particleSystem = nullptr;
        std::unique_ptr<TovikTest::EngineServices> m_services;
        std::unique_ptr<TovikTest::ParticleServices> m_particles;
        ParticlesSwitch m_switch;
        Tovik::RenderEngine * m_engine = nullptr;
        std::vector<Tovik::Node *> m_nodes;
    };

    // An 8 x 8 particle is centred on its node: at (12, 12) it starts at pixel (8, 8), and at (24,
    // 8) at pixel (20, 4).
    TEST_F( EmitterSoftwareDeviceTest, ParticlesAreDrawnWhereTheyLiveInTheirColoursAndIntensiveOnesAddUp )
    {
        this->play( "Dot", mt::vec2f( 12.f, 12.f ) );
        this->play( "Glow", mt::vec2f( 24.f, 8.f ) );
        this->drawScene();
        this->expectFrame( []( int _x, int _y ) -> std::uint32_t {
            if( inside( _x, _y, 8, 8 ) )
            {
                return 0xFF0000;
            }
            if( inside( _x, _y, 20, 4 ) )
            {
                // Both grey particles lie on the same spot over black, so each channel is 0x40 +
                // 0x40 = 0x80. Without additive blending the upper one would leave 0x40.
                return 0x808080;
            }
            return 0x000000;
        } );

        // Switched off, nothing is drawn.
        m_switch.enabled = false;
        // The nodes are still active and playing; only the switch differs. The frame must be black
        // all over, so nothing of the first one may remain either.
        this->drawScene();
        this->expectFrame( []( int, int ) -> std::uint32_t { return 0x000000; } );
    }

    // The node at (4, 28) fills the bottom left corner, columns 0 to 7 and rows 24 to 31.
    TEST_F( EmitterSoftwareDeviceTest, AOneShotEffectIsDrawnUntilItEndsAndAgainWhenPlayedAgain )
    {
        Tovik::Emitter * flash = this->play( "Flash", mt::vec2f( 4.f, 28.f ) );
        auto shown = []( int _x, int _y ) -> std::uint32_t { return inside( _x, _y, 0, 24 ) ? 0xFFFFFF : 0x000000; };
        this->drawScene();
        this->expectFrame( shown );

        // Together with the 10 ms from the first step this makes 60, past the particle's life of
        // 50.
        flash->update( 50.f );
        this->drawScene();
        this->expectFrame( []( int, int ) -> std::uint32_t { return 0x000000; } );

        // Playing again starts a finished effect afresh, without a release or a new activation.
        // The following 10 ms step is again well within the particle's life.
        flash->play();
        flash->update( 10.f );
        this->drawScene();
        this->expectFrame( shown );
    }
}
