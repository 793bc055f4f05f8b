/*
 * Tests the joints that scripts create between rigid bodies, first by their effect and then by
 * their lifetime. The first three tests step box2dEngine frame by frame and measure the native
 * bodies, so a joint is judged by how the bodies move. The rest use joints whose bodies, world or
 * handle are gone and look for the logged warning. Bodies are compiled before they are joined,
 * because a joint needs the physics body that compiling creates. The last test replaces the engine
 * with one whose joints share a single address, which shows that a script handle stands for one
 * joint and not for a place in memory.
 */
#include "tests/bindings/PhysicsModuleTest.h"

#include "interfaces/PhysicBody2DInterface.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

using namespace TovikTest;
using ::testing::HasSubstr;

namespace
{
    // Looked for in both directions: it must be absent after a joint is destroyed properly and
    // present after a handle with no live joint is used.
    const char * const s_unknownJoint = "Warning: destroyJoint of a joint that does not exist";

    // The recording fake, except that every joint is the same object, as a
    // system that recycles a destroyed joint's memory hands it out again.
    class RecyclingJointSystem final
        : public Tovik::PhysicSystem2DInterface
    {
    public:
        void createWorld( const float * _lower, const float * _upper, const float * _gravity, bool _doSleep ) override
        {
            inner.createWorld( _lower, _upper, _gravity, _doSleep );
        }
        void destroyWorld() override
        {
            inner.destroyWorld();
        }
        void update( float _timing, int _velocityIterations, int _positionIterations ) override
        {
            inner.update( _timing, _velocityIterations, _positionIterations );
        }
        Tovik::PhysicBody2DInterface * createBody( const float * _position, float _angle, float _linearDamping, float _angularDamping, bool _allowSleep, bool _isBullet, bool _fixedRotation ) override
        {
            return inner.createBody( _position, _angle, _linearDamping, _angularDamping, _allowSleep, _isBullet, _fixedRotation );
        }
        void destroyBody( Tovik::PhysicBody2DInterface * _body ) override
        {
            inner.destroyBody( _body );
        }
        Tovik::PhysicJoint2DInterface * createDistanceJoint( Tovik::PhysicBody2DInterface *, Tovik::PhysicBody2DInterface *, const float *, const float *, bool ) override
        {
            return &slot;
        }
        Tovik::PhysicJoint2DInterface * createHingeJoint( Tovik::PhysicBody2DInterface *, Tovik::PhysicBody2DInterface *, const float *, const float *, bool ) override
        {
            return &slot;
        }
        Tovik::PhysicJoint2DInterface * createMouseJoint( Tovik::PhysicBody2DInterface *, int, int ) override
        {
            return &slot;
        }
        void destroyJoint( Tovik::PhysicJoint2DInterface * _joint ) override
        {
            // The call is just recorded, since slot is a member and not for deletion. The number
            // of entries tells a test whether the engine really passed a destruction on.
            destroyed.push_back( _joint );
        }
        void onMouseMove( float _x, float _y ) override
        {
            inner.onMouseMove( _x, _y );
        }

        FakePhysicSystem2D inner;
        // Lives as long as the system, so its address stays valid after destroyJoint and can be
        // handed out again at once.
        FakePhysicJoint2D slot;
        // The entries are the same pointer each time, so they can be counted but not told apart.
        std::vector<Tovik::PhysicJoint2DInterface *> destroyed;
    };

    class JointFunctions
        : public PhysicsModuleTest
    {
    protected:
        static mt::vec2f positionOf( Tovik::RigidBody2D * _body )
        {
            // The two coordinates are copied out, so the result stays fixed when later frames move
            // the body.
            const float * position = _body->getInterface()->getPosition();
            return mt::vec2f( position[0], position[1] );
        }

        static float distance( const mt::vec2f & _a, const mt::vec2f & _b )
        {
            return mt::length_v2( _a - _b );
        }
    };

