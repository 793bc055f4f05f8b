#pragma once

#include "foundation/mt/vec2f.h"

#include "pyshim/pyshim.h"

#include <string>

namespace Tovik
{
    class RigidBody2D;

    // The engine functions of the module, each bound under its name less
    // "s_" (ScriptWrapper::nodeWrap and entityWrap). Each works on the
    // services current at the call; a service that is not there makes it do
    // nothing and answer None.
    class ScriptMethod
    {
    public:
        // Joints between rigid bodies, lengths in content pixels, angles in
        // radians. A joint comes back as a "Joint2D" that refers to it
        // without owning it; None (one log line) when a body is missing, has
        // no physics body or there is no world. A handle stays tied to the
        // joint it was made for: once that joint is gone, the handle names
        // no joint, even when a later joint takes its place in memory.
        static PyObject * s_createDistanceJoint( RigidBody2D * _body1, RigidBody2D * _body2, const mt::vec2f & _offset1, const mt::vec2f & _offset2, bool _collideBodies );
        // The limits are the lower and the upper angle; equal, the hinge
        // turns freely.
        static PyObject * s_createHingeJoint( RigidBody2D * _body1, RigidBody2D * _body2, const mt::vec2f & _offset, const mt::vec2f & _limits, bool _collideBodies );
        // Pulls the body toward the point, which the cursor moves from then on.
        static PyObject * s_createMouseJoint( RigidBody2D * _body, int _x, int _y );
        // Anything but the handle of a live joint (a joint destroyed already
        // or gone with its body or world, a script's own "Joint2D", None) is
        // ignored with one log line.
        static void s_destroyJoint( PyObject * _joint );

    public:
        // A new entity of the registered type (its description loaded,
        // "onLoader" called), placed at the local position and then turned
        // to the direction; its script object, the instance of the type's
        // class, or None when it cannot be made. It is in no layer yet.
        static PyObject * createEntity( std::string _type, const mt::vec2f & _position, const mt::vec2f & _direction );
        // The same with the description given as text.
        static PyObject * createEntityFromXml( const std::string & _type, const std::string & _xml, const mt::vec2f & _position, const mt::vec2f & _direction );
    };
}
