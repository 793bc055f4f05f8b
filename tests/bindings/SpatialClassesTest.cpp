/*
 * Checks spatial nodes from the script side: which methods each class offers, how turns add up and
 * end, and where a camera faces after lookAt. Scripts create the nodes under short names; the
 * tests then compare Python expressions as text or read the C++ node behind a name. Listener calls
 * are appended to the script list events, and the steps read them back through taken().
 */
#include "tests/bindings/NodeKindTest.h"

#include "nodes/Camera3D.h"
#include "nodes/RenderMesh.h"
#include "nodes/SceneNode3D.h"

using namespace TovikTest;

namespace
{
    class SpatialClasses
        : public NodeKindTest
    {
    };

    TEST_F( SpatialClasses, TheThreeClassesCarryTheirBasesMethodsAndTheirOwn )
    {
        ASSERT_TRUE( run( "n = made(Tovik.SceneNode3D(), 'node')\n"
                          "m = made(Tovik.RenderMesh(), 'mesh')\n"
                          "c = made(Tovik.Camera3D(), 'eye')\n" ) ) << takeOutput();
        const char * own = "('yaw', 'pitch', 'getYaw', 'getPitch', 'yawTime', 'pitchTime', 'setListener', 'scale', "
                           "'moveTo', 'getName', 'setLocalPosition')";
        // The expression lists the names an object lacks, so "[]" means none is missing and a
        // failure prints the missing ones.
        for( const char * name : { "n", "m", "c" } )
        {
            EXPECT_EQ( value( ( std::string( "[k for k in " ) + own + " if not hasattr(" + name + ", k)]" ).c_str() ), "[]" ) << name;
        }
        EXPECT_EQ( value( "(hasattr(c, 'lookAt'), hasattr(n, 'lookAt'), hasattr(m, 'lookAt'))" ), "(True, False, False)" );
        EXPECT_EQ( node<Tovik::Camera3D>( "c" )->getType(), "Camera3D" );
        EXPECT_EQ( node<Tovik::RenderMesh>( "m" )->getType(), "RenderMesh" );
    }

    TEST_F( SpatialClasses, TurnsAddUpAndATimedTurnTellsItsListenerOnce )
    {
        // The listener records the yaw at the moment of the call, which shows whether the event
        // comes before or after the last step.
        ASSERT_TRUE( run( "n = made(Tovik.SceneNode3D(), 'node')\n"
                          "n.activate()\n"
                          "class Turns:\n"
                          "    def onYawTimeEnd(self, node):\n"
                          "        events.append(('yawEnd', node.getName(), round(node.getYaw(), 4)))\n"
                          "    def onMoveEnd(self, node):\n"
                          "        events.append(('moveEnd',))\n"
                          "turns = Turns()\n"
                          "n.setListener(turns)\n" ) ) << takeOutput();
        // The steps share one node, so each starts from the yaw left before: 0.5 - 0.2 = 0.3. A
        // timed turn is relative and ends at 0.3 + 1.0 = 1.3; three frames of 30 ms bring 0.9 of
        // it. With a time of 0 it neither turns nor reports.
        walk( {
            { "n.yaw(0.5)\nn.yaw(-0.2)", "round(n.getYaw(), 5)", "0.3" },
            { "n.pitch(0.25)", "(round(n.getPitch(), 5), taken())", "(0.25, [])" },
            { "n.yawTime(1.0, 0)\nn.update(100)", "(round(n.getYaw(), 5), taken())", "(0.3, [])" },
            // 100 ms in frames of 30: the event in the fourth frame, before
            // the last step.
            { "n.yawTime(1.0, 100)\nfor i in range(3): n.update(30)", "(round(n.getYaw(), 5), taken())", "(1.2, [])" },
            { "n.update(30)", "(round(n.getYaw(), 5), taken())", "(1.3, [('yawEnd', 'node', 1.2)])" },
            // Moves are not advanced, and their event is not the 3-D node's.
            { "n.moveTo(0, Tovik.vec2f(5, 0))", "(xy(n.getLocalPosition()), taken())", "((5.0, 0.0), [])" },
        } );

        // The camera takes the same two events from its listener and leaves
        // its "onMoveEnd" alone; its timed turn ends as the node's does.
        ASSERT_TRUE( run( "c = made(Tovik.Camera3D(), 'eye')\nc.activate()\nc.setListener(turns)\n" ) ) << takeOutput();
        // One frame of 20 ms overshoots the 10 ms turn: the listener still sees 0.0, and the yaw
        // stops at 0.5 instead of running on to 1.0.
        walk( {
            { "c.moveTo(0, Tovik.vec2f(5, 0))", "(xy(c.getLocalPosition()), taken())", "((5.0, 0.0), [])" },
            { "c.yawTime(0.5, 10)\nc.update(20)", "(round(c.getYaw(), 5), taken())", "(0.5, [('yawEnd', 'eye', 0.0)])" },
        } );
    }

    TEST_F( SpatialClasses, TheCameraLooksAtAPoint )
    {
        ASSERT_TRUE( run( "c = made(Tovik.Camera3D(), 'eye')\n"
                          "c.lookAt(Tovik.vec3f(0, 0, 10))\n"
                          "c.yaw(0.5)\n" ) ) << takeOutput();
        Tovik::Camera3D * camera = node<Tovik::Camera3D>( "c" );
        ASSERT_NE( camera, nullptr );
        // Looking along +z leaves the yaw at zero, so only the 0.5 added afterwards remains.
        EXPECT_FLOAT_EQ( camera->getYaw(), 0.5f );
        ASSERT_TRUE( run( "c.lookAt(Tovik.vec3f(5, 0, 0))\n" ) ) << takeOutput();
        // The earlier turn of 0.5 does not add to the new aim. The direction has unit length
        // although the point is 5 away, and the strafe is perpendicular to it.
        EXPECT_NEAR( camera->getLocalDirection3D().x, 1.f, 1e-6f );
        EXPECT_NEAR( camera->getLocalStrafe3D().z, -1.f, 1e-6f );
    }
}
