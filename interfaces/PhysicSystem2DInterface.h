#pragma once

#include "interfaces/PhysicBody2DInterface.h"
#include "interfaces/PhysicJoint2DInterface.h"

namespace Tovik
{
    // The platform 2-D physics system: one world with its bodies and joints.
    // Points cross as two floats, in pixels. The back-end is made and
    // destroyed by initInterfaceSystem / releaseInterfaceSystem.
    class PhysicSystem2DInterface
    {
    public:
        // What one pixel is inside the simulation, which keeps metres;
        // gravity is given in metres per second squared, unscaled.
        static constexpr float metresPerPixel = 0.01f;

        // The world with the box lower-upper as its bounds, the gravity and
        // whether resting bodies may sleep; nothing when a world exists.
        virtual void createWorld( const float * _lower, const float * _upper, const float * _gravity, bool _doSleep ) = 0;

        // Destroys the world with its bodies and joints.
        virtual void destroyWorld() = 0;

        // timing in seconds: delivers the previous step's contacts, destroys
        // the bodies queued by destroyBody, then steps the world.
        virtual void update( float _timing, int _velocityIterations, int _positionIterations ) = 0;

        // A body without shapes at position.
        virtual PhysicBody2DInterface * createBody( const float * _position, float _angle, float _linearDamping, float _angularDamping, bool _allowSleep, bool _isBullet, bool _fixedRotation ) = 0;

        // Clears the body's listener and user data at once and destroys it
        // during the next update; null is ignored.
        virtual void destroyBody( PhysicBody2DInterface * _body ) = 0;

        // Keeps the distance between body1's position + offset1 and body2's
        // position + offset2.
        virtual PhysicJoint2DInterface * createDistanceJoint( PhysicBody2DInterface * _body1, PhysicBody2DInterface * _body2, const float * _offset1, const float * _offset2, bool _collideBodies ) = 0;

        // Pins the bodies together at body1's position + offset1; limits holds
        // the lower and upper angle and applies when they differ.
        virtual PhysicJoint2DInterface * createHingeJoint( PhysicBody2DInterface * _body1, PhysicBody2DInterface * _body2, const float * _offset1, const float * _limits, bool _collideBodies ) = 0;

        // Pulls body towards (x, y); it becomes the joint that onMouseMove moves.
        virtual PhysicJoint2DInterface * createMouseJoint( PhysicBody2DInterface * _body, int _x, int _y ) = 0;

        virtual void destroyJoint( PhysicJoint2DInterface * _joint ) = 0;

        // Moves the mouse joint's target; nothing without one.
        virtual void onMouseMove( float _x, float _y ) = 0;

    protected:
        ~PhysicSystem2DInterface() = default;
    };
}
