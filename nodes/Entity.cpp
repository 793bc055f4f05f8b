/*
 * Runs timed moves, turns and scalings of a node's local pose and tells scripts when they end or
 * stop. The starting calls check their numbers, then either store target, time and rates for later
 * frames or apply the result at once and raise the end event. _update advances what was stored, in
 * the order move, turn, scale; with a declared physics body the velocity drives the body and the
 * move step is left out. Scripts run inside the events and may destroy the entity, so where code
 * follows a raise, a false answer must leave the method without touching a member.
 */
#include "nodes/Entity.h"

#include "scene/Camera2D.h"
#include "scene/Player.h"

#include "foundation/Holder.h"
#include "foundation/XmlElement.h"
#include "foundation/XmlElementListenerMethod.h"
#include "interfaces/PhysicBody2DInterface.h"

#include <algorithm>
#include <cmath>

namespace Tovik
{
    namespace
    {
        // Below these a move, turn or scaling takes no time or goes nowhere
        // and completes at once.
        const float s_moveEpsilon = 0.00001f;
        const float s_turnPointEpsilon = 0.0001f;
        const float s_speedEpsilon = 0.0001f;
        // Compared both with a time in milliseconds and with the size of the change, which is
        // radians for a turn and scale units for a scaling.
        const float s_changeEpsilon = 0.00001f;

        // Signed angle in radians of a unit direction, between -pi and pi. The arc cosine sees
        // only x, so the sign is taken from y: (0, -1) gives acos(0) = 1.571, then -1.571.
        float s_directionAngle( const mt::vec2f & _direction )
        {
            // Rounding can push x of a unit vector slightly past 1, where the arc cosine is not a
            // number, so x is clamped first.
            const float angle = std::acos( std::min( std::max( _direction.x, -1.f ), 1.f ) );
            return _direction.y < 0.f ? -angle : angle;
        }
    }

    Entity::Entity()
        : m_velocity( 0.f, 0.f )
        , m_acceleration( 0.f, 0.f )
        , m_moving( false )
        , m_moveTarget( 0.f, 0.f )
        , m_moveTime( 0.f )
        , m_scaleStart( 1.f, 1.f )
        , m_scaleTarget( 1.f, 1.f )
        , m_scaleLast( 1.f, 1.f )
        , m_scaleElapsed( 0.f )
        , m_scaleDuration( 0.f )
        , m_scaleInvDuration( 0.f )
        , m_scaling( false )
        , m_rotateStart( 0.f )
        , m_rotateTarget( 0.f )
        , m_rotateLast( 0.f )
        , m_rotateElapsed( 0.f )
        , m_rotateDuration( 0.f )
        , m_rotateInvDuration( 0.f )
        , m_rotating( false )
        , m_accelerating( false )
        , m_endVelocity( 0.f, 0.f )
        , m_physicBody( false )
        , m_onUpdateEvent( false )
    {
    }

    Entity::~Entity()
    {
        // The camera holds its target by a plain pointer.
        Player * player = Holder<Player>::get();
        Camera2D * camera = player != nullptr ? player->getRenderCamera2D() : nullptr;
        if( camera != nullptr && camera->getTarget() == this )
        {
            // Only a camera that follows this entity is touched; one that follows another node
            // keeps its target.
            camera->setTarget( nullptr );
        }
    }

    void * Entity::genObject( void * _data )
    {
        (void)_data;
        Entity * entity = new Entity();
        entity->setType( "Entity" );
        // A void pointer carries no type, so it must hold the Node address: whoever casts it back
        // to Node gets no base class adjustment.
        return static_cast<Node *>( entity );
    }

    void Entity::loader( XmlElement * _element )
    {
        Node::loader( _element );
        if( _element != nullptr && _element->compareTitle( "PhysicBody" ) == true )
        {
            // Only noted here. The body itself is made in _compile, after the children of this
            // element have supplied its description.
            m_physicBody = true;
            _element->pushListener( makeXmlElementListener( this, &RigidBody2D::_loaderPhysics ) );
        }
    }

    bool Entity::raise_( EEventName _event )
    {
        // The watch lives on the stack, so it can still be asked after the script has destroyed
        // the entity.
        DeathWatch watch( this );
        callEvent( _event, "()" );
        return watch.dead() == false;
    }

