#pragma once

#include "interfaces/PhysicBody2DListener.h"

namespace Tovik
{
    class RigidBody2D;

    // What a physics body calls back: it passes each call to the rigid-body
    // node it serves. The node owns it.
    class BodyListenerProxy final
        : public PhysicBody2DListener
    {
    public:
        explicit BodyListenerProxy( RigidBody2D * _body );

    public:
        void onCollide( PhysicBody2DInterface * _other, float _x, float _y, float _normalX, float _normalY ) override;
        void onUpdate() override;

    private:
        RigidBody2D * m_body;
    };
}
