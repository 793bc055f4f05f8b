#pragma once

#include "interfaces/PhysicSystem2DInterface.h"

#include <memory>
#include <string>
#include <vector>

namespace TovikTest
{
    class FakePhysicSystem2D;

    // A body of the fake system. Its state flags are set by the test; every
    // state question and update is written to the system's shared event log
    // ("<name>.isFrozen", "<name>.update", ...) so a test can read the order
    // of the per-step calls against the steps themselves.
    class FakePhysicBody2D final
        : public Tovik::PhysicBody2DInterface
    {
    public:
        struct Shape
        {
            std::string kind;             // "convex", "circle" or "box"
            std::vector<float> points;    // convex: x, y pairs
            float radius = 0.f;
            float width = 0.f;
            float height = 0.f;
            float position[2] = { 0.f, 0.f };
            float angle = 0.f;
            float density = 0.f;
            float friction = 0.f;
            float restitution = 0.f;
            bool isSensor = false;
            unsigned short collisionMask = 0;
            unsigned short categoryBits = 0;
            unsigned short groupIndex = 0;
        };

    public:
        FakePhysicBody2D( FakePhysicSystem2D * _system, const std::string & _name );

    public:
        void addShapeConvex( unsigned int _pointsNum, const float * _convex, float _density, float _friction, float _restitution, bool _isSensor, unsigned short _collisionMask, unsigned short _categoryBits, unsigned short _groupIndex ) override;
        void addShapeCircle( float _radius, const float * _localPosition, float _density, float _friction, float _restitution, bool _isSensor, unsigned short _collisionMask, unsigned short _categoryBits, unsigned short _groupIndex ) override;
        void addShapeBox( float _width, float _height, const float * _localPosition, float _angle, float _density, float _friction, float _restitution, bool _isSensor, unsigned short _collisionMask, unsigned short _categoryBits, unsigned short _groupIndex ) override;
        const float * getPosition() override;
        void setPosition( float _x, float _y ) override;
        const float * getOrientation() override;
        float getAngle() override;
        void setOrientation( float _angle ) override;
        float getMass() override;
        float getInertia() override;
        void setLinearVelocity( float _x, float _y ) override;
        const float * getLinearVelocity() override;
        void setAngularVelocity( float _velocity ) override;
        float getAngularVelocity() override;
        void applyForce( float _forceX, float _forceY, float _pointX, float _pointY ) override;
        void applyImpulse( float _impulseX, float _impulseY, float _pointX, float _pointY ) override;
        void applyTorque( float _torque ) override;
        void setBodyListener( Tovik::PhysicBody2DListener * _listener ) override;
        void setUserData( void * _data ) override;
        void * getUserData() override;
        bool isFrozen() override;
        bool isSleeping() override;
        bool isStatic() override;
        void wakeUp() override;
        void updateFilterData( unsigned short _categoryBits, unsigned short _collisionMask, short _groupIndex ) override;
        void update() override;

    public:
        // Tells the listener of a contact, as the back-end does at the start
        // of a step; false without a listener.
        bool sendCollide( Tovik::PhysicBody2DInterface * _other, float _x, float _y, float _normalX, float _normalY );

    public:
        std::string name;

        // What the body was made with.
        float createdPosition[2] = { 0.f, 0.f };
        float createdAngle = 0.f;
        float linearDamping = 0.f;
        float angularDamping = 0.f;
        bool allowSleep = false;
        bool isBullet = false;
        bool fixedRotation = false;

        // State the test sets and the engine reads.
        bool frozen = false;
        bool sleeping = false;
        bool staticBody = false;
        float mass = 1.f;
        float inertia = 1.f;

        // State the engine sets.
        float position[2] = { 0.f, 0.f };
        float orientation[2] = { 1.f, 0.f };
        float angle = 0.f;
        float linearVelocity[2] = { 0.f, 0.f };
        float angularVelocity = 0.f;
        std::vector<Shape> shapes;
        std::vector<std::vector<float>> forces;   // fx, fy, px, py
        std::vector<std::vector<float>> impulses; // ix, iy, px, py
        std::vector<float> torques;
        Tovik::PhysicBody2DListener * listener = nullptr;
        void * userData = nullptr;
        int wakeUps = 0;
        unsigned short filterCategory = 0;
        unsigned short filterMask = 0;
        short filterGroup = 0;
        int updates = 0;
        bool destroyed = false;

    private:
        FakePhysicSystem2D * m_system;
    };

