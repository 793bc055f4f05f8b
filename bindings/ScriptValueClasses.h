#pragma once

namespace Tovik
{
    // The value classes of the engine module: "vec2f", "vec3f", "quatf" and
    // "Color" are made only with all their components (each argument a
    // float), the joint handle "Joint2D" and "Identity", the first base of
    // "Node", only without arguments. Every such value that crosses from the
    // engine to a script is a copy the script object owns.
    class ScriptValueClasses
    {
    public:
        static void wrapVec2f( const char * _name );
        static void wrapVec3f( const char * _name );
        // Made from (w, x, y, z): the first argument is stored last.
        static void wrapQuatf( const char * _name );
        // "getA", "getR", "getG", "getB".
        static void wrapColor( const char * _name );
        // A handle the physics functions hand out without giving it away;
        // one a script makes refers to no joint.
        static void wrapJoint2D( const char * _name );
        static void wrapIdentity( const char * _name );
    };
}