    TEST_F( JointFunctions, ADistanceJointKeepsItsLengthWhileTheBodySwings )
    {
        // The last argument of 0 keeps the anchor in place, while the bob with 1 is free to move.
        // Their centres start 600 - 500 = 100 apart and the joint's offsets are zero, so 100 is
        // the length to keep.
        Tovik::RigidBody2D * anchor = box( "anchor", 500.f, 100.f, 20.f, 20.f, 0.f );
        Tovik::RigidBody2D * bob = box( "bob", 600.f, 100.f, 20.f, 20.f, 1.f );
        ASSERT_TRUE( run( "anchor.compile()\nbob.compile()\n"
                          "rod = Tovik.createDistanceJoint(anchor, bob, vec2f(0, 0), vec2f(0, 0), False)\n" ) ) << takeOutput();
        EXPECT_EQ( value( "type(rod).__name__" ), "'Joint2D'" );

        float worst = 0.f;
        // y grows downward, so the lowest point is the largest y. The search starts from the bob's
        // own height of 100.
        float lowest = 100.f;
        for( int frame = 0; frame != 120; ++frame )
        {
            frames( 1 );
            const mt::vec2f at = positionOf( bob );
            // The worst frame is kept and not the last one, so a rod that stretches for a moment
            // and recovers still counts.
            worst = std::max( worst, std::fabs( distance( at, positionOf( anchor ) ) - 100.f ) );
            lowest = std::max( lowest, at.y );
        }
        EXPECT_LT( worst, 1.5f );
        // It swung down: free, it would have fallen out of the world.
        EXPECT_GT( lowest, 180.f );

        ASSERT_TRUE( run( "Tovik.destroyJoint(rod)\nanchor.destroy()\nbob.destroy()\n" ) ) << takeOutput();
        EXPECT_FALSE( logged( s_unknownJoint ) );
    }

    TEST_F( JointFunctions, AHingeTurnsWithinItsLimitsOrFreelyWithoutThem )
    {
        const struct
        {
            const char * name;
            const char * limits;
            // The two bounds apply to the largest angle, in radians, that the bar reaches during
            // the run. Limits of (0, 0) mean no limits; a bar locked at 0 would fail the Free
            // case.
            float lowest;
            float highest;
        } cases[] = {
            // The bar falls to its upper limit and rests there.
            { "Limited", "vec2f(-0.5, 0.5)", 0.45f, 0.55f },
            // Free, it swings down past the vertical.
            { "Free", "vec2f(0, 0)", 1.5f, 10.f },
        };
        for( const auto & c : cases )
        {
            SCOPED_TRACE( c.name );
            ASSERT_NE( nullptr, box( "anchor", 500.f, 300.f, 10.f, 10.f, 0.f ) );
            // The bar is 100 wide around x = 550 and so reaches from 500 to 600. Its left end lies
            // on the anchor, where the hinge pins it.
            Tovik::RigidBody2D * bar = box( "bar", 550.f, 300.f, 100.f, 10.f, 1.f );
            ASSERT_TRUE( run( ( std::string( "anchor.compile()\nbar.compile()\n"
                                             "hinge = Tovik.createHingeJoint(anchor, bar, vec2f(0, 0), " ) + c.limits + ", False)\n" ).c_str() ) )
                << takeOutput();

            float highest = 0.f;
            float slip = 0.f;
            for( int frame = 0; frame != 120; ++frame )
            {
                frames( 1 );
                // The peak is kept because a free bar swings back, and its angle in the last frame
                // would say little.
                highest = std::max( highest, bar->getInterface()->getAngle() );
                // The bar's centre stays half its length from the pin.
                slip = std::max( slip, std::fabs( distance( positionOf( bar ), mt::vec2f( 500.f, 300.f ) ) - 50.f ) );
            }
            EXPECT_GT( highest, c.lowest );
            EXPECT_LT( highest, c.highest );
            EXPECT_LT( slip, 1.5f );

            // Both rounds use the same script names, so each clears its joint and nodes away
            // before the next builds its own.
            ASSERT_TRUE( run( "Tovik.destroyJoint(hinge)\nanchor.destroy()\nbar.destroy()\n" ) ) << takeOutput();
        }
        EXPECT_FALSE( logged( s_unknownJoint ) );
    }

