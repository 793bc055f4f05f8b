#include "tests/systems/physics_box2d/Box2DTestWorld.h"

#include <box2d/b2_contact.h>
#include <box2d/b2_world.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using TovikTest::Box2DTestWorld;
using TovikTest::RecordingBodyListener;

namespace
{
    // Whether any two fixtures of the world touch after the last step.
    bool touching( b2World * _world )
    {
        for( b2Contact * contact = _world->GetContactList(); contact != nullptr; contact = contact->GetNext() )
        {
            if( contact->IsTouching() == true )
            {
                return true;
            }
        }
        return false;
    }

    // A wide static floor whose top is at y = 490 pixels and a 20-pixel box
    // dropped from y = 400 above it, each with a listener and itself as user
    // data.
    struct Drop
    {
        explicit Drop( Box2DTestWorld & _world, bool _boxMaySleep = true )
        {
            floor = _world.box( 0.f, 500.f, 2000.f, 20.f, 0.f );
            box = _world.box( 0.f, 400.f, 20.f, 20.f, 1.f, _boxMaySleep );
            floor->setBodyListener( &floorHears );
            floor->setUserData( floor );
            box->setBodyListener( &boxHears );
            box->setUserData( box );
        }

        // Steps until the box lands; the update after which the two touch
        // first.
        int land( Box2DTestWorld & _world )
        {
            for( int update = 1; update != 120; ++update )
            {
                _world.step( { box } );
                if( touching( _world.system.getWorld() ) == true )
                {
                    return update;
                }
            }
            return -1;
        }

        Box2DPhysicBody * floor;
        Box2DPhysicBody * box;
        RecordingBodyListener floorHears;
        RecordingBodyListener boxHears;
    };
}

TEST( Box2DPhysicSystem, TheWorldIsMadeOnceWithItsBoxInMetresAndGravityUnchanged )
{
    Box2DPhysicSystem system;
    const float lower[2] = { -1000.f, -1000.f };
    const float upper[2] = { 3000.f, 3000.f };
    const float gravity[2] = { 0.f, 10.f };
    system.createWorld( lower, upper, gravity, true );
    b2World * world = system.getWorld();
    ASSERT_NE( nullptr, world );
    EXPECT_EQ( b2Vec2( 0.f, 10.f ), world->GetGravity() );
    EXPECT_TRUE( world->GetAllowSleeping() );
    EXPECT_EQ( b2Vec2( -10.f, -10.f ), system.getWorldBox().lowerBound );
    EXPECT_EQ( b2Vec2( 30.f, 30.f ), system.getWorldBox().upperBound );

    const float otherGravity[2] = { 5.f, 5.f };
    system.createWorld( lower, lower, otherGravity, false );
    EXPECT_EQ( world, system.getWorld() );
    EXPECT_EQ( b2Vec2( 0.f, 10.f ), world->GetGravity() );

    system.destroyWorld();
    EXPECT_EQ( nullptr, system.getWorld() );
    system.createWorld( lower, upper, otherGravity, false );
    ASSERT_NE( nullptr, system.getWorld() );
    EXPECT_EQ( b2Vec2( 5.f, 5.f ), system.getWorld()->GetGravity() );
    EXPECT_FALSE( system.getWorld()->GetAllowSleeping() );
}

TEST( Box2DPhysicSystem, WithoutAWorldNothingIsMadeAndNothingRuns )
{
    Box2DPhysicSystem system;
    const float position[2] = { 0.f, 0.f };
    EXPECT_EQ( nullptr, system.createBody( position, 0.f, 0.f, 0.f, true, false, false ) );
    system.update( Box2DTestWorld::s_step, 10, 8 );
    system.destroyWorld();
    system.onMouseMove( 10.f, 10.f );
    system.destroyBody( nullptr );
    system.destroyJoint( nullptr );
}

TEST( Box2DPhysicSystem, FallingBodiesFallDownInPixelsAtTheGravityInMetres )
{
    Box2DTestWorld world( 0.f, 10.f );
    Box2DPhysicBody * body = world.box( 100.f, 100.f, 20.f, 20.f, 1.f );
    world.steps( 60 );
    // v = g t = 10 m/s after one second, 1000 pixels a second, down (+y).
    EXPECT_NEAR( 1000.f, body->getLinearVelocity()[1], 1.f );
    EXPECT_NEAR( 0.f, body->getLinearVelocity()[0], 1e-4f );
    // About g t^2 / 2 = 5 m; Box2D's symplectic Euler is a step ahead.
    EXPECT_NEAR( 600.f, body->getPosition()[1], 10.f );
}

