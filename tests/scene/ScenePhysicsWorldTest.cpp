#include "tests/scene/GraphTestSupport.h"

#include "scene/Scene.h"

#include "foundation/XmlElementListenerMethod.h"

#include <gtest/gtest.h>

using namespace TovikTest;

namespace
{
    // A host scene and a scene nested in it, both declaring a world.
    class ScenePhysicsWorldTest
        : public GraphTest
    {
    protected:
        void SetUp() override
        {
            GraphTest::SetUp();
            prepare( host, "Host", "<Scene><Gravity2D Value=\"0;10\"/><PhysicWorld2DBox Value=\"0;0;1000;1000\"/></Scene>" );
            prepare( nested, "Nested", "<Scene><Gravity2D Value=\"0;-3\"/><PhysicWorld2DBox Value=\"0;0;50;50\"/></Scene>" );
        }

        void TearDown() override
        {
            nested.release();
            host.release();
            GraphTest::TearDown();
        }

        void prepare( Tovik::Scene & _scene, const char * _name, const char * _xml )
        {
            _scene.setName( _name );
            ASSERT_TRUE( xmlEngine.parseXmlString( _xml, makeXmlElementListener( &_scene, &Tovik::Scene::loader ) ) );
        }

        Tovik::Scene host;
        Tovik::Scene nested;
    };
}

TEST_F( ScenePhysicsWorldTest, ANestedSceneUsesTheHostsWorldAndLeavesItAlone )
{
    // The host compiles first, and its sub-scene while its layers compile.
    ASSERT_TRUE( host.compile() );
    ASSERT_TRUE( nested.compile() );
    EXPECT_EQ( 1, physics.worldsCreated );
    EXPECT_EQ( 10.f, physics.gravity[1] );
    EXPECT_EQ( 1000.f, physics.upper[0] );

    // One world, stepped once a frame by its owner only.
    ASSERT_TRUE( host.activate() );
    ASSERT_TRUE( nested.activate() );
    nested.update( 20.f );
    EXPECT_EQ( 0u, physics.steps.size() );
    host.update( 20.f );
    EXPECT_EQ( 1u, physics.steps.size() );

    // Compiled again, it still owns it.
    host.compile();
    nested.release();
    EXPECT_TRUE( physics.worldExists );
    EXPECT_EQ( 0, physics.worldsDestroyed );
    host.update( 20.f );
    EXPECT_EQ( 2u, physics.steps.size() );

    host.release();
    EXPECT_EQ( 1, physics.worldsDestroyed );
    EXPECT_FALSE( physicEngine.isWorldCreated() );
}

TEST_F( ScenePhysicsWorldTest, WhoeverMakesTheWorldOwnsIt )
{
    // With no world in the engine the nested scene makes its own.
    ASSERT_TRUE( nested.compile() );
    ASSERT_TRUE( host.compile() );
    EXPECT_EQ( 1, physics.worldsCreated );
    EXPECT_EQ( -3.f, physics.gravity[1] );

    host.release();
    EXPECT_TRUE( physics.worldExists );
    nested.release();
    EXPECT_FALSE( physics.worldExists );

    // A scene entered again gets a fresh world.
    ASSERT_TRUE( host.compile() );
    EXPECT_EQ( 2, physics.worldsCreated );
    EXPECT_EQ( 10.f, physics.gravity[1] );
}