    TEST_F( JointFunctions, AMouseJointDragsItsBodyToTheCursor )
    {
        Tovik::RigidBody2D * first = box( "first", 300.f, 300.f, 20.f, 20.f, 1.f );
        // This body is compiled only when its own joint is made, so it does not fall during the
        // frames that drag the first one.
        Tovik::RigidBody2D * second = box( "second", 600.f, 300.f, 20.f, 20.f, 1.f );
        ASSERT_TRUE( run( "first.compile()\ndrag = Tovik.createMouseJoint(first, 300, 300)\n" ) ) << takeOutput();
        // The joint holds the body where it was grabbed; the cursor, which
        // the player moves, drags it.
        frames( 60 );
        // The mouse joint pulls like a spring, so the body's weight may hold it slightly off the
        // target; a few units are allowed for that.
        EXPECT_LT( distance( positionOf( first ), mt::vec2f( 300.f, 300.f ) ), 5.f );
        box2dEngine.onMouseMove( mt::vec2f( 400.f, 250.f ) );
        frames( 120 );
        EXPECT_LT( distance( positionOf( first ), mt::vec2f( 400.f, 250.f ) ), 5.f );

        // A new mouse joint takes over the cursor; destroying the old one
        // does not stop it.
        ASSERT_TRUE( run( "second.compile()\ncurrent = Tovik.createMouseJoint(second, 600, 300)\nTovik.destroyJoint(drag)\n" ) ) << takeOutput();
        // The old joint was destroyed after the new one had been made. That is the order in which
        // clearing the cursor's joint without checking which one it is would leave the second body
        // undriven.
        box2dEngine.onMouseMove( mt::vec2f( 650.f, 250.f ) );
        frames( 120 );
        EXPECT_LT( distance( positionOf( second ), mt::vec2f( 650.f, 250.f ) ), 5.f );
        // The first, let go, falls.
        EXPECT_GT( positionOf( first ).y, 400.f );

        ASSERT_TRUE( run( "Tovik.destroyJoint(current)\nfirst.destroy()\nsecond.destroy()\n" ) ) << takeOutput();
        EXPECT_FALSE( logged( s_unknownJoint ) );
    }

    TEST_F( JointFunctions, JointsOfBodiesThatAreMissingAreNoneWithALogLine )
    {
        box( "a", 100.f, 100.f, 20.f, 20.f, 1.f );
        box( "b", 200.f, 100.f, 20.f, 20.f, 1.f );
        box( "gone", 300.f, 100.f, 20.f, 20.f, 1.f );
        // This leaves the bodies in four states: a has a physics body, b lost its own by being
        // frozen, uncompiled never had one, and gone was destroyed while the script still holds
        // its name.
        ASSERT_TRUE( run( "a.compile()\nb.compile()\nb.freeze(True)\nuncompiled = Tovik.RigidBody2D()\ngone.compile()\ngone.destroy()\n" ) )
            << takeOutput();
        const struct
        {
            const char * call;
            const char * line;
        } cases[] = {
            { "Tovik.createDistanceJoint(a, b, vec2f(0, 0), vec2f(0, 0), False)", "Warning: Distance joint of a rigid body that has no physics body" },
            { "Tovik.createHingeJoint(uncompiled, a, vec2f(0, 0), vec2f(0, 0), True)", "Warning: Hinge joint of a rigid body that has no physics body" },
            { "Tovik.createMouseJoint(gone, 1, 2)", "Warning: Mouse joint of a rigid body that has no physics body" },
            { "Tovik.createDistanceJoint(None, a, vec2f(0, 0), vec2f(0, 0), False)", "Warning: Distance joint of a rigid body that has no physics body" },
            { "Tovik.createHingeJoint(a, a, vec2f(0, 0), vec2f(0, 0), False)", "Warning: Hinge joint of a rigid body with itself" },
        };
        for( const auto & c : cases )
        {
            SCOPED_TRACE( c.call );
            EXPECT_EQ( value( c.call ), "None" );
            EXPECT_TRUE( logged( c.line ) ) << takeOutput();
            // Two of the cases expect the very same distance joint line, so the output is emptied
            // to keep an earlier line from satisfying a later check.
            takeOutput();
        }

        // Without a world.
        ASSERT_TRUE( run( "a.release()\n" ) );
        // No physics body is left at this point: a was just released, b is frozen, gone is
        // destroyed and uncompiled never had one.
        box2dEngine.destroyScene();
        EXPECT_EQ( value( "Tovik.createMouseJoint(a, 1, 2)" ), "None" );
        // a has no physics body by now either, so this line also shows that a missing world is
        // noticed before a missing body.
        EXPECT_TRUE( logged( "Warning: Mouse joint without a physics world" ) ) << takeOutput();
        ASSERT_TRUE( run( "a.destroy()\nb.destroy()\nuncompiled.destroy()\n" ) ) << takeOutput();
    }

