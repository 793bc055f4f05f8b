/*
 * Drives one rigid-body node through its compile, its physics steps, freezing, contacts and
 * release, and checks what arrives at the fake body underneath. Tests write mass, velocity, pose
 * or flags straight into the fake, call the node or step the engine, then read the forces, torques
 * and shapes the fake recorded. The fake does not integrate: a recorded force leaves its velocity
 * and position as the test wrote them, so expected numbers can be worked out by hand. A node must
 * be released while the world still stands, which the fixture does for its own node and the tests
 * do for their local ones.
 */
#include "tests/nodes/PhysicsNodeTest.h"

#include "foundation/XmlElementListenerMethod.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using namespace TovikTest;

namespace
{
    // The shape kinds stand in pairs, one full and one with a part left out, so that both the
    // values read and the defaults show. Sleep is switched off and the other flags on, so a flag
    // that was not passed on, or was swapped with sleep, is noticed.
    const char * const s_bodyXml =
        "<Transformation Value=\"1;0;0;1;100;200\"/>"
        "<Shape><Point Value=\"0;0\"/><Point Value=\"40;0\"/><Point Value=\"0;30\"/></Shape>"
        // A point without a value is (0, 0), and belongs to its own shape.
        "<Shape><Point Value=\"-10;-10\"/><Point/><Point Value=\"-10;5\"/></Shape>"
        "<ShapeCircle><Radius Value=\"12\"/><Position Value=\"3;4\"/></ShapeCircle>"
        "<ShapeCircle><Radius Value=\"6\"/></ShapeCircle>"
        "<ShapeBox><Width Value=\"50\"/><Height Value=\"20\"/><Position Value=\"5;6\"/><Angle Value=\"0.25\"/></ShapeBox>"
        // A box without a position lies on the origin.
        "<ShapeBox><Width Value=\"8\"/><Height Value=\"4\"/></ShapeBox>"
        "<Density Value=\"2\"/><Friction Value=\"0.3\"/><Restitution Value=\"0.4\"/>"
        // 0x12345: only the low 16 bits reach the body.
        "<CollisionMask Value=\"74565\"/><CategoryBits Value=\"4\"/><GroupIndex Value=\"-1\"/>"
        "<LinearDamping Value=\"0.5\"/><AngularDamping Value=\"0.7\"/>"
        "<AllowSleep Value=\"0\"/><IsBullet Value=\"1\"/><FixedRotation Value=\"1\"/><IsSensor Value=\"1\"/>";

    class RigidBody2DTest
        : public PhysicsNodeTest
    {
    protected:
        // The node is a member and is destroyed only after TearDown, so it has to give its body
        // back here, before the base fixture destroys the world.
        void TearDown() override
        {
            body.release();
            PhysicsNodeTest::TearDown();
        }

        // A rigid body of one dynamic box, compiled at (x, y).
        void makeBox( float _x, float _y )
        {
            body.setName( "Box" );
            body.setType( "RigidBody2D" );
            body.setLocalPosition( mt::vec2f( _x, _y ) );
            body._addShapeBox( 10.f, 10.f, mt::vec2f( 0.f, 0.f ), 0.f );
            // A failed ASSERT in a helper leaves only the helper; the calling test runs on, and
            // bodyOf then gives null.
            ASSERT_TRUE( body.compile() );
        }

        // One physics step as the engine runs it.
        void step()
        {
            // The world steps by 1/60 s, about 16.667 ms. The extra 0.001 ms keeps rounding from
            // falling just short of a step, and over the ten or so steps of a test it adds up to
            // far less than a second one.
            physicEngine.update( 1000.f / 60.f + 0.001f );
        }

        // Neither named nor compiled at first, so that a test can set the pose, shapes or XML
        // before the body is made.
        Tovik::RigidBody2D body;
    };
}

