#pragma once

namespace Tovik
{
    class PhysicBody2DInterface;

    // What the physics engine asks of a rigid-body node when it joins two of
    // them: the node's physics body. RigidBody2D derives from it, so the
    // joint operations take rigid-body nodes without the facade knowing the
    // node kinds above it.
    class PhysicBody2DOwner
    {
    public:
        // The node's body; null while the node is not compiled.
        virtual PhysicBody2DInterface * getInterface() = 0;

    protected:
        ~PhysicBody2DOwner() = default;
    };
}
