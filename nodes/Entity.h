#pragma once

#include "nodes/RigidBody2D.h"


namespace Tovik
{
    // The scene object game scripts write their actors with: a rigid body
    // that has a physics body only when its description declares one
    // (PhysicBody), with timed moves (at a constant velocity or a constant
    // acceleration), turns, scaling and mirroring of its local pose, a
    // velocity that outlasts its moves, the End and Stop events of those
    // changes and the script methods "onCompile", "onActivate",
    // "onDeactivate" and "onRelease". Its events go to its own script object
    // (the instance of the script class it was made from) with no node
    // argument. Times are milliseconds, velocities pixels per millisecond.
    //
    // With a physics body the velocity moves the body and the body's pose
    // wins: moves never end and "onUpdate" is not raised.
    class Entity
        : public RigidBody2D
    {
    public:
        Entity();
        // Stops being the render camera's target.
        ~Entity() override;

        static void * genObject( void * _data );

    public:
        // The node elements and PhysicBody, whose children are the rigid
        // body's physics vocabulary.
        void loader( XmlElement * _element ) override;

    public:
        // At a constant velocity; a running move stops first ("onMoveStop").
        // No time or no distance jumps there at once ("onMoveEnd").
        void moveTo( float _time, const mt::vec2f & _target, bool _changeDirection );
        // "onMoveStop", whether a move ran or not.
        void moveStop();
        // Turns until the local direction points at the point.
        void rotateTo( float _time, const mt::vec2f & _point );
        // With a constant acceleration that arrives with the speed (pixels
        // per millisecond). A speed it has already, a target where it
        // stands, or a target it moves away from at least as fast as the
        // speed need no move: "onMoveStop", then "onMoveEnd".
        void accelerateTo( float _speed, const mt::vec2f & _target, bool _changeDirection );
        // rotateTo the local position + dir.
        void directTo( float _time, const mt::vec2f & _dir );
        // Turns by the angle from the present direction.
        void angleTo( float _time, float _angle );
        // "onRotateStop", whether a turn ran or not.
        void rotateStop();
        // Mirrors the local scale on the axes asked for.
        void flip( bool _x, bool _y );
        void scaleTo( float _time, const mt::vec2f & _scale );
        // "onScaleStop", whether a scaling ran or not.
        void scaleStop();

        void setVelocity( const mt::vec2f & _velocity );
        const mt::vec2f & getVelocity() const;
        float getVelocitySpeed() const;

    protected:
        // The script's "onCompile" runs before the body is made; the answer
        // is the node's, whether a body was made or not.
        bool _compile() override;
        void _release() override;
        // Draws nothing, not even the debug outline.
        void _render( unsigned int _debugMask ) override;
        // Registers the events on its own script object.
        bool _activate() override;
        void _deactivate() override;
        void _update( float _timing ) override;

    private:
        // Raises the event with "()"; false when a script destroyed the
        // entity meanwhile.
        bool raise_( EEventName _event );
        void finishWithoutMove_();
        // The steps of a frame; false when the entity was destroyed.
        bool moveStep_( float _timing );
        bool turnStep_( float _timing );
        bool scaleStep_( float _timing );

    private:
        mt::vec2f m_velocity;
        mt::vec2f m_acceleration;
        bool m_moving;
        mt::vec2f m_moveTarget;
        float m_moveTime;

        mt::vec2f m_scaleStart;
        mt::vec2f m_scaleTarget;
        mt::vec2f m_scaleLast;
        float m_scaleElapsed;
        float m_scaleDuration;
        float m_scaleInvDuration;
        bool m_scaling;

        float m_rotateStart;
        float m_rotateTarget;
        float m_rotateLast;
        float m_rotateElapsed;
        float m_rotateDuration;
        float m_rotateInvDuration;
        bool m_rotating;

        bool m_accelerating;
        mt::vec2f m_endVelocity;
        bool m_physicBody;
        bool m_onUpdateEvent;
    };
}
