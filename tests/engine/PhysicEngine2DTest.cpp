/*
 * Checks the 2-D physics engine against a fake system that records worlds, bodies, joints and
 * steps. Frame times go in through update(), the engine cuts them into fixed steps and asks its
 * listed bodies about their state before a step, and the tests read the outcome back from the
 * fake. The world is the state the rest hangs on: without one no step runs and no joint is made,
 * and destroying it ends its bodies and joints. A second fixture adds a recording log for the
 * cases where a refusal must also leave a warning.
 */
#include "engine/PhysicBody2DOwner.h"
#include "engine/PhysicEngine2D.h"

#include "foundation/Holder.h"
#include "foundation/LogEngine.h"
#include "interfaces/PhysicBody2DListener.h"
#include "tests/support/FakePhysicSystem2D.h"
#include "tests/support/RecordingLogSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Tovik;
using TovikTest::FakePhysicBody2D;
using TovikTest::FakePhysicSystem2D;

namespace
{
    // Stands for a rigid-body node: compiled while it has a body.
    class TestRigidBody final
        : public PhysicBody2DOwner
    {
    public:
        PhysicBody2DInterface * getInterface() override { return body; }
        // Null stands for a node that is not compiled; the joint tests leave it that way to get a
        // refusal.
        PhysicBody2DInterface * body = nullptr;
    };

    struct PhysicEngine2DTest
        : testing::Test
    {
        void createWorld()
        {
            engine.createScene( mt::vec2f( -1000.f, -1000.f ), mt::vec2f( 1000.f, 1000.f ), mt::vec2f( 0.f, 9.8f ), true );
        }

        PhysicBody2DInterface * createBody()
        {
            return engine.createBody( mt::vec2f( 1.f, 2.f ), 0.f, 0.f, 0.f, true, false, false );
        }

        // The engine is given this object's address, so the fake is declared first: members are
        // built in order and destroyed in reverse, which keeps it alive for the engine's whole
        // life.
        FakePhysicSystem2D system;
        PhysicEngine2D engine{ &system };
    };

    // The engine's log lines, for the refusals.
    struct PhysicEngine2DLogTest
        : PhysicEngine2DTest
    {
        void SetUp() override
        {
            // The engine's warnings go through this global holder, so the recording log has to be
            // in place before a test makes it refuse anything.
            Holder<LogEngine>::set( &logEngine );
        }

        void TearDown() override
        {
            // logEngine dies with the fixture object, so the holder must let go of it here, before
            // the next test starts.
            Holder<LogEngine>::clear();
        }

        TovikTest::RecordingLogSystem log;
        LogEngine logEngine{ &log };
    };

    // A body's per-step call that runs a script ending the world.
    class WorldEnder final
        : public PhysicBody2DListener
    {
    public:
        explicit WorldEnder( PhysicEngine2D & _engine )
            : m_engine( _engine )
        {
        }

        void onCollide( PhysicBody2DInterface *, float, float, float, float ) override {}
        // Runs inside engine.update(), while the engine is still going through its bodies, so the
        // world vanishes under the loop that made the call.
        void onUpdate() override { m_engine.destroyScene(); }

    private:
        PhysicEngine2D & m_engine;
    };
}

// A step is 1/60 s, about 16.67 ms, and the phase is the time left over divided by that length. A
// frame of 40 ms holds two steps (33.33 ms) and leaves 6.67 ms, so 0.4; two frames of 10 ms make
// one step with 3.33 ms over, so 0.2.
TEST_F( PhysicEngine2DTest, FixedStepsLeaveTheOwedTimeAsThePhase )
{
    struct Case
    {
        std::vector<float> frames; // milliseconds
        std::size_t steps;
        float phase;
    };
    // 16 + 1 ms leaves a third of a millisecond, 0.02 of a step. 100 ms is six whole steps, where
    // a rounding error could show up as five steps and a phase near 1.
    const Case cases[] = {
        { { 40.f }, 2, 0.4f },
        { { 10.f }, 0, 0.6f },
        { { 10.f, 10.f }, 1, 0.2f },
        { { 16.f, 1.f }, 1, 0.02f },
        { { 100.f }, 6, 0.f },
        { { 0.f }, 0, 0.f },
    };
    for( const Case & c : cases )
    {
        // Owed time carries over between updates, so each case needs an engine of its own; a
        // shared one would start with the previous case's remainder.
        FakePhysicSystem2D fresh;
        PhysicEngine2D physics( &fresh );
        physics.createScene( mt::vec2f(), mt::vec2f( 100.f, 100.f ), mt::vec2f(), false );
        for( float frame : c.frames )
        {
            physics.update( frame );
        }
        EXPECT_EQ( c.steps, fresh.steps.size() ) << c.frames.size() << " frames, first " << c.frames[0];
        EXPECT_NEAR( c.phase, physics.getPhase(), 0.001f ) << c.frames.size() << " frames, first " << c.frames[0];
        EXPECT_LT( physics.getPhase(), 1.f );
        for( const FakePhysicSystem2D::Step & step : fresh.steps )
        {
            EXPECT_FLOAT_EQ( 1.f / 60.f, step.timing );
            EXPECT_EQ( 10, step.velocityIterations );
            EXPECT_EQ( 8, step.positionIterations );
        }
    }
}

