#pragma once

namespace Tovik
{
    // The physical node classes of the engine module. "RigidBody2D" reaches
    // its physics body only between the node's compile and release; the
    // stored values (constant force, velocity target, stabilisation) act at
    // the next physics step. "Entity" is also the class a game's entity
    // modules derive their entity types from.
    class ScriptPhysicalClasses
    {
    public:
        static void wrapRigidBody2D( const char * _name );
        // A rigid body with no methods of its own.
        static void wrapTilePolygon( const char * _name );
        // Its timed changes, in milliseconds and content pixels.
        static void wrapEntity( const char * _name );
    };
}
