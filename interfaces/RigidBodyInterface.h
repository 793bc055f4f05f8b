#pragma once

namespace Tovik
{
    // An opaque handle of a 3-D rigid body.
    class RigidBodyInterface
    {
    protected:
        ~RigidBodyInterface() = default;
    };
}
