/*
 * Checks Box2DPhysicBody against both its own interface and the b2Body inside it. Lengths and
 * speeds go in and come out in pixels, while Box2D works in metres at 100 pixels to the metre, and
 * most expected numbers follow from that. Other tests hold behaviour that differs from Box2D 2.4:
 * mass from shapes alone, freezing outside the world box, and velocities that do not wake a
 * sleeper. The last ones feed in shapes and numbers that Box2D would assert on, which must be
 * dropped without harm to the body.
 */
#include "tests/systems/physics_box2d/Box2DTestWorld.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using TovikTest::Box2DTestWorld;
using TovikTest::RecordingBodyListener;

namespace
{
    // Walks Box2D's own list, so it counts the shapes that really reached Box2D and not the calls
    // that were made.
    int fixtureCount( Box2DPhysicBody * _body )
    {
        int count = 0;
        for( b2Fixture * fixture = _body->getBody()->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext() )
        {
            ++count;
        }
        return count;
    }

    const float s_centre[2] = { 0.f, 0.f };
}

TEST( Box2DPhysicBody, ShapesAreMadeInMetresWithTheGivenMaterialAndFilter )
{
    Box2DTestWorld world;

    Box2DPhysicBody * box = world.body( 0.f, 0.f );
    box->addShapeBox( 100.f, 50.f, s_centre, 0.f, 2.f, 0.3f, 0.4f, true, 0x0002, 0x0004, 0xFFFF );
    const b2Fixture * boxFixture = box->getBody()->GetFixtureList();
    ASSERT_NE( nullptr, boxFixture );
    const b2PolygonShape * polygon = static_cast<const b2PolygonShape *>( boxFixture->GetShape() );
    ASSERT_EQ( 4, polygon->m_count );
    for( int i = 0; i != 4; ++i )
    {
        // 100 by 50 px is 1 by 0.5 m, so the corners are 0.5 and 0.25 m from the centre. Only the
        // sizes are compared, as the order of the corners does not matter.
        EXPECT_NEAR( 0.5f, std::fabs( polygon->m_vertices[i].x ), 1e-6f );
        EXPECT_NEAR( 0.25f, std::fabs( polygon->m_vertices[i].y ), 1e-6f );
    }
    // Exactly what was passed: none of Box2D's defaults stays.
    EXPECT_FLOAT_EQ( 2.f, boxFixture->GetDensity() );
    EXPECT_FLOAT_EQ( 0.3f, boxFixture->GetFriction() );
    EXPECT_FLOAT_EQ( 0.4f, boxFixture->GetRestitution() );
    EXPECT_TRUE( boxFixture->IsSensor() );
    // Mask, category and group in the interface's order; 0xFFFF is -1.
    EXPECT_EQ( 4, boxFixture->GetFilterData().categoryBits );
    // The call passes 0x0002 as the mask and then 0x0004 as the category. Swapped, the two would
    // still build and only these checks would show it. The group is a signed 16-bit number, in
    // which 0xFFFF is -1.
    EXPECT_EQ( 2, boxFixture->GetFilterData().maskBits );
    EXPECT_EQ( -1, boxFixture->GetFilterData().groupIndex );

    Box2DPhysicBody * circle = world.body( 0.f, 0.f );
    const float offset[2] = { 10.f, 0.f };
    circle->addShapeCircle( 20.f, offset, 1.f, 0.f, 0.f, false, 0xFFFF, 1, 0 );
    const b2CircleShape * round = static_cast<const b2CircleShape *>( circle->getBody()->GetFixtureList()->GetShape() );
    EXPECT_NEAR( 0.2f, round->m_radius, 1e-6f );
    EXPECT_NEAR( 0.1f, round->m_p.x, 1e-6f );
    EXPECT_NEAR( 0.f, round->m_p.y, 1e-6f );

    // The filter of every shape, in the order category, mask, group.
    box->addShapeCircle( 5.f, s_centre, 1.f, 0.f, 0.f, false, 0xFFFF, 1, 0 );
    // The box body now has two shapes, so the loop below shows that the filter reaches all of them
    // and not only the first. The category comes before the mask here, the reverse of the shape
    // calls.
    box->updateFilterData( 8, 16, -2 );
    for( b2Fixture * fixture = box->getBody()->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext() )
    {
        EXPECT_EQ( 8, fixture->GetFilterData().categoryBits );
        EXPECT_EQ( 16, fixture->GetFilterData().maskBits );
        EXPECT_EQ( -2, fixture->GetFilterData().groupIndex );
    }
}