TEST_F( RigidBody2DTest, TheDescriptionBecomesShapesWithTheFilterInEachOperationsOrder )
{
    ASSERT_TRUE( loadNode( body, s_bodyXml ) );
    ASSERT_TRUE( body.compile() );

    FakePhysicBody2D * made = bodyOf( body );
    ASSERT_NE( nullptr, made );
    // At the node's world position, always at angle 0.
    EXPECT_EQ( 100.f, made->createdPosition[0] );
    EXPECT_EQ( 200.f, made->createdPosition[1] );
    EXPECT_EQ( 0.f, made->createdAngle );
    EXPECT_EQ( 0.5f, made->linearDamping );
    EXPECT_EQ( 0.7f, made->angularDamping );
    EXPECT_FALSE( made->allowSleep );
    EXPECT_TRUE( made->isBullet );
    EXPECT_TRUE( made->fixedRotation );
    // The pointer is compared as a RigidBody2D pointer turned into void, because a contact can
    // only cast it back correctly to the very type it was stored as.
    EXPECT_EQ( static_cast<void *>( static_cast<Tovik::RigidBody2D *>( &body ) ), made->userData );
    EXPECT_NE( nullptr, made->listener );

    // Polygons, then circles, then boxes, each in its order.
    struct Case
    {
        const char * kind;
        std::vector<float> points;
        float radius;
        float width;
        float height;
        float position[2];
        float angle;
    };
    const Case cases[] = {
        { "convex", { 0.f, 0.f, 40.f, 0.f, 0.f, 30.f }, 0.f, 0.f, 0.f, { 0.f, 0.f }, 0.f },
        { "convex", { -10.f, -10.f, 0.f, 0.f, -10.f, 5.f }, 0.f, 0.f, 0.f, { 0.f, 0.f }, 0.f },
        { "circle", {}, 12.f, 0.f, 0.f, { 3.f, 4.f }, 0.f },
        { "circle", {}, 6.f, 0.f, 0.f, { 0.f, 0.f }, 0.f },
        { "box", {}, 0.f, 50.f, 20.f, { 5.f, 6.f }, 0.25f },
        { "box", {}, 0.f, 8.f, 4.f, { 0.f, 0.f }, 0.f },
    };
    // Must stop the test when it fails, since the loop runs over the shapes made and would read
    // past the end of cases if there were more of them.
    ASSERT_EQ( std::size( cases ), made->shapes.size() );
    for( std::size_t i = 0; i != made->shapes.size(); ++i )
    {
        const FakePhysicBody2D::Shape & shape = made->shapes[i];
        const Case & c = cases[i];
        EXPECT_EQ( c.kind, shape.kind ) << i;
        EXPECT_EQ( c.points, shape.points ) << i;
        EXPECT_EQ( c.radius, shape.radius ) << i;
        EXPECT_EQ( c.width, shape.width ) << i;
        EXPECT_EQ( c.height, shape.height ) << i;
        EXPECT_EQ( c.position[0], shape.position[0] ) << i;
        EXPECT_EQ( c.position[1], shape.position[1] ) << i;
        EXPECT_FLOAT_EQ( c.angle, shape.angle ) << i;
        // The same material and filter on every shape: mask, category, group.
        EXPECT_EQ( 2.f, shape.density ) << i;
        EXPECT_FLOAT_EQ( 0.3f, shape.friction ) << i;
        EXPECT_FLOAT_EQ( 0.4f, shape.restitution ) << i;
        EXPECT_TRUE( shape.isSensor ) << i;
        // 74565 is 0x12345; cut to 16 bits it leaves 0x2345, so the leading 1 is lost.
        EXPECT_EQ( 0x2345, shape.collisionMask ) << i;
        EXPECT_EQ( 4, shape.categoryBits ) << i;
        // At shape creation the group arrives as an unsigned 16-bit value, so -1 reads 0xFFFF. The
        // filter update below hands over the same group signed, as -1.
        EXPECT_EQ( 0xFFFF, shape.groupIndex ) << i;
    }

    // The filter update takes category, mask, group.
    body.setCollisionMask( 0x12345 );
    EXPECT_EQ( 4, made->filterCategory );
    EXPECT_EQ( 0x2345, made->filterMask );
    EXPECT_EQ( -1, made->filterGroup );

    // The bounding box holds every polygon point, but no circle or box.
    const mt::box2f & box = body.getBoundingBox();
    // The polygon points span (-10, -10) to (40, 30), moved by the node's (100, 200). The box of
    // width 50 centred at x 5 would reach to about 80 on the left, so a minimum of 90 shows that
    // it is not counted.
    EXPECT_EQ( mt::vec2f( 90.f, 190.f ), box.minimum );
    EXPECT_EQ( mt::vec2f( 140.f, 230.f ), box.maximum );
}

