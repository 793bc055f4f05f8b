/*
 * Turns a node about two axes, at once or spread over time, and chains its matrix to that of a 3-D
 * parent. An update moves a running turn forward and passes the difference since the last update
 * to the same code that serves an immediate turn, so the yaw and pitch totals cover both. Turning
 * rewrites the local matrix and then marks this node and the 3-D nodes below it as changed; world
 * matrices are worked out later, on request.
 */
#include "nodes/SceneNode3D.h"

#include <cmath>

namespace Tovik
{
    namespace
    {
        // Below these a turn is no turn.
        const float s_minimum = 0.00001f;
        // Below this length the strafe axis is used as it is.
        const float s_axisLength = 0.000001f;
        const mt::vec3f s_fixedUp( 0.f, 1.f, 0.f );
    }

    SceneNode3D::SceneNode3D()
        : m_totalYaw( 0.f )
        , m_totalPitch( 0.f )
    {
    }

    SceneNode3D::~SceneNode3D()
    {
    }

    void * SceneNode3D::genObject( void * _data )
    {
        (void)_data;
        SceneNode3D * node = new SceneNode3D();
        node->setType( "SceneNode3D" );
        // The cast to Node * matters because the class has two bases: whoever takes the void *
        // back must read it as a Node *, since a conversion from void * adjusts no address.
        return static_cast<Node *>( node );
    }

    void SceneNode3D::applyYaw_( float _angle )
    {
        mt::mat4f local = getLocalMatrix3D();
        mt::rotate_axis_m4( local, s_fixedUp, _angle );
        setLocalMatrix3D_( local );
        this->changePivot3D();
        m_totalYaw += _angle;
    }

    void SceneNode3D::yaw( float _angle )
    {
        applyYaw_( _angle );
    }

    void SceneNode3D::pitch( float _angle )
    {
        mt::vec3f axis = getLocalStrafe3D();
        const float length = mt::length_v3( axis );
        if( length > s_axisLength )
        {
            axis /= length;
        }
        mt::mat4f local = getLocalMatrix3D();
        mt::rotate_axis_m4( local, axis, _angle );
        setLocalMatrix3D_( local );
        this->changePivot3D();
        m_totalPitch += _angle;
    }

    float SceneNode3D::getYaw() const
    {
        return m_totalYaw;
    }

    float SceneNode3D::getPitch() const
    {
        return m_totalPitch;
    }

    void SceneNode3D::startTurn_( TimedTurn & _turn, float _angle, float _time )
    {
        // Cleared before the check, so a request too small to start still cancels the turn in
        // progress; the part already applied stays. The angle is tested by size, so negative turns
        // run, while a negative time does not.
        _turn.running = false;
        _turn.from = 0.f;
        _turn.to = _angle;
        if( _time < s_minimum || std::fabs( _angle ) < s_minimum )
        {
            return;
        }
        _turn.running = true;
        _turn.elapsed = 0.f;
        _turn.duration = _time;
        _turn.value = _turn.from;
        _turn.invDuration = 1.f / _time;
    }

    void SceneNode3D::yawTime( float _angle, float _time )
    {
        startTurn_( m_yawTurn, _angle, _time );
    }

    void SceneNode3D::pitchTime( float _angle, float _time )
    {
        startTurn_( m_pitchTurn, _angle, _time );
    }

    bool SceneNode3D::isYawTurning() const
    {
        return m_yawTurn.running;
    }

    bool SceneNode3D::isPitchTurning() const
    {
        return m_pitchTurn.running;
    }

    // Works out the new value from the elapsed share of the time and leaves only the difference as
    // the step. A turn of 1 over 100 ms with updates of 40 ms gives steps 0.4, 0.4 and then 0.2,
    // because the last one takes whatever remains and the sum lands on the target.
    bool SceneNode3D::advanceTurn_( TimedTurn & _turn, float _timing )
    {
        // The comparison is strict: a turn that reaches its duration exactly ends in the next
        // update that adds time, with a step of about zero.
        if( _turn.elapsed + _timing > _turn.duration )
        {
            _turn.step = _turn.to - _turn.value;
            _turn.value = _turn.to;
            _turn.elapsed = 0.f;
            _turn.duration = 0.f;
            _turn.running = false;
            return true;
        }
        _turn.elapsed += _timing;
        const float value = _turn.from + ( _turn.to - _turn.from ) * _turn.elapsed * _turn.invDuration;
        _turn.step = value - _turn.value;
        _turn.value = value;
        return false;
    }

    bool SceneNode3D::updateTurns_( float _timing )
    {
        DeathWatch watch( this );

        if( m_yawTurn.running == true )
        {
            // The end event comes before the last step is applied.
            if( advanceTurn_( m_yawTurn, _timing ) == true )
            {
                // The turn is already marked as ended, so a handler may start a new one here.
                // startTurn_ does not touch the step, so the old turn's last step is still applied
                // below.
                raiseNodeEvent_( EVENT_YAW_TIME_END );
                if( watch.dead() == true )
                {
                    return false;
                }
            }
            applyYaw_( m_yawTurn.step );
        }

        if( m_pitchTurn.running == true )
        {
            if( advanceTurn_( m_pitchTurn, _timing ) == true )
            {
                raiseNodeEvent_( EVENT_PITCH_TIME_END );
                if( watch.dead() == true )
                {
                    return false;
                }
            }
            pitch( m_pitchTurn.step );
        }
        return true;
    }

    void SceneNode3D::_update( float _timing )
    {
        updateTurns_( _timing );
    }

    SceneNode3D * SceneNode3D::parent3D_() const
    {
        return dynamic_cast<SceneNode3D *>( m_parent );
    }

    const mt::mat4f & SceneNode3D::getWorldMatrix3D()
    {
        SceneNode3D * parent = parent3D_();
        if( parent == nullptr )
        {
            return getLocalMatrix3D();
        }
        updateMatrix3D( parent->getWorldMatrix3D() );
        // The qualified call reads the matrix just rebuilt; an unqualified one would enter this
        // override again without end.
        return Allocator3D::getWorldMatrix3D();
    }

    void SceneNode3D::changePivot3D()
    {
        Allocator3D::changePivot3D();
        for( Node * child : m_children )
        {
            // A child that is not 3-D ends the walk on its branch, just as parent3D_ ends the
            // chain upward at such a node.
            if( SceneNode3D * child3D = dynamic_cast<SceneNode3D *>( child ) )
            {
                child3D->changePivot3D();
            }
        }
    }

    void SceneNode3D::loader( XmlElement * _element )
    {
        Node::loader( _element );
        Allocator3D::loader( _element );
    }

    void SceneNode3D::_setListener()
    {
        registerEvent( EVENT_YAW_TIME_END, "onYawTimeEnd", m_listener );
        registerEvent( EVENT_PITCH_TIME_END, "onPitchTimeEnd", m_listener );
    }
}
