/*
 * Ties a scene node to a body of the 2-D physics engine. Loading collects shapes and material
 * values into lists and fields; compiling creates the body from them at the node's world position,
 * and releasing or freezing gives it up while the lists stay, so it can be built again. While the
 * body exists its pose is copied back to the node, so movement runs from body to node. Steady
 * forces, a velocity target and stabilisation are stored as state and turned into forces and
 * torque in onApplyForceAndTorque. Collisions reach the script through onCollide.
 */
#include "nodes/RigidBody2D.h"

#include "nodes/BodyListenerProxy.h"

#include "scene/XmlAttributeValue.h"

#include "engine/PhysicEngine2D.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlElement.h"
#include "foundation/XmlElementListenerMethod.h"
#include "mt/box2f.h"
#include "interfaces/PhysicBody2DInterface.h"
#include "interfaces/PhysicSystem2DInterface.h"

#include <algorithm>
#include <cmath>

namespace Tovik
{
    namespace
    {
        // A convex shape of the physics back-end has 3 to 8 corners.
        const std::size_t s_minShapePoints = 3;
        const std::size_t s_maxShapePoints = 8;

        // The velocity target reaches its velocity within one 1/60 s step.
        const float s_stepsPerSecond = 60.f;
        // The stabilising torque's stiffness, per radian of error.
        const float s_stabilizationGain = 10.f;

        PhysicEngine2D * s_physics()
        {
            return Holder<PhysicEngine2D>::get();
        }

        // The filter values as the body takes them: 16 bits each.
        unsigned short s_low16( unsigned int _value )
        {
            return static_cast<unsigned short>( _value & 0xFFFFu );
        }
    }

    // No body exists until _compile. The values set here hold for whatever the loaded elements
    // leave out: category 1, a full 16-bit mask, friction 1 and density 0.
    RigidBody2D::RigidBody2D()
        : m_listenerProxy( nullptr )
        , m_linearDamping( 0.f )
        , m_angularDamping( 0.f )
        , m_allowSleep( true )
        , m_isBullet( false )
        , m_fixedRotation( false )
        , m_isSensor( false )
        , m_density( 0.f )
        , m_friction( 1.f )
        , m_restitution( 0.f )
        , m_collisionMask( 0xFFFF )
        , m_categoryBits( 1 )
        , m_groupIndex( 0 )
        , m_bodyInterface( nullptr )
        , m_constantForceOn( false )
        , m_directionForce( false )
        , m_linearVelocityOn( false )
        , m_unsetLinearVelocityPending( false )
        , m_constantForce( 0.f, 0.f )
        , m_constantForcePoint( 0.f, 0.f )
        , m_linearVelocity( 0.f, 0.f )
        , m_countGravity( true )
        , m_frozen( false )
        , m_stabilizationAngle( 0.f )
        , m_stabilization( false )
    {
    }

    RigidBody2D::~RigidBody2D()
    {
        if( m_bodyInterface != nullptr )
        {
            // In a destructor the derived parts are already gone, so this class's own release is
            // named outright.
            RigidBody2D::_release();
        }
        // The proxy goes after the body has been given up, since the body was handed a pointer to
        // it.
        delete m_listenerProxy;
        m_listenerProxy = nullptr;
    }

    // The void pointer holds a Node address and has to be cast back to Node.
    void * RigidBody2D::genObject( void * _data )
    {
        (void)_data;
        RigidBody2D * body = new RigidBody2D();
        body->setType( "RigidBody2D" );
        return static_cast<Node *>( body );
    }

    void RigidBody2D::loader( XmlElement * _element )
    {
        Node::loader( _element );
        _loaderPhysics( _element );
    }