    void Entity::moveTo( float _time, const mt::vec2f & _target, bool _changeDirection )
    {
        if( checkFinite_( "moveTo", _time, 0.f ) == false || checkFinite_( "moveTo", _target.x, _target.y ) == false )
        {
            return;
        }

        const mt::vec2f position = getLocalPosition();
        const float distance = mt::length_v2( _target - position );
        if( distance > s_moveEpsilon && _time > s_moveEpsilon )
        {
            if( m_moving == true )
            {
                // Cleared before the event, so that a moveTo called from the handler finds no
                // running move and does not raise the stop event again, without end.
                m_moving = false;
                if( raise_( EVENT_MOVE_STOP ) == false )
                {
                    return;
                }
            }
            // Pixels per millisecond: from (0, 0) to (100, 0) in 500 ms gives (0.2, 0).
            m_velocity = ( _target - position ) * ( 1.f / _time );
            m_moveTarget = _target;
            if( _changeDirection == true )
            {
                // The new direction replaces any turn under way, whose next step would otherwise
                // turn the entity away from it. The stop event comes even when no turn ran.
                m_rotating = false;
                if( raise_( EVENT_ROTATE_STOP ) == false )
                {
                    return;
                }
                // The script may have moved it.
                setLocalDirection( mt::norm_v2( _target - getLocalPosition() ) );
            }
            m_moving = true;
            // Acceleration left by an accelerateTo would otherwise go on changing the velocity in
            // moveStep_.
            m_acceleration = mt::vec2f( 0.f, 0.f );
            m_moveTime = _time;
            return;
        }

        if( m_moving == true )
        {
            m_moving = false;
            if( raise_( EVENT_MOVE_STOP ) == false )
            {
                return;
            }
        }
        // The position is set before the event, so the handler finds the entity on the target and
        // can start the next move from there.
        setLocalPosition( _target );
        raise_( EVENT_MOVE_END );
    }

    void Entity::moveStop()
    {
        m_moving = false;
        raise_( EVENT_MOVE_STOP );
    }

    // Position and velocity are left as they are, so an end event raised on this path does not
    // mean that the entity stands on the target.
    void Entity::finishWithoutMove_()
    {
        m_moving = false;
        if( raise_( EVENT_MOVE_STOP ) == false )
        {
            return;
        }
        raise_( EVENT_MOVE_END );
    }

    void Entity::accelerateTo( float _speed, const mt::vec2f & _target, bool _changeDirection )
    {
        if( checkFinite_( "accelerateTo", _speed, 0.f ) == false || checkFinite_( "accelerateTo", _target.x, _target.y ) == false )
        {
            return;
        }

        const mt::vec2f position = getLocalPosition();
        const mt::vec2f delta = _target - position;
        const float distance = mt::length_v2( delta );
        // Standing on the target there is no direction to arrive from.
        if( ( distance > s_moveEpsilon ) == false )
        {
            // The test is written as "not greater", so a distance that is not a number ends here
            // too, before the division by it.
            finishWithoutMove_();
            return;
        }

        const mt::vec2f direction = delta / distance;
        m_endVelocity = direction * _speed;
        // Only the part of the velocity along the way to the target is kept, since a sideways part
        // would carry the entity off the line. A velocity of (3, 4) towards direction (1, 0) gives
        // along = 3 and becomes (3, 0).
        const float along = mt::dot_v2_v2( m_velocity, direction );
        m_velocity = direction * along;

        if( mt::length_v2( direction * ( along - _speed ) ) < s_speedEpsilon )
        {
            finishWithoutMove_();
            return;
        }

        // Moving away at least as fast as the speed, no constant
        // acceleration arrives with it: the time would be infinite or
        // negative.
        const float speedSum = mt::length_v2( m_endVelocity ) + along;
        // Leaving the target at 1 with a wanted speed of 0.5 gives 0.5 - 1 = -0.5, a negative
        // time; leaving at 0.5 gives 0, an infinite one.
        if( ( speedSum > 0.f ) == false )
        {
            finishWithoutMove_();
            return;
        }

        if( _changeDirection == true )
        {
            m_rotating = false;
            if( raise_( EVENT_ROTATE_STOP ) == false )
            {
                return;
            }
            setLocalDirection( mt::norm_v2( _target - getLocalPosition() ) );
        }

        // Under constant acceleration the mean speed is half the sum of first and last speed,
        // hence time = 2 * distance / sum. From rest over 100 pixels to a speed of 0.5 this is 200
        // / 0.5 = 400 ms, with an acceleration of 0.5 / 400 = 0.00125.
        const float time = 2.f * distance / speedSum;
        m_moving = true;
        m_accelerating = true;
        m_moveTime = time;
        m_acceleration = ( m_endVelocity - m_velocity ) * ( 1.f / time );
        m_moveTarget = _target;
    }