    // A joint of the fake system: what it was made with.
    class FakePhysicJoint2D final
        : public Tovik::PhysicJoint2DInterface
    {
    public:
        std::string kind; // "distance", "hinge" or "mouse"
        Tovik::PhysicBody2DInterface * body1 = nullptr;
        Tovik::PhysicBody2DInterface * body2 = nullptr;
        float offset1[2] = { 0.f, 0.f };
        float offset2[2] = { 0.f, 0.f }; // the hinge's limits
        bool collideBodies = false;
        int target[2] = { 0, 0 };
        bool destroyed = false;
    };

    // A 2-D physics system that records every call. Bodies are named "b0",
    // "b1", ... in creation order; the shared event log holds "step" for
    // each update and the bodies' own entries, in call order. It owns what
    // it makes until it is destroyed.
    class FakePhysicSystem2D final
        : public Tovik::PhysicSystem2DInterface
    {
    public:
        struct Step
        {
            float timing;
            int velocityIterations;
            int positionIterations;
        };

    public:
        FakePhysicSystem2D();
        ~FakePhysicSystem2D();

    public:
        void createWorld( const float * _lower, const float * _upper, const float * _gravity, bool _doSleep ) override;
        void destroyWorld() override;
        void update( float _timing, int _velocityIterations, int _positionIterations ) override;
        Tovik::PhysicBody2DInterface * createBody( const float * _position, float _angle, float _linearDamping, float _angularDamping, bool _allowSleep, bool _isBullet, bool _fixedRotation ) override;
        void destroyBody( Tovik::PhysicBody2DInterface * _body ) override;
        Tovik::PhysicJoint2DInterface * createDistanceJoint( Tovik::PhysicBody2DInterface * _body1, Tovik::PhysicBody2DInterface * _body2, const float * _offset1, const float * _offset2, bool _collideBodies ) override;
        Tovik::PhysicJoint2DInterface * createHingeJoint( Tovik::PhysicBody2DInterface * _body1, Tovik::PhysicBody2DInterface * _body2, const float * _offset1, const float * _limits, bool _collideBodies ) override;
        Tovik::PhysicJoint2DInterface * createMouseJoint( Tovik::PhysicBody2DInterface * _body, int _x, int _y ) override;
        void destroyJoint( Tovik::PhysicJoint2DInterface * _joint ) override;
        void onMouseMove( float _x, float _y ) override;

    public:
        FakePhysicBody2D * body( std::size_t _index ) const;
        std::size_t bodyCount() const;

        FakePhysicJoint2D * joint( std::size_t _index ) const;
        std::size_t jointCount() const;

        // Appends to the event log (the bodies use it).
        void record( const std::string & _event );

        // The event log in one string, "b0.update,step", for compact checks.
        std::string eventString() const;

    public:
        // Switch set by the test.
        bool failBodies = false;

        // What the engine passed.
        int worldsCreated = 0;
        int worldsDestroyed = 0;
        bool worldExists = false;
        float lower[2] = { 0.f, 0.f };
        float upper[2] = { 0.f, 0.f };
        float gravity[2] = { 0.f, 0.f };
        bool doSleep = false;
        std::vector<Step> steps;
        std::vector<Tovik::PhysicBody2DInterface *> destroyedBodies;
        std::vector<Tovik::PhysicJoint2DInterface *> destroyedJoints;
        std::vector<std::vector<float>> mouseMoves;
        Tovik::PhysicJoint2DInterface * mouseJoint = nullptr;
        std::vector<std::string> events;

    private:
        FakePhysicJoint2D * makeJoint_( const char * _kind, Tovik::PhysicBody2DInterface * _body1, Tovik::PhysicBody2DInterface * _body2, const float * _first, const float * _second, bool _collideBodies );

    private:
        std::vector<std::unique_ptr<FakePhysicBody2D>> m_bodies;
        std::vector<std::unique_ptr<FakePhysicJoint2D>> m_joints;
    };
}
