/*
 * Draws small trees of recording nodes through a RenderEngine that sits on a recording render
 * system, and checks which nodes are drawn and where. The fixture publishes the engine through its
 * Holder and begins a scene before each test body runs. The camera covers 0 to 100 on both axes,
 * so a node's position decides whether it is visible. The tests also follow the debug outline with
 * the image it takes, and the way from world to screen position.
 */
#include "tests/scene/SceneTestSupport.h"
#include "tests/script/support/ScriptTestEnvironment.h"

#include "scene/Layer2D.h"

#include "engine/RenderEngine.h"
#include "resources/ResourceImage.h"
#include "tests/support/RecordingRenderSystem.h"

#include <gmock/gmock.h>

using namespace TovikTest;
using ::testing::ElementsAre;

namespace
{
    // Entries have the form of a node name and a call, such as "root._render", in the order in
    // which they happened.
    typedef std::vector<std::string> Journal;

    class NodeRender
        : public ScriptTest
    {
    protected:
        void SetUp() override
        {
            ScriptTest::SetUp();
            Tovik::Holder<Tovik::RenderEngine>::set( &engine );
            engine.beginScene();
        }

        void TearDown() override
        {
            // The engine is a member of the fixture and dies with it, so the global pointer must
            // not outlive this test.
            Tovik::Holder<Tovik::RenderEngine>::clear();
            ScriptTest::TearDown();
        }

        RecordingRenderSystem system;
        // Keeps the address of system, which is therefore declared first and destroyed last.
        Tovik::RenderEngine engine{ &system };
        CountingImageSource images;
        FixedViewport camera{ Tovik::Viewport( mt::vec2f( 0.f, 0.f ), mt::vec2f( 100.f, 100.f ) ) };
        Journal journal;
    };

    // Nodes are drawn from the root down, parent before child. Hiding, disabling or moving away
    // the parent also removes the child, while deactivating the child leaves the parent drawn.
    TEST_F( NodeRender, OnlyRenderableVisibleSubtreesAreDrawn )
    {
        struct Case
        {
            const char * what;
            std::function<void( RecordingNode &, RecordingNode & )> setup;
            std::vector<std::string> drawn;
        };
        // In the last row the parent's world position is (50 - 50, 50 + 10) = (0, 60), exactly on
        // the left edge of the viewport, and that is enough to drop it.
        const Case cases[] = {
            { "all", []( RecordingNode &, RecordingNode & ) {}, { "root._render", "parent._render", "child._render" } },
            { "hidden parent", []( RecordingNode & p, RecordingNode & ) { p.hide( true ); }, { "root._render" } },
            { "disabled parent", []( RecordingNode & p, RecordingNode & ) { p.disable(); }, { "root._render" } },
            { "inactive child", []( RecordingNode &, RecordingNode & c ) { c.deactivate(); }, { "root._render", "parent._render" } },
            { "subtree outside", []( RecordingNode & p, RecordingNode & ) { p.setLocalPosition( mt::vec2f( 500.f, 500.f ) ); }, { "root._render" } },
            // Strict overlap: a box on the viewport's edge is not visible.
            { "parent on the edge", []( RecordingNode & p, RecordingNode & c ) { p.setLocalPosition( mt::vec2f( -50.f, 10.f ) ); c.hide( true ); }, { "root._render" } },
        };
        for( const Case & c : cases )
        {
            Journal drawn;
            RecordingNode root( "root", &drawn ), parent( "parent", &drawn ), child( "child", &drawn );
            root.addChildren( &parent );
            parent.addChildren( &child );
            root.setLocalPosition( mt::vec2f( 50.f, 50.f ) );
            parent.setLocalPosition( mt::vec2f( 1.f, 1.f ) );
            root.activate();
            c.setup( parent, child );
            // Forgets what activation and the setup step recorded, so that only the render call
            // below counts.
            drawn.clear();
            root.render( 0 );
            std::vector<std::string> renders;
            for( const std::string & entry : drawn )
            {
                if( entry.find( "._render" ) != std::string::npos )
                {
                    renders.push_back( entry );
                }
            }
            EXPECT_EQ( renders, c.drawn ) << c.what;
            // The locals are destroyed child first and root last, so the tree is deactivated while
            // it is still whole.
            root.deactivate();
        }
    }

