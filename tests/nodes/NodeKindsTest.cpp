/*
 * Checks that the node kinds can be made through the scene manager, by class name or from an XML
 * description, and that the image source lends out images only. The fixture registers the kinds
 * and publishes the managers, so each test starts with them in place. The image source test
 * follows reference counts, because a borrowed image must be given back.
 */
#include "tests/nodes/NodesTestSupport.h"

#include "nodes/Animation.h"
#include "nodes/HotSpot.h"
#include "nodes/NodeImageSource.h"
#include "nodes/Sprite.h"

#include <string>

using namespace TovikTest;

namespace
{
    class NodeKindsTest
        : public NodesTest
    {
    };

    TEST_F( NodeKindsTest, EveryKindIsMadeByItsClassName )
    {
        const char * kinds[] = { "Sprite", "TextField", "Animation", "HotSpot", "Arrow", "Point", "SoundEmitter", "Entity", "RigidBody2D", "Video" };
        for( const char * kind : kinds )
        {
            Tovik::Node * node = make<Tovik::Node>( kind, "made" );
            ASSERT_NE( node, nullptr ) << kind;
            EXPECT_EQ( node->getType(), kind );
        }
        // An Animation can also be used as a Sprite.
        EXPECT_NE( dynamic_cast<Tovik::Sprite *>( make<Tovik::Node>( "Animation", "a" ) ), nullptr );
    }

    TEST_F( NodeKindsTest, AnExternalNodeDescriptionBuildsTheKinds )
    {
        // Registered first, since the description below refers to the image by name.
        addImage( "Button", { FrameDesc::plain( 64.f, 32.f ) } );
        Tovik::Node * node = sceneManager.createNodeFromXmlData(
            "<Node Name=\"button\" Type=\"Sprite\"><ImageMap Name=\"Button\"/><CenterAlign Value=\"1\"/>"
            "<Node Name=\"area\" Type=\"HotSpot\"><Point Value=\"-32;-16\"/><Point Value=\"32;-16\"/><Point Value=\"32;16\"/></Node>"
            "</Node>" );
        ASSERT_NE( node, nullptr );
        Tovik::Sprite * button = dynamic_cast<Tovik::Sprite *>( node );
        ASSERT_NE( button, nullptr );
        EXPECT_EQ( button->getName(), "button" );
        EXPECT_TRUE( button->getCenterAlign() );
        Tovik::HotSpot * area = dynamic_cast<Tovik::HotSpot *>( button->getChildren( "area", false ) );
        ASSERT_NE( area, nullptr );
        EXPECT_EQ( area->getPolygon().size(), 3u );
        EXPECT_TRUE( button->activate() );
        // Only the parent was activated; the child has to follow it.
        EXPECT_TRUE( area->isActivate() );
        // This node did not come from make(), so the fixture does not know it and the test
        // destroys it itself.
        node->destroy();
    }

    TEST_F( NodeKindsTest, TheImageSourceHandsOutImagesOnly )
    {
        FakeImage * image = addImage( "Pic", { FrameDesc::plain( 1.f, 1.f ) } );
        ASSERT_NE( resources->createResourceFromXml( "<Resource Name=\"Steps\" Type=\"ResourceAnimation\"/>" ), nullptr );

        Tovik::NodeImageSourceInterface * source = Tovik::Holder<Tovik::NodeImageSourceInterface>::get();
        ASSERT_NE( source, nullptr );
        EXPECT_EQ( source->getImageResource( "Pic" ), image );
        EXPECT_EQ( image->countReference(), 1u );
        source->releaseImageResource( image );
        EXPECT_EQ( image->countReference(), 0u );

        // Found under the name but of another kind: given back at once.
        EXPECT_EQ( source->getImageResource( "Steps" ), nullptr );
        Tovik::ResourceReference * steps = resources->getResource( "Steps" );
        // This getResource call accounts for the one reference. Had the refused request above kept
        // its own, the count would be 2.
        EXPECT_EQ( steps->countReference(), 1u );
        resources->releaseResource( steps );
        EXPECT_EQ( source->getImageResource( "Nothing" ), nullptr );

        // Without a resource manager there is nothing to hand out.
        Tovik::Holder<Tovik::ResourceManager>::clear();
        EXPECT_EQ( source->getImageResource( "Pic" ), nullptr );
        // With no manager to go through, the release must leave the image alone: its count stays
        // at 0, as checked at the end.
        source->releaseImageResource( image );
        Tovik::Holder<Tovik::ResourceManager>::set( resources );
        EXPECT_EQ( image->countReference(), 0u );
    }
}
