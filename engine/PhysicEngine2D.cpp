/*
 * Runs one 2-D physics world on a fixed time step and keeps lists of the bodies and joints made in
 * it. createScene opens the world, and update then collects frame time, calls the bodies that can
 * move and steps the system until less than one step is owed. Joint requests turn nodes into
 * bodies, pass refuseJoint_ and are listed by keepJoint_, so that a stale joint handle can be
 * recognised later. destroyScene empties both lists with the world, and update allows for this
 * happening in the middle of a step.
 */
#include "engine/PhysicEngine2D.h"

#include "engine/PhysicBody2DOwner.h"

#include "foundation/LoggerOperator.h"
#include "interfaces/PhysicSystem2DInterface.h"

#include <algorithm>

namespace Tovik
{
    namespace
    {
        // Handed to the system on each step beside m_velocityIterations.
        const int s_positionIterations = 8;

        // Bodies a scene usually holds, so the list rarely grows.
        const std::size_t s_reservedBodies = 512;

        // A missing node and a node without a body both become null here, so refuseJoint_ has a
        // single case to test.
        PhysicBody2DInterface * s_bodyOf( PhysicBody2DOwner * _node )
        {
            return _node != nullptr ? _node->getInterface() : nullptr;
        }
    }

    // The step is a sixtieth of a second. No world exists yet, so update returns at once until
    // createScene has run.
    PhysicEngine2D::PhysicEngine2D( PhysicSystem2DInterface * _system )
        : m_interface( _system )
        , m_timing( 0.f )
        , m_timeStep( 1.f / 60.f )
        , m_velocityIterations( 10 )
        , m_gravity( 0.f, 0.f )
        , m_phase( 0.f )
        , m_worldCreated( false )
    {
        m_bodies.reserve( s_reservedBodies );
    }

    PhysicEngine2D::~PhysicEngine2D() = default;

    void PhysicEngine2D::createScene( const mt::vec2f & _lower, const mt::vec2f & _upper, const mt::vec2f & _gravity, bool _doSleep )
    {
        // Tested before m_gravity is assigned, so a refused second call cannot leave getGravity
        // disagreeing with the running world.
        if( m_worldCreated == true )
        {
            return;
        }

        m_gravity = _gravity;

        // The system takes points as pairs of floats, x first.
        const float lower[2] = { _lower.x, _lower.y };
        const float upper[2] = { _upper.x, _upper.y };
        const float gravity[2] = { m_gravity.x, m_gravity.y };
        m_interface->createWorld( lower, upper, gravity, _doSleep );

        m_worldCreated = true;
    }

    void PhysicEngine2D::destroyScene()
    {
        m_interface->destroyWorld();
        m_worldCreated = false;

        // The world took its bodies and joints with it; listed bodies would
        // be called on the next world's first step, and listed joints
        // destroyed a second time.
        m_bodies.clear();
        m_joints.clear();
    }

    bool PhysicEngine2D::isWorldCreated() const
    {
        return m_worldCreated;
    }

    PhysicBody2DInterface * PhysicEngine2D::createBody( const mt::vec2f & _position, float _angle, float _linearDamping, float _angularDamping, bool _allowSleep, bool _isBullet, bool _fixedRotation )
    {
        const float position[2] = { _position.x, _position.y };
        PhysicBody2DInterface * body = m_interface->createBody( position, _angle, _linearDamping, _angularDamping, _allowSleep, _isBullet, _fixedRotation );
        // A null body must stay off the list, because update dereferences each entry without a
        // test.
        if( body == nullptr )
        {
            return nullptr;
        }

        m_bodies.push_back( body );
        return body;
    }

    void PhysicEngine2D::destroyPhysicBody( PhysicBody2DInterface * _body )
    {
        // The list entry goes before the body does, so that update can't call a destroyed body.
        TVectorBodies::iterator it = std::find( m_bodies.begin(), m_bodies.end(), _body );
        if( it != m_bodies.end() )
        {
            m_bodies.erase( it );
        }

        m_interface->destroyBody( _body );
    }