    // The box spans the node and its child. The root is at (10, 20) and the child at (10 + 30, 20
    // - 10) = (40, 10), which gives x from 10 to 40 and y from 10 to 20.
    TEST_F( NodeRender, TheDebugOutlineFollowsTheBoundingBoxAndIsGivenBack )
    {
        RecordingNode root( "root", &journal ), child( "child", &journal );
        root.addChildren( &child );
        root.setLocalPosition( mt::vec2f( 10.f, 20.f ) );
        child.setLocalPosition( mt::vec2f( 30.f, -10.f ) );
        root.activate();

        // Each of the two nodes takes the image on activation, hence two names and two held
        // references.
        EXPECT_EQ( images.held, 2 );
        EXPECT_THAT( images.names, ElementsAre( "WhitePixel", "WhitePixel" ) );
        Tovik::RenderObject * outline = root.debugObject();
        ASSERT_NE( outline, nullptr );
        ASSERT_EQ( outline->vertices.size(), 4u );
        ASSERT_EQ( outline->passes.size(), 1u );
        const Tovik::RenderPass & pass = outline->passes[0];
        EXPECT_EQ( pass.primitiveType, Tovik::PT_LINESTRIP );
        // Four corners need five indices: the strip returns to corner 0 to close the rectangle.
        EXPECT_THAT( pass.indices, ElementsAre( 0, 1, 2, 3, 0 ) );
        EXPECT_EQ( pass.color, Tovik::ColourValue( 0.f, 1.f, 0.f, 1.f ) );
        EXPECT_EQ( pass.textureStages, 1u );
        EXPECT_EQ( pass.textureStage[0].image, static_cast<const Tovik::RenderImageSource *>( images.image() ) );

        // Without the mask bit the outline is not drawn.
        root.render( 3 );
        EXPECT_EQ( outline->vertices[2].pos[0], 0.f );

        // The outline depends on the bit of value 4, which the mask 3 above lacks. Only now are
        // the corners filled in.
        root.render( 4 );
        const float expected[4][2] = { { 10.f, 10.f }, { 40.f, 10.f }, { 40.f, 20.f }, { 10.f, 20.f } };
        for( int i = 0; i != 4; ++i )
        {
            EXPECT_EQ( outline->vertices[i].pos[0], expected[i][0] ) << i;
            EXPECT_EQ( outline->vertices[i].pos[1], expected[i][1] ) << i;
        }
        engine.beginScene();

        root.deactivate();
        EXPECT_EQ( root.debugObject(), nullptr );
        EXPECT_EQ( images.held, 0 );

        // Every activation takes the image again and gives it back.
        root.activate();
        // Released while still active, so release has to give the image back without a deactivate
        // call before it.
        root.release();
        EXPECT_EQ( images.held, 0 );
    }

    TEST_F( NodeRender, VisibilityIsTestedAgainstTheRenderCamera )
    {
        RecordingNode node( "node", nullptr );
        node.setLocalPosition( mt::vec2f( 50.f, 50.f ) );
        EXPECT_TRUE( node.checkVisibility() );
        EXPECT_TRUE( node.isVisible() );
        // The node stays at x = 50 while the viewport now starts at 60, so the result changes
        // through the camera alone.
        camera.viewport = Tovik::Viewport( mt::vec2f( 60.f, 0.f ), mt::vec2f( 100.f, 100.f ) );
        EXPECT_FALSE( node.checkVisibility() );
        EXPECT_FALSE( node.isVisible() );
    }

    // Without a layer and with the camera at the origin, screen and world position agree. With the
    // layer, the camera's corner is scaled by the parallax factor and subtracted: 150 - 100 * 1 =
    // 50 and 60 - 50 * 0.5 = 35.
    TEST_F( NodeRender, TheScreenPositionGoesThroughTheLayer )
    {
        RecordingNode node( "node", nullptr );
        node.setLocalPosition( mt::vec2f( 150.f, 60.f ) );
        EXPECT_EQ( node.getScreenPosition(), mt::vec2f( 150.f, 60.f ) );

        Tovik::Layer2D layer;
        layer.setParallaxFactor( mt::vec2f( 1.f, 0.5f ) );
        node.setLayer( &layer );
        camera.viewport = Tovik::Viewport( mt::vec2f( 100.f, 50.f ), mt::vec2f( 200.f, 150.f ) );
        EXPECT_EQ( node.getScreenPosition(), mt::vec2f( 50.f, 35.f ) );
        // The layer was declared after the node and is destroyed before it, so the node must let
        // go of the pointer first.
        node.setLayer( nullptr );
    }
}
