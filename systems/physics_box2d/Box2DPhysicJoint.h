#pragma once

#include "interfaces/PhysicJoint2DInterface.h"

class b2World;
class b2Joint;

// The handle of one Box2D joint. It owns the joint: deleting the handle
// destroys the joint in its world, unless Box2D already destroyed it with
// one of its bodies or the world is gone, which the system tells it.
class Box2DPhysicJoint
    : public Tovik::PhysicJoint2DInterface
{
public:
    Box2DPhysicJoint( b2World * _world, bool _mouse );
    virtual ~Box2DPhysicJoint();

    Box2DPhysicJoint( const Box2DPhysicJoint & ) = delete;
    Box2DPhysicJoint & operator = ( const Box2DPhysicJoint & ) = delete;

public:
    // Null once Box2D destroyed the joint with a body.
    void _setJoint( b2Joint * _joint );
    b2Joint * getJoint() const;
    bool isMouse() const;

    // The world was deleted with the joint in it: nothing is left to destroy.
    void _worldDestroyed();

private:
    b2World * m_world;
    b2Joint * m_joint;
    bool m_mouse;
};