TEST_F( RigidBody2DTest, WithoutAWorldTheCompileFailsAndTheBodyOperationsWait )
{
    // TearDown destroys the scene again, so destroyScene has to accept being called with no world
    // left.
    physicEngine.destroyScene();
    body.setName( "Orphan" );
    body.setType( "RigidBody2D" );
    body._addShapeBox( 10.f, 10.f, mt::vec2f( 0.f, 0.f ), 0.f );
    scriptLog().clear();
    EXPECT_FALSE( body.compile() );
    EXPECT_EQ( nullptr, body.getInterface() );
    EXPECT_EQ( 0u, physics.bodyCount() );
    EXPECT_TRUE( scriptLog().hasWritten( "RigidBody2D 'Orphan' can't be compiled: the scene has no physics world" ) );

    // Nothing reaches a body that is not there.
    EXPECT_EQ( 0.f, body.getMass() );
    EXPECT_EQ( mt::vec2f( 0.f, 0.f ), body.getLinearVelocity() );
    // These calls have no result to check: the test passes them by returning without touching a
    // missing body. Each operation therefore needs its own check for null.
    body.setPosition( 1.f, 2.f );
    body.applyForce( 1.f, 0.f, 0.f, 0.f );
    body.applyImpulse( 1.f, 0.f, 0.f, 0.f );
    body.setAngle( 1.f );
    body.setDirection( mt::vec2f( 0.f, 1.f ) );
    body.wakeUp();
    body.setLinearVelocity( 5.f, 0.f, true );
    body.setCollisionMask( 3 );
    body.update( 16.f );
    EXPECT_FALSE( body.activate() );
}

TEST_F( RigidBody2DTest, MassAndVelocityOfAFrozenBodyAreZero )
{
    makeBox( 0.f, 0.f );
    FakePhysicBody2D * made = bodyOf( body );
    made->mass = 3.f;
    made->linearVelocity[0] = 40.f;
    EXPECT_EQ( 3.f, body.getMass() );
    EXPECT_EQ( mt::vec2f( 40.f, 0.f ), body.getLinearVelocity() );

    // Out of the world's box.
    made->frozen = true;
    EXPECT_EQ( 0.f, body.getMass() );
    EXPECT_EQ( mt::vec2f( 0.f, 0.f ), body.getLinearVelocity() );

    // Frozen by a script: no body at all.
    made->frozen = false;
    body.freeze( true );
    EXPECT_EQ( 0.f, body.getMass() );
    EXPECT_EQ( mt::vec2f( 0.f, 0.f ), body.getLinearVelocity() );
}

