/*
 * Puts a node under test between a fake physics back-end and script objects, so that a test sees
 * both what reaches the body and what reaches the script. SetUp registers the kinds, makes the
 * world and defines the script classes, and TearDown takes the world away before the base fixture
 * goes. Script handlers append to the one list events, which takeEvents reads and empties, so a
 * test calls it once to drop setup noise and again to check.
 */
#pragma once

// The scene graph over fakes (GraphTest) with a physics world made, the
// rigid-body kinds registered, and script objects that record the events
// and methods of rigid bodies and entities.

#include "tests/scene/GraphTestSupport.h"

#include "nodes/Entity.h"
#include "nodes/NodeKinds.h"
#include "nodes/RigidBody2D.h"

#include <string>

namespace TovikTest
{
    class PhysicsNodeTest
        : public GraphTest
    {
    protected:
        void SetUp() override
        {
            GraphTest::SetUp();
            Tovik::registerNodeKinds( sceneManager );
            // Positive y is down, so the gravity (0, 10) pulls towards larger y.
            physicEngine.createScene( mt::vec2f( -1000.f, -1000.f ), mt::vec2f( 3000.f, 3000.f ), mt::vec2f( 0.f, 10.f ), true );
            // tidy rounds floats to three places so that events compare as text. Listener records
            // a collision as seven values and Actor as three, which tells the two receivers apart.
            // name is looked up when a handler runs, so it may be defined after the classes.
            script(
                "events = []\n"
                "def tidy(v):\n"
                "    return round(v, 3) if isinstance(v, float) else v\n"
                "class Listener:\n"
                "    def onCollide(self, me, other, x, y, nx, ny):\n"
                "        events.append(('onCollide', name(me), name(other), tidy(x), tidy(y), tidy(nx), tidy(ny)))\n"
                "class Actor:\n"
                "    def __init__(self, tag): self.tag = tag\n"
                "    def onMoveEnd(self): events.append('onMoveEnd')\n"
                "    def onMoveStop(self): events.append('onMoveStop')\n"
                "    def onRotateEnd(self): events.append('onRotateEnd')\n"
                "    def onRotateStop(self): events.append('onRotateStop')\n"
                "    def onScaleEnd(self): events.append('onScaleEnd')\n"
                "    def onScaleStop(self): events.append('onScaleStop')\n"
                "    def onCompile(self): events.append('onCompile'); probe('onCompile')\n"
                "    def onActivate(self): events.append('onActivate')\n"
                "    def onDeactivate(self): events.append('onDeactivate')\n"
                "    def onRelease(self): events.append('onRelease'); probe('onRelease')\n"
                "    def onCollide(self, me, other, x, y, nx, ny):\n"
                "        events.append(('onCollide', name(me), name(other)))\n"
                "class Ticker(Actor):\n"
                "    def onUpdate(self, dt): events.append(('onUpdate', dt))\n"
                "def name(o):\n"
                "    return getattr(o, 'tag', None) if o is not None else None\n"
                "listener = Listener()\n" );
            // The handlers look probe up only when they run, so installing it after the classes is
            // early enough.
            installProbe( m_ns, [this]( const std::string & _what ) { probes.push_back( _what ); } );
        }

        void TearDown() override
        {
            physicEngine.destroyScene();
            GraphTest::TearDown();
        }

        // The events since the last call, which clears them.
        std::string takeEvents()
        {
            std::string events = repr( "events" );
            exec( "events.clear()" );
            return events;
        }

        // A script object of the class, tagged, becomes the node's own.
        void embed( Tovik::Node & _node, const char * _class, const char * _tag )
        {
            const std::string code = std::string( "made = " ) + _class + "('" + _tag + "')\n";
            exec( code.c_str() );
            PyObject * object = name( "made" );
            // The added reference keeps the object alive when the next embed rebinds made.
            Py_INCREF( object );
            _node.setEmbedding( object );
        }

        // The fake body the node was given.
        FakePhysicBody2D * bodyOf( Tovik::RigidBody2D & _node )
        {
            // The cast holds only while the engine makes its bodies through the fake system; a
            // fixture that swaps the engine must not use it.
            return static_cast<FakePhysicBody2D *>( _node.getInterface() );
        }

        // Filled by onCompile and onRelease through probe; takeEvents does not empty it.
        std::vector<std::string> probes;
    };
}
