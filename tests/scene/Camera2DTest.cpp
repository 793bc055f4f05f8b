/*
 * Checks how a 2-D camera turns its position, parallax, offset and viewport size into a viewport
 * and a view matrix, and how a player publishes that viewport. The camera comes from makeCamera,
 * is changed through its setters and read back through getters, which work from caches that the
 * setters mark as stale. The following tests add a target and a call of update, which moves the
 * camera itself. The cameras live on the heap and end with destroy, while parents, targets and the
 * player are locals that outlive them.
 */
#include "tests/scene/GraphTestSupport.h"

#include <gmock/gmock.h>

using namespace TovikTest;

namespace
{
    Tovik::Camera2D * makeCamera( const mt::vec2f & _position, const mt::vec2f & _parallax )
    {
        // The cast goes through Node because that is the type a generator hands out, as
        // genRecordingNode does; a direct cast to Camera2D could give a wrong address.
        Tovik::Camera2D * camera = static_cast<Tovik::Camera2D *>( static_cast<Tovik::Node *>( Tovik::Camera2D::genObject( nullptr ) ) );
        camera->setViewportSize( mt::vec2f( 1024.f, 768.f ) );
        camera->setLocalPosition( _position );
        camera->setParallax( _parallax );
        return camera;
    }
}

TEST( Camera2D, ViewportFollowsPositionParallaxAndOffset )
{
    struct Case
    {
        mt::vec2f position;
        mt::vec2f parallax;
        mt::vec2f offset;
        mt::vec2f begin;
    };
    // The begin is (position - half the size) x parallax + offset, so parallax scales the distance
    // from (512, 384) and not the position itself. At x 1000 with parallax 0.5 that is 488 x 0.5 =
    // 244; with parallax 1 and offset 10 it is 488 + 10 = 498.
    const Case cases[] = {
        { { 512.f, 384.f }, { 1.f, 1.f }, { 0.f, 0.f }, { 0.f, 0.f } },
        { { 512.f, 384.f }, { 0.5f, 0.5f }, { 0.f, 0.f }, { 0.f, 0.f } },
        { { 1000.f, 384.f }, { 0.5f, 0.5f }, { 0.f, 0.f }, { 244.f, 0.f } },
        { { 1000.f, 384.f }, { 1.f, 1.f }, { 10.f, -20.f }, { 498.f, -20.f } },
    };
    for( const Case & c : cases )
    {
        Tovik::Camera2D * camera = makeCamera( c.position, c.parallax );
        camera->setOffset( c.offset );
        EXPECT_EQ( camera->getType(), "Camera2D" );
        const Tovik::Viewport & viewport = camera->getViewport();
        EXPECT_EQ( viewport.begin, c.begin ) << c.position.x << " " << c.parallax.x;
        EXPECT_EQ( viewport.end, c.begin + mt::vec2f( 1024.f, 768.f ) );

        // The view matrix maps the begin corner to the screen's origin.
        mt::mat4f view = camera->getViewMatrix();
        EXPECT_FLOAT_EQ( view.v3.x, -c.begin.x );
        EXPECT_FLOAT_EQ( view.v3.y, -c.begin.y );
        EXPECT_FLOAT_EQ( view.v0.x, 1.f );
        EXPECT_FLOAT_EQ( view.v1.y, 1.f );
        camera->destroy();
    }
}

TEST( Camera2D, EveryChangeInvalidatesTheCaches )
{
    struct Case
    {
        const char * what;
        void ( *change )( Tovik::Camera2D & );
        mt::vec2f begin;
    };
    // The begins follow from the camera at (512, 384): the size case gives 512 - 1000 / 2 = 12.
    // The parallax case leaves the begin at 0, so there the flags alone show that the caches were
    // dropped.
    const Case cases[] = {
        { "move", []( Tovik::Camera2D & c ) { c.setLocalPosition( mt::vec2f( 612.f, 384.f ) ); }, { 100.f, 0.f } },
        { "parallax", []( Tovik::Camera2D & c ) { c.setParallax( mt::vec2f( 0.f, 0.f ) ); }, { 0.f, 0.f } },
        { "offset", []( Tovik::Camera2D & c ) { c.setOffset( mt::vec2f( 5.f, 6.f ) ); }, { 5.f, 6.f } },
        // The viewport depends on the size as much as the view matrix does.
        { "size", []( Tovik::Camera2D & c ) { c.setViewportSize( mt::vec2f( 1000.f, 768.f ) ); }, { 12.f, 0.f } },
    };
    for( const Case & c : cases )
    {
        Tovik::Camera2D * camera = makeCamera( mt::vec2f( 512.f, 384.f ), mt::vec2f( 1.f, 1.f ) );
        // Reading the matrix fills both caches. Without it the flags could still be set from
        // makeCamera, and the checks after the change would prove nothing.
        camera->getViewMatrix();
        ASSERT_FALSE( camera->isInvalidateViewport() );
        ASSERT_FALSE( camera->isInvalidateViewMatrix() );
        c.change( *camera );
        // The flags are read before the getters below, which bring the caches up to date again.
        EXPECT_TRUE( camera->isInvalidateViewport() ) << c.what;
        EXPECT_TRUE( camera->isInvalidateViewMatrix() ) << c.what;
        EXPECT_EQ( camera->getViewport().begin, c.begin ) << c.what;
        EXPECT_FLOAT_EQ( camera->getViewMatrix().v3.x, -c.begin.x ) << c.what;
        camera->destroy();
    }
}

