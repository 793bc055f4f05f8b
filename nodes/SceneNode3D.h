#pragma once

#include "scene/Allocator3D.h"
#include "scene/Node.h"

namespace Tovik
{
    // A node of the 3-D layer: a scene node with a 3-D transform that turns
    // about its up axis (yaw) and its sideways axis (pitch), at once or over
    // a time, and tells its listener when a timed turn ends. It draws
    // nothing of its own. Its 2-D transform and timed 2-D changes are the
    // node's, separate from the 3-D ones, and its update advances only the
    // turns.
    class SceneNode3D
        : public Node
        , public Allocator3D
    {
    public:
        SceneNode3D();
        ~SceneNode3D() override;

        static void * genObject( void * _data );

    public:
        // Radians, at once. Yaw turns about the fixed up vector (0, 1, 0),
        // pitch about the node's own strafe axis.
        void yaw( float _angle );
        void pitch( float _angle );
        // Sums of every turn applied, radians.
        float getYaw() const;
        float getPitch() const;

        // Radians over milliseconds, relative to the present orientation. A
        // running turn of the same axis is dropped without its event; a time
        // or an angle below 0.00001 starts nothing.
        void yawTime( float _angle, float _time );
        void pitchTime( float _angle, float _time );

        bool isYawTurning() const;
        bool isPitchTurning() const;

    public:
        // Under a 3-D node: local x the parent's world matrix, rebuilt when
        // either changed. Elsewhere the local matrix itself.
        const mt::mat4f & getWorldMatrix3D() override;
        // This node's transform and every 3-D descendant's are rebuilt at
        // their next getWorldMatrix3D.
        void changePivot3D() override;

    public:
        // The node's elements, then Transformation3D.
        void loader( XmlElement * _element ) override;

    protected:
        // "onYawTimeEnd" and "onPitchTimeEnd" only.
        void _setListener() override;
        // The timed yaw, then the timed pitch; not the node's 2-D changes.
        void _update( float _timing ) override;

    protected:
        // The 3-D node this one hangs under, or null.
        SceneNode3D * parent3D_() const;
        // False when a script destroyed the node during an end event.
        bool updateTurns_( float _timing );

    private:
        // One timed turn; angles in radians, times in milliseconds.
        struct TimedTurn
        {
            float from = 0.f;
            float to = 0.f;
            float step = 0.f;
            float value = 0.f;
            float elapsed = 0.f;
            float duration = 0.f;
            float invDuration = 0.f;
            bool running = false;
        };

        static void startTurn_( TimedTurn & _turn, float _angle, float _time );
        // Advances the turn; true when it ended in this step. The step to
        // apply is left in the turn.
        static bool advanceTurn_( TimedTurn & _turn, float _timing );
        void applyYaw_( float _angle );

    private:
        TimedTurn m_yawTurn;
        TimedTurn m_pitchTurn;
        float m_totalYaw;
        float m_totalPitch;
    };
}
