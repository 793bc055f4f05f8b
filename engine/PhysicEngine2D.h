#pragma once

#include "mt/vec2f.h"

#include <vector>

namespace Tovik
{
    class PhysicSystem2DInterface;
    class PhysicBody2DInterface;
    class PhysicJoint2DInterface;
    class PhysicBody2DOwner;

    // The engine's door to 2-D rigid-body physics. It makes and destroys the
    // one world for the scene that declares it, steps it with a fixed time
    // step whatever the frame rate, calls each awake body before every step
    // and joins the bodies of rigid-body nodes. Lengths cross in pixels,
    // angles in radians. One instance, reached through Holder<PhysicEngine2D>.
    class PhysicEngine2D
    {
    public:
        // The system is not owned.
        explicit PhysicEngine2D( PhysicSystem2DInterface * _system );

        // Frees the body list only: the world and its bodies belong to the
        // system.
        ~PhysicEngine2D();

        PhysicEngine2D( const PhysicEngine2D & ) = delete;
        PhysicEngine2D & operator = ( const PhysicEngine2D & ) = delete;

    public:
        // Makes the world unless one exists; a second call keeps the first
        // world and its gravity.
        void createScene( const mt::vec2f & _lower, const mt::vec2f & _upper, const mt::vec2f & _gravity, bool _doSleep );

        // Destroys the world with its bodies and joints; the body and joint
        // lists are emptied with it, and a later createScene works again.
        void destroyScene();

        // Whether a world exists: only the scene that made it steps and
        // destroys it.
        bool isWorldCreated() const;

        // A body at the position, listed for the per-step calls; null when
        // the system gives none.
        PhysicBody2DInterface * createBody( const mt::vec2f & _position, float _angle, float _linearDamping, float _angularDamping, bool _allowSleep, bool _isBullet, bool _fixedRotation );

        // Unlists the body and hands it to the system, listed or not.
        void destroyPhysicBody( PhysicBody2DInterface * _body );

        // Joints between two different compiled rigid-body nodes; null (and
        // one log line), without reaching the system, when a node is missing
        // or has no body yet, or when there is no world.
        PhysicJoint2DInterface * createDistanceJoint( PhysicBody2DOwner * _body1, PhysicBody2DOwner * _body2, const mt::vec2f & _offset1, const mt::vec2f & _offset2, bool _collideBodies );
        // limits holds the lower and the upper angle.
        PhysicJoint2DInterface * createHingeJoint( PhysicBody2DOwner * _body1, PhysicBody2DOwner * _body2, const mt::vec2f & _offset1, const mt::vec2f & _limits, bool _collideBodies );
        // Pulls the node's body towards the target; onMouseMove moves it.
        PhysicJoint2DInterface * createMouseJoint( PhysicBody2DOwner * _body, int _x, int _y );
        // Only joints this engine made and that are still alive reach the
        // system; any other handle (destroyed already, gone with its world,
        // or never made here) is ignored with one log line.
        void destroyJoint( PhysicJoint2DInterface * _joint );
        bool isJointAlive( PhysicJoint2DInterface * _joint ) const;

        void onMouseMove( const mt::vec2f & _position );

        const mt::vec2f & getGravity() const;

        // How far the simulation has run into the next step, from 0 up to
        // below 1, for drawing bodies between steps.
        float getPhase() const;

        // Once a frame, the frame time in milliseconds: runs as many fixed
        // steps as the owed time holds.
        void update( float _timing );

    private:
        typedef std::vector<PhysicBody2DInterface *> TVectorBodies;
        typedef std::vector<PhysicJoint2DInterface *> TVectorJoints;

    private:
        // The joint, listed; null stays null.
        PhysicJoint2DInterface * keepJoint_( PhysicJoint2DInterface * _joint );
        // Logs why a joint cannot be made; false when it can.
        bool refuseJoint_( const char * _kind, PhysicBody2DInterface * _body1, PhysicBody2DInterface * _body2, bool _pair ) const;

    private:
        PhysicSystem2DInterface * m_interface;

        // Seconds of simulated time owed.
        float m_timing;
        // The fixed step, seconds.
        float m_timeStep;
        int m_velocityIterations;
        mt::vec2f m_gravity;
        float m_phase;
        bool m_worldCreated;

        // The bodies made through createBody, in creation order.
        TVectorBodies m_bodies;
        // The joints made and not yet destroyed, while their world lives.
        TVectorJoints m_joints;
    };
}