TEST( Camera2D, MovingAParentMovesTheViewport )
{
    Tovik::Node parent;
    Tovik::Camera2D * camera = makeCamera( mt::vec2f( 512.f, 384.f ), mt::vec2f( 1.f, 1.f ) );
    parent.addChildren( camera );
    // Fills the cache at the old place, so the second read is right only if the parent's move
    // reaches the child's viewport.
    EXPECT_EQ( camera->getViewport().begin, mt::vec2f( 0.f, 0.f ) );
    parent.setLocalPosition( mt::vec2f( 10.f, 20.f ) );
    EXPECT_EQ( camera->getViewport().begin, mt::vec2f( 10.f, 20.f ) );
    camera->destroy();
}

TEST( Camera2D, FollowsItsTargetInWholePixels )
{
    struct Case
    {
        const char * what;
        float force;
        mt::vec2f target;
        bool bounds;
        mt::vec2f expected;
    };
    // Bounds of 2048 x 768 keep the centre's x between 512 and 2048 - 512 = 1536. They are exactly
    // as high as the view, so y can only be 384.
    const Case cases[] = {
        // 1 x 100 x 16 x 0.001 = 1.6 pixels, rounded to 2.
        { "force 1", 1.f, { 612.f, 384.f }, false, { 514.f, 384.f } },
        { "too close", 1.f, { 512.005f, 384.f }, false, { 512.f, 384.f } },
        // A step of 160 passes the target: the camera lands on it.
        { "force 100", 100.f, { 612.f, 384.f }, false, { 612.f, 384.f } },
        { "clamped left", 100.f, { 100.f, 600.f }, true, { 512.f, 384.f } },
        { "clamped right", 100.f, { 1900.f, 0.f }, true, { 1536.f, 384.f } },
        { "inside bounds", 100.f, { 1000.f, 384.f }, true, { 1000.f, 384.f } },
    };
    for( const Case & c : cases )
    {
        Tovik::Camera2D * camera = makeCamera( mt::vec2f( 512.f, 384.f ), mt::vec2f( 1.f, 1.f ) );
        Tovik::Node target;
        target.setLocalPosition( c.target );
        camera->setTarget( &target );
        camera->enableTargetFollowing( true, c.force );
        if( c.bounds == true )
        {
            camera->setBounds( mt::vec2f( 0.f, 0.f ), mt::vec2f( 2048.f, 768.f ) );
        }
        ASSERT_TRUE( camera->activate() );
        camera->update( 16.f );
        EXPECT_EQ( camera->getLocalPosition(), c.expected ) << c.what;
        camera->destroy();
    }
}

TEST( Camera2D, DoesNotFollowWhenSwitchedOffOrWithoutTarget )
{
    Tovik::Camera2D * camera = makeCamera( mt::vec2f( 512.f, 384.f ), mt::vec2f( 1.f, 1.f ) );
    Tovik::Node target;
    target.setLocalPosition( mt::vec2f( 612.f, 384.f ) );
    camera->activate();
    // Force 100 would reach the target in one update, so the single check at the end covers both
    // updates: the first has no target, the second has one but is switched off.
    camera->enableTargetFollowing( true, 100.f );
    camera->update( 16.f );
    camera->setTarget( &target );
    camera->enableTargetFollowing( false, 100.f );
    camera->update( 16.f );
    EXPECT_EQ( camera->getLocalPosition(), mt::vec2f( 512.f, 384.f ) );
    camera->destroy();
}

TEST( Camera2D, LoaderReadsOnlyTheTransform )
{
    Tovik::Camera2D * camera = makeCamera( mt::vec2f( 0.f, 0.f ), mt::vec2f( 1.f, 1.f ) );
    // The last two numbers of the transformation are the translation. Hide and Enable carry the
    // opposite of the defaults, so reading either would flip a flag checked below.
    ASSERT_TRUE( loadNode( *camera, "<Transformation Value=\"1;0;0;1;30;40;\"/><Hide Value=\"1\"/><Enable Value=\"0\"/>" ) );
    EXPECT_EQ( camera->getLocalPosition(), mt::vec2f( 30.f, 40.f ) );
    EXPECT_FALSE( camera->isHide() );
    EXPECT_TRUE( camera->isEnable() );
    camera->destroy();
}

TEST( Player, PublishesTheRenderCamerasViewport )
{
    Tovik::Player player;
    EXPECT_EQ( Tovik::Holder<Tovik::RenderViewportInterface>::get(), nullptr );
    Tovik::Camera2D * camera = makeCamera( mt::vec2f( 612.f, 384.f ), mt::vec2f( 1.f, 1.f ) );
    player.setRenderCamera2D( camera );
    EXPECT_EQ( Tovik::Holder<Tovik::RenderViewportInterface>::get(), &player );
    EXPECT_EQ( player.getRenderViewport().begin, mt::vec2f( 100.f, 0.f ) );
    player.setCamera2DPosition( mt::vec2f( 512.f, 384.f ) );
    EXPECT_EQ( player.getRenderViewport().begin, mt::vec2f( 0.f, 0.f ) );
    // Taking the camera back withdraws the published interface, and it comes before destroy so
    // that the player keeps no pointer to a deleted camera.
    player.setRenderCamera2D( nullptr );
    EXPECT_EQ( Tovik::Holder<Tovik::RenderViewportInterface>::get(), nullptr );
    camera->destroy();
}
