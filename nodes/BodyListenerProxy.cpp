/*
 * Relays physics callbacks to one rigid-body node with their arguments unchanged; the node must be
 * non-null and outlive the callbacks.
 */
#include "nodes/BodyListenerProxy.h"

#include "nodes/RigidBody2D.h"

namespace Tovik
{
    BodyListenerProxy::BodyListenerProxy( RigidBody2D * _body )
        : m_body( _body )
    {
    }

    void BodyListenerProxy::onCollide( PhysicBody2DInterface * _other, float _x, float _y, float _normalX, float _normalY )
    {
        m_body->onCollide( _other, _x, _y, _normalX, _normalY );
    }

    void BodyListenerProxy::onUpdate()
    {
        m_body->onUpdate();
    }
}
