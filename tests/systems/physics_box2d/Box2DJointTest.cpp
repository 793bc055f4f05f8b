/*
 * Checks the joints of the Box2D physics system both by how bodies move under them and by the
 * b2Joint behind each handle. A joint is made between bodies of a Box2DTestWorld, the world is
 * stepped, and positions in pixels are compared. The later tests are about lifetime: a handle may
 * outlive its joint, its body or its world, and the system has to recognise such handles when they
 * are given back. Input that Box2D would assert on has to be refused with null.
 */
#include "tests/systems/physics_box2d/Box2DTestWorld.h"

#include "systems/physics_box2d/Box2DPhysicJoint.h"

#include <box2d/b2_joint.h>
#include <box2d/b2_mouse_joint.h>
#include <box2d/b2_revolute_joint.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using TovikTest::Box2DTestWorld;

namespace
{
    // Also given as the limits of a hinge, where two equal values mean that there are none.
    const float s_noOffset[2] = { 0.f, 0.f };

    Box2DPhysicJoint * asJoint( Tovik::PhysicJoint2DInterface * _joint )
    {
        return static_cast<Box2DPhysicJoint *>( _joint );
    }
}

TEST( Box2DJoint, ADistanceJointHoldsItsLength )
{
    Box2DTestWorld world;
    // A density of 0 makes the body static, so the anchor stays at the origin and distances can be
    // measured from there.
    Box2DPhysicBody * anchor = world.box( 0.f, 0.f, 10.f, 10.f, 0.f );
    Box2DPhysicBody * weight = world.box( 100.f, 0.f, 10.f, 10.f, 1.f );
    ASSERT_NE( nullptr, world.system.createDistanceJoint( anchor, weight, s_noOffset, s_noOffset, false ) );

    float lowest = 0.f;
    for( int i = 0; i != 120; ++i )
    {
        world.step();
        const float * position = weight->getPosition();
        EXPECT_NEAR( 100.f, TovikTest::distance( position, 0.f, 0.f ), 1.f ) << "step " << i;
        // y points down, so the largest y is the lowest point. The weight starts level with the
        // anchor, 100 px to its side, and a full swing takes it to about y = 100.
        lowest = std::max( lowest, position[1] );
    }
    // It swung down on the rod rather than standing still.
    EXPECT_GT( lowest, 90.f );
}

TEST( Box2DJoint, AHingeIsFreeWithEqualLimitsAndHeldWithinDifferentOnes )
{
    struct Case
    {
        float limits[2];
        float lowest;
        float highest;
    };
    // The first range is so wide that it never binds: equal limits leave the hinge free. The
    // others are the ranges in radians that the bar must keep to.
    const Case cases[] = {
        { { 0.f, 0.f }, -100.f, 100.f },
        { { -0.5f, 0.5f }, -0.5f, 0.5f },
        // Given the wrong way round, still that range.
        { { 0.3f, -0.3f }, -0.3f, 0.3f },
    };
    for( const Case & c : cases )
    {
        Box2DTestWorld world;
        Box2DPhysicBody * base = world.box( 0.f, 0.f, 10.f, 10.f, 0.f );
        // A bar hanging out to the right of the hinge, which gravity turns
        // down (positive angles, y being down).
        Box2DPhysicBody * bar = world.body( 0.f, 0.f );
        const float centre[2] = { 50.f, 0.f };
        // The body's origin is at the hinge and its box reaches from 0 to 100 px to the right. The
        // weight therefore hangs off to one side and turns the bar, while getPosition, the origin,
        // stays in place.
        bar->addShapeBox( 100.f, 10.f, centre, 0.f, 1.f, 0.5f, 0.f, false, 0xFFFF, 1, 0 );
        Tovik::PhysicJoint2DInterface * hinge = world.system.createHingeJoint( base, bar, s_noOffset, c.limits, false );
        ASSERT_NE( nullptr, hinge );
        const b2RevoluteJoint * joint = static_cast<const b2RevoluteJoint *>( asJoint( hinge )->getJoint() );
        // Equal limits must leave Box2D's limit off. Switched on with 0 and 0, it would lock the
        // hinge.
        EXPECT_EQ( c.limits[0] != c.limits[1], joint->IsLimitEnabled() );
        EXPECT_FALSE( joint->IsMotorEnabled() );

        float turned = 0.f;
        for( int i = 0; i != 120; ++i )
        {
            world.step();
            const float angle = bar->getAngle();
            EXPECT_GE( angle, c.lowest - 0.05f ) << c.limits[0] << " step " << i;
            EXPECT_LE( angle, c.highest + 0.05f ) << c.limits[0] << " step " << i;
            turned = std::max( turned, angle );
            // Pinned at the hinge.
            EXPECT_NEAR( 0.f, TovikTest::distance( bar->getPosition(), 0.f, 0.f ), 1.f );
        }
        if( c.limits[0] == c.limits[1] )
        {
            // A free bar falls past 1 radian, further than either limited case allows.
            EXPECT_GT( turned, 1.f );
        }
        else
        {
            // Gravity turns the bar towards positive angles, so it ends against the upper limit.
            // For the pair given as 0.3 and -0.3 that is 0.3.
            EXPECT_NEAR( c.highest, turned, 0.05f );
        }
    }
}