    // A shape element first appends an empty entry, then pushes a listener for its child elements.
    // That order matters, because the listeners write into the last entry of their list. The other
    // elements store one value each, and a repeated element overwrites the earlier one.
    void RigidBody2D::_loaderPhysics( XmlElement * _element )
    {
        if( _element == nullptr )
        {
            return;
        }

        if( _element->compareTitle( "Shape" ) == true )
        {
            m_shapeList.push_back( mt::polygon() );
            _element->pushListener( makeXmlElementListener( this, &RigidBody2D::_loaderShape ) );
        }
        else if( _element->compareTitle( "ShapeCircle" ) == true )
        {
            m_shapeCircleList.push_back( TCircle( 0.f, mt::vec2f( 0.f, 0.f ) ) );
            _element->pushListener( makeXmlElementListener( this, &RigidBody2D::_loaderShapeCircle ) );
        }
        else if( _element->compareTitle( "ShapeBox" ) == true )
        {
            // Size, then position and angle; each part starts at zero and is filled in by
            // _loaderShapeBox.
            m_shapeBoxList.push_back( TBox( mt::vec2f( 0.f, 0.f ), std::make_pair( mt::vec2f( 0.f, 0.f ), 0.f ) ) );
            _element->pushListener( makeXmlElementListener( this, &RigidBody2D::_loaderShapeBox ) );
        }
        else if( _element->compareTitle( "Density" ) == true )
        {
            readAttributeValue( _element, "Value", m_density );
        }
        else if( _element->compareTitle( "Friction" ) == true )
        {
            readAttributeValue( _element, "Value", m_friction );
        }
        else if( _element->compareTitle( "Restitution" ) == true )
        {
            readAttributeValue( _element, "Value", m_restitution );
        }
        else if( _element->compareTitle( "CollisionMask" ) == true )
        {
            readAttributeValue( _element, "Value", m_collisionMask );
        }
        else if( _element->compareTitle( "CategoryBits" ) == true )
        {
            readAttributeValue( _element, "Value", m_categoryBits );
        }
        else if( _element->compareTitle( "GroupIndex" ) == true )
        {
            readAttributeValue( _element, "Value", m_groupIndex );
        }
        else if( _element->compareTitle( "LinearDamping" ) == true )
        {
            readAttributeValue( _element, "Value", m_linearDamping );
        }
        else if( _element->compareTitle( "AngularDamping" ) == true )
        {
            readAttributeValue( _element, "Value", m_angularDamping );
        }
        else if( _element->compareTitle( "AllowSleep" ) == true )
        {
            readAttributeValue( _element, "Value", m_allowSleep );
        }
        else if( _element->compareTitle( "IsBullet" ) == true )
        {
            readAttributeValue( _element, "Value", m_isBullet );
        }
        else if( _element->compareTitle( "FixedRotation" ) == true )
        {
            readAttributeValue( _element, "Value", m_fixedRotation );
        }
        else if( _element->compareTitle( "IsSensor" ) == true )
        {
            readAttributeValue( _element, "Value", m_isSensor );
        }
    }

    // Corners are appended in the order they are read and keep that order up to the physics shape.
    // Their number is not checked until _compile.
    void RigidBody2D::_loaderShape( XmlElement * _element )
    {
        if( _element == nullptr || _element->compareTitle( "Point" ) == false )
        {
            return;
        }
        mt::vec2f point( 0.f, 0.f );
        readAttributeValue( _element, "Value", point );
        m_shapeList.back().push_back( point );
    }

    void RigidBody2D::_loaderShapeCircle( XmlElement * _element )
    {
        if( _element == nullptr )
        {
            return;
        }
        // The first member is the radius and the second the centre relative to the body.
        TCircle & circle = m_shapeCircleList.back();
        if( _element->compareTitle( "Radius" ) == true )
        {
            readAttributeValue( _element, "Value", circle.first );
        }
        else if( _element->compareTitle( "Position" ) == true )
        {
            readAttributeValue( _element, "Value", circle.second );
        }
    }