TEST_F( RigidBody2DTest, EachStepAppliesTheConstantForceOrTheVelocityTargetAndTheTorque )
{
    body.setLocalPosition( mt::vec2f( 50.f, 60.f ) );
    // The quarter turn gives node-local and world axes different answers: local (1, 0) becomes
    // world (0, 1).
    body.setRotate( static_cast<float>( M_PI ) * 0.5f );
    makeBox( 50.f, 60.f );
    FakePhysicBody2D * made = bodyOf( body );
    made->mass = 2.f;
    made->inertia = 3.f;
    // The body keeps the node turned a quarter when its pose is copied.
    made->orientation[0] = 0.f;
    made->orientation[1] = 1.f;

    // In world axes, at the node-local point moved by the world matrix.
    body.applyConstantForce( 10.f, 0.f, 1.f, 0.f );
    step();
    ASSERT_EQ( 1u, made->forces.size() );
    EXPECT_NEAR( 10.f, made->forces[0][0], 1e-4f );
    EXPECT_NEAR( 0.f, made->forces[0][1], 1e-4f );
    EXPECT_NEAR( 50.f, made->forces[0][2], 1e-4f );
    EXPECT_NEAR( 61.f, made->forces[0][3], 1e-4f );

    // In the node's own axes: turned a quarter with it.
    body.setDirectionForce( true );
    step();
    ASSERT_EQ( 2u, made->forces.size() );
    EXPECT_NEAR( 0.f, made->forces[1][0], 1e-4f );
    EXPECT_NEAR( 10.f, made->forces[1][1], 1e-4f );

    // A target velocity: the force that reaches it in one 1/60 s step,
    // less m x g (the world's 10 m/s^2 in pixels), at the body.
    made->linearVelocity[0] = 10.f;
    made->linearVelocity[1] = 5.f;
    made->position[0] = 7.f;
    made->position[1] = 8.f;
    // Setting a target also wakes the body, because a sleeping one is skipped in the step and
    // would not respond. From here the target takes the place of the constant force, so the step
    // still records one force and not two.
    body.setLinearVelocity( 30.f, 5.f, true );
    EXPECT_EQ( 1, made->wakeUps );
    step();
    ASSERT_EQ( 3u, made->forces.size() );
    EXPECT_NEAR( 2.f * 20.f * 60.f, made->forces[2][0], 1e-2f );
    EXPECT_NEAR( -2.f * 10.f * 100.f, made->forces[2][1], 1e-2f );
    EXPECT_EQ( 7.f, made->forces[2][2] );
    EXPECT_EQ( 8.f, made->forces[2][3] );

    // Without counting gravity, the y force is just the missing speed, 5 - 5 = 0.
    body.setLinearVelocity( 30.f, 5.f, false );
    step();
    EXPECT_NEAR( 0.f, made->forces[3][1], 1e-2f );

    // Unset: acts once more, then stops.
    body.unsetLinearVelocity();
    step();
    step();
    EXPECT_EQ( 5u, made->forces.size() );

    // The stabilising torque: inertia x ((target - angle) x 10 - spin).
    made->angle = 0.2f;
    made->angularVelocity = 0.5f;
    body.enableStabilization( true, 1.f, 123.f );
    step();
    ASSERT_EQ( 1u, made->torques.size() );
    EXPECT_NEAR( 3.f * ( 0.8f * 10.f - 0.5f ), made->torques[0], 1e-4f );
    EXPECT_EQ( 5u, made->forces.size() );

    // Switched off, the torque stops.
    body.enableStabilization( false, 1.f, 123.f );
    step();
    EXPECT_EQ( 1u, made->torques.size() );

    // Without a target an unset asks for nothing: a target set afterwards
    // keeps acting.
    body.unsetLinearVelocity();
    body.setLinearVelocity( 30.f, 5.f, false );
    step();
    step();
    EXPECT_EQ( 7u, made->forces.size() );
}

// The order of set and unset decides the count. Set then unset leaves one last push, so three
// steps record 1 force; unset then set leaves a lasting target, so they record 3.
TEST_F( RigidBody2DTest, AnUnsetVelocityTargetActsOnceMoreAndNoTargetLeavesNothingPending )
{
    struct Case
    {
        const char * what;
        bool setFirst;
        std::size_t forces;
    };
    const Case cases[] = {
        // The target set afterwards acts in every step, not in one only.
        { "unset without a target", false, 3 },
        { "unset with a target", true, 1 },
    };
    makeBox( 0.f, 0.f );
    FakePhysicBody2D * made = bodyOf( body );
    made->mass = 1.f;
    for( const Case & c : cases )
    {
        made->forces.clear();
        if( c.setFirst == true )
        {
            body.setLinearVelocity( 10.f, 0.f, false );
            body.unsetLinearVelocity();
        }
        else
        {
            body.unsetLinearVelocity();
            body.setLinearVelocity( 10.f, 0.f, false );
        }
        step();
        step();
        step();
        EXPECT_EQ( c.forces, made->forces.size() ) << c.what;
        // Whatever is left is switched off for the next case.
        body.unsetLinearVelocity();
        step();
    }
}