    TEST_F( JointFunctions, DestroyJointIgnoresWhatIsNoLiveJointWithALogLine )
    {
        box( "a", 100.f, 100.f, 20.f, 20.f, 1.f );
        box( "b", 200.f, 100.f, 20.f, 20.f, 1.f );
        ASSERT_TRUE( run( "a.compile()\nb.compile()\n"
                          "def joint(): return Tovik.createDistanceJoint(a, b, vec2f(0, 0), vec2f(0, 0), False)\n" ) ) << takeOutput();
        // Each piece of code leaves in j something that is not a live joint, and the destroyJoint
        // in the loop then has to log the line.
        const struct
        {
            const char * name;
            const char * code;
        } cases[] = {
            { "Twice", "j = joint()\nTovik.destroyJoint(j)\n" },
            // Its body took the joint along; the engine forgets it once.
            { "BodyFrozen", "j = joint()\nb.freeze(True)\nTovik.destroyJoint(j)\nb.freeze(False)\n" },
            { "ScriptsOwnHandle", "j = Tovik.Joint2D()\n" },
            { "None", "j = None\n" },
            { "NotAJoint", "j = a\n" },
        };
        for( const auto & c : cases )
        {
            SCOPED_TRACE( c.name );
            ASSERT_TRUE( run( c.code ) ) << takeOutput();
            // The case's own code has to stay silent. In Twice its destroyJoint is a valid one,
            // and in BodyFrozen the first call is accepted although the joint went with its body;
            // a further call is what logs.
            EXPECT_FALSE( logged( s_unknownJoint ) ) << takeOutput();
            ASSERT_TRUE( run( "Tovik.destroyJoint(j)\n" ) ) << takeOutput();
            EXPECT_TRUE( logged( s_unknownJoint ) ) << takeOutput();
            // The next round begins by checking that this line is absent, so it must not linger in
            // the output.
            takeOutput();
        }

        // A world that went took its joints along.
        ASSERT_TRUE( run( "j = joint()\na.release()\nb.release()\n" ) ) << takeOutput();
        box2dEngine.destroyScene();
        // A world exists again, but the handle in j belongs to the one before it. Here the first
        // destroyJoint already logs, unlike after a frozen body.
        usePhysics( box2dEngine );
        ASSERT_TRUE( run( "Tovik.destroyJoint(j)\na.destroy()\nb.destroy()\n" ) ) << takeOutput();
        EXPECT_TRUE( logged( s_unknownJoint ) );
    }

    TEST_F( JointFunctions, AnOldHandleNeverDestroysTheJointThatTookItsPlace )
    {
        RecyclingJointSystem recycling;
        // Declared after the system it points to, so it is destroyed before that system.
        Tovik::PhysicEngine2D recyclingEngine( &recycling );
        usePhysics( recyclingEngine );
        box( "a", 100.f, 100.f, 20.f, 20.f, 1.f );
        box( "b", 200.f, 100.f, 20.f, 20.f, 1.f );
        ASSERT_TRUE( run( "a.compile()\nb.compile()\n"
                          "old = Tovik.createDistanceJoint(a, b, vec2f(0, 0), vec2f(0, 0), False)\nTovik.destroyJoint(old)\n"
                          "new = Tovik.createHingeJoint(a, b, vec2f(0, 0), vec2f(0, 0), False)\n" ) ) << takeOutput();
        // The first joint has been passed on for destruction once, and the hinge made afterwards
        // was given the same address.
        ASSERT_EQ( 1u, recycling.destroyed.size() );
        ASSERT_TRUE( recyclingEngine.isJointAlive( &recycling.slot ) );

        // Both handles now refer to one address at which a joint is alive, so comparing addresses
        // alone would destroy the hinge through the old handle.
        ASSERT_TRUE( run( "Tovik.destroyJoint(old)\n" ) ) << takeOutput();
        EXPECT_TRUE( logged( s_unknownJoint ) );
        EXPECT_EQ( 1u, recycling.destroyed.size() );
        EXPECT_TRUE( recyclingEngine.isJointAlive( &recycling.slot ) );

        ASSERT_TRUE( run( "Tovik.destroyJoint(new)\n" ) ) << takeOutput();
        EXPECT_EQ( 2u, recycling.destroyed.size() );
        EXPECT_FALSE( recyclingEngine.isJointAlive( &recycling.slot ) );

        // A handle the script lets go of leaves its joint to the engine.
        ASSERT_TRUE( run( "dropped = Tovik.createMouseJoint(a, 1, 2)\ndel dropped\nimport gc\ngc.collect()\n" ) ) << takeOutput();
        // Collecting the handle destroys nothing: the count is still 2, and the mouse joint stays
        // alive in the engine.
        EXPECT_EQ( 2u, recycling.destroyed.size() );
        EXPECT_TRUE( recyclingEngine.isJointAlive( &recycling.slot ) );

        ASSERT_TRUE( run( "a.destroy()\nb.destroy()\n" ) ) << takeOutput();
        // The world has to go while the local system still exists. The holder is then pointed back
        // at box2dEngine, as it would otherwise keep the address of an engine that ends with this
        // function.
        recyclingEngine.destroyScene();
        Tovik::Holder<Tovik::PhysicEngine2D>::set( &box2dEngine );
    }
}
