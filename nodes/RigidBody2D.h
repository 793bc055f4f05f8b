#pragma once

#include "scene/Node.h"

#include "engine/PhysicBody2DOwner.h"
#include "mt/polygon.h"

#include <list>
#include <utility>
#include <vector>

namespace Tovik
{
    class BodyListenerProxy;
    class PhysicBody2DInterface;

    // A scene object with a 2-D physics body. It reads the body's shapes and
    // material from its description, takes a body from the physics engine
    // when it is compiled and gives it back when it is released, follows the
    // body's pose after every physics step and frame, applies the forces
    // scripts ask for in every step, and raises "onCollide" for every
    // contact the physics system reports. Positions, lengths and sizes are
    // pixels, angles radians, velocities pixels per second. The body's user
    // data is this node (as a RigidBody2D), so a contact finds its partner.
    //
    // The body's world pose becomes the node's local pose: a rigid body
    // follows its body faithfully only directly under a layer.
    class RigidBody2D
        : public Node
        , public PhysicBody2DOwner
    {
    public:
        RigidBody2D();
        // Gives back a body it still holds.
        ~RigidBody2D() override;

        static void * genObject( void * _data );

    public:
        // The node elements, then the physics vocabulary.
        void loader( XmlElement * _element ) override;

        // One physics element: shapes, material, filter and body settings.
        void _loaderPhysics( XmlElement * _element );
        void _loaderShape( XmlElement * _element );
        void _loaderShapeCircle( XmlElement * _element );
        void _loaderShapeBox( XmlElement * _element );

        // For derived kinds and nodes that build a body's shapes in code.
        void _addShapeBox( float _width, float _height, const mt::vec2f & _position, float _angle );
        // Sets the sensor flag of the whole body.
        void _addShapeConvex( const std::vector<mt::vec2f> & _points, bool _isSensor );

        // Null while not compiled.
        PhysicBody2DInterface * getInterface() override;

    public:
        // The callable registered for "onCollide", as a new reference; null
        // when there is none.
        PyObject * getListener();

        // The point is an offset from the node's world position, not turned
        // with it.
        void applyForce( float _forceX, float _forceY, float _pointX, float _pointY );
        void applyImpulse( float _impulseX, float _impulseY, float _pointX, float _pointY );
        void setAngle( float _angle );
        // From a unit direction; the direction is not normalised.
        void setDirection( const mt::vec2f & _direction );
        // Physics-world pixels.
        void setPosition( float _x, float _y );

        // Applied in every step from then on; the point is node-local.
        void applyConstantForce( float _forceX, float _forceY, float _pointX, float _pointY );
        void removeConstantForce();
        // The constant force is given in the node's own axes.
        void setDirectionForce( bool _local );

        void wakeUp();

        // 0 and (0, 0) without a body or with a frozen one.
        float getMass();
        mt::vec2f getLinearVelocity();

        // A velocity to hold, reached by a force in every step; the constant
        // force stops.
        void setLinearVelocity( float _x, float _y, bool _countGravity );
        // The target acts once more in the next step, then stops.
        void unsetLinearVelocity();

        // Freezing releases the body (the node keeps its compiled state) and
        // stops the node's updates; unfreezing makes a new body at rest.
        void freeze( bool _freeze );
        bool isFrozen() const;

        // Keeps the low 16 bits and refilters the body's shapes at once.
        void setCollisionMask( int _mask );

        // A torque that turns the body toward the angle; the force is
        // accepted and has no effect.
        void enableStabilization( bool _enable, float _angle, float _force );

    public:
        // The per-step forces: the constant force, else the velocity target,
        // and the stabilising torque.
        void onApplyForceAndTorque();
        // Before each physics step: the forces, then the pose copy.
        void onUpdate();
        // Raises "onCollide" with both nodes' script objects, the point and
        // the normal.
        virtual void onCollide( PhysicBody2DInterface * _other, float _x, float _y, float _normalX, float _normalY );

    protected:
        // A body without a world cannot be made: false and one log line.
        bool _compile() override;
        void _release() override;
        void _render( unsigned int _debugMask ) override;
        // Also registers "onCollide" with the listener.
        void _setListener() override;
        // Follows the body while it moves; the node's own timed changes do
        // not run.
        void _update( float _timing ) override;
        // Grown by every polygon point.
        void _updateBoundingBox( mt::box2f & _box ) override;

    protected:
        // The body's pose becomes the node's local pose.
        void copyBodyPose_();
        // False, with one log line, when a value for the body is not a
        // number.
        bool checkFinite_( const char * _operation, float _a, float _b ) const;

    protected:
        typedef std::pair<float, mt::vec2f> TCircle;
        // ((width, height), (centre, angle))
        typedef std::pair<mt::vec2f, std::pair<mt::vec2f, float>> TBox;

        BodyListenerProxy * m_listenerProxy;

        float m_linearDamping;
        float m_angularDamping;
        bool m_allowSleep;
        bool m_isBullet;
        bool m_fixedRotation;
        bool m_isSensor;
        float m_density;
        float m_friction;
        float m_restitution;
        // Only the low 16 bits reach the body; the group as a signed 16-bit
        // value.
        unsigned int m_collisionMask;
        unsigned int m_categoryBits;
        int m_groupIndex;

        // Convex polygons with points relative to the body's origin.
        std::list<mt::polygon> m_shapeList;
        std::list<TCircle> m_shapeCircleList;
        std::list<TBox> m_shapeBoxList;

        PhysicBody2DInterface * m_bodyInterface;

        bool m_constantForceOn;
        bool m_directionForce;
        bool m_linearVelocityOn;
        bool m_unsetLinearVelocityPending;
        mt::vec2f m_constantForce;
        mt::vec2f m_constantForcePoint;
        mt::vec2f m_linearVelocity;
        bool m_countGravity;
        bool m_frozen;
        float m_stabilizationAngle;
        bool m_stabilization;
    };
}