    void RigidBody2D::_loaderShapeBox( XmlElement * _element )
    {
        if( _element == nullptr )
        {
            return;
        }
        // The first member holds width and height in x and y; the second pairs the position with
        // the angle.
        TBox & box = m_shapeBoxList.back();
        if( _element->compareTitle( "Width" ) == true )
        {
            readAttributeValue( _element, "Value", box.first.x );
        }
        else if( _element->compareTitle( "Height" ) == true )
        {
            readAttributeValue( _element, "Value", box.first.y );
        }
        else if( _element->compareTitle( "Position" ) == true )
        {
            readAttributeValue( _element, "Value", box.second.first );
        }
        else if( _element->compareTitle( "Angle" ) == true )
        {
            readAttributeValue( _element, "Value", box.second.second );
        }
    }

    // Goes into the list alone: a body that already exists does not get the shape until the next
    // _compile.
    void RigidBody2D::_addShapeBox( float _width, float _height, const mt::vec2f & _position, float _angle )
    {
        m_shapeBoxList.push_back( TBox( mt::vec2f( _width, _height ), std::make_pair( _position, _angle ) ) );
    }

    void RigidBody2D::_addShapeConvex( const std::vector<mt::vec2f> & _points, bool _isSensor )
    {
        m_shapeList.push_back( _points );
        // The sensor flag belongs to the node and not to the shape, so the last call decides for
        // the whole body, including shapes added before it.
        m_isSensor = _isSensor;
    }

    // Null before _compile, after _release and while frozen, so callers have to test it and should
    // not keep it across a freeze.
    PhysicBody2DInterface * RigidBody2D::getInterface()
    {
        return m_bodyInterface;
    }

    // Checks the world and the position before asking for a body, so these failures leave
    // m_bodyInterface null. Once the body exists its listener and user data are set first, then
    // the three shape lists are added.
    bool RigidBody2D::_compile()
    {
        // A node unfrozen before its compile, or compiled again while frozen,
        // still holds a body: it goes back before its listener is replaced.
        if( m_bodyInterface != nullptr )
        {
            RigidBody2D::_release();
        }

        PhysicEngine2D * physics = s_physics();
        if( physics == nullptr || physics->isWorldCreated() == false )
        {
            LoggerOperator( __FILE__, 0 )( "Error: RigidBody2D '%s' can't be compiled: the scene has no physics world", getName().c_str() );
            return false;
        }

        // The body is placed in world coordinates, and a value that is not finite is refused here
        // before it can enter the simulation.
        const mt::vec2f position = getWorldPosition();
        if( std::isfinite( position.x ) == false || std::isfinite( position.y ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "Error: RigidBody2D '%s' can't be compiled at a position that is not a number", getName().c_str() );
            return false;
        }

        // The body always starts at angle 0, whatever the node's rotation.
        m_bodyInterface = physics->createBody( position, 0.f, m_linearDamping, m_angularDamping, m_allowSleep, m_isBullet, m_fixedRotation );
        if( m_bodyInterface == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Error: RigidBody2D '%s' can't be compiled: no physics body was made", getName().c_str() );
            return false;
        }

        // Deleting the old proxy is possible at this point because a body that used it was
        // released at the top of this method.
        delete m_listenerProxy;
        m_listenerProxy = new BodyListenerProxy( this );
        m_bodyInterface->setBodyListener( m_listenerProxy );
        // onCollide casts the void pointer back to RigidBody2D, so exactly this type has to go in;
        // a pointer to a base or derived class could have another address.
        m_bodyInterface->setUserData( static_cast<RigidBody2D *>( this ) );

        // The three filter values are cut to 16 bits once and shared by all the shapes of the
        // body.
        const unsigned short mask = s_low16( m_collisionMask );
        const unsigned short category = s_low16( m_categoryBits );
        const unsigned short group = s_low16( static_cast<unsigned int>( m_groupIndex ) );

        // One buffer serves all polygons, cleared for each: corners are laid out as x, y pairs, so
        // a shape of 4 corners passes a count of 4 and 8 floats.
        std::vector<float> points;
        for( const mt::polygon & shape : m_shapeList )
        {
            if( shape.size() < s_minShapePoints || shape.size() > s_maxShapePoints )
            {
                LoggerOperator( __FILE__, 0 )( "Warning: RigidBody2D '%s' skips a shape of %u points (a convex shape has 3 to 8)"
                    , getName().c_str(), static_cast<unsigned int>( shape.size() ) );
                // A skipped shape does not fail the compile; the body is still made with the
                // remaining ones, or with none.
                continue;
            }
            points.clear();
            for( const mt::vec2f & point : shape )
            {
                points.push_back( point.x );
                points.push_back( point.y );
            }
            m_bodyInterface->addShapeConvex( static_cast<unsigned int>( shape.size() ), points.data()
                , m_density, m_friction, m_restitution, m_isSensor, mask, category, group );
        }

        for( const TCircle & circle : m_shapeCircleList )
        {
            const float centre[2] = { circle.second.x, circle.second.y };
            m_bodyInterface->addShapeCircle( circle.first, centre
                , m_density, m_friction, m_restitution, m_isSensor, mask, category, group );
        }

        for( const TBox & box : m_shapeBoxList )
        {
            const float centre[2] = { box.second.first.x, box.second.first.y };
            m_bodyInterface->addShapeBox( box.first.x, box.first.y, centre, box.second.second
                , m_density, m_friction, m_restitution, m_isSensor, mask, category, group );
        }

        return true;
    }

