/*
 * Stands in for a 2-D physics back-end without simulating anything: values passed in are stored in
 * public fields, and a step moves no body. The system makes bodies and joints, hands out plain
 * pointers and keeps the objects in its own lists, where destruction only marks them so that tests
 * can look at them later. Each body holds a pointer back to its system and writes its state
 * questions and updates to the system's event log, next to the "step" entries. Contacts are raised
 * by the test through the body's listener.
 */
#include "tests/support/FakePhysicSystem2D.h"

#include <cmath>

namespace TovikTest
{
    namespace
    {
        // A shape with the material and collision filter every shape
        // operation takes.
        FakePhysicBody2D::Shape s_shape( const char * _kind, float _density, float _friction, float _restitution, bool _isSensor, unsigned short _collisionMask, unsigned short _categoryBits, unsigned short _groupIndex )
        {
            FakePhysicBody2D::Shape shape;
            shape.kind = _kind;
            shape.density = _density;
            shape.friction = _friction;
            shape.restitution = _restitution;
            shape.isSensor = _isSensor;
            shape.collisionMask = _collisionMask;
            shape.categoryBits = _categoryBits;
            shape.groupIndex = _groupIndex;
            return shape;
        }
    }

    // The system pointer is not owned and must not be null, because the state questions and
    // update() write through it. The system owns its bodies, so it outlives them.
    FakePhysicBody2D::FakePhysicBody2D( FakePhysicSystem2D * _system, const std::string & _name )
        : name( _name )
        , m_system( _system )
    {
    }

    void FakePhysicBody2D::addShapeConvex( unsigned int _pointsNum, const float * _convex, float _density, float _friction, float _restitution, bool _isSensor, unsigned short _collisionMask, unsigned short _categoryBits, unsigned short _groupIndex )
    {
        Shape shape = s_shape( "convex", _density, _friction, _restitution, _isSensor, _collisionMask, _categoryBits, _groupIndex );
        // The count is in points and each takes two floats, so 4 points copy 8 values. The copy
        // lets the caller drop its array after the call.
        shape.points.assign( _convex, _convex + 2 * _pointsNum );
        shapes.push_back( shape );
    }

    void FakePhysicBody2D::addShapeCircle( float _radius, const float * _localPosition, float _density, float _friction, float _restitution, bool _isSensor, unsigned short _collisionMask, unsigned short _categoryBits, unsigned short _groupIndex )
    {
        Shape shape = s_shape( "circle", _density, _friction, _restitution, _isSensor, _collisionMask, _categoryBits, _groupIndex );
        shape.radius = _radius;
        shape.position[0] = _localPosition[0];
        shape.position[1] = _localPosition[1];
        shapes.push_back( shape );
    }

    void FakePhysicBody2D::addShapeBox( float _width, float _height, const float * _localPosition, float _angle, float _density, float _friction, float _restitution, bool _isSensor, unsigned short _collisionMask, unsigned short _categoryBits, unsigned short _groupIndex )
    {
        Shape shape = s_shape( "box", _density, _friction, _restitution, _isSensor, _collisionMask, _categoryBits, _groupIndex );
        shape.width = _width;
        shape.height = _height;
        shape.position[0] = _localPosition[0];
        shape.position[1] = _localPosition[1];
        shape.angle = _angle;
        shapes.push_back( shape );
    }

    // Points into the body itself, so a held pointer shows the values of a later setPosition().
    const float * FakePhysicBody2D::getPosition()
    {
        return position;
    }

    void FakePhysicBody2D::setPosition( float _x, float _y )
    {
        position[0] = _x;
        position[1] = _y;
    }

    const float * FakePhysicBody2D::getOrientation()
    {
        return orientation;
    }

    float FakePhysicBody2D::getAngle()
    {
        return angle;
    }

