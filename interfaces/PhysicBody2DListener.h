#pragma once

namespace Tovik
{
    class PhysicBody2DInterface;

    // Told of a body's collisions and of each physics step.
    class PhysicBody2DListener
    {
    public:
        // A contact of the previous step with another body that has user data:
        // the contact point in pixels and the unit normal.
        virtual void onCollide( PhysicBody2DInterface * _other, float _x, float _y, float _normalX, float _normalY ) = 0;

        // Before each step, through the body's update.
        virtual void onUpdate() = 0;

    protected:
        ~PhysicBody2DListener() = default;
    };
}