TEST_F( RigidBody2DTest, AStaticSleepingOrFrozenBodyIsLeftAlone )
{
    makeBox( 0.f, 0.f );
    FakePhysicBody2D * made = bodyOf( body );
    body.applyConstantForce( 1.f, 0.f, 0.f, 0.f );
    body.activate();
    // The body is moved away from the node on purpose: if a skipped body's pose were copied after
    // all, the node's x would change from 0 to 25.
    made->position[0] = 25.f;

    struct Case
    {
        bool FakePhysicBody2D::*flag;
    };
    // One flag at a time is set through a pointer to member and cleared again at the end of the
    // round, so each state has to stop the forces and the pose copy by itself.
    const Case cases[] = { { &FakePhysicBody2D::staticBody }, { &FakePhysicBody2D::sleeping }, { &FakePhysicBody2D::frozen } };
    for( const Case & c : cases )
    {
        made->*c.flag = true;
        step();
        body.update( 16.f );
        EXPECT_TRUE( made->forces.empty() );
        EXPECT_EQ( 0.f, body.getLocalPosition().x );
        made->*c.flag = false;
    }

    // Awake again: forces, and the pose follows the body.
    made->orientation[0] = 0.f;
    made->orientation[1] = 1.f;
    // The single force comes from this step alone, as the three skipped ones recorded nothing and
    // saved nothing up. The step also copies the pose: position (25, 0) and direction (0, 1).
    step();
    EXPECT_EQ( 1u, made->forces.size() );
    EXPECT_EQ( mt::vec2f( 25.f, 0.f ), body.getLocalPosition() );
    EXPECT_NEAR( 1.f, body.getLocalDirection().y, 1e-6f );

    // The node's own update copies the pose too, without a physics step between, so the two paths
    // must keep the same rules for skipping.
    made->position[1] = 40.f;
    body.update( 16.f );
    EXPECT_EQ( mt::vec2f( 25.f, 40.f ), body.getLocalPosition() );
}

TEST_F( RigidBody2DTest, PushesAreOffsetsFromTheNodeAndTurnsSetTheBodysAngle )
{
    makeBox( 100.f, 50.f );
    FakePhysicBody2D * made = bodyOf( body );

    // The point is given relative to the node at (100, 50) and reaches the body in world
    // coordinates: (100 + 3, 50 + 4) = (103, 54), and for the impulse (100 - 3, 50 - 4) = (97,
    // 46).
    body.applyForce( 1.f, 2.f, 3.f, 4.f );
    body.applyImpulse( 5.f, 6.f, -3.f, -4.f );
    ASSERT_EQ( 1u, made->forces.size() );
    EXPECT_EQ( ( std::vector<float>{ 1.f, 2.f, 103.f, 54.f } ), made->forces[0] );
    EXPECT_EQ( ( std::vector<float>{ 5.f, 6.f, 97.f, 46.f } ), made->impulses[0] );

    body.setPosition( 7.f, 8.f );
    EXPECT_EQ( 7.f, made->position[0] );
    EXPECT_EQ( 8.f, made->position[1] );

    const float pi = static_cast<float>( M_PI );
    struct Case
    {
        mt::vec2f direction;
        float angle;
    };
    // The angle is that of the vector from the x axis, with y down, so (0, -1) gives minus a
    // quarter turn. Straight left gives plus pi, not minus pi, and (2, 0) shows that the length
    // does not matter.
    const Case cases[] = {
        { mt::vec2f( 0.f, -1.f ), -pi * 0.5f },
        { mt::vec2f( -1.f, 0.f ), pi },
        { mt::vec2f( 2.f, 0.f ), 0.f },
        { mt::vec2f( 0.f, 1.f ), pi * 0.5f },
    };
    for( const Case & c : cases )
    {
        body.setDirection( c.direction );
        EXPECT_NEAR( c.angle, made->angle, 1e-6f ) << c.direction.x << ";" << c.direction.y;
    }
    body.setAngle( 0.3f );
    EXPECT_EQ( 0.3f, made->angle );

    // Values that are not numbers are refused with a line, never passed on.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    scriptLog().clear();
    // The first value is bad in one call and the second in another, so both have to be checked.
    // The position stays at 7, no second force is recorded, and three refusals make three log
    // lines.
    body.setPosition( nan, 0.f );
    body.applyForce( 0.f, nan, 0.f, 0.f );
    body.setDirection( mt::vec2f( nan, 0.f ) );
    EXPECT_EQ( 7.f, made->position[0] );
    EXPECT_EQ( 1u, made->forces.size() );
    EXPECT_EQ( 3u, scriptLog().written().size() );
    EXPECT_TRUE( scriptLog().hasWritten( "Warning: RigidBody2D 'Box' setPosition ignores a value that is not a number" ) );
}