TEST( Box2DPhysicBody, ABodyIsStaticUntilItsShapesGiveItMass )
{
    Box2DTestWorld world;
    Box2DPhysicBody * body = world.body( 0.f, 0.f );
    EXPECT_TRUE( body->isStatic() );
    EXPECT_EQ( 0.f, body->getMass() );

    // A shape of density 0 adds no mass, so the body has to stay static even though it now has a
    // shape.
    body->addShapeBox( 100.f, 100.f, s_centre, 0.f, 0.f, 0.5f, 0.f, false, 0xFFFF, 1, 0 );
    // Box2D 2.4 would give a dynamic body 1 kg here.
    EXPECT_TRUE( body->isStatic() );
    EXPECT_EQ( 0.f, body->getMass() );

    // Now the body has mass and must turn dynamic. The first shape still counts for nothing, so
    // the mass is the second one's alone.
    body->addShapeBox( 100.f, 100.f, s_centre, 0.f, 3.f, 0.5f, 0.f, false, 0xFFFF, 1, 0 );
    EXPECT_FALSE( body->isStatic() );
    EXPECT_NEAR( 3.f, body->getMass(), 1e-5f ); // 1 m^2 at 3 kg/m^2
    EXPECT_FALSE( body->isSleeping() );
}

TEST( Box2DPhysicBody, InertiaIsAboutTheCentreOfMass )
{
    Box2DTestWorld world;
    Box2DPhysicBody * body = world.body( 0.f, 0.f );
    // A 2 m x 1 m box whose centre is 1 m from the body's origin.
    const float offset[2] = { 100.f, 0.f };
    body->addShapeBox( 200.f, 100.f, offset, 0.f, 1.f, 0.5f, 0.f, false, 0xFFFF, 1, 0 );
    const float mass = body->getMass();
    EXPECT_NEAR( 2.f, mass, 1e-5f );
    // For a box this is m(w^2 + h^2) / 12 = 2 * 5 / 12, about 0.83. Taken about the body's origin,
    // 1 m away, it would be larger by 2 * 1^2, about 2.83.
    EXPECT_NEAR( mass * ( 4.f + 1.f ) / 12.f, body->getInertia(), 1e-4f );
}

TEST( Box2DPhysicBody, PositionsVelocitiesForcesAndImpulsesCrossInPixels )
{
    Box2DTestWorld world( 0.f, 0.f );
    Box2DPhysicBody * body = world.box( 250.f, 130.f, 100.f, 100.f, 1.f );
    world.step();
    const float * position = body->getPosition();
    EXPECT_NEAR( 250.f, position[0], 1e-3f );
    EXPECT_NEAR( 130.f, position[1], 1e-3f );
    EXPECT_NEAR( 2.5f, body->getBody()->GetPosition().x, 1e-6f );

    // About 100 pixels a second.
    body->setLinearVelocity( 100.f, 0.f );
    // Sixty steps of 1/60 s are one second, so 100 px/s carries the body from 250 to 350.
    world.steps( 60 );
    EXPECT_NEAR( 350.f, body->getPosition()[0], 1.f );
    EXPECT_NEAR( 100.f, body->getLinearVelocity()[0], 1e-3f );

    // 100 force units at the centre of mass are 1 N on a 1 kg body: one
    // step adds 1/60 m/s, 100/60 pixels a second, and no spin.
    body->setLinearVelocity( 0.f, 0.f );
    const float * centre = body->getPosition();
    // The point is given in pixels and in world coordinates. Taking it from getPosition puts it at
    // the centre of mass, since the box is centred on the body's origin.
    body->applyForce( 100.f, 0.f, centre[0], centre[1] );
    world.step();
    EXPECT_NEAR( 100.f / 60.f, body->getLinearVelocity()[0], 1e-3f );
    EXPECT_NEAR( 0.f, body->getAngularVelocity(), 1e-6f );

    // The impulse itself is not scaled: 1 N s on 1 kg is 1 m/s, 100 px/s.
    body->setLinearVelocity( 0.f, 0.f );
    centre = body->getPosition();
    body->applyImpulse( 1.f, 0.f, centre[0], centre[1] );
    EXPECT_NEAR( 100.f, body->getLinearVelocity()[0], 1e-3f );
    EXPECT_NEAR( 0.f, body->getAngularVelocity(), 1e-6f );

    // Off the centre it also turns the body: r x J is negative here.
    body->setLinearVelocity( 0.f, 0.f );
    centre = body->getPosition();
    // The point is 50 px, 0.5 m, below the centre. With r = (0, 0.5) and J = (1, 0), r x J = 0 * 0
    // - 0.5 * 1 = -0.5.
    body->applyImpulse( 1.f, 0.f, centre[0], centre[1] + 50.f );
    EXPECT_LT( body->getAngularVelocity(), 0.f );
}

