/*
 * Ties the life of a Box2D joint to its handle: the destructor destroys the joint unless
 * _setJoint( nullptr ) or _worldDestroyed cleared the pointers before, so no joint is destroyed
 * twice.
 */
#include "systems/physics_box2d/Box2DPhysicJoint.h"

#include <box2d/b2_world.h>

Box2DPhysicJoint::Box2DPhysicJoint( b2World * _world, bool _mouse )
    : m_world( _world )
    , m_joint( nullptr )
    , m_mouse( _mouse )
{
}

Box2DPhysicJoint::~Box2DPhysicJoint()
{
    if( m_world != nullptr && m_joint != nullptr )
    {
        m_world->DestroyJoint( m_joint );
    }
}

void Box2DPhysicJoint::_setJoint( b2Joint * _joint )
{
    m_joint = _joint;
}

b2Joint * Box2DPhysicJoint::getJoint() const
{
    return m_joint;
}

bool Box2DPhysicJoint::isMouse() const
{
    return m_mouse;
}

void Box2DPhysicJoint::_worldDestroyed()
{
    m_world = nullptr;
    m_joint = nullptr;
}