    void FakePhysicBody2D::setOrientation( float _angle )
    {
        angle = _angle;
        // The orientation is the unit vector of an angle in radians: 0 gives (1, 0), and a quarter
        // turn gives about (0, 1).
        orientation[0] = std::cos( _angle );
        orientation[1] = std::sin( _angle );
    }

    float FakePhysicBody2D::getMass()
    {
        return mass;
    }

    float FakePhysicBody2D::getInertia()
    {
        return inertia;
    }

    void FakePhysicBody2D::setLinearVelocity( float _x, float _y )
    {
        linearVelocity[0] = _x;
        linearVelocity[1] = _y;
    }

    const float * FakePhysicBody2D::getLinearVelocity()
    {
        return linearVelocity;
    }

    void FakePhysicBody2D::setAngularVelocity( float _velocity )
    {
        angularVelocity = _velocity;
    }

    float FakePhysicBody2D::getAngularVelocity()
    {
        return angularVelocity;
    }

    // Only recorded, as are impulses and torques; velocity and position stay as they were.
    void FakePhysicBody2D::applyForce( float _forceX, float _forceY, float _pointX, float _pointY )
    {
        forces.push_back( { _forceX, _forceY, _pointX, _pointY } );
    }

    void FakePhysicBody2D::applyImpulse( float _impulseX, float _impulseY, float _pointX, float _pointY )
    {
        impulses.push_back( { _impulseX, _impulseY, _pointX, _pointY } );
    }

    void FakePhysicBody2D::applyTorque( float _torque )
    {
        torques.push_back( _torque );
    }

    void FakePhysicBody2D::setBodyListener( Tovik::PhysicBody2DListener * _listener )
    {
        listener = _listener;
    }

    void FakePhysicBody2D::setUserData( void * _data )
    {
        userData = _data;
    }

    void * FakePhysicBody2D::getUserData()
    {
        return userData;
    }

    // Asking leaves an entry in the event log. A test that wants the flag without disturbing the
    // log reads the field instead.
    bool FakePhysicBody2D::isFrozen()
    {
        m_system->record( name + ".isFrozen" );
        return frozen;
    }

    bool FakePhysicBody2D::isSleeping()
    {
        m_system->record( name + ".isSleeping" );
        return sleeping;
    }

    bool FakePhysicBody2D::isStatic()
    {
        m_system->record( name + ".isStatic" );
        return staticBody;
    }

    // Counted even when the body is already awake, so wakeUps tells the number of calls and not of
    // changes.
    void FakePhysicBody2D::wakeUp()
    {
        ++wakeUps;
        sleeping = false;
    }

    // The category comes before the mask here, while the shape methods take the mask first. The
    // values go to the body's own fields; shapes already added keep the filter they were made
    // with.
    void FakePhysicBody2D::updateFilterData( unsigned short _categoryBits, unsigned short _collisionMask, short _groupIndex )
    {
        filterCategory = _categoryBits;
        filterMask = _collisionMask;
        filterGroup = _groupIndex;
    }

    void FakePhysicBody2D::update()
    {
        // Logged before the listener runs, so entries caused by onUpdate() follow this one.
        m_system->record( name + ".update" );
        ++updates;
        if( listener != nullptr )
        {
            listener->onUpdate();
        }
    }

    bool FakePhysicBody2D::sendCollide( Tovik::PhysicBody2DInterface * _other, float _x, float _y, float _normalX, float _normalY )
    {
        if( listener == nullptr )
        {
            return false;
        }
        listener->onCollide( _other, _x, _y, _normalX, _normalY );
        return true;
    }

    FakePhysicSystem2D::FakePhysicSystem2D() = default;
    FakePhysicSystem2D::~FakePhysicSystem2D() = default;