TEST_F( PhysicEngine2DTest, NothingRunsBeforeTheWorldIsCreated )
{
    PhysicBody2DInterface * body = this->createBody();
    ASSERT_NE( nullptr, body );
    engine.update( 40.f );
    EXPECT_TRUE( system.steps.empty() );
    EXPECT_EQ( 0.f, engine.getPhase() );

    // Time before the world is not owed to it.
    this->createWorld();
    // Were the earlier 40 ms owed, the total of 50 ms would now run three steps. With 10 ms alone
    // there is none, and the phase is 10 / 16.67 = 0.6.
    engine.update( 10.f );
    EXPECT_TRUE( system.steps.empty() );
    EXPECT_NEAR( 0.6f, engine.getPhase(), 0.001f );
    EXPECT_EQ( 0, system.body( 0 )->updates );
}

TEST_F( PhysicEngine2DTest, OneWorldAtATimeKeepsTheFirstGravity )
{
    this->createWorld();
    // Bounds, gravity and the sleep flag all differ from the first call's, so a value that got
    // through would show in the checks below.
    engine.createScene( mt::vec2f( -5.f, -5.f ), mt::vec2f( 5.f, 5.f ), mt::vec2f( 3.f, 4.f ), false );
    EXPECT_EQ( 1, system.worldsCreated );
    EXPECT_EQ( 9.8f, engine.getGravity().y );
    EXPECT_EQ( -1000.f, system.lower[0] );
    EXPECT_EQ( 1000.f, system.upper[1] );
    EXPECT_EQ( 9.8f, system.gravity[1] );
    EXPECT_TRUE( system.doSleep );

    engine.destroyScene();
    EXPECT_EQ( 1, system.worldsDestroyed );
    engine.update( 100.f );
    EXPECT_TRUE( system.steps.empty() );

    engine.createScene( mt::vec2f( -5.f, -5.f ), mt::vec2f( 5.f, 5.f ), mt::vec2f( 3.f, 4.f ), false );
    EXPECT_EQ( 2, system.worldsCreated );
    EXPECT_EQ( 4.f, engine.getGravity().y );
    EXPECT_EQ( 4.f, system.gravity[1] );
}

// The questions stop at the first yes: a body that is frozen, static and asleep is asked isFrozen
// alone. A body that answers no to all three gets its update, and the system steps after the last
// body has been dealt with.
TEST_F( PhysicEngine2DTest, EachStepCallsTheAwakeBodiesAskingFrozenThenStaticThenSleeping )
{
    this->createWorld();
    struct Case
    {
        bool frozen;
        bool staticBody;
        bool sleeping;
        // The number after b is the body's place in creation order, so moving a row means
        // renumbering its events.
        const char * events;
    };
    const Case cases[] = {
        { false, false, false, "b0.isFrozen,b0.isStatic,b0.isSleeping,b0.update" },
        { true, true, true, "b1.isFrozen" },
        { false, true, true, "b2.isFrozen,b2.isStatic" },
        { false, false, true, "b3.isFrozen,b3.isStatic,b3.isSleeping" },
    };
    std::string expected;
    for( const Case & c : cases )
    {
        this->createBody();
        FakePhysicBody2D * body = system.body( system.bodyCount() - 1 );
        body->frozen = c.frozen;
        body->staticBody = c.staticBody;
        body->sleeping = c.sleeping;
        expected += std::string( c.events ) + ",";
    }
    expected += "step";

    engine.update( 20.f );
    EXPECT_EQ( expected, system.eventString() );
}

TEST_F( PhysicEngine2DTest, BodyListFollowsCreationAndDestruction )
{
    this->createWorld();
    PhysicBody2DInterface * first = this->createBody();
    PhysicBody2DInterface * second = this->createBody();
    ASSERT_NE( nullptr, first );
    EXPECT_EQ( 1.f, system.body( 0 )->createdPosition[0] );
    EXPECT_EQ( 2.f, system.body( 0 )->createdPosition[1] );

    // A failed creation returns null, which must not enter the engine's list, or the update below
    // would call through it.
    system.failBodies = true;
    EXPECT_EQ( nullptr, this->createBody() );
    system.failBodies = false;

    engine.destroyPhysicBody( first );
    engine.update( 20.f );
    // The fake keeps destroyed bodies readable, which lets the test see that body 0 got no call
    // after it left the list.
    EXPECT_EQ( 0, system.body( 0 )->updates );
    EXPECT_EQ( 1, system.body( 1 )->updates );

    // An unlisted body still reaches the system, every time.
    engine.destroyPhysicBody( first );
    ASSERT_EQ( 2u, system.destroyedBodies.size() );
    EXPECT_EQ( first, system.destroyedBodies[1] );
    EXPECT_NE( second, first );
}