    void Entity::rotateTo( float _time, const mt::vec2f & _point )
    {
        if( checkFinite_( "rotateTo", _time, 0.f ) == false || checkFinite_( "rotateTo", _point.x, _point.y ) == false )
        {
            return;
        }

        const mt::vec2f & direction = getLocalDirection();
        const mt::vec2f toPoint = _point - getLocalPosition();
        const float length = mt::length_v2( toPoint );
        if( length < s_turnPointEpsilon )
        {
            raise_( EVENT_ROTATE_END );
            return;
        }

        // The local direction has length one, so dividing by the other length alone gives the
        // cosine. The clamp keeps rounding from leaving the range of acos.
        const float cosine = std::min( std::max( mt::dot_v2_v2( direction, toPoint ) / length, -1.f ), 1.f );
        float angle = std::acos( cosine );
        // The sign of the cross product picks the shorter way round. Direction (1, 0) and a point
        // at (0, -10) give acos(0) = 1.571 and a cross product of -10, so the turn is -1.571.
        if( direction.x * toPoint.y - direction.y * toPoint.x < 0.f )
        {
            angle = -angle;
        }

        m_rotating = false;
        // The turn is stored relative to zero, whereas angleTo stores it from the present angle.
        // Both work because turnStep_ uses only differences between these values.
        m_rotateStart = 0.f;
        m_rotateTarget = angle;
        if( _time >= s_changeEpsilon && std::fabs( angle ) >= s_changeEpsilon )
        {
            m_rotating = true;
            m_rotateElapsed = 0.f;
            m_rotateDuration = _time;
            m_rotateLast = 0.f;
            // Divided only after the time has passed the epsilon test, so it cannot be a division
            // by zero.
            m_rotateInvDuration = 1.f / _time;
            return;
        }

        setRotate( getAngle() + angle );
        raise_( EVENT_ROTATE_END );
    }

    void Entity::directTo( float _time, const mt::vec2f & _dir )
    {
        // rotateTo subtracts the position again, so only the direction of _dir counts, not its
        // length, unless it is too short to give a direction.
        rotateTo( _time, getLocalPosition() + _dir );
    }

    void Entity::angleTo( float _time, float _angle )
    {
        if( checkFinite_( "angleTo", _time, _angle ) == false )
        {
            return;
        }

        const float start = s_directionAngle( getLocalDirection() );
        m_rotating = false;
        m_rotateStart = start;
        m_rotateTarget = start + _angle;
        if( _time >= s_changeEpsilon && std::fabs( _angle ) >= s_changeEpsilon )
        {
            m_rotating = true;
            m_rotateElapsed = 0.f;
            m_rotateDuration = _time;
            m_rotateLast = start;
            m_rotateInvDuration = 1.f / _time;
            return;
        }

        setRotate( start + _angle );
        raise_( EVENT_ROTATE_END );
    }

    void Entity::rotateStop()
    {
        m_rotating = false;
        raise_( EVENT_ROTATE_STOP );
    }

    void Entity::flip( bool _x, bool _y )
    {
        if( _x == true )
        {
            const mt::vec2f scale = getScale();
            setScale( mt::vec2f( -scale.x, scale.y ) );
        }
        if( _y == true )
        {
            // Read again, so that with both flags set the second mirroring keeps the first: (2, 3)
            // becomes (-2, 3), then (-2, -3).
            const mt::vec2f scale = getScale();
            setScale( mt::vec2f( scale.x, -scale.y ) );
        }
    }