TEST( Box2DJoint, TheMouseJointDragsItsBodyToTheTarget )
{
    // No gravity, so the mouse joint is the only thing that moves the body.
    Box2DTestWorld world( 0.f, 0.f );
    Box2DPhysicBody * body = world.box( 0.f, 0.f, 100.f, 200.f, 1.f ); // 2 kg
    Tovik::PhysicJoint2DInterface * mouse = world.system.createMouseJoint( body, 0, 0 );
    ASSERT_NE( nullptr, mouse );
    b2MouseJoint * joint = world.system.getMouseJoint();
    ASSERT_EQ( asJoint( mouse )->getJoint(), joint );
    EXPECT_TRUE( asJoint( mouse )->isMouse() );
    // The box is 1 m by 2 m at density 1, so 2 kg, and the force allowed is 1000 N for each kg.
    EXPECT_NEAR( 2000.f, joint->GetMaxForce(), 1e-2f );

    // Box2D 2.4's stiffness for 2.0's 5 Hz and damping ratio 0.7.
    float stiffness = 0.f;
    float damping = 0.f;
    // The helper works out both values from the masses of the two bodies, so it needs the joint's
    // own body A as well as the dragged one.
    b2LinearStiffness( stiffness, damping, 5.f, 0.7f, joint->GetBodyA(), body->getBody() );
    EXPECT_FLOAT_EQ( stiffness, joint->GetStiffness() );
    EXPECT_FLOAT_EQ( damping, joint->GetDamping() );

    world.system.onMouseMove( 150.f, 80.f );
    // The mouse comes in pixels and the target is in metres, 100 pixels to the metre.
    EXPECT_NEAR( 1.5f, joint->GetTarget().x, 1e-6f );
    EXPECT_NEAR( 0.8f, joint->GetTarget().y, 1e-6f );
    world.steps( 180 );
    EXPECT_NEAR( 0.f, TovikTest::distance( body->getPosition(), 150.f, 80.f ), 5.f );

    world.system.destroyJoint( mouse );
    EXPECT_EQ( nullptr, world.system.getMouseJoint() );
    // With the joint gone this move must have no effect. The wider tolerance below leaves room for
    // drift from speed the body still had.
    world.system.onMouseMove( 500.f, 500.f );
    world.steps( 60 );
    EXPECT_NEAR( 0.f, TovikTest::distance( body->getPosition(), 150.f, 80.f ), 10.f );
}

TEST( Box2DJoint, DestroyingAnEarlierMouseJointKeepsTheCurrentOne )
{
    Box2DTestWorld world( 0.f, 0.f );
    Box2DPhysicBody * first = world.box( 0.f, 0.f, 10.f, 10.f, 1.f );
    Box2DPhysicBody * second = world.box( 100.f, 0.f, 10.f, 10.f, 1.f );
    Tovik::PhysicJoint2DInterface * earlier = world.system.createMouseJoint( first, 0, 0 );
    Tovik::PhysicJoint2DInterface * current = world.system.createMouseJoint( second, 100, 0 );
    // The system keeps one current mouse joint, the latest made. It may forget it only when that
    // very joint is destroyed, not when any mouse joint is.
    world.system.destroyJoint( earlier );
    ASSERT_EQ( asJoint( current )->getJoint(), world.system.getMouseJoint() );
    world.system.onMouseMove( 100.f, 100.f );
    EXPECT_NEAR( 1.f, world.system.getMouseJoint()->GetTarget().y, 1e-6f );
    world.system.destroyJoint( current );
}