TEST_F( PhysicEngine2DTest, DestroyingTheWorldForgetsItsBodies )
{
    this->createWorld();
    this->createBody();
    engine.destroyScene();

    // The next world must not call the bodies the first one took with it.
    this->createWorld();
    this->createBody();
    engine.update( 20.f );
    // Body numbers run on across worlds in the fake: 0 belongs to the destroyed world and 1 to the
    // new one.
    EXPECT_EQ( 0, system.body( 0 )->updates );
    EXPECT_EQ( 1, system.body( 1 )->updates );
    EXPECT_EQ( "b1.isFrozen,b1.isStatic,b1.isSleeping,b1.update,step", system.eventString() );
}

TEST_F( PhysicEngine2DTest, JointsJoinTheBodiesOfCompiledNodes )
{
    this->createWorld();
    TestRigidBody a;
    TestRigidBody b;
    a.body = this->createBody();
    b.body = this->createBody();

    // The four offsets differ from one another, so swapped anchors or axes show in the table
    // below.
    PhysicJoint2DInterface * distance = engine.createDistanceJoint( &a, &b, mt::vec2f( 1.f, 2.f ), mt::vec2f( 3.f, 4.f ), true );
    PhysicJoint2DInterface * hinge = engine.createHingeJoint( &a, &b, mt::vec2f( 5.f, 6.f ), mt::vec2f( -0.5f, 0.5f ), false );
    // A mouse joint holds a single body, which the fake records as body1 with body2 left null.
    PhysicJoint2DInterface * mouse = engine.createMouseJoint( &b, 120, 240 );
    ASSERT_EQ( 3u, system.jointCount() );
    EXPECT_EQ( system.joint( 0 ), distance );
    EXPECT_EQ( system.joint( 1 ), hinge );
    EXPECT_EQ( system.joint( 2 ), mouse );

    struct Case
    {
        std::size_t index;
        const char * kind;
        PhysicBody2DInterface * body1;
        PhysicBody2DInterface * body2;
        float offset1[2];
        float offset2[2];
        bool collide;
    };
    const Case cases[] = {
        { 0, "distance", a.body, b.body, { 1.f, 2.f }, { 3.f, 4.f }, true },
        { 1, "hinge", a.body, b.body, { 5.f, 6.f }, { -0.5f, 0.5f }, false },
        { 2, "mouse", b.body, nullptr, { 0.f, 0.f }, { 0.f, 0.f }, false },
    };
    for( const Case & c : cases )
    {
        const TovikTest::FakePhysicJoint2D * joint = system.joint( c.index );
        EXPECT_EQ( c.kind, joint->kind );
        EXPECT_EQ( c.body1, joint->body1 ) << c.kind;
        EXPECT_EQ( c.body2, joint->body2 ) << c.kind;
        EXPECT_EQ( c.offset1[0], joint->offset1[0] ) << c.kind;
        EXPECT_EQ( c.offset1[1], joint->offset1[1] ) << c.kind;
        EXPECT_EQ( c.offset2[0], joint->offset2[0] ) << c.kind;
        EXPECT_EQ( c.offset2[1], joint->offset2[1] ) << c.kind;
        EXPECT_EQ( c.collide, joint->collideBodies ) << c.kind;
    }

    // The mouse joint's target is the point given, then where the mouse moves.
    EXPECT_EQ( 120, system.joint( 2 )->target[0] );
    EXPECT_EQ( 240, system.joint( 2 )->target[1] );
    engine.onMouseMove( mt::vec2f( 130.f, 250.f ) );
    ASSERT_EQ( 1u, system.mouseMoves.size() );
    EXPECT_EQ( 130.f, system.mouseMoves[0][0] );
    EXPECT_EQ( 250.f, system.mouseMoves[0][1] );
    EXPECT_EQ( 130, system.joint( 2 )->target[0] );

    engine.destroyJoint( mouse );
    EXPECT_EQ( nullptr, system.mouseJoint );
    ASSERT_EQ( 1u, system.destroyedJoints.size() );
    EXPECT_EQ( mouse, system.destroyedJoints[0] );
}

