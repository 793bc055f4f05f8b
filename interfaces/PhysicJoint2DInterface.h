#pragma once

namespace Tovik
{
    // A 2-D physics joint handle, made and destroyed only through the physics
    // system; it has no operations.
    class PhysicJoint2DInterface
    {
    protected:
        ~PhysicJoint2DInterface() = default;
    };
}
