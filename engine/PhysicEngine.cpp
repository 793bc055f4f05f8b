/*
 * Hands each 3-D physics call to the system given at construction and returns its answer
 * unchanged. The pointer to that system is the only state, so success, failure and the lifetime of
 * geometry, bodies and controllers are decided behind it. What a create or cook method answers
 * goes back through the matching release or remove method.
 */
#include "engine/PhysicEngine.h"

#include "interfaces/PhysicSystemInterface.h"

namespace Tovik
{
    // The pointer is stored without a test and dereferenced by every other method here, so it must
    // not be null and must stay valid for as long as those are called.
    PhysicEngine::PhysicEngine( PhysicSystemInterface * _system )
        : m_interface( _system )
    {
    }

    void PhysicEngine::init( const mt::vec3f & _gravity )
    {
        // The system takes gravity as three separate floats, so the vector is split in x, y, z
        // order; setGravity does the same.
        m_interface->init( _gravity.x, _gravity.y, _gravity.z );
    }

    void PhysicEngine::update( float _timing )
    {
        m_interface->update( _timing );
    }

    void PhysicEngine::setGravity( const mt::vec3f & _gravity )
    {
        m_interface->setGravity( _gravity.x, _gravity.y, _gravity.z );
    }

    mt::vec3f PhysicEngine::getGravity()
    {
        return m_interface->getGravity();
    }

    void PhysicEngine::setRestitution( float _restitution )
    {
        m_interface->setRestitution( _restitution );
    }

    void PhysicEngine::setStaticFriction( float _friction )
    {
        m_interface->setStaticFriction( _friction );
    }

    void PhysicEngine::setDynamicFriction( float _friction )
    {
        m_interface->setDynamicFriction( _friction );
    }

    ControllerInterface * PhysicEngine::createCapsuleController( const mt::vec3f & _position, float _radius, float _height )
    {
        return m_interface->createCapsuleController( _position, _radius, _height );
    }

    void PhysicEngine::releaseCapsuleController( ControllerInterface * _controller )
    {
        m_interface->releaseCapsuleController( _controller );
    }

    GeometryInterface * PhysicEngine::cookConvex( const float * _vertices, int _count )
    {
        // Array and count pass through unchecked, so the caller must keep them in agreement.
        return m_interface->cookConvex( _vertices, _count );
    }

    GeometryInterface * PhysicEngine::cookConvex( const float * _vertices, int _count, const int * _indices, int _indexCount )
    {
        return m_interface->cookConvex( _vertices, _count, _indices, _indexCount );
    }

    GeometryInterface * PhysicEngine::cookConvex( const std::string & _filename )
    {
        return m_interface->cookConvex( _filename );
    }

    GeometryInterface * PhysicEngine::cookConcave( const float * _vertices, int _count, const int * _indices, int _indexCount )
    {
        return m_interface->cookConcave( _vertices, _count, _indices, _indexCount );
    }

    GeometryInterface * PhysicEngine::cookConcave( const std::string & _filename )
    {
        return m_interface->cookConcave( _filename );
    }

    GeometryInterface * PhysicEngine::cookBox( float _width, float _height, float _depth )
    {
        return m_interface->cookBox( _width, _height, _depth );
    }

    void PhysicEngine::removeGeometry( GeometryInterface * _geometry )
    {
        m_interface->removeGeometry( _geometry );
    }

    RigidBodyInterface * PhysicEngine::createRigidBody( float _density, bool _dynamic, const GeometryInterface * _geometry )
    {
        return m_interface->createRigidBody( _density, _dynamic, _geometry );
    }

    void PhysicEngine::removeRigidBody( RigidBodyInterface * _body )
    {
        // No list of created bodies is kept here, so a body removed twice would reach the system
        // twice.
        m_interface->removeRigidBody( _body );
    }
}