    // Can be called repeatedly, since without a body it does nothing. The shape lists and the
    // stored forces are kept for a later _compile.
    void RigidBody2D::_release()
    {
        if( m_bodyInterface == nullptr )
        {
            return;
        }
        PhysicEngine2D * physics = s_physics();
        if( physics != nullptr )
        {
            physics->destroyPhysicBody( m_bodyInterface );
        }
        else
        {
            // With the engine gone there is nobody to ask to destroy the body, so it is merely cut
            // off from this node and can no longer call into it.
            m_bodyInterface->setBodyListener( nullptr );
            m_bodyInterface->setUserData( nullptr );
        }
        m_bodyInterface = nullptr;
    }

    void RigidBody2D::_render( unsigned int _debugMask )
    {
        Node::_render( _debugMask );
    }

    void RigidBody2D::_setListener()
    {
        Node::_setListener();
        // This fills the event that onCollide and getListener look up; without a handler
        // collisions are dropped early.
        registerEvent( EVENT_COLLIDE, "onCollide", m_listener );
    }

    void RigidBody2D::_update( float _timing )
    {
        (void)_timing;
        // A body in one of these states keeps the node's last pose, which also spares setting the
        // transform again.
        if( m_bodyInterface == nullptr || m_bodyInterface->isFrozen() == true
            || m_bodyInterface->isStatic() == true || m_bodyInterface->isSleeping() == true )
        {
            return;
        }
        copyBodyPose_();
    }

    // The polygon corners are stored relative to the body, so each goes through the world matrix
    // before it widens the box.
    void RigidBody2D::_updateBoundingBox( mt::box2f & _box )
    {
        Node::_updateBoundingBox( _box );
        const mt::mat3f & world = getWorldMatrix();
        for( const mt::polygon & shape : m_shapeList )
        {
            for( const mt::vec2f & point : shape )
            {
                mt::add_internal_point( _box, mt::mul_v2_m3( point, world ) );
            }
        }
    }

    // Needs a body, which both callers check. The orientation comes as two floats, a direction
    // vector, and is set as such without going through an angle. The body's world position becomes
    // the node's local position.
    void RigidBody2D::copyBodyPose_()
    {
        const float * position = m_bodyInterface->getPosition();
        setLocalPosition( mt::vec2f( position[0], position[1] ) );
        const float * orientation = m_bodyInterface->getOrientation();
        setLocalDirection( mt::vec2f( orientation[0], orientation[1] ) );
    }

    // Tests two values at a time: calls with a force and a point use it twice, and setAngle fills
    // the second place with 0. The operation's name is used for the warning alone.
    bool RigidBody2D::checkFinite_( const char * _operation, float _a, float _b ) const
    {
        if( std::isfinite( _a ) == true && std::isfinite( _b ) == true )
        {
            return true;
        }
        LoggerOperator( __FILE__, 0 )( "Warning: %s '%s' %s ignores a value that is not a number", getType().c_str(), getName().c_str(), _operation );
        return false;
    }

