#pragma once

#include "interfaces/PhysicBody2DListener.h"

namespace Tovik
{
    // A 2-D rigid body made by the physics system and destroyed by it.
    // Lengths and positions are in pixels, angles in radians. The two-float
    // results point into storage that the next call on any body may
    // overwrite: copy them at once.
    class PhysicBody2DInterface
    {
    public:
        // A convex polygon of count points (x, y pairs, relative to the body).
        virtual void addShapeConvex( unsigned int _pointsNum, const float * _convex, float _density, float _friction, float _restitution, bool _isSensor, unsigned short _collisionMask, unsigned short _categoryBits, unsigned short _groupIndex ) = 0;

        // A circle centred on position (two floats, relative to the body).
        virtual void addShapeCircle( float _radius, const float * _localPosition, float _density, float _friction, float _restitution, bool _isSensor, unsigned short _collisionMask, unsigned short _categoryBits, unsigned short _groupIndex ) = 0;

        // A width x height rectangle centred on position and turned by angle.
        virtual void addShapeBox( float _width, float _height, const float * _localPosition, float _angle, float _density, float _friction, float _restitution, bool _isSensor, unsigned short _collisionMask, unsigned short _categoryBits, unsigned short _groupIndex ) = 0;

        // Two floats.
        virtual const float * getPosition() = 0;
        virtual void setPosition( float _x, float _y ) = 0;

        // Two floats, the unit direction.
        virtual const float * getOrientation() = 0;
        virtual float getAngle() = 0;
        virtual void setOrientation( float _angle ) = 0;

        virtual float getMass() = 0;
        virtual float getInertia() = 0;

        virtual void setLinearVelocity( float _x, float _y ) = 0;
        // Two floats.
        virtual const float * getLinearVelocity() = 0;

        virtual void setAngularVelocity( float _velocity ) = 0;
        virtual float getAngularVelocity() = 0;

        virtual void applyForce( float _forceX, float _forceY, float _pointX, float _pointY ) = 0;
        virtual void applyImpulse( float _impulseX, float _impulseY, float _pointX, float _pointY ) = 0;
        virtual void applyTorque( float _torque ) = 0;

        // Not owned.
        virtual void setBodyListener( PhysicBody2DListener * _listener ) = 0;

        virtual void setUserData( void * _data ) = 0;
        virtual void * getUserData() = 0;

        virtual bool isFrozen() = 0;
        virtual bool isSleeping() = 0;
        virtual bool isStatic() = 0;
        virtual void wakeUp() = 0;

        // Category before mask, unlike the shape operations.
        virtual void updateFilterData( unsigned short _categoryBits, unsigned short _collisionMask, short _groupIndex ) = 0;

        // Calls the listener's onUpdate.
        virtual void update() = 0;

    protected:
        ~PhysicBody2DInterface() = default;
    };
}