TEST_F( PhysicEngine2DTest, JointsOfNodesWithoutBodiesAreRefusedBeforeTheSystem )
{
    this->createWorld();
    TestRigidBody compiled;
    TestRigidBody uncompiled;
    compiled.body = this->createBody();

    EXPECT_EQ( nullptr, engine.createDistanceJoint( &compiled, &uncompiled, mt::vec2f(), mt::vec2f(), false ) );
    EXPECT_EQ( nullptr, engine.createHingeJoint( &uncompiled, &compiled, mt::vec2f(), mt::vec2f(), false ) );
    EXPECT_EQ( nullptr, engine.createMouseJoint( &uncompiled, 0, 0 ) );
    EXPECT_EQ( nullptr, engine.createMouseJoint( nullptr, 0, 0 ) );
    EXPECT_EQ( 0u, system.jointCount() );
}

TEST_F( PhysicEngine2DLogTest, OnlyLiveJointsMadeHereAreDestroyed )
{
    this->createWorld();
    TestRigidBody a;
    TestRigidBody b;
    a.body = this->createBody();
    b.body = this->createBody();
    PhysicJoint2DInterface * rod = engine.createDistanceJoint( &a, &b, mt::vec2f(), mt::vec2f(), false );
    PhysicJoint2DInterface * hinge = engine.createHingeJoint( &a, &b, mt::vec2f(), mt::vec2f(), false );
    EXPECT_TRUE( engine.isJointAlive( rod ) );

    engine.destroyJoint( rod );
    EXPECT_FALSE( engine.isJointAlive( rod ) );
    // Twice, a script's own Joint2D object, null: ignored with a line each.
    TovikTest::FakePhysicJoint2D scriptMade;
    log.clear();
    engine.destroyJoint( rod );
    engine.destroyJoint( &scriptMade );
    engine.destroyJoint( nullptr );
    // Still the one from the first, valid call: none of the three refused calls reached the
    // system.
    ASSERT_EQ( 1u, system.destroyedJoints.size() );
    EXPECT_EQ( 3u, log.written().size() );
    EXPECT_TRUE( log.hasWritten( "Warning: destroyJoint of a joint that does not exist" ) );

    // The world took the hinge with it.
    engine.destroyScene();
    EXPECT_FALSE( engine.isJointAlive( hinge ) );
    engine.destroyJoint( hinge );
    // The count stays at one: the hinge went with its world and is not handed to the system a
    // second time.
    EXPECT_EQ( 1u, system.destroyedJoints.size() );
}

TEST_F( PhysicEngine2DLogTest, JointsThatCannotBeMadeSayWhy )
{
    TestRigidBody a;
    TestRigidBody b;
    struct Case
    {
        const char * line;
        std::function<PhysicJoint2DInterface *()> make;
    };
    this->createWorld();
    a.body = this->createBody();
    // Here a has a body and b has none. The hinge row passes a twice, so that being joined to
    // itself is the one reason left to refuse it.
    const Case cases[] = {
        { "Warning: Distance joint of a rigid body that has no physics body", [&] { return engine.createDistanceJoint( &a, &b, mt::vec2f(), mt::vec2f(), false ); } },
        { "Warning: Hinge joint of a rigid body with itself", [&] { return engine.createHingeJoint( &a, &a, mt::vec2f(), mt::vec2f(), false ); } },
        { "Warning: Mouse joint of a rigid body that has no physics body", [&] { return engine.createMouseJoint( &b, 1, 2 ); } },
    };
    for( const Case & c : cases )
    {
        log.clear();
        EXPECT_EQ( nullptr, c.make() ) << c.line;
        ASSERT_EQ( 1u, log.written().size() ) << c.line;
        EXPECT_EQ( std::string( c.line ) + "\n", log.written()[0].text );
    }
    engine.destroyScene();
    log.clear();
    b.body = a.body;
    // The node a still points at its old body, so a missing body is ruled out and the missing
    // world is what gets reported.
    EXPECT_EQ( nullptr, engine.createMouseJoint( &a, 0, 0 ) );
    EXPECT_TRUE( log.hasWritten( "Warning: Mouse joint without a physics world" ) );
    EXPECT_EQ( 0u, system.jointCount() );
}

TEST_F( PhysicEngine2DTest, AWorldEndedDuringABodysStepStopsTheSteps )
{
    this->createWorld();
    PhysicBody2DInterface * first = this->createBody();
    this->createBody();
    WorldEnder ender( engine );
    first->setBodyListener( &ender );
    // 100 ms owes six steps, but the first body's listener ends the world in the first round. The
    // second body is not called, the system does not step, and the owed time is dropped, which
    // leaves a phase of 0.
    engine.update( 100.f );
    EXPECT_FALSE( engine.isWorldCreated() );
    EXPECT_EQ( 1, system.body( 0 )->updates );
    EXPECT_EQ( 0, system.body( 1 )->updates );
    EXPECT_TRUE( system.steps.empty() );
    EXPECT_EQ( 0.f, engine.getPhase() );
}
