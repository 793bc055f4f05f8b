// The 3-D layer: its physics parameters, its drawing of every renderable
// node in tree order without a visibility test, the input it never takes,
// and the render camera it leaves to be recomputed.

#include "tests/nodes/NodesTestSupport.h"

#include "nodes/Sprite.h"
#include "scene/Camera2D.h"
#include "scene/Layer3D.h"

using namespace TovikTest;

namespace
{
    class Layer3DTest
        : public NodesTest
    {
    protected:
        Tovik::Layer3D * layer3D( const std::string & _xml )
        {
            // The checks are EXPECT because the helper returns a pointer, which rules out
            // googletest's fatal assertions. An empty description is valid and leaves the layer at
            // its defaults.
            Tovik::Layer3D * layer = make<Tovik::Layer3D>( "Layer3D", "Space" );
            EXPECT_EQ( layer->getType(), "Layer3D" );
            EXPECT_TRUE( load( *layer, _xml ) );
            return layer;
        }
    };

    TEST_F( Layer3DTest, PhysicsParametersAreReadAndKeptAndControllersIgnored )
    {
        Tovik::Layer3D * plain = layer3D( "" );
        EXPECT_EQ( plain->getGravity().x, 0.f );
        // Compared with a tolerance because -9.8 has no exact float form. The values 0.5, 0.25 and
        // 0.125 below are powers of two and can be compared exactly.
        EXPECT_FLOAT_EQ( plain->getGravity().y, -9.8f );
        EXPECT_EQ( plain->getGravity().z, 0.f );
        EXPECT_EQ( plain->getRestitution(), 0.f );
        EXPECT_EQ( plain->getStaticFriction(), 0.f );
        EXPECT_EQ( plain->getDynamicFriction(), 0.f );

        Tovik::Layer3D * layer = layer3D( "<Gravity Value=\"0;-20;0\"/><Restitution Value=\"0.5\"/>"
            "<StaticFriction Value=\"0.25\"/><DynamicFriction Value=\"0.125\"/>"
            "<Controllers><Controller Name=\"Hero\" Radius=\"1\"><Node Name=\"x\" Type=\"Sprite\"/></Controller></Controllers>" );
        EXPECT_FLOAT_EQ( layer->getGravity().y, -20.f );
        EXPECT_EQ( layer->getRestitution(), 0.5f );
        EXPECT_EQ( layer->getStaticFriction(), 0.25f );
        EXPECT_EQ( layer->getDynamicFriction(), 0.125f );
        // The node inside the Controller element must not end up as a child of the layer either:
        // the whole block is passed over.
        EXPECT_TRUE( layer->getChildrenList().empty() );
        EXPECT_EQ( layer->getController( "Hero" ), nullptr );
        // No 3-D physics system: activation hands nothing on and succeeds.
        EXPECT_TRUE( layer->activate() );
    }

    TEST_F( Layer3DTest, EveryRenderableNodeIsDrawnInTreeOrderWithoutAVisibilityTest )
    {
        addImage( "Dot", { FrameDesc::plain( 4.f, 4.f ) } );
        addImage( "Ring", { FrameDesc::plain( 4.f, 4.f ) } );
        Tovik::Layer3D * layer = layer3D( "" );
        // Far outside the render camera's view: drawn all the same.
        Tovik::Sprite * far = make<Tovik::Sprite>( "Sprite", "Far" );
        // The last two numbers of the transformation are the position, 50000 on both axes.
        ASSERT_TRUE( load( *far, "<ImageMap Name=\"Dot\"/><Transformation Value=\"1;0;0;1;50000;50000\"/>" ) );
        Tovik::Node * group = make<Tovik::Node>( "SceneNode3D", "Group" );
        Tovik::Sprite * hidden = make<Tovik::Sprite>( "Sprite", "InGroup" );
        ASSERT_TRUE( load( *hidden, "<ImageMap Name=\"Ring\"/>" ) );
        for( Tovik::Node * node : std::vector<Tovik::Node *>{ far, group, hidden } )
        {
            forget( node );
        }
        layer->addChildren( far );
        layer->addChildren( group );
        group->addChildren( hidden );
        ASSERT_TRUE( layer->activate() );

        auto drawn = [this, layer]() {
            // Clearing the recorded calls first makes the returned number that of a single frame,
            // so results of successive calls can be compared.
            render.clearCalls();
            renderEngine->beginScene();
            layer->render( 0 );
            renderEngine->endScene();
            return render.draws().size();
        };
        // Three nodes but two draws: the group has no picture of its own and only passes the
        // drawing on to its child.
        EXPECT_EQ( drawn(), 2u );
        // A hidden group hides its whole subtree.
        group->hide( true );
        // Only "Far" is left. The sprite in the group is not hidden itself, so the drawing must
        // stop at its parent.
        EXPECT_EQ( drawn(), 1u );
        group->hide( false );
        // The group is shown again before this, so the missing draw is due to the disabled sprite
        // alone.
        hidden->disable();
        EXPECT_EQ( drawn(), 1u );
        // Rendering the layer leaves the engine in 3-D mode, so the test ends that mode itself.
        renderEngine->beginLayer2D();
    }

    TEST_F( Layer3DTest, ItTakesNoInputAndLeavesTheRenderCameraToBeRecomputed )
    {
        Tovik::Layer3D * layer = layer3D( "" );
        EXPECT_FALSE( layer->handleKeyEvent( 32, 32, true ) );
        EXPECT_FALSE( layer->handleMouseButtonEvent( 0, true ) );
        EXPECT_FALSE( layer->handleMouseMove( 1.f, 2.f, 0 ) );

        Tovik::Camera2D * camera = player->getRenderCamera2D();
        ASSERT_NE( camera, nullptr );
        // Asking for the viewport computes it and clears the invalid mark. Without this the mark
        // could already be set, and finding it after the render would prove nothing.
        camera->getViewport();
        ASSERT_FALSE( camera->isInvalidateViewport() );
        ASSERT_TRUE( layer->activate() );
        // Drops the calls made so far, so that the names checked at the end come from this one
        // frame.
        render.clearCalls();
        renderEngine->beginScene();
        layer->render( 0 );
        EXPECT_TRUE( camera->isInvalidateViewport() );
        // The 3-D mode lasts until the next 2-D layer begins.
        renderEngine->beginLayer2D();
        renderEngine->endScene();
        // Read after beginLayer2D() and endScene(), so the search covers the whole frame: the 3-D
        // mode was begun, and no separate call to end it was made even when the 2-D layer took
        // over.
        const std::vector<std::string> calls = render.callNames();
        EXPECT_NE( std::find( calls.begin(), calls.end(), "beginLayer3D" ), calls.end() );
        EXPECT_EQ( std::find( calls.begin(), calls.end(), "endLayer3D" ), calls.end() );
    }
}
