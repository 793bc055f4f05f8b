// A small scene through the render engine, once over the recording render
// system and once over this back-end: the calls the engine makes are the
// same, and on the real device they give the expected pixels.

#include "systems/render_d3d8/DX8RenderSystem.h"

#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "foundation/LogEngine.h"
#include "tests/support/RecordingLogSystem.h"
#include "tests/support/RecordingRenderSystem.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    // Two untextured quads, red over a green one, at content pixels.
    struct Scene
    {
        // The vector order is the draw order. Green goes in first and covers pixels 2 to 13 each
        // way, then red covers x 4 to 7 and y 6 to 9 on top of it. The engine is held by reference
        // and used again in the destructor, so a Scene has to go before its engine.
        explicit Scene( Tovik::RenderEngine & _engine )
            : engine( _engine )
        {
            objects.push_back( quad( 2, 2, 14, 14, Tovik::ColourValue( 0.f, 1.f, 0.f, 1.f ) ) );
            objects.push_back( quad( 4, 6, 8, 10, Tovik::ColourValue( 1.f, 0.f, 0.f, 1.f ) ) );
        }

        ~Scene()
        {
            for( Tovik::RenderObject * object : objects )
            {
                engine.releaseRenderObject( object );
            }
        }

        // The engine creates the object and takes it back in the destructor; the scene only keeps
        // the pointer.
        Tovik::RenderObject * quad( float _x0, float _y0, float _x1, float _y1, const Tovik::ColourValue & _colour )
        {
            Tovik::RenderObject * object = engine.createRenderObject();
            object->vertices.resize( 4 );
            // The engine culls clockwise triangles: these two are
            // counter-clockwise on the screen (top left, bottom left, top
            // right; top right, bottom left, bottom right).
            const float corners[4][2] = { { _x0, _y0 }, { _x0, _y1 }, { _x1, _y0 }, { _x1, _y1 } };
            for( int i = 0; i != 4; ++i )
            {
                object->vertices[i].pos[0] = corners[i][0];
                object->vertices[i].pos[1] = corners[i][1];
            }
            Tovik::RenderPass pass;
            pass.primitiveType = Tovik::PT_TRIANGLELIST;
            // Both triangles share the edge from corner 1 (bottom left) to corner 2 (top right),
            // so four vertices are enough for six indices.
            pass.indices = { 0, 1, 2, 2, 1, 3 };
            // With an alpha of 1 this blend gives source * 1 + target * 0, so red replaces the
            // green beneath it and the expected pixels are pure colours.
            pass.blendSrc = Tovik::BF_SOURCE_ALPHA;
            pass.blendDst = Tovik::BF_ONE_MINUS_SOURCE_ALPHA;
            pass.color = _colour;
            object->passes.push_back( pass );
            return object;
        }

        void render()
        {
            engine.beginScene();
            for( Tovik::RenderObject * object : objects )
            {
                engine.renderObject( object );
            }
            engine.endScene();
        }

        Tovik::RenderEngine & engine;
        std::vector<Tovik::RenderObject *> objects;
    };

    class EngineSceneTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            d3d8::resetAdapterConfig();
            m_logEngine.reset( new Tovik::LogEngine( &m_log ) );
            // The holder only gets a raw pointer. TearDown clears it before the fixture's members,
            // and the log engine with them, are destroyed.
            Tovik::Holder<Tovik::LogEngine>::set( m_logEngine.get() );
        }

        void TearDown() override
        {
            Tovik::Holder<Tovik::LogEngine>::clear();
            d3d8::resetAdapterConfig();
        }

        // Initialises the engine over the system with a 16 x 16 window and content.
        void open( Tovik::RenderEngine & _engine )
        {
            ASSERT_TRUE( _engine.initialize() );
            _engine.setContentResolution( Tovik::Resolution( 16, 16 ) );
            // Window and content have the same size, so one content unit is one back buffer pixel
            // and the quads' corners can be compared with pixel numbers directly.
            ASSERT_TRUE( _engine.createRenderWindow( Tovik::Resolution( 16, 16 ), 32, false, nullptr, 0, 0 ) );
        }

        TovikTest::RecordingLogSystem m_log;
        std::unique_ptr<Tovik::LogEngine> m_logEngine;
    };
}

TEST_F( EngineSceneTest, RecordedCallsAndRealPixelsAgree )
{
    TovikTest::RecordingRenderSystem recording;
    unsigned int recordedDraws = 0;
    {
        Tovik::RenderEngine engine( &recording );
        open( engine );
        // Drops the calls made by initialize and createRenderWindow, so that only the scene's own
        // are counted.
        recording.clearCalls();
        Scene scene( engine );
        scene.render();
        recordedDraws = static_cast<unsigned int>( recording.callsNamed( "drawIndexedPrimitive" ).size() );
    }
    // One draw for each quad, as each has a single pass.
    ASSERT_EQ( 2u, recordedDraws );

    Tovik::RenderSystemInterface * system = nullptr;
    ASSERT_TRUE( initInterfaceSystem( &system ) );
    {
        // The inner block ends the scene and then the engine before the system beneath them is
        // released.
        Tovik::RenderEngine engine( system );
        open( engine );
        Scene scene( engine );
        scene.render();

        d3d8::IDirect3DSurface8 * back = static_cast<Tovik::DX8RenderSystem *>( system )->getDevice()->backBuffer();
        for( unsigned int y = 0; y != 16; ++y )
        {
            for( unsigned int x = 0; x != 16; ++x )
            {
                std::uint32_t expected = 0xFF000000u;
                // The ranges are half open: a quad from 2 to 14 fills pixels 2 to 13. The red test
                // comes second, as in the drawing, so it wins where the two overlap.
                if( x >= 2 && x < 14 && y >= 2 && y < 14 )
                {
                    expected = 0xFF00FF00u;
                }
                if( x >= 4 && x < 8 && y >= 6 && y < 10 )
                {
                    expected = 0xFFFF0000u;
                }
                ASSERT_EQ( expected, back->pixel( x, y ) ) << x << "," << y;
            }
        }
    }
    releaseInterfaceSystem( system );
}