TEST( Box2DPhysicBody, TheOrientationIsTheRotationMatrixByColumns )
{
    Box2DTestWorld world( 0.f, 0.f );
    Box2DPhysicBody * body = world.box( 0.f, 0.f, 10.f, 10.f, 1.f );
    body->setOrientation( 0.5f );
    EXPECT_NEAR( 0.5f, body->getAngle(), 1e-6f );
    const float * matrix = body->getOrientation();
    // The first two values are the turned x axis and the last two the turned y axis, so the minus
    // sign belongs at index 2. Read by rows, the matrix would turn the other way.
    EXPECT_NEAR( std::cos( 0.5f ), matrix[0], 1e-6f );
    EXPECT_NEAR( std::sin( 0.5f ), matrix[1], 1e-6f );
    EXPECT_NEAR( -std::sin( 0.5f ), matrix[2], 1e-6f );
    EXPECT_NEAR( std::cos( 0.5f ), matrix[3], 1e-6f );

    // The position stays where it was.
    body->setPosition( 40.f, 60.f );
    // Box2D sets position and angle in one call, so a new angle has to pass the current position
    // along with it.
    body->setOrientation( 1.f );
    EXPECT_NEAR( 40.f, body->getPosition()[0], 1e-4f );
    EXPECT_NEAR( 60.f, body->getPosition()[1], 1e-4f );
    EXPECT_NEAR( 1.f, body->getAngle(), 1e-6f );
}

TEST( Box2DPhysicBody, PositionAndVelocityPairsAreSharedByEveryBody )
{
    Box2DTestWorld world( 0.f, 0.f );
    Box2DPhysicBody * first = world.box( 10.f, 20.f, 10.f, 10.f, 1.f );
    Box2DPhysicBody * second = world.box( 30.f, 40.f, 10.f, 10.f, 1.f );
    const float * a = first->getPosition();
    const float * b = second->getPosition();
    // Both calls return the same pair and the second overwrites the first, so a now holds the
    // second body's 30. A caller who needs two positions at once must copy the first before asking
    // for the next.
    EXPECT_EQ( a, b );
    EXPECT_NEAR( 30.f, a[0], 1e-4f );
    EXPECT_EQ( first->getLinearVelocity(), second->getLinearVelocity() );
}

TEST( Box2DPhysicBody, ABodyThatLeavesTheWorldBoxFreezes )
{
    Box2DTestWorld world( 0.f, 0.f );
    Box2DPhysicBody * body = world.box( 2900.f, 0.f, 20.f, 20.f, 1.f );
    Box2DPhysicBody * outside = world.box( 5000.f, 0.f, 20.f, 20.f, 0.f ); // static
    body->setLinearVelocity( 1200.f, 0.f );

    int steps = 0;
    // The left edge starts at 2890 and moves 1200 / 60 = 20 px a step, so it is past 3000 after
    // about six steps. The cap of 60 keeps a body that never freezes from hanging the test.
    while( body->isFrozen() == false && steps != 60 )
    {
        world.step();
        ++steps;
    }
    ASSERT_TRUE( body->isFrozen() );
    // Frozen only once the whole shape is past the box's edge.
    EXPECT_GT( body->getPosition()[0] - 10.f, 3000.f );
    // The body must freeze in the step that takes it out, so it can be at most one step's travel,
    // 20 px, beyond the edge.
    EXPECT_LT( body->getPosition()[0] - 10.f, 3000.f + 1200.f / 60.f + 1e-3f );

    // At rest, out of the simulation and deaf to moves; static bodies never
    // freeze, wherever they are.
    EXPECT_EQ( 0.f, body->getLinearVelocity()[0] );
    // A disabled body stays in Box2D's world but takes no part in collisions or movement.
    EXPECT_FALSE( body->getBody()->IsEnabled() );
    const float x = body->getPosition()[0];
    // Both setters must be ignored while the body is frozen, so x keeps its value and the angle
    // stays 0.
    body->setPosition( 100.f, 100.f );
    body->setOrientation( 1.f );
    world.steps( 5 );
    EXPECT_EQ( x, body->getPosition()[0] );
    EXPECT_EQ( 0.f, body->getAngle() );
    EXPECT_FALSE( outside->isFrozen() );
}