    // Reads two floats from each array. Bodies, joints and logs of an earlier world are kept, so
    // indexes and body names go on counting across worlds.
    void FakePhysicSystem2D::createWorld( const float * _lower, const float * _upper, const float * _gravity, bool _doSleep )
    {
        ++worldsCreated;
        worldExists = true;
        for( int i = 0; i != 2; ++i )
        {
            lower[i] = _lower[i];
            upper[i] = _upper[i];
            gravity[i] = _gravity[i];
        }
        doSleep = _doSleep;
    }

    // Marks what the system made as destroyed without adding to destroyedBodies or
    // destroyedJoints, which hold only explicit destroy calls. Unlike destroyBody(), it leaves the
    // bodies' listeners and user data in place.
    void FakePhysicSystem2D::destroyWorld()
    {
        ++worldsDestroyed;
        worldExists = false;
        // Forgotten so that a later mouse move is recorded but no longer changes the old joint's
        // target.
        mouseJoint = nullptr;
        for( const std::unique_ptr<FakePhysicBody2D> & body : m_bodies )
        {
            body->destroyed = true;
        }
        for( const std::unique_ptr<FakePhysicJoint2D> & joint : m_joints )
        {
            joint->destroyed = true;
        }
    }

    // Records the step and its parameters only. It does not call the bodies' update(), so their
    // entries appear in the log just where the caller makes those calls.
    void FakePhysicSystem2D::update( float _timing, int _velocityIterations, int _positionIterations )
    {
        record( "step" );
        steps.push_back( Step{ _timing, _velocityIterations, _positionIterations } );
    }

    Tovik::PhysicBody2DInterface * FakePhysicSystem2D::createBody( const float * _position, float _angle, float _linearDamping, float _angularDamping, bool _allowSleep, bool _isBullet, bool _fixedRotation )
    {
        // A refused body is not stored and uses up no name.
        if( failBodies )
        {
            return nullptr;
        }

        // The name is built before the list grows, so the first body is "b0" and the number
        // matches the index body() takes. The list holds pointers, so bodies handed out earlier
        // stay where they are as it grows.
        m_bodies.emplace_back( new FakePhysicBody2D( this, "b" + std::to_string( m_bodies.size() ) ) );
        FakePhysicBody2D * body = m_bodies.back().get();
        // The start position is stored twice: setPosition() changes the current one, and the
        // created one remains for checks.
        body->createdPosition[0] = _position[0];
        body->createdPosition[1] = _position[1];
        body->position[0] = _position[0];
        body->position[1] = _position[1];
        body->createdAngle = _angle;
        body->angle = _angle;
        body->linearDamping = _linearDamping;
        body->angularDamping = _angularDamping;
        body->allowSleep = _allowSleep;
        body->isBullet = _isBullet;
        body->fixedRotation = _fixedRotation;
        return body;
    }

    void FakePhysicSystem2D::destroyBody( Tovik::PhysicBody2DInterface * _body )
    {
        // The pointer is logged whether or not it belongs to this system, and repeated calls are
        // logged again. Joints that refer to the body are left unmarked.
        destroyedBodies.push_back( _body );
        for( const std::unique_ptr<FakePhysicBody2D> & body : m_bodies )
        {
            if( body.get() == _body )
            {
                // Like the back-end: listener and user data go at once.
                body->listener = nullptr;
                body->userData = nullptr;
                body->destroyed = true;
            }
        }
    }

    Tovik::PhysicJoint2DInterface * FakePhysicSystem2D::createDistanceJoint( Tovik::PhysicBody2DInterface * _body1, Tovik::PhysicBody2DInterface * _body2, const float * _offset1, const float * _offset2, bool _collideBodies )
    {
        return makeJoint_( "distance", _body1, _body2, _offset1, _offset2, _collideBodies );
    }

    Tovik::PhysicJoint2DInterface * FakePhysicSystem2D::createHingeJoint( Tovik::PhysicBody2DInterface * _body1, Tovik::PhysicBody2DInterface * _body2, const float * _offset1, const float * _limits, bool _collideBodies )
    {
        return makeJoint_( "hinge", _body1, _body2, _offset1, _limits, _collideBodies );
    }