    PyObject * RigidBody2D::getListener()
    {
        PyObject * callable = getEvent( EVENT_COLLIDE );
        if( callable != nullptr )
        {
            // The caller receives a reference of its own and has to release it; with no handler
            // the answer is null and there is nothing to release.
            pyshim::incref( callable );
        }
        return callable;
    }

    void RigidBody2D::applyForce( float _forceX, float _forceY, float _pointX, float _pointY )
    {
        if( m_bodyInterface == nullptr || checkFinite_( "applyForce", _forceX, _forceY ) == false
            || checkFinite_( "applyForce", _pointX, _pointY ) == false )
        {
            return;
        }
        const mt::vec2f & world = getWorldPosition();
        // The point is an offset from the node's position along the world's axes and does not turn
        // with the node: at (100, 50) an offset of (5, 0) acts at (105, 50).
        m_bodyInterface->applyForce( _forceX, _forceY, _pointX + world.x, _pointY + world.y );
    }

    void RigidBody2D::applyImpulse( float _impulseX, float _impulseY, float _pointX, float _pointY )
    {
        if( m_bodyInterface == nullptr || checkFinite_( "applyImpulse", _impulseX, _impulseY ) == false
            || checkFinite_( "applyImpulse", _pointX, _pointY ) == false )
        {
            return;
        }
        const mt::vec2f & world = getWorldPosition();
        // Same offset rule as in applyForce.
        m_bodyInterface->applyImpulse( _impulseX, _impulseY, _pointX + world.x, _pointY + world.y );
    }

    void RigidBody2D::setAngle( float _angle )
    {
        if( m_bodyInterface == nullptr || checkFinite_( "setAngle", _angle, 0.f ) == false )
        {
            return;
        }
        m_bodyInterface->setOrientation( _angle );
    }

    void RigidBody2D::setDirection( const mt::vec2f & _direction )
    {
        if( m_bodyInterface == nullptr || checkFinite_( "setDirection", _direction.x, _direction.y ) == false )
        {
            return;
        }
        // The angle comes from x alone and y supplies the sign, so the vector has to be of unit
        // length: (0, -1) gives acos(0), about 1.571, negated to -1.571. The clamp keeps a
        // rounding result such as 1.0000001 from making acos return NaN.
        float angle = std::acos( std::min( std::max( _direction.x, -1.f ), 1.f ) );
        if( _direction.y < 0.f )
        {
            angle = -angle;
        }
        m_bodyInterface->setOrientation( angle );
    }

    // Moves the body, not the node: the node follows when its pose is next copied, so reading its
    // position straight after this call can still give the old one.
    void RigidBody2D::setPosition( float _x, float _y )
    {
        if( m_bodyInterface == nullptr || checkFinite_( "setPosition", _x, _y ) == false )
        {
            return;
        }
        m_bodyInterface->setPosition( _x, _y );
    }

    // Stored even without a body and applied again at each onApplyForceAndTorque until removed. It
    // takes precedence over a velocity target without clearing it, so the target acts again after
    // removeConstantForce.
    void RigidBody2D::applyConstantForce( float _forceX, float _forceY, float _pointX, float _pointY )
    {
        if( checkFinite_( "applyConstantForce", _forceX, _forceY ) == false
            || checkFinite_( "applyConstantForce", _pointX, _pointY ) == false )
        {
            return;
        }
        m_constantForceOn = true;
        m_constantForce = mt::vec2f( _forceX, _forceY );
        m_constantForcePoint = mt::vec2f( _pointX, _pointY );
    }

    void RigidBody2D::removeConstantForce()
    {
        m_constantForceOn = false;
    }

    // Chooses whether the constant force is used as given or is passed through the node's world
    // matrix first. It can be set before or after the force itself.
    void RigidBody2D::setDirectionForce( bool _local )
    {
        m_directionForce = _local;
    }

    void RigidBody2D::wakeUp()
    {
        if( m_bodyInterface != nullptr )
        {
            m_bodyInterface->wakeUp();
        }
    }

