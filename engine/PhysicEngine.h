#pragma once

#include "mt/vec3f.h"

#include <string>

namespace Tovik
{
    class PhysicSystemInterface;
    class ControllerInterface;
    class GeometryInterface;
    class RigidBodyInterface;

    // The door to a 3-D physics system: gravity, material parameters,
    // geometry cooking, rigid bodies and capsule controllers, each a direct
    // forward. No back-end implements the system, so the application makes
    // this facade only when a system is installed from outside; the 3-D
    // layer calls it only then. Reached through Holder<PhysicEngine>.
    class PhysicEngine
    {
    public:
        // The system is not owned.
        explicit PhysicEngine( PhysicSystemInterface * _system );

        PhysicEngine( const PhysicEngine & ) = delete;
        PhysicEngine & operator = ( const PhysicEngine & ) = delete;

    public:
        // Starts the system with the gravity.
        void init( const mt::vec3f & _gravity );
        void update( float _timing );

        void setGravity( const mt::vec3f & _gravity );
        mt::vec3f getGravity();

        void setRestitution( float _restitution );
        void setStaticFriction( float _friction );
        void setDynamicFriction( float _friction );

        ControllerInterface * createCapsuleController( const mt::vec3f & _position, float _radius, float _height );
        void releaseCapsuleController( ControllerInterface * _controller );

        GeometryInterface * cookConvex( const float * _vertices, int _count );
        GeometryInterface * cookConvex( const float * _vertices, int _count, const int * _indices, int _indexCount );
        GeometryInterface * cookConvex( const std::string & _filename );
        GeometryInterface * cookConcave( const float * _vertices, int _count, const int * _indices, int _indexCount );
        GeometryInterface * cookConcave( const std::string & _filename );
        GeometryInterface * cookBox( float _width, float _height, float _depth );
        void removeGeometry( GeometryInterface * _geometry );

        RigidBodyInterface * createRigidBody( float _density, bool _dynamic, const GeometryInterface * _geometry );
        void removeRigidBody( RigidBodyInterface * _body );

    private:
        PhysicSystemInterface * m_interface;
    };
}
