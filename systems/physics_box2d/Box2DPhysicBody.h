#pragma once

#include "interfaces/PhysicBody2DInterface.h"

#include <box2d/b2_math.h>

class b2World;
class b2Body;
class b2Shape;
struct b2AABB;
struct b2BodyDef;
struct Box2DContactPoint;

// One Box2D body behind the physics interface. Lengths, positions,
// velocities and forces are pixels outside and metres inside; impulses pass
// unscaled. The body is static while its shapes give it no mass and becomes
// dynamic with the first shape that does. It is frozen, as bodies that left
// the world's box were in Box2D 2.0: at rest, out of the simulation, and
// deaf to moves; a body whose world was deleted counts as frozen too.
class Box2DPhysicBody
    : public Tovik::PhysicBody2DInterface
{
public:
    explicit Box2DPhysicBody( b2World * _world );
    // Destroys the Box2D body, with its fixtures and joints, while the world
    // lives.
    virtual ~Box2DPhysicBody();

    Box2DPhysicBody( const Box2DPhysicBody & ) = delete;
    Box2DPhysicBody & operator = ( const Box2DPhysicBody & ) = delete;

public:
    // Shapes that Box2D would refuse by asserting (too few or too many
    // points, no area, sizes or values that are not positive numbers where
    // they must be) are not added.
    void addShapeConvex( unsigned int _pointsNum, const float * _convex, float _density, float _friction, float _restitution, bool _isSensor, unsigned short _collisionMask, unsigned short _categoryBits, unsigned short _groupIndex ) override;
    void addShapeCircle( float _radius, const float * _localPosition, float _density, float _friction, float _restitution, bool _isSensor, unsigned short _collisionMask, unsigned short _categoryBits, unsigned short _groupIndex ) override;
    void addShapeBox( float _width, float _height, const float * _localPosition, float _angle, float _density, float _friction, float _restitution, bool _isSensor, unsigned short _collisionMask, unsigned short _categoryBits, unsigned short _groupIndex ) override;

    // One pair shared by every body: valid until the next call on any body.
    const float * getPosition() override;
    void setPosition( float _x, float _y ) override;
    // The rotation matrix by columns: cos, sin, -sin, cos.
    const float * getOrientation() override;
    float getAngle() override;
    void setOrientation( float _angle ) override;
    float getMass() override;
    // About the centre of mass.
    float getInertia() override;
    // Does not wake a sleeping body: the velocity waits until it wakes.
    void setLinearVelocity( float _x, float _y ) override;
    // One pair shared by every body, like getPosition.
    const float * getLinearVelocity() override;
    void setAngularVelocity( float _velocity ) override;
    float getAngularVelocity() override;
    void applyForce( float _forceX, float _forceY, float _pointX, float _pointY ) override;
    void applyImpulse( float _impulseX, float _impulseY, float _pointX, float _pointY ) override;
    void applyTorque( float _torque ) override;
    void setBodyListener( Tovik::PhysicBody2DListener * _listener ) override;
    void setUserData( void * _data ) override;
    void * getUserData() override;
    bool isFrozen() override;
    bool isSleeping() override;
    bool isStatic() override;
    void wakeUp() override;
    void updateFilterData( unsigned short _categoryBits, unsigned short _collisionMask, short _groupIndex ) override;
    void update() override;

public:
    // The Box2D body from the definition; false when none was made.
    bool initialize( const b2BodyDef & _definition );
    b2Body * getBody() const;

    // Tells the listener of a contact with the other body, unless the other
    // body's wrapper has no user data (a body being destroyed, or one no
    // node made).
    void _collide( b2Body * _other, const Box2DContactPoint & _point );

    // The world is being deleted with the Box2D body in it: the wrapper keeps
    // its last pose and never reaches Box2D again.
    void _worldDestroyed();

    // After a step: an awake dynamic body whose every fixture lies wholly
    // outside the box (metres) freezes. True when it froze now.
    bool _checkWorldBox( const b2AABB & _box );

    // A velocity set while the body slept reaches Box2D once it is awake.
    void _applyPendingVelocity();

private:
    void addFixture_( const b2Shape & _shape, float _density, float _friction, float _restitution, bool _isSensor, unsigned short _collisionMask, unsigned short _categoryBits, unsigned short _groupIndex );
    float fixtureMass_() const;
    bool sleepingDynamic_() const;
    // Wakes a dynamic body for a push, so a waiting velocity is in place
    // before the push adds to it.
    void wakeForPush_();

private:
    b2World * m_world;
    b2Body * m_body;
    Tovik::PhysicBody2DListener * m_listener;
    void * m_userData;
    bool m_frozen;

    // getOrientation's storage.
    float m_orientation[4];

    bool m_pendingLinear;
    b2Vec2 m_pendingLinearVelocity;
    bool m_pendingAngular;
    float m_pendingAngularVelocity;

    // The pose at the world's deletion, metres and radians.
    b2Vec2 m_lastPosition;
    float m_lastAngle;
};