TEST( Box2DPhysicSystem, BothBodiesHearEachContactAtTheStartOfTheNextUpdate )
{
    Box2DTestWorld world;
    Drop drop( world );
    Box2DPhysicBody * bystander = world.box( 1500.f, 480.f, 20.f, 20.f, 1.f );
    RecordingBodyListener bystanderHears;
    bystander->setBodyListener( &bystanderHears );
    bystander->setUserData( bystander );

    const int landed = drop.land( world );
    ASSERT_GT( landed, 0 );
    // Collected during that step, told nobody yet.
    EXPECT_TRUE( drop.boxHears.contacts.empty() );
    EXPECT_TRUE( drop.floorHears.contacts.empty() );

    world.step( { drop.box } );
    ASSERT_FALSE( drop.boxHears.contacts.empty() );
    ASSERT_EQ( drop.boxHears.contacts.size(), drop.floorHears.contacts.size() );
    for( std::size_t i = 0; i != drop.boxHears.contacts.size(); ++i )
    {
        const RecordingBodyListener::Contact & box = drop.boxHears.contacts[i];
        const RecordingBodyListener::Contact & floor = drop.floorHears.contacts[i];
        // Told before this update's own step: the box's update counter has
        // already counted this update.
        EXPECT_EQ( landed + 1, box.update );
        EXPECT_EQ( drop.floor, box.other );
        EXPECT_EQ( drop.box, floor.other );
        // One point, in pixels, on the floor's top under the box.
        EXPECT_EQ( box.x, floor.x );
        EXPECT_EQ( box.y, floor.y );
        EXPECT_NEAR( 490.f, box.y, 2.f );
        EXPECT_LE( std::fabs( box.x ), 10.5f );
        // The same unit normal for both, vertical.
        EXPECT_EQ( box.normalX, floor.normalX );
        EXPECT_EQ( box.normalY, floor.normalY );
        EXPECT_NEAR( 1.f, std::fabs( box.normalY ), 1e-4f );
        EXPECT_NEAR( 0.f, box.normalX, 1e-4f );
    }
    EXPECT_TRUE( bystanderHears.contacts.empty() );
}

TEST( Box2DPhysicSystem, AFastBodyCaughtBetweenStepsHearsEachPointOnce )
{
    // 300 m/s: the box would pass the floor within one step, so Box2D
    // finds the impact between steps and updates that contact again.
    Box2DTestWorld world( 0.f, 0.f );
    Drop drop( world, false );
    drop.box->setLinearVelocity( 0.f, 30000.f );
    for( int i = 0; i != 5 && drop.boxHears.contacts.empty(); ++i )
    {
        world.step( { drop.box } );
    }
    ASSERT_FALSE( drop.boxHears.contacts.empty() );

    // The points told in one update are each a point of its own.
    const std::vector<RecordingBodyListener::Contact> & told = drop.boxHears.contacts;
    for( std::size_t i = 0; i != told.size(); ++i )
    {
        for( std::size_t j = i + 1; j != told.size(); ++j )
        {
            if( told[i].update == told[j].update )
            {
                EXPECT_FALSE( told[i].x == told[j].x && told[i].y == told[j].y ) << i << " and " << j;
            }
        }
    }
    EXPECT_LE( told.size(), 2u );
}

TEST( Box2DPhysicSystem, ALastingContactIsToldInEveryStepUntilTheBodiesSleep )
{
    Box2DTestWorld world;
    Drop drop( world );
    ASSERT_GT( drop.land( world ), 0 );

    std::size_t told = 0;
    int stepsTold = 0;
    for( int i = 0; i != 3; ++i )
    {
        world.step( { drop.box } );
        stepsTold += drop.boxHears.contacts.size() > told ? 1 : 0;
        told = drop.boxHears.contacts.size();
    }
    EXPECT_EQ( 3, stepsTold );

    // Box2D 2.0 updated no contact of resting bodies.
    for( int i = 0; i != 240 && drop.box->isSleeping() == false; ++i )
    {
        world.step( { drop.box } );
    }
    ASSERT_TRUE( drop.box->isSleeping() );
    world.step( { drop.box } );
    told = drop.boxHears.contacts.size();
    world.steps( 5 );
    EXPECT_EQ( told, drop.boxHears.contacts.size() );
}

TEST( Box2DPhysicSystem, ADestroyedBodyHearsNothingAndIsToldToNoOneThenGoes )
{
    Box2DTestWorld world;
    Drop drop( world, false );
    ASSERT_GT( drop.land( world ), 0 );
    world.step( { drop.box } );
    ASSERT_FALSE( drop.floorHears.contacts.empty() );
    const int bodies = world.bodyCount();

    // Its last step's contacts are still stored; it stays in the world
    // until the next update.
    world.system.destroyBody( drop.box );
    EXPECT_EQ( nullptr, drop.box->getUserData() );
    EXPECT_EQ( bodies, world.bodyCount() );
    const std::size_t floorTold = drop.floorHears.contacts.size();
    const std::size_t boxTold = drop.boxHears.contacts.size();

    world.step();
    EXPECT_EQ( floorTold, drop.floorHears.contacts.size() );
    EXPECT_EQ( boxTold, drop.boxHears.contacts.size() );
    EXPECT_EQ( bodies - 1, world.bodyCount() );

    // Given back twice: the second is ignored.
    world.system.destroyBody( drop.box );
    world.step();
}

