#include "tests/nodes/PhysicsNodeTest.h"

#include "scene/Scene.h"

#include "engine/PhysicEngine2D.h"
#include "foundation/XmlElementListenerMethod.h"
#include "systems/physics_box2d/Box2DPhysicSystem.h"

#include <gtest/gtest.h>

using namespace TovikTest;

namespace
{
    // A crate entity above a static floor, in a scene whose world is made
    // by the Box2D back-end (gravity 10 m/s^2, down).
    const char * const s_sceneXml =
        "<Scene>"
        "<Gravity2D Value=\"0;10\"/>"
        "<PhysicWorld2DBox Value=\"-1000;-1000;3000;3000\"/>"
        "<Node Name=\"Main\" Type=\"Layer2D\"><Main Value=\"1\"/><Size Value=\"1024;768\"/>"
        "<Node Name=\"Floor\" Type=\"RigidBody2D\">"
        "<Transformation Value=\"1;0;0;1;500;600\"/>"
        "<ShapeBox><Width Value=\"1000\"/><Height Value=\"40\"/></ShapeBox>"
        "</Node>"
        "<Node Name=\"Crate\" Type=\"Entity\">"
        "<Transformation Value=\"1;0;0;1;500;300\"/>"
        "<PhysicBody><ShapeBox><Width Value=\"40\"/><Height Value=\"40\"/></ShapeBox>"
        "<Density Value=\"1\"/><Friction Value=\"0.5\"/></PhysicBody>"
        "</Node>"
        "</Node>"
        "</Scene>";

    class PhysicsSceneBox2DTest
        : public PhysicsNodeTest
    {
    protected:
        void SetUp() override
        {
            PhysicsNodeTest::SetUp();
            // The real back-end in the engine's place.
            physicEngine.destroyScene();
            Tovik::Holder<Tovik::PhysicEngine2D>::set( &box2dEngine );
            scene.setName( "Yard" );
            ASSERT_TRUE( xmlEngine.parseXmlString( s_sceneXml, makeXmlElementListener( &scene, &Tovik::Scene::loader ) ) );
            floor = dynamic_cast<Tovik::RigidBody2D *>( scene.getNode( "Floor" ) );
            crate = dynamic_cast<Tovik::Entity *>( scene.getNode( "Crate" ) );
            ASSERT_NE( nullptr, floor );
            ASSERT_NE( nullptr, crate );
            embed( *floor, "Actor", "floor" );
            embed( *crate, "Ticker", "crate" );
            floor->setListener( name( "listener" ) );
        }

        void TearDown() override
        {
            destroyChildren( scene );
            Tovik::Holder<Tovik::PhysicEngine2D>::set( &physicEngine );
            PhysicsNodeTest::TearDown();
        }

        Box2DPhysicSystem box2d;
        Tovik::PhysicEngine2D box2dEngine{ &box2d };
        Tovik::Scene scene;
        Tovik::RigidBody2D * floor = nullptr;
        Tovik::Entity * crate = nullptr;
    };
}

TEST_F( PhysicsSceneBox2DTest, AnEntityFallsOntoAStaticBodyAndBothHearTheCollision )
{
    ASSERT_TRUE( scene.compile() );
    ASSERT_TRUE( scene.activate() );
    ASSERT_NE( nullptr, box2d.getWorld() );
    ASSERT_NE( nullptr, crate->getInterface() );
    EXPECT_TRUE( floor->getInterface()->isStatic() );
    EXPECT_FALSE( crate->getInterface()->isStatic() );
    EXPECT_NEAR( 0.16f, crate->getMass(), 1e-5f ); // 0.4 m x 0.4 m at 1 kg/m^2
    takeEvents();

    float previous = crate->getLocalPosition().y;
    bool fell = false;
    for( int frame = 0; frame != 120; ++frame )
    {
        scene.update( 1000.f / 60.f );
        const float y = crate->getLocalPosition().y;
        fell = fell || y > previous;
        // Never through the floor, whose top is at 580: the crate's centre
        // stays 20 pixels above it, give or take Box2D's skin.
        EXPECT_LT( y, 561.f ) << "frame " << frame;
        previous = y;
    }
    EXPECT_TRUE( fell );
    EXPECT_NEAR( 560.f, crate->getLocalPosition().y, 1.5f );
    EXPECT_NEAR( 500.f, crate->getLocalPosition().x, 0.5f );
    // The static floor never moved.
    EXPECT_EQ( mt::vec2f( 500.f, 600.f ), floor->getLocalPosition() );

    // The crate's own script object heard the floor, the floor's listener
    // the crate, with a vertical normal and a point on the floor's top; a
    // bodily entity raises no onUpdate.
    EXPECT_EQ( "True", repr( "('onCollide', 'crate', 'floor') in events" ) );
    EXPECT_EQ( "True", repr( "any(e[0] == 'onCollide' and e[1:3] == ('floor', 'crate') and abs(e[4] - 580) < 2 and abs(abs(e[6]) - 1) < 1e-3 for e in events if isinstance(e, tuple) and len(e) == 7)" ) );
    EXPECT_EQ( "False", repr( "any(isinstance(e, tuple) and e[0] == 'onUpdate' for e in events)" ) );
}

TEST_F( PhysicsSceneBox2DTest, LeavingTheSceneTakesTheWorldAndTheBodies )
{
    ASSERT_TRUE( scene.compile() );
    ASSERT_TRUE( scene.activate() );
    scene.update( 100.f );
    scene.release();
    EXPECT_EQ( nullptr, box2d.getWorld() );
    EXPECT_EQ( nullptr, crate->getInterface() );
    EXPECT_EQ( nullptr, floor->getInterface() );

    // Entered again: a fresh world and fresh bodies at the nodes' places.
    ASSERT_TRUE( scene.compile() );
    ASSERT_TRUE( scene.activate() );
    ASSERT_NE( nullptr, crate->getInterface() );
    EXPECT_NEAR( crate->getLocalPosition().y, crate->getInterface()->getPosition()[1], 1e-3f );
    scene.update( 100.f );
}

TEST_F( PhysicsSceneBox2DTest, AVelocityTargetThatCountsGravityHoldsTheBody )
{
    ASSERT_TRUE( scene.compile() );
    ASSERT_TRUE( scene.activate() );
    const float start = crate->getLocalPosition().y;

    // Told to hold still, it hangs where it is; told to rise at 30 px/s
    // against gravity, it does.
    crate->setLinearVelocity( 0.f, 0.f, true );
    for( int frame = 0; frame != 60; ++frame )
    {
        scene.update( 1000.f / 60.f );
    }
    EXPECT_NEAR( start, crate->getLocalPosition().y, 0.5f );
    EXPECT_NEAR( 0.f, crate->getLinearVelocity().y, 0.1f );

    crate->setLinearVelocity( 0.f, -30.f, true );
    for( int frame = 0; frame != 60; ++frame )
    {
        scene.update( 1000.f / 60.f );
    }
    EXPECT_NEAR( -30.f, crate->getLinearVelocity().y, 0.5f );
    EXPECT_NEAR( start - 29.5f, crate->getLocalPosition().y, 1.f );
}