TEST( Box2DPhysicBody, ARestingBodySleepsAndAVelocityWaitsUntilItWakes )
{
    Box2DTestWorld world( 0.f, 0.f );
    Box2DPhysicBody * body = world.box( 0.f, 0.f, 20.f, 20.f, 1.f );
    // One second without movement, longer than the half second of rest after which Box2D puts a
    // body to sleep.
    world.steps( 60 );
    ASSERT_TRUE( body->isSleeping() );

    // Box2D 2.4 would wake it; the interface does not.
    body->setLinearVelocity( 60.f, 0.f );
    body->setAngularVelocity( 2.f );
    EXPECT_TRUE( body->isSleeping() );
    // The velocities are readable at once although the body still sleeps. They have to be held
    // until it wakes, and the ten steps below must not move it.
    EXPECT_FLOAT_EQ( 60.f, body->getLinearVelocity()[0] );
    EXPECT_FLOAT_EQ( 2.f, body->getAngularVelocity() );
    world.steps( 10 );
    EXPECT_NEAR( 0.f, body->getPosition()[0], 1e-4f );

    body->wakeUp();
    EXPECT_FALSE( body->isSleeping() );
    // Awake, the body moves at the 60 px/s set earlier, 1 px a step, so thirty steps take it to
    // about 30.
    world.steps( 30 );
    EXPECT_NEAR( 30.f, body->getPosition()[0], 0.5f );
    EXPECT_NEAR( 2.f, body->getAngularVelocity(), 1e-4f );

    // A body that may not sleep never does.
    Box2DPhysicBody * awake = world.box( 500.f, 0.f, 20.f, 20.f, 1.f, false );
    // Twice as long as the first body was given to fall asleep.
    world.steps( 120 );
    EXPECT_FALSE( awake->isSleeping() );
}

TEST( Box2DPhysicBody, ShapesBox2DWouldAssertOnAreNotAdded )
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char * what;
        std::vector<float> points;
    };
    // Points are x and y by turns in pixels, hence the division by two in the call. The sliver's
    // sides of 0.1 px are 0.001 m. Nine points are one more than the eight a Box2D polygon can
    // hold.
    const std::vector<Case> polygons = {
        { "two points", { 0.f, 0.f, 10.f, 0.f } },
        { "three points in a line", { 0.f, 0.f, 10.f, 0.f, 20.f, 0.f } },
        { "one point three times", { 5.f, 5.f, 5.f, 5.f, 5.f, 5.f } },
        // Closer than Box2D's weld distance: it would hull two points.
        { "a sliver below the weld distance", { 0.f, 0.f, 0.1f, 0.f, 0.f, 0.1f } },
        { "nine points", { 0.f, 0.f, 10.f, 0.f, 20.f, 5.f, 25.f, 15.f, 20.f, 25.f, 10.f, 30.f, 0.f, 30.f, -5.f, 20.f, -5.f, 10.f } },
        { "a point that is not a number", { 0.f, 0.f, 10.f, 0.f, nan, 10.f } },
    };
    Box2DTestWorld world;
    for( const Case & c : polygons )
    {
        Box2DPhysicBody * body = world.body( 0.f, 0.f );
        body->addShapeConvex( static_cast<unsigned int>( c.points.size() / 2 ), c.points.data(), 1.f, 0.5f, 0.f, false, 0xFFFF, 1, 0 );
        EXPECT_EQ( 0, fixtureCount( body ) ) << c.what;
        // A refused shape must not give mass either, or the body would turn dynamic with nothing
        // to collide with.
        EXPECT_TRUE( body->isStatic() ) << c.what;
    }

    Box2DPhysicBody * body = world.body( 0.f, 0.f );
    const float nanCentre[2] = { nan, 0.f };
    // Each call has one bad value: no width, a negative height, a size that vanishes in metres, a
    // centre that is not a number, a negative density, a negative friction.
    body->addShapeBox( 0.f, 10.f, s_centre, 0.f, 1.f, 0.5f, 0.f, false, 0xFFFF, 1, 0 );
    body->addShapeBox( 10.f, -10.f, s_centre, 0.f, 1.f, 0.5f, 0.f, false, 0xFFFF, 1, 0 );
    body->addShapeBox( 0.01f, 0.01f, s_centre, 0.f, 1.f, 0.5f, 0.f, false, 0xFFFF, 1, 0 );
    body->addShapeBox( 10.f, 10.f, nanCentre, 0.f, 1.f, 0.5f, 0.f, false, 0xFFFF, 1, 0 );
    body->addShapeBox( 10.f, 10.f, s_centre, 0.f, -1.f, 0.5f, 0.f, false, 0xFFFF, 1, 0 );
    body->addShapeBox( 10.f, 10.f, s_centre, 0.f, 1.f, -0.5f, 0.f, false, 0xFFFF, 1, 0 );
    body->addShapeCircle( 0.f, s_centre, 1.f, 0.5f, 0.f, false, 0xFFFF, 1, 0 );
    body->addShapeCircle( -5.f, s_centre, 1.f, 0.5f, 0.f, false, 0xFFFF, 1, 0 );
    body->addShapeCircle( nan, s_centre, 1.f, 0.5f, 0.f, false, 0xFFFF, 1, 0 );
    EXPECT_EQ( 0, fixtureCount( body ) );

    // A triangle given clockwise, and an eight-point polygon, are fine.
    const float triangle[6] = { 0.f, 0.f, 0.f, 10.f, 10.f, 0.f };
    body->addShapeConvex( 3, triangle, 1.f, 0.5f, 0.f, false, 0xFFFF, 1, 0 );
    const float octagon[16] = { 10.f, 0.f, 7.f, 7.f, 0.f, 10.f, -7.f, 7.f, -10.f, 0.f, -7.f, -7.f, 0.f, -10.f, 7.f, -7.f };
    body->addShapeConvex( 8, octagon, 1.f, 0.5f, 0.f, false, 0xFFFF, 1, 0 );
    // The refused calls above were made on this same body, so it must still take good shapes after
    // them.
    EXPECT_EQ( 2, fixtureCount( body ) );
    EXPECT_FALSE( body->isStatic() );
}