TEST( Box2DJoint, AJointGoneWithItsBodyLeavesAHandleThatIsSafeToDestroy )
{
    Box2DTestWorld world;
    Box2DPhysicBody * anchor = world.box( 0.f, 0.f, 10.f, 10.f, 0.f );
    Box2DPhysicBody * weight = world.box( 100.f, 0.f, 10.f, 10.f, 1.f );
    Tovik::PhysicJoint2DInterface * rod = world.system.createDistanceJoint( anchor, weight, s_noOffset, s_noOffset, false );
    Tovik::PhysicJoint2DInterface * mouse = world.system.createMouseJoint( weight, 100, 0 );

    // The handles are not given back yet. They must learn that their joints are gone, or the
    // checks below would read freed joints.
    world.system.destroyBody( weight );
    world.step();
    // Box2D destroyed both joints with the body.
    EXPECT_EQ( nullptr, asJoint( rod )->getJoint() );
    EXPECT_EQ( nullptr, asJoint( mouse )->getJoint() );
    EXPECT_EQ( nullptr, world.system.getMouseJoint() );
    EXPECT_EQ( 0, world.system.getWorld()->GetJointCount() );
    // The current mouse joint went with the body, so this move has no joint to act on.
    world.system.onMouseMove( 10.f, 10.f );
    // The handles themselves are still the system's and are given back as usual, although no Box2D
    // joint is left behind them.
    world.system.destroyJoint( rod );
    world.system.destroyJoint( mouse );
    // Again: a handle it no longer knows.
    world.system.destroyJoint( rod );
    world.step();
}

TEST( Box2DJoint, DestroyingTheWorldTakesTheJointsAndTheirHandles )
{
    Box2DTestWorld world;
    Box2DPhysicBody * a = world.box( 0.f, 0.f, 10.f, 10.f, 1.f );
    Box2DPhysicBody * b = world.box( 50.f, 0.f, 10.f, 10.f, 1.f );
    Tovik::PhysicJoint2DInterface * rod = world.system.createDistanceJoint( a, b, s_noOffset, s_noOffset, true );
    world.system.createMouseJoint( a, 0, 0 );
    world.system.destroyWorld();
    EXPECT_EQ( nullptr, world.system.getMouseJoint() );
    // The handle went with the world and is ignored.
    world.system.destroyJoint( rod );
    // The bodies went with the world too. Their pointers must be recognised as unknown without
    // being read.
    world.system.destroyBody( a );
    world.system.destroyBody( b );
}

TEST( Box2DJoint, JointsThatBox2DWouldAssertOnAreNotMade )
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float badOffset[2] = { nan, 0.f };
    Box2DTestWorld world;
    Box2DPhysicBody * a = world.box( 0.f, 0.f, 10.f, 10.f, 1.f );
    Box2DPhysicBody * b = world.box( 50.f, 0.f, 10.f, 10.f, 1.f );
    Box2DPhysicBody * given = world.box( 90.f, 0.f, 10.f, 10.f, 1.f );
    // From here on the pointer is only a value that the system no longer knows. The calls below
    // must refuse it rather than follow it.
    world.system.destroyBody( given );

    Box2DTestWorld other;
    // A live body, but of another world. Box2D cannot join bodies across worlds, so being valid is
    // not enough.
    Box2DPhysicBody * foreign = other.box( 0.f, 0.f, 10.f, 10.f, 1.f );

    EXPECT_EQ( nullptr, world.system.createDistanceJoint( a, a, s_noOffset, s_noOffset, false ) );
    EXPECT_EQ( nullptr, world.system.createHingeJoint( b, b, s_noOffset, s_noOffset, false ) );
    EXPECT_EQ( nullptr, world.system.createDistanceJoint( a, nullptr, s_noOffset, s_noOffset, false ) );
    EXPECT_EQ( nullptr, world.system.createDistanceJoint( a, given, s_noOffset, s_noOffset, false ) );
    EXPECT_EQ( nullptr, world.system.createHingeJoint( a, foreign, s_noOffset, s_noOffset, false ) );
    EXPECT_EQ( nullptr, world.system.createDistanceJoint( a, b, badOffset, s_noOffset, false ) );
    // The bad pair is the limits here, while in the call above it is an offset; both are checked.
    EXPECT_EQ( nullptr, world.system.createHingeJoint( a, b, s_noOffset, badOffset, false ) );
    EXPECT_EQ( nullptr, world.system.createMouseJoint( given, 0, 0 ) );
    EXPECT_EQ( nullptr, world.system.createMouseJoint( foreign, 0, 0 ) );
    EXPECT_EQ( 0, world.system.getWorld()->GetJointCount() );

    // A handle this system never made is ignored.
    Tovik::PhysicJoint2DInterface * made = other.system.createDistanceJoint( foreign, other.box( 10.f, 0.f, 5.f, 5.f, 1.f ), s_noOffset, s_noOffset, false );
    world.system.destroyJoint( made );
    // The joint is still in the world that made it, so the first system left it alone.
    EXPECT_EQ( 1, other.system.getWorld()->GetJointCount() );
}