TEST_F( RigidBody2DTest, FreezingGivesTheBodyBackOnceAndUnfreezingMakesANewOne )
{
    makeBox( 10.f, 20.f );
    body.activate();
    FakePhysicBody2D * first = bodyOf( body );

    // Unfreezing a node that is not frozen keeps its body; making another here would lose the
    // velocity and contacts of the first.
    body.freeze( false );
    EXPECT_EQ( first, body.getInterface() );

    // The second freeze finds no body left and must not destroy the first one twice. The node
    // stays compiled all the while and only stops being updatable.
    body.freeze( true );
    body.freeze( true );
    EXPECT_EQ( nullptr, body.getInterface() );
    EXPECT_EQ( 1u, physics.destroyedBodies.size() );
    EXPECT_FALSE( body.updatable() );
    EXPECT_TRUE( body.isCompile() );

    // A new body where the node stands, at rest.
    body.setLocalPosition( mt::vec2f( 30.f, 40.f ) );
    body.freeze( false );
    // The fake's count includes bodies already destroyed, so the new one is at index 1. Its place
    // comes from the node as moved while frozen, and its shape is built again from the description
    // the node keeps.
    ASSERT_EQ( 2u, physics.bodyCount() );
    EXPECT_EQ( physics.body( 1 ), body.getInterface() );
    EXPECT_EQ( 30.f, physics.body( 1 )->createdPosition[0] );
    EXPECT_EQ( 1u, physics.body( 1 )->shapes.size() );
    EXPECT_TRUE( body.updatable() );
}

TEST_F( RigidBody2DTest, ContactsRaiseOnCollideWithBothNodesThePointAndTheNormal )
{
    makeBox( 0.f, 0.f );
    Tovik::RigidBody2D other;
    other.setName( "Other" );
    // No shape element: a body all the same, without shapes.
    ASSERT_TRUE( other.compile() );
    ASSERT_NE( nullptr, bodyOf( other ) );
    EXPECT_TRUE( bodyOf( other )->shapes.empty() );
    // The listener is set after the script objects are embedded, and it alone hears the contact:
    // the expected list holds its seven-part event and not Actor's three-part one.
    embed( body, "Actor", "box" );
    embed( other, "Actor", "other" );
    body.setListener( name( "listener" ) );

    bodyOf( body )->sendCollide( other.getInterface(), 12.5f, -3.f, 0.f, 1.f );
    EXPECT_EQ( "[('onCollide', 'box', 'other', 12.5, -3.0, 0.0, 1.0)]", takeEvents() );

    // A body no node made has no partner to name.
    FakePhysicBody2D * stranger = static_cast<FakePhysicBody2D *>( physics.createBody( std::array<float, 2>{ 0.f, 0.f }.data(), 0.f, 0.f, 0.f, true, false, false ) );
    bodyOf( body )->sendCollide( stranger, 1.f, 2.f, 1.f, 0.f );
    EXPECT_EQ( "[('onCollide', 'box', None, 1.0, 2.0, 1.0, 0.0)]", takeEvents() );
    // A local node goes out of scope before TearDown, so it gives its body back here while the
    // world is still there.
    other.release();
}

TEST_F( RigidBody2DTest, GetListenerHandsANewReferenceToTheCollideCallable )
{
    EXPECT_EQ( nullptr, body.getListener() );
    body.setListener( name( "listener" ) );
    PyObject * callable = body.getEvent( Tovik::EVENT_COLLIDE );
    ASSERT_NE( nullptr, callable );
    // Read after getEvent, so that the difference counts only the getListener calls. Each of the
    // two adds one reference that the caller owns and has to drop.
    const std::size_t base = pyshim::refcount( callable );

    PyObject * first = body.getListener();
    PyObject * second = body.getListener();
    EXPECT_EQ( callable, first );
    EXPECT_EQ( callable, second );
    EXPECT_EQ( base + 2, pyshim::refcount( callable ) );
    pyshim::decref( first );
    pyshim::decref( second );
    EXPECT_EQ( base, pyshim::refcount( callable ) );
}

