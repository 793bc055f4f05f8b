#pragma once

#include "interfaces/PhysicSystem2DInterface.h"

#include "systems/physics_box2d/Box2DContactPoint.h"

#include <box2d/b2_collision.h>
#include <box2d/b2_world_callbacks.h>

#include <unordered_set>
#include <vector>

class b2World;
class b2Body;
class b2MouseJoint;
class Box2DPhysicBody;
class Box2DPhysicJoint;
struct b2JointDef;

// The 2-D physics system over Box2D 2.4: one world at a time, its bodies and
// joints, and its contacts, which it collects during a step and hands to the
// bodies' listeners at the start of the next update. Lengths cross in
// pixels (1 pixel = 0.01 m). It keeps what Box2D 2.4 dropped from 2.0: the
// world's box, outside of which dynamic bodies freeze, and one report per
// contact point and step, sensors included.
//
// It tracks every wrapper it made until it deletes it: handles it no longer
// knows are ignored, wrappers still queued when the world goes are deleted
// with it, and bodies still held by their owners outlive the world as
// frozen wrappers that never reach Box2D again.
class Box2DPhysicSystem
    : public Tovik::PhysicSystem2DInterface
    , public b2ContactListener
    , public b2DestructionListener
{
public:
    Box2DPhysicSystem();
    // Deletes the world and every wrapper still left.
    virtual ~Box2DPhysicSystem();

    Box2DPhysicSystem( const Box2DPhysicSystem & ) = delete;
    Box2DPhysicSystem & operator = ( const Box2DPhysicSystem & ) = delete;

public:
    void createWorld( const float * _lower, const float * _upper, const float * _gravity, bool _doSleep ) override;
    // Deletes the world and with it every joint wrapper and every body
    // queued for destruction; bodies still in use become frozen wrappers.
    void destroyWorld() override;
    void update( float _timing, int _velocityIterations, int _positionIterations ) override;
    // Null without a world or for a position that is not a number.
    Tovik::PhysicBody2DInterface * createBody( const float * _position, float _angle, float _linearDamping, float _angularDamping, bool _allowSleep, bool _isBullet, bool _fixedRotation ) override;
    // A body whose world is gone is deleted at once.
    void destroyBody( Tovik::PhysicBody2DInterface * _body ) override;
    // Each null without a world, for bodies it does not know, for one body
    // twice, or for values that are not numbers.
    Tovik::PhysicJoint2DInterface * createDistanceJoint( Tovik::PhysicBody2DInterface * _body1, Tovik::PhysicBody2DInterface * _body2, const float * _offset1, const float * _offset2, bool _collideBodies ) override;
    Tovik::PhysicJoint2DInterface * createHingeJoint( Tovik::PhysicBody2DInterface * _body1, Tovik::PhysicBody2DInterface * _body2, const float * _offset1, const float * _limits, bool _collideBodies ) override;
    Tovik::PhysicJoint2DInterface * createMouseJoint( Tovik::PhysicBody2DInterface * _body, int _x, int _y ) override;
    // Joints it does not know are ignored.
    void destroyJoint( Tovik::PhysicJoint2DInterface * _joint ) override;
    void onMouseMove( float _x, float _y ) override;

public:
    // Null while there is none.
    b2World * getWorld() const;
    // The world's box, metres.
    const b2AABB & getWorldBox() const;
    // The joint onMouseMove moves, or null.
    b2MouseJoint * getMouseJoint() const;

protected:
    // The points of every touching contact that the solver is about to
    // handle, once per call: Box2D 2.0's Add and Persist.
    void PreSolve( b2Contact * _contact, const b2Manifold * _oldManifold ) override;

    // A joint Box2D destroys with one of its bodies leaves its wrapper.
    void SayGoodbye( b2Joint * _joint ) override;
    void SayGoodbye( b2Fixture * _fixture ) override;

private:
    void deliverContacts_();
    void deleteQueuedBodies_();
    // Sensors are not solved, so Box2D 2.4 reports no points for them: their
    // touching contacts are read after the step.
    void collectSensorContacts_();
    void freezeBodiesOutsideBox_();
    void addPoints_( b2Body * _body1, b2Body * _body2, const b2WorldManifold & _manifold, int _count );

    // The live wrapper behind the handle, or null.
    Box2DPhysicBody * liveBody_( Tovik::PhysicBody2DInterface * _body ) const;
    // The Box2D bodies of two different live wrappers, with two finite
    // pairs of values; false when any of it is missing.
    bool jointBodies_( Tovik::PhysicBody2DInterface * _body1, Tovik::PhysicBody2DInterface * _body2, const float * _first, const float * _second, b2Body *& _a, b2Body *& _b ) const;
    Box2DPhysicJoint * createJoint_( b2JointDef & _definition, bool _mouse );

private:
    b2World * m_world;
    // The static body at the origin that mouse joints pull from.
    b2Body * m_groundBody;
    b2AABB m_worldBox;

    std::vector<Box2DContactPoint> m_contacts;
    std::vector<Box2DPhysicBody *> m_deletionQueue;

    // Every body wrapper not yet deleted (live, queued or outliving its
    // world) and every joint wrapper, by the handles the engine holds: a
    // handle is cast to its wrapper only once it is found here.
    std::unordered_set<Tovik::PhysicBody2DInterface *> m_bodies;
    std::unordered_set<Tovik::PhysicJoint2DInterface *> m_joints;

    b2MouseJoint * m_mouseJoint;

    // Counts the worlds deleted, so a contact delivery that a listener's
    // script ended the world in stops at once.
    unsigned int m_worldGeneration;
};

// A new Box2D physics system into *_system; false when _system is null or
// the creation throws.
bool initInterfaceSystem( Tovik::PhysicSystem2DInterface ** _system );
// Destroys a system made by initInterfaceSystem; null is ignored.
void releaseInterfaceSystem( Tovik::PhysicSystem2DInterface * _system );