    // Zero stands for no body as well as for a frozen one, so test the result before dividing by
    // it.
    float RigidBody2D::getMass()
    {
        if( m_bodyInterface == nullptr || m_bodyInterface->isFrozen() == true )
        {
            return 0.f;
        }
        return m_bodyInterface->getMass();
    }

    mt::vec2f RigidBody2D::getLinearVelocity()
    {
        if( m_bodyInterface == nullptr || m_bodyInterface->isFrozen() == true )
        {
            return mt::vec2f( 0.f, 0.f );
        }
        const float * velocity = m_bodyInterface->getLinearVelocity();
        // The two floats are copied out at once, so the result does not depend on the body's
        // lifetime.
        return mt::vec2f( velocity[0], velocity[1] );
    }

    void RigidBody2D::setLinearVelocity( float _x, float _y, bool _countGravity )
    {
        if( checkFinite_( "setLinearVelocity", _x, _y ) == false )
        {
            return;
        }
        // The constant force has to be switched off here, because onApplyForceAndTorque looks at
        // it first and would never reach the velocity target.
        m_constantForceOn = false;
        m_linearVelocityOn = true;
        m_linearVelocity = mt::vec2f( _x, _y );
        m_countGravity = _countGravity;
        if( m_bodyInterface != nullptr )
        {
            m_bodyInterface->wakeUp();
        }
    }

    // Does not stop at once: the target is applied one more time in onApplyForceAndTorque and
    // dropped there. While a constant force is on, that branch is not reached and the request
    // waits.
    void RigidBody2D::unsetLinearVelocity()
    {
        if( m_linearVelocityOn == true )
        {
            m_unsetLinearVelocityPending = true;
        }
    }

    // Freezing gives up the body entirely and unfreezing builds a new one from the stored shapes
    // at the node's current position, at angle 0. The old body's velocity is not carried over. A
    // call that repeats the current state does nothing.
    void RigidBody2D::freeze( bool _freeze )
    {
        if( _freeze == m_frozen )
        {
            return;
        }
        m_frozen = _freeze;
        // An entity's hooks run its script, which may destroy the node.
        DeathWatch watch( this );
        if( _freeze == true )
        {
            // Called through the object so that a derived class's override runs, unlike the
            // qualified call in the destructor.
            this->_release();
        }
        else
        {
            this->_compile();
        }
        // Has to be asked before m_updatable is written, as that member no longer exists if the
        // node was destroyed.
        if( watch.dead() == true )
        {
            return;
        }
        // The node's own flag only: its children keep theirs.
        m_updatable = !_freeze;
    }

    bool RigidBody2D::isFrozen() const
    {
        return m_frozen;
    }

    void RigidBody2D::setCollisionMask( int _mask )
    {
        // Kept even without a body, in which case the next _compile applies it.
        m_collisionMask = static_cast<unsigned int>( _mask ) & 0xFFFFu;
        if( m_bodyInterface != nullptr )
        {
            // Category comes before mask in this call, whereas the shape calls in _compile take
            // mask before category. The group is turned back into a signed value, so 0xFFFF
            // arrives as -1.
            m_bodyInterface->updateFilterData( s_low16( m_categoryBits ), s_low16( m_collisionMask )
                , static_cast<short>( s_low16( static_cast<unsigned int>( m_groupIndex ) ) ) );
        }
    }

    // Just records the target angle, in radians; the torque is worked out anew in each
    // onApplyForceAndTorque, so this can be called before a body exists.
    void RigidBody2D::enableStabilization( bool _enable, float _angle, float _force )
    {
        (void)_force;
        m_stabilization = _enable;
        m_stabilizationAngle = _angle;
    }