    // The tests run from the general to the particular, so one refusal logs one line. With _pair
    // false the second body is ignored, which lets the mouse joint pass null for it.
    bool PhysicEngine2D::refuseJoint_( const char * _kind, PhysicBody2DInterface * _body1, PhysicBody2DInterface * _body2, bool _pair ) const
    {
        if( m_worldCreated == false )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: %s joint without a physics world", _kind );
            return true;
        }
        if( _body1 == nullptr || ( _pair == true && _body2 == nullptr ) )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: %s joint of a rigid body that has no physics body", _kind );
            return true;
        }
        // Reached only when both bodies are known to be non-null, so equal pointers do mean one
        // body joined to itself.
        if( _pair == true && _body1 == _body2 )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: %s joint of a rigid body with itself", _kind );
            return true;
        }
        return false;
    }

    // A joint the system declined is not listed, so isJointAlive never answers true for null.
    PhysicJoint2DInterface * PhysicEngine2D::keepJoint_( PhysicJoint2DInterface * _joint )
    {
        if( _joint != nullptr )
        {
            m_joints.push_back( _joint );
        }
        return _joint;
    }

    PhysicJoint2DInterface * PhysicEngine2D::createDistanceJoint( PhysicBody2DOwner * _body1, PhysicBody2DOwner * _body2, const mt::vec2f & _offset1, const mt::vec2f & _offset2, bool _collideBodies )
    {
        PhysicBody2DInterface * body1 = s_bodyOf( _body1 );
        PhysicBody2DInterface * body2 = s_bodyOf( _body2 );
        if( refuseJoint_( "Distance", body1, body2, true ) == true )
        {
            return nullptr;
        }

        const float offset1[2] = { _offset1.x, _offset1.y };
        const float offset2[2] = { _offset2.x, _offset2.y };
        return keepJoint_( m_interface->createDistanceJoint( body1, body2, offset1, offset2, _collideBodies ) );
    }

    PhysicJoint2DInterface * PhysicEngine2D::createHingeJoint( PhysicBody2DOwner * _body1, PhysicBody2DOwner * _body2, const mt::vec2f & _offset1, const mt::vec2f & _limits, bool _collideBodies )
    {
        PhysicBody2DInterface * body1 = s_bodyOf( _body1 );
        PhysicBody2DInterface * body2 = s_bodyOf( _body2 );
        if( refuseJoint_( "Hinge", body1, body2, true ) == true )
        {
            return nullptr;
        }

        const float offset1[2] = { _offset1.x, _offset1.y };
        const float limits[2] = { _limits.x, _limits.y };
        return keepJoint_( m_interface->createHingeJoint( body1, body2, offset1, limits, _collideBodies ) );
    }

    PhysicJoint2DInterface * PhysicEngine2D::createMouseJoint( PhysicBody2DOwner * _body, int _x, int _y )
    {
        PhysicBody2DInterface * body = s_bodyOf( _body );
        if( refuseJoint_( "Mouse", body, nullptr, false ) == true )
        {
            return nullptr;
        }

        return keepJoint_( m_interface->createMouseJoint( body, _x, _y ) );
    }

    void PhysicEngine2D::destroyJoint( PhysicJoint2DInterface * _joint )
    {
        // The handle is only compared with the list, not dereferenced, so one whose joint is
        // already gone can be looked up.
        TVectorJoints::iterator it = std::find( m_joints.begin(), m_joints.end(), _joint );
        if( _joint == nullptr || it == m_joints.end() )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: destroyJoint of a joint that does not exist" );
            return;
        }

        // Erased first, so isJointAlive already answers false while the system destroys the joint.
        m_joints.erase( it );
        m_interface->destroyJoint( _joint );
    }

    bool PhysicEngine2D::isJointAlive( PhysicJoint2DInterface * _joint ) const
    {
        return _joint != nullptr && std::find( m_joints.begin(), m_joints.end(), _joint ) != m_joints.end();
    }

    void PhysicEngine2D::onMouseMove( const mt::vec2f & _position )
    {
        m_interface->onMouseMove( _position.x, _position.y );
    }

    const mt::vec2f & PhysicEngine2D::getGravity() const
    {
        return m_gravity;
    }

    float PhysicEngine2D::getPhase() const
    {
        return m_phase;
    }

    void PhysicEngine2D::update( float _timing )
    {
        if( m_worldCreated == false )
        {
            return;
        }

        // Milliseconds become seconds. A frame of 40 ms adds 0.04, which pays for two steps of
        // about 0.0167 and leaves about 0.0067 for the next frame.
        m_timing += _timing * 0.001f;

        while( m_timing >= m_timeStep )
        {
            // By index: a body's update reaches its node, which must not be
            // able to invalidate the walk by making or destroying a body, or
            // (through a script) the world itself.
            for( TVectorBodies::size_type index = 0; index < m_bodies.size(); ++index )
            {
                PhysicBody2DInterface * body = m_bodies[index];
                // Bodies that are frozen, static or asleep get no call for this step, but they
                // stay listed and are asked again before the next one.
                if( body->isFrozen() == true || body->isStatic() == true || body->isSleeping() == true )
                {
                    continue;
                }

                body->update();
            }

            // A body's update may have ended in destroyScene, which also empties the list and so
            // ends the walk. Stepping the system now would step a world that is gone, so the owed
            // time is dropped and the phase below becomes 0.
            if( m_worldCreated == false )
            {
                m_timing = 0.f;
                break;
            }

            m_interface->update( m_timeStep, m_velocityIterations, s_positionIterations );

            m_timing -= m_timeStep;
        }

        // The loop leaves less than one step owed, which keeps the result below 1: after the 40 ms
        // frame, 0.0067 / 0.0167 gives about 0.4.
        m_phase = m_timing / m_timeStep;
    }
}
