/*
 * Abstract boundary for 3-D physics in which objects cross as pointers, handed out by a create or
 * cook call and given back through the matching release or remove call. A cook call yields the
 * geometry that createRigidBody takes, while a capsule controller needs only a position, radius
 * and height.
 */
#pragma once

#include "interfaces/ControllerInterface.h"
#include "interfaces/GeometryInterface.h"
#include "interfaces/RigidBodyInterface.h"

#include "mt/vec3f.h"

#include <string>

namespace Tovik
{
    // A 3-D physics system: geometry cooking, rigid bodies, capsule
    // controllers, material parameters and gravity. Declared so that the 3-D
    // layer's calls have a target; no back-end implements it.
    class PhysicSystemInterface
    {
    public:
        // Starts the system with this gravity.
        virtual void init( float _x, float _y, float _z ) = 0;
        virtual void update( float _timing ) = 0;
        virtual void setGravity( float _x, float _y, float _z ) = 0;
        virtual void setRestitution( float _restitution ) = 0;
        virtual void setStaticFriction( float _friction ) = 0;
        virtual void setDynamicFriction( float _friction ) = 0;
        // Returned by value, so changing the result does not change the system's gravity; that
        // takes setGravity.
        virtual mt::vec3f getGravity() = 0;

        virtual ControllerInterface * createCapsuleController( const mt::vec3f & _position, float _radius, float _height ) = 0;
        virtual void releaseCapsuleController( ControllerInterface * _controller ) = 0;

        virtual GeometryInterface * cookConvex( const float * _vertices, int _count ) = 0;
        virtual GeometryInterface * cookConvex( const float * _vertices, int _count, const int * _indices, int _indexCount ) = 0;
        virtual GeometryInterface * cookConvex( const std::string & _filename ) = 0;
        // Indices are required here, unlike for cookConvex, because points alone do not determine
        // a concave surface.
        virtual GeometryInterface * cookConcave( const float * _vertices, int _count, const int * _indices, int _indexCount ) = 0;
        virtual GeometryInterface * cookConcave( const std::string & _filename ) = 0;
        virtual GeometryInterface * cookBox( float _width, float _height, float _depth ) = 0;
        virtual void removeGeometry( GeometryInterface * _geometry ) = 0;

        // Density comes before the dynamic flag; float and bool convert implicitly, so swapped
        // arguments can still compile.
        virtual RigidBodyInterface * createRigidBody( float _density, bool _dynamic, const GeometryInterface * _geometry ) = 0;
        virtual void removeRigidBody( RigidBodyInterface * _body ) = 0;

    protected:
        // Protected and non-virtual, so outside code cannot delete a system through this
        // interface.
        ~PhysicSystemInterface() = default;
    };
}