    // Shared by distance and hinge joints. The second pair is the other body's offset for a
    // distance joint and the limits for a hinge, so hinge limits of -0.5 and 0.5 end up in
    // offset2. Both arrays must hold two floats.
    FakePhysicJoint2D * FakePhysicSystem2D::makeJoint_( const char * _kind, Tovik::PhysicBody2DInterface * _body1, Tovik::PhysicBody2DInterface * _body2, const float * _first, const float * _second, bool _collideBodies )
    {
        m_joints.emplace_back( new FakePhysicJoint2D );
        FakePhysicJoint2D * joint = m_joints.back().get();
        joint->kind = _kind;
        joint->body1 = _body1;
        joint->body2 = _body2;
        joint->offset1[0] = _first[0];
        joint->offset1[1] = _first[1];
        joint->offset2[0] = _second[0];
        joint->offset2[1] = _second[1];
        joint->collideBodies = _collideBodies;
        return joint;
    }

    Tovik::PhysicJoint2DInterface * FakePhysicSystem2D::createMouseJoint( Tovik::PhysicBody2DInterface * _body, int _x, int _y )
    {
        m_joints.emplace_back( new FakePhysicJoint2D );
        FakePhysicJoint2D * joint = m_joints.back().get();
        joint->kind = "mouse";
        joint->body1 = _body;
        joint->target[0] = _x;
        joint->target[1] = _y;
        // The newest mouse joint is the one that follows the mouse. An earlier one stays in the
        // list, not marked destroyed, but its target no longer moves.
        mouseJoint = joint;
        return joint;
    }

    void FakePhysicSystem2D::destroyJoint( Tovik::PhysicJoint2DInterface * _joint )
    {
        destroyedJoints.push_back( _joint );
        // Must be dropped here, or later mouse moves would go on changing a destroyed joint.
        if( _joint == mouseJoint )
        {
            mouseJoint = nullptr;
        }
        for( const std::unique_ptr<FakePhysicJoint2D> & joint : m_joints )
        {
            if( joint.get() == _joint )
            {
                joint->destroyed = true;
            }
        }
    }

    void FakePhysicSystem2D::onMouseMove( float _x, float _y )
    {
        mouseMoves.push_back( { _x, _y } );
        // The cast relies on createMouseJoint(), which stores only this joint type in the field.
        FakePhysicJoint2D * joint = static_cast<FakePhysicJoint2D *>( mouseJoint );
        if( joint != nullptr )
        {
            // The cast cuts toward zero: a move to (10.9, -1.5) sets the target to (10, -1), while
            // mouseMoves keeps the exact floats.
            joint->target[0] = static_cast<int>( _x );
            joint->target[1] = static_cast<int>( _y );
        }
    }

    // Destroyed bodies still count, so an index keeps naming the same body; null past the end.
    FakePhysicBody2D * FakePhysicSystem2D::body( std::size_t _index ) const
    {
        return _index < m_bodies.size() ? m_bodies[_index].get() : nullptr;
    }

    std::size_t FakePhysicSystem2D::bodyCount() const
    {
        return m_bodies.size();
    }

    FakePhysicJoint2D * FakePhysicSystem2D::joint( std::size_t _index ) const
    {
        return _index < m_joints.size() ? m_joints[_index].get() : nullptr;
    }

    std::size_t FakePhysicSystem2D::jointCount() const
    {
        return m_joints.size();
    }

    void FakePhysicSystem2D::record( const std::string & _event )
    {
        events.push_back( _event );
    }

    std::string FakePhysicSystem2D::eventString() const
    {
        std::string text;
        for( const std::string & event : events )
        {
            // The comma goes in front of an entry once there is text, so none leads or trails; an
            // empty log gives an empty string.
            if( !text.empty() )
            {
                text += ",";
            }
            text += event;
        }
        return text;
    }
}