    void Entity::scaleTo( float _time, const mt::vec2f & _scale )
    {
        if( checkFinite_( "scaleTo", _time, 0.f ) == false || checkFinite_( "scaleTo", _scale.x, _scale.y ) == false )
        {
            return;
        }

        // Taken from the scale as it is now, so a new scaling that replaces a running one carries
        // on from the size reached. The replaced one raises no stop event.
        m_scaleStart = getScale();
        m_scaling = false;
        m_scaleTarget = _scale;
        if( _time >= s_changeEpsilon && mt::length_v2( _scale - m_scaleStart ) >= s_changeEpsilon )
        {
            m_scaling = true;
            m_scaleElapsed = 0.f;
            m_scaleDuration = _time;
            m_scaleLast = m_scaleStart;
            m_scaleInvDuration = 1.f / _time;
            return;
        }

        setScale( _scale );
        raise_( EVENT_SCALE_END );
    }

    void Entity::scaleStop()
    {
        m_scaling = false;
        raise_( EVENT_SCALE_STOP );
    }

    void Entity::setVelocity( const mt::vec2f & _velocity )
    {
        if( checkFinite_( "setVelocity", _velocity.x, _velocity.y ) == false )
        {
            return;
        }
        // Starts no move. Without a physics body it has an effect only while a move runs, and the
        // target and remaining time of that move stay; with a body, _update applies it on every
        // frame.
        m_velocity = _velocity;
    }

    const mt::vec2f & Entity::getVelocity() const
    {
        return m_velocity;
    }

    float Entity::getVelocitySpeed() const
    {
        return mt::length_v2( m_velocity );
    }

    bool Entity::_compile()
    {
        // Kept in a local, because the script called below may destroy the entity and the answer
        // must still be returned.
        const bool compiled = Resource::_compile();
        DeathWatch watch( this );
        callMethod( "onCompile", "()" );
        if( watch.dead() == false && m_physicBody == true )
        {
            // Without a world the entity goes on without a body (logged).
            RigidBody2D::_compile();
        }
        return compiled;
    }

    void Entity::_release()
    {
        Resource::_release();
        if( m_physicBody == true )
        {
            RigidBody2D::_release();
        }
        // Called last, after the node and the body have been released, so nothing here touches the
        // entity once the script has run.
        callMethod( "onRelease", "()" );
    }

    void Entity::_render( unsigned int _debugMask )
    {
        (void)_debugMask;
    }

    bool Entity::_activate()
    {
        const bool active = Node::_activate();

        // The reference obtained here is given back by the decref below, once the registrations
        // are done.
        PyObject * self = getEmbedding();
        if( self != nullptr )
        {
            registerEvent( EVENT_MOVE_END, "onMoveEnd", self );
            registerEvent( EVENT_MOVE_STOP, "onMoveStop", self );
            registerEvent( EVENT_ROTATE_END, "onRotateEnd", self );
            registerEvent( EVENT_ROTATE_STOP, "onRotateStop", self );
            registerEvent( EVENT_SCALE_END, "onScaleEnd", self );
            registerEvent( EVENT_SCALE_STOP, "onScaleStop", self );
            if( m_onUpdateEvent == false )
            {
                // The answer decides whether _update raises the event at all. Once it is true,
                // later activations do not register it again.
                m_onUpdateEvent = registerEvent( EVENT_UPDATE, "onUpdate", self );
            }
            registerEvent( EVENT_COLLIDE, "onCollide", self );
            pyshim::decref( self );
        }

        // Comes after the registrations, so that events raised by calls in this script, such as a
        // moveTo without time, reach their handlers.
        callMethod( "onActivate", "()" );
        return active;
    }

    void Entity::_deactivate()
    {
        Node::_deactivate();
        callMethod( "onDeactivate", "()" );
    }