TEST( Box2DPhysicBody, ValuesThatAreNotNumbersNeverReachBox2D )
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Box2DTestWorld world;
    Box2DPhysicBody * body = world.box( 10.f, 20.f, 10.f, 10.f, 1.f );

    // Each call has one value that is not finite, and the whole call has to be dropped. One of
    // them pairs a good force with a bad point, so the point needs its own check.
    body->setPosition( nan, 0.f );
    body->setOrientation( inf );
    body->setLinearVelocity( 0.f, nan );
    body->setAngularVelocity( nan );
    body->applyForce( nan, 0.f, 0.f, 0.f );
    body->applyForce( 1.f, 0.f, inf, 0.f );
    body->applyImpulse( 0.f, inf, 0.f, 0.f );
    body->applyTorque( nan );
    // Stepping matters: a bad force or velocity would only show in the position once Box2D had
    // integrated it.
    world.steps( 3 );

    EXPECT_TRUE( std::isfinite( body->getPosition()[0] ) );
    // Gravity acts along y only, so x must still be the 10 the body was made with.
    EXPECT_NEAR( 10.f, body->getPosition()[0], 1e-4f );
    EXPECT_TRUE( std::isfinite( body->getAngle() ) );
    EXPECT_TRUE( std::isfinite( body->getLinearVelocity()[1] ) );

    const float bad[2] = { nan, 0.f };
    EXPECT_EQ( nullptr, world.system.createBody( bad, 0.f, 0.f, 0.f, true, false, false ) );
    const float good[2] = { 0.f, 0.f };
    // The position is good here and the angle is bad, so each is checked by itself.
    EXPECT_EQ( nullptr, world.system.createBody( good, nan, 0.f, 0.f, true, false, false ) );
    // Box2D 2.4 asserts on negative damping, which 2.0 took.
    Tovik::PhysicBody2DInterface * damped = world.system.createBody( good, 0.f, -1.f, -1.f, true, false, false );
    ASSERT_NE( nullptr, damped );
    // Negative damping is raised to 0 and the body is still made, unlike a position or angle that
    // is not a number, which gives null.
    EXPECT_EQ( 0.f, static_cast<Box2DPhysicBody *>( damped )->getBody()->GetLinearDamping() );
}

TEST( Box2DPhysicBody, UpdateCallsTheListenerOnly )
{
    Box2DTestWorld world;
    Box2DPhysicBody * body = world.box( 0.f, 0.f, 10.f, 10.f, 1.f );
    // Without a listener an update must simply do nothing.
    body->update();
    RecordingBodyListener listener;
    body->setBodyListener( &listener );
    body->update();
    body->update();
    // Two and not three, since the first update came before the listener was set.
    EXPECT_EQ( 2, listener.updates );
    body->setUserData( &listener );
    EXPECT_EQ( &listener, body->getUserData() );
}
