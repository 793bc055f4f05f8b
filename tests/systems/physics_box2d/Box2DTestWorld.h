#pragma once

// A Box2D physics system with a world of its own and helpers that make
// bodies in pixels, as the engine does, and listeners that record what the
// bodies hear.

#include "systems/physics_box2d/Box2DPhysicBody.h"
#include "systems/physics_box2d/Box2DPhysicSystem.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <functional>
#include <vector>

namespace TovikTest
{
    // What a body's listener heard.
    class RecordingBodyListener
        : public Tovik::PhysicBody2DListener
    {
    public:
        struct Contact
        {
            Tovik::PhysicBody2DInterface * other;
            float x;
            float y;
            float normalX;
            float normalY;
            // The listener's update count when it heard of the contact.
            int update;
        };

        void onCollide( Tovik::PhysicBody2DInterface * _other, float _x, float _y, float _normalX, float _normalY ) override
        {
            contacts.push_back( Contact{ _other, _x, _y, _normalX, _normalY, updates } );
            if( onContact )
            {
                onContact();
            }
        }

        void onUpdate() override
        {
            ++updates;
        }

        std::vector<Contact> contacts;
        int updates = 0;
        // Called after each contact is recorded.
        std::function<void()> onContact;
    };

    class Box2DTestWorld
    {
    public:
        // One fixed step of the engine, seconds.
        static constexpr float s_step = 1.f / 60.f;

        // A world of -1000 to 3000 pixels each way with the gravity given
        // (metres per second squared).
        explicit Box2DTestWorld( float _gravityX = 0.f, float _gravityY = 10.f, bool _doSleep = true )
        {
            const float lower[2] = { -1000.f, -1000.f };
            const float upper[2] = { 3000.f, 3000.f };
            const float gravity[2] = { _gravityX, _gravityY };
            system.createWorld( lower, upper, gravity, _doSleep );
        }

        Box2DPhysicBody * body( float _x, float _y, bool _allowSleep = true )
        {
            const float position[2] = { _x, _y };
            return static_cast<Box2DPhysicBody *>( system.createBody( position, 0.f, 0.f, 0.f, _allowSleep, false, false ) );
        }

        // A body with one box of that size (pixels), centred on it.
        Box2DPhysicBody * box( float _x, float _y, float _width, float _height, float _density, bool _allowSleep = true )
        {
            Box2DPhysicBody * made = body( _x, _y, _allowSleep );
            const float centre[2] = { 0.f, 0.f };
            made->addShapeBox( _width, _height, centre, 0.f, _density, 0.5f, 0.f, false, 0xFFFF, 1, 0 );
            return made;
        }

        // What the engine does before each fixed step: the awake bodies'
        // updates, then the system's update.
        void step( const std::vector<Box2DPhysicBody *> & _bodies = {} )
        {
            for( Box2DPhysicBody * body : _bodies )
            {
                if( body->isFrozen() == false && body->isStatic() == false && body->isSleeping() == false )
                {
                    body->update();
                }
            }
            system.update( s_step, 10, 8 );
        }

        void steps( int _count )
        {
            for( int i = 0; i != _count; ++i )
            {
                step();
            }
        }

        // Box2D's own bodies in the world.
        int bodyCount() const
        {
            return system.getWorld() != nullptr ? system.getWorld()->GetBodyCount() : 0;
        }

        Box2DPhysicSystem system;
    };

    inline float distance( const float * _a, float _bx, float _by )
    {
        return std::hypot( _a[0] - _bx, _a[1] - _by );
    }
}