TEST( Box2DPhysicSystem, SensorsAreToldOfWhatPassesThroughThem )
{
    Box2DTestWorld world;
    Box2DPhysicBody * sensor = world.body( 0.f, 300.f );
    const float centre[2] = { 0.f, 0.f };
    sensor->addShapeCircle( 40.f, centre, 0.f, 0.f, 0.f, true, 0xFFFF, 1, 0 );
    RecordingBodyListener sensorHears;
    sensor->setBodyListener( &sensorHears );
    sensor->setUserData( sensor );

    Box2DPhysicBody * ball = world.box( 0.f, 100.f, 20.f, 20.f, 1.f );
    RecordingBodyListener ballHears;
    ball->setBodyListener( &ballHears );
    ball->setUserData( ball );

    world.steps( 90 );
    ASSERT_FALSE( sensorHears.contacts.empty() );
    ASSERT_FALSE( ballHears.contacts.empty() );
    EXPECT_EQ( ball, sensorHears.contacts.front().other );
    EXPECT_EQ( sensor, ballHears.contacts.front().other );
    // It passed through: the sensor did not stop it.
    EXPECT_GT( ball->getPosition()[1], 400.f );
}

TEST( Box2DPhysicSystem, AScriptEndingTheWorldDuringContactsEndsTheDelivery )
{
    Box2DTestWorld world;
    Drop drop( world );
    ASSERT_GT( drop.land( world ), 0 );

    // The first body told ends the world; the other one's call must not
    // reach the freed world.
    int calls = 0;
    drop.floorHears.onContact = [&] { ++calls; world.system.destroyWorld(); };
    drop.boxHears.onContact = [&] { ++calls; world.system.destroyWorld(); };
    world.step( { drop.box } );
    EXPECT_EQ( 1, calls );
    EXPECT_EQ( nullptr, world.system.getWorld() );
    world.system.destroyBody( drop.box );
    world.system.destroyBody( drop.floor );
}

TEST( Box2DPhysicSystem, DestroyingTheWorldDeletesQueuedBodiesAndLeavesHeldOnesFrozen )
{
    Box2DTestWorld world;
    Box2DPhysicBody * queued = world.box( 0.f, 0.f, 10.f, 10.f, 1.f );
    Box2DPhysicBody * held = world.box( 120.f, 40.f, 10.f, 10.f, 1.f );
    world.steps( 2 );
    const float y = held->getPosition()[1];
    world.system.destroyBody( queued );

    // The queued wrapper goes with the world (the sanitizer build sees a
    // leak otherwise); the held one answers without Box2D.
    world.system.destroyWorld();
    EXPECT_TRUE( held->isFrozen() );
    EXPECT_FALSE( held->isSleeping() );
    EXPECT_FALSE( held->isStatic() );
    EXPECT_EQ( nullptr, held->getBody() );
    EXPECT_NEAR( 120.f, held->getPosition()[0], 1e-3f );
    EXPECT_NEAR( y, held->getPosition()[1], 1e-3f );
    EXPECT_EQ( 0.f, held->getMass() );
    held->setPosition( 1.f, 1.f );
    held->applyForce( 1.f, 1.f, 0.f, 0.f );
    held->addShapeBox( 10.f, 10.f, held->getPosition(), 0.f, 1.f, 0.5f, 0.f, false, 0xFFFF, 1, 0 );
    held->updateFilterData( 1, 1, 0 );
    held->wakeUp();

    // A new world neither knows it nor is harmed by it; giving it back
    // deletes it.
    const float lower[2] = { -1000.f, -1000.f };
    const float upper[2] = { 3000.f, 3000.f };
    const float gravity[2] = { 0.f, 10.f };
    world.system.createWorld( lower, upper, gravity, true );
    EXPECT_EQ( 1, world.bodyCount() ); // the ground body
    world.system.destroyBody( held );
    world.step();
}

TEST( Box2DPhysicSystem, TheEntryPairMakesAndDestroysTheSystem )
{
    EXPECT_FALSE( initInterfaceSystem( nullptr ) );
    Tovik::PhysicSystem2DInterface * system = nullptr;
    ASSERT_TRUE( initInterfaceSystem( &system ) );
    ASSERT_NE( nullptr, system );
    const float lower[2] = { 0.f, 0.f };
    const float upper[2] = { 100.f, 100.f };
    const float gravity[2] = { 0.f, 10.f };
    system->createWorld( lower, upper, gravity, true );
    const float position[2] = { 50.f, 50.f };
    system->createBody( position, 0.f, 0.f, 0.f, true, false, false );
    // With the world and a body still in it.
    releaseInterfaceSystem( system );
    releaseInterfaceSystem( nullptr );
}