    void Entity::_update( float _timing )
    {
        DeathWatch watch( this );
        Node::_update( _timing );
        if( watch.dead() == true )
        {
            return;
        }

        if( m_physicBody == true )
        {
            // The body has the velocity's move; the move's target and time
            // are not looked at.
            if( m_bodyInterface != nullptr
                && ( std::fabs( m_velocity.x ) >= s_moveEpsilon || std::fabs( m_velocity.y ) >= s_moveEpsilon ) )
            {
                const float * position = m_bodyInterface->getPosition();
                // Starts from the body's position, not the node's. At x = 100 with a velocity of
                // 0.2, a frame of 16 ms gives 103.2.
                const mt::vec2f next = mt::vec2f( position[0], position[1] ) + m_velocity * _timing;
                RigidBody2D::setPosition( next.x, next.y );
            }
            // The tests stop at the first false answer, so no later step runs on an entity that a
            // handler has destroyed.
            if( turnStep_( _timing ) == false || scaleStep_( _timing ) == false )
            {
                return;
            }
            RigidBody2D::_update( _timing );
            return;
        }

        if( moveStep_( _timing ) == false || turnStep_( _timing ) == false || scaleStep_( _timing ) == false )
        {
            return;
        }
        if( m_onUpdateEvent == true )
        {
            // The "f" format reads a double, as C passes floating point values through variable
            // arguments.
            callEvent( EVENT_UPDATE, "(f)", static_cast<double>( _timing ) );
        }
    }

    bool Entity::moveStep_( float _timing )
    {
        if( m_moving == false )
        {
            return true;
        }
        // The step that would overrun lands exactly on the target. A move of 100 ms with frames of
        // 40 ms leaves 60, then 20, and the third frame ends it.
        if( _timing > m_moveTime )
        {
            setLocalPosition( m_moveTarget );
            m_moving = false;
            if( m_accelerating == true )
            {
                // Set exactly, because the velocity summed frame by frame need not have reached
                // the wanted speed when the move ends.
                m_velocity = m_endVelocity;
            }
            m_accelerating = false;
            m_acceleration = mt::vec2f( 0.f, 0.f );
            // Raised last, with the state of the move already cleared, so a move started by the
            // handler is not overwritten.
            return raise_( EVENT_MOVE_END );
        }
        m_moveTime -= _timing;
        // The frame is covered at the velocity it began with, so an accelerated path is
        // approximate until the final jump to the target.
        translate( m_velocity * _timing );
        m_velocity += m_acceleration * _timing;
        return true;
    }

    bool Entity::turnStep_( float _timing )
    {
        if( m_rotating == false )
        {
            return true;
        }

        float delta = 0.f;
        // Strictly greater: a turn of 100 ms with frames of 50 ms has its full angle after the
        // second frame, but ends and raises its event on the third.
        if( m_rotateElapsed + _timing > m_rotateDuration )
        {
            m_rotateElapsed = 0.f;
            m_rotateDuration = 0.f;
            m_rotating = false;
            // The rest not yet applied, so that the increments add up to the whole turn. A turn of
            // 1 radian in 100 ms with frames of 40 ms adds 0.4, 0.4 and then 0.2.
            delta = m_rotateTarget - m_rotateLast;
        }
        else
        {
            m_rotateElapsed += _timing;
            const float value = m_rotateStart + ( m_rotateTarget - m_rotateStart ) * m_rotateInvDuration * m_rotateElapsed;
            delta = value - m_rotateLast;
            m_rotateLast = value;
        }

        // Increments, so other changes of the angle during a turn stay.
        const float angle = getAngle() + delta;
        if( m_physicBody == true )
        {
            // With a declared body the angle goes to the body, since the body's pose wins over the
            // node's.
            RigidBody2D::setAngle( angle );
        }
        else
        {
            setRotate( angle );
        }

        if( m_rotating == false )
        {
            return raise_( EVENT_ROTATE_END );
        }
        return true;
    }

    bool Entity::scaleStep_( float _timing )
    {
        if( m_scaling == false )
        {
            return true;
        }

        if( m_scaleElapsed + _timing > m_scaleDuration )
        {
            m_scaling = false;
            m_scaleElapsed = 0.f;
            m_scaleDuration = 0.f;
            setScale( m_scaleTarget );
        }
        else
        {
            m_scaleElapsed += _timing;
            // An absolute value, unlike the turn's increments, so a scale set by other code during
            // a scaling is overwritten on the next step. From (1, 1) to (3, 1) in 200 ms, after 50
            // ms: x = 1 + 2 * 0.005 * 50 = 1.5.
            const mt::vec2f value = m_scaleStart + ( m_scaleTarget - m_scaleStart ) * ( m_scaleInvDuration * m_scaleElapsed );
            setScale( value );
            m_scaleLast = value;
        }

        if( m_scaling == false )
        {
            // The flag is cleared and the final scale set before this, so the handler may start
            // another scaling.
            return raise_( EVENT_SCALE_END );
        }
        return true;
    }
}