TEST_F( RigidBody2DTest, ShapesOutsideThreeToEightPointsAreSkippedWithALine )
{
    body.setName( "Odd" );
    body.setType( "RigidBody2D" );
    body._addShapeConvex( { mt::vec2f( 0.f, 0.f ), mt::vec2f( 10.f, 0.f ) }, false );
    std::vector<mt::vec2f> many;
    // Nine points 0.6 rad apart end at 4.8 rad, short of a full turn, so they are distinct corners
    // of a convex outline and only their number is out of range.
    for( int i = 0; i != 9; ++i )
    {
        many.push_back( mt::vec2f( std::cos( i * 0.6f ) * 10.f, std::sin( i * 0.6f ) * 10.f ) );
    }
    body._addShapeConvex( many, false );
    body._addShapeConvex( { mt::vec2f( 0.f, 0.f ), mt::vec2f( 10.f, 0.f ), mt::vec2f( 0.f, 10.f ) }, true );
    scriptLog().clear();
    // A skipped shape does not fail the compile: the triangle is still made. Its sensor flag comes
    // from the shape's own argument, as the node was not set to be a sensor.
    ASSERT_TRUE( body.compile() );
    ASSERT_EQ( 1u, bodyOf( body )->shapes.size() );
    EXPECT_TRUE( bodyOf( body )->shapes[0].isSensor );
    EXPECT_TRUE( scriptLog().hasWritten( "Warning: RigidBody2D 'Odd' skips a shape of 2 points" ) );
    EXPECT_TRUE( scriptLog().hasWritten( "Warning: RigidBody2D 'Odd' skips a shape of 9 points" ) );
}

TEST_F( RigidBody2DTest, ACompileWhileABodyIsHeldGivesThatBodyBackFirst )
{
    // Unfreezing makes a body whether or not the node is compiled, and a
    // frozen node whose scene comes back is compiled again: the second body
    // must not leave the first in the world with a listener that is gone.
    struct Case
    {
        const char * name;
        bool compiledFirst;
    };
    const Case cases[] = { { "unfrozen before its compile", false }, { "recompiled while frozen", true } };
    for( const Case & c : cases )
    {
        Tovik::RigidBody2D node;
        node.setName( "Twice" );
        node._addShapeBox( 10.f, 10.f, mt::vec2f( 0.f, 0.f ), 0.f );
        // The first path compiles, freezes, releases and compiles again, so that unfreezing comes
        // upon a body already held. The other path gets its body from the unfreeze, and the
        // compile comes upon that one.
        if( c.compiledFirst == true )
        {
            ASSERT_TRUE( node.compile() ) << c.name;
            node.freeze( true );
            node.release();
            ASSERT_TRUE( node.compile() ) << c.name;
            node.freeze( false );
        }
        else
        {
            node.freeze( true );
            node.freeze( false );
            ASSERT_TRUE( node.compile() ) << c.name;
        }

        ASSERT_LE( 2u, physics.bodyCount() ) << c.name;
        // Counted from the end, because the fake keeps the bodies of the earlier case: the last
        // one made is the one held, and the one before it is the one replaced.
        FakePhysicBody2D * first = physics.body( physics.bodyCount() - 2 );
        FakePhysicBody2D * held = physics.body( physics.bodyCount() - 1 );
        EXPECT_EQ( held, bodyOf( node ) ) << c.name;
        EXPECT_NE( physics.destroyedBodies.end(), std::find( physics.destroyedBodies.begin(), physics.destroyedBodies.end(), first ) ) << c.name;
        // Being destroyed is not enough: the listener and the user data must be cleared as well,
        // or a late contact would reach a node through pointers it no longer keeps valid.
        EXPECT_EQ( nullptr, first->listener ) << c.name;
        EXPECT_EQ( nullptr, first->userData ) << c.name;
        // The engine steps no body but the held one.
        const int updates = first->updates;
        step();
        EXPECT_EQ( updates, first->updates ) << c.name;
        EXPECT_EQ( 1, held->updates ) << c.name;
        node.release();
    }
}