    // A constant force and a velocity target exclude each other, the force winning, while
    // stabilisation is added on top of either one.
    void RigidBody2D::onApplyForceAndTorque()
    {
        if( m_bodyInterface == nullptr )
        {
            return;
        }

        if( m_constantForceOn == true )
        {
            const mt::mat3f & world = getWorldMatrix();
            mt::vec2f force = m_constantForce;
            if( m_directionForce == true )
            {
                force = mt::mul_v2_m3_r( m_constantForce, world );
            }
            // The point is given in the node's own space and moves and turns with it, unlike the
            // offset in applyForce.
            const mt::vec2f point = mt::mul_v2_m3( m_constantForcePoint, world );
            m_bodyInterface->applyForce( force.x, force.y, point.x, point.y );
        }
        else if( m_linearVelocityOn == true )
        {
            const float * current = m_bodyInterface->getLinearVelocity();
            const mt::vec2f velocity( current[0], current[1] );
            const float mass = m_bodyInterface->getMass();
            // Force is mass times the change in velocity divided by the step time, here 1/60 s.
            // With mass 2, target 10 and current 4 it is 6 x 120 = 720, which over 1/60 s adds 720
            // / 60 / 2 = 6 and reaches the target.
            mt::vec2f force = ( m_linearVelocity - velocity ) * ( mass * s_stepsPerSecond );
            PhysicEngine2D * physics = s_physics();
            // Taking the weight off cancels the pull that the world adds in the same step; with
            // m_countGravity false gravity stays on top and draws the body away from the target.
            if( m_countGravity == true && physics != nullptr )
            {
                // m x g in the force's units: the world keeps g in metres
                // per second squared, forces cross in pixels.
                force -= physics->getGravity() * ( mass / PhysicSystem2DInterface::metresPerPixel );
            }
            const float * position = m_bodyInterface->getPosition();
            m_bodyInterface->applyForce( force.x, force.y, position[0], position[1] );
            // Cleared after the force was applied, so a velocity that is set and unset before the
            // same step still acts once.
            if( m_unsetLinearVelocityPending == true )
            {
                m_unsetLinearVelocityPending = false;
                m_linearVelocityOn = false;
            }
        }

        if( m_stabilization == true )
        {
            // A damped spring: the error pulls towards the target and the spin works against it.
            // With an error of 0.5 and a spin of 2 the factor is 5 - 2 = 3; at a spin of 5 it is
            // 0. Multiplying by the inertia makes light and heavy bodies turn alike.
            const float torque = m_bodyInterface->getInertia()
                * ( ( m_stabilizationAngle - m_bodyInterface->getAngle() ) * s_stabilizationGain - m_bodyInterface->getAngularVelocity() );
            m_bodyInterface->applyTorque( torque );
        }
    }

    void RigidBody2D::onUpdate()
    {
        // Forces come first and the pose is copied afterwards; the body is tested again here
        // because the call above returns quietly without one.
        onApplyForceAndTorque();
        if( m_bodyInterface != nullptr )
        {
            copyBodyPose_();
        }
    }

    void RigidBody2D::onCollide( PhysicBody2DInterface * _other, float _x, float _y, float _normalX, float _normalY )
    {
        if( getEvent( EVENT_COLLIDE ) == nullptr )
        {
            return;
        }

        // The user data is null for a body cut off from its node, and the script then gets None as
        // the partner.
        RigidBody2D * other = _other != nullptr ? static_cast<RigidBody2D *>( _other->getUserData() ) : nullptr;
        PyObject * self = getEmbedding();
        PyObject * partner = other != nullptr ? other->getEmbedding() : nullptr;
        // The script gets two objects in either case: a node without an embedding is passed as
        // None, since a null pointer can't be an argument.
        if( self == nullptr )
        {
            self = pyshim::ret_none();
        }
        if( partner == nullptr )
        {
            partner = pyshim::ret_none();
        }
        // The script may destroy this node: nothing of it is used afterwards.
        callEvent( EVENT_COLLIDE, "(OOffff)", self, partner
            , static_cast<double>( _x ), static_cast<double>( _y ), static_cast<double>( _normalX ), static_cast<double>( _normalY ) );
        // Both references are given back whichever way they were obtained. They are locals, so
        // this works even if the node is gone.
        pyshim::decref( self );
        pyshim::decref( partner );
    }
}
