/*
 * Checks that the 3-D physics facade passes its operations on unchanged: a call on the engine must
 * arrive once at the system, under the matching name and with its arguments. The recorder turns
 * each call into a text of the form name=number, with the arguments folded into the number, and
 * the test compares the whole list with the expected one. Order, count and values are therefore
 * checked together.
 */
#include "engine/PhysicEngine.h"

#include "interfaces/PhysicSystemInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tovik;

namespace
{
    // Nothing implements the 3-D system in the engine; this one only shows
    // that each facade operation reaches its namesake with its arguments.
    class RecordingPhysicSystem final
        : public PhysicSystemInterface
    {
    public:
        // The weights give each axis its own digit: (1, 2, 3) becomes 1 + 20 + 300 = 321, so
        // swapped axes change the number. This holds for single-digit values.
        void init( float _x, float _y, float _z ) override { note( "init", _x + _y * 10 + _z * 100 ); }
        void update( float _timing ) override { note( "update", _timing ); }
        void setGravity( float _x, float _y, float _z ) override { note( "setGravity", _x + _y * 10 + _z * 100 ); }
        void setRestitution( float _value ) override { note( "setRestitution", _value ); }
        void setStaticFriction( float _value ) override { note( "setStaticFriction", _value ); }
        void setDynamicFriction( float _value ) override { note( "setDynamicFriction", _value ); }
        // The fixed vector lets the test see that the facade hands back what the system returns.
        mt::vec3f getGravity() override { note( "getGravity", 0 ); return mt::vec3f( 1.f, 2.f, 3.f ); }
        ControllerInterface * createCapsuleController( const mt::vec3f & _position, float _radius, float _height ) override { note( "createCapsuleController", _position.x + _radius + _height ); return nullptr; }
        void releaseCapsuleController( ControllerInterface * ) override { note( "releaseCapsuleController", 0 ); }
        GeometryInterface * cookConvex( const float *, int _count ) override { note( "cookConvex", static_cast<float>( _count ) ); return nullptr; }
        // The overloads share one name in the interface, so each is noted under a name of its own
        // to show which one was reached.
        GeometryInterface * cookConvex( const float *, int _count, const int *, int _indexCount ) override { note( "cookConvexIndexed", static_cast<float>( _count + _indexCount ) ); return nullptr; }
        GeometryInterface * cookConvex( const std::string & _filename ) override { note( "cookConvexFile", static_cast<float>( _filename.size() ) ); return nullptr; }
        GeometryInterface * cookConcave( const float *, int _count, const int *, int _indexCount ) override { note( "cookConcave", static_cast<float>( _count + _indexCount ) ); return nullptr; }
        GeometryInterface * cookConcave( const std::string & _filename ) override { note( "cookConcaveFile", static_cast<float>( _filename.size() ) ); return nullptr; }
        GeometryInterface * cookBox( float _x, float _y, float _z ) override { note( "cookBox", _x + _y * 10 + _z * 100 ); return nullptr; }
        void removeGeometry( GeometryInterface * ) override { note( "removeGeometry", 0 ); }
        // The flag adds 1000, far above the density used: density 5 with dynamic set is noted as
        // 1005.
        RigidBodyInterface * createRigidBody( float _density, bool _dynamic, const GeometryInterface * ) override { note( "createRigidBody", _density + ( _dynamic ? 1000 : 0 ) ); return nullptr; }
        void removeRigidBody( RigidBodyInterface * ) override { note( "removeRigidBody", 0 ); }

        void note( const std::string & _name, float _value )
        {
            // The cast drops any fraction, so the test passes whole numbers.
            calls.push_back( _name + "=" + std::to_string( static_cast<int>( _value ) ) );
        }

        std::vector<std::string> calls;
    };
}

TEST( PhysicEngine, EveryOperationForwardsToItsNamesake )
{
    RecordingPhysicSystem system;
    PhysicEngine engine( &system );
    const float vertices[3] = { 0.f, 0.f, 0.f };
    const int indices[3] = { 0, 1, 2 };

    engine.init( mt::vec3f( 1.f, 2.f, 3.f ) );
    engine.update( 16.f );
    engine.setGravity( mt::vec3f( 4.f, 5.f, 6.f ) );
    engine.setRestitution( 7.f );
    engine.setStaticFriction( 8.f );
    engine.setDynamicFriction( 9.f );
    EXPECT_EQ( 3.f, engine.getGravity().z );
    engine.createCapsuleController( mt::vec3f( 1.f, 0.f, 0.f ), 2.f, 3.f );
    // Null is enough as a handle, since the recorder does not look at it; the facade has to pass
    // the call on all the same.
    engine.releaseCapsuleController( nullptr );
    // The recorder notes the count and does not read the vertices: 3 here, and 3 + 3 = 6 when
    // indices are given.
    engine.cookConvex( vertices, 3 );
    engine.cookConvex( vertices, 3, indices, 3 );
    engine.cookConvex( std::string( "hull.bin" ) );
    engine.cookConcave( vertices, 3, indices, 3 );
    engine.cookConcave( std::string( "mesh.bin" ) );
    engine.cookBox( 1.f, 2.f, 3.f );
    engine.removeGeometry( nullptr );
    engine.createRigidBody( 5.f, true, nullptr );
    engine.removeRigidBody( nullptr );

    const std::vector<std::string> expected = {
        "init=321", "update=16", "setGravity=654", "setRestitution=7", "setStaticFriction=8",
        "setDynamicFriction=9", "getGravity=0", "createCapsuleController=6", "releaseCapsuleController=0",
        "cookConvex=3", "cookConvexIndexed=6", "cookConvexFile=8", "cookConcave=6", "cookConcaveFile=8",
        "cookBox=321", "removeGeometry=0", "createRigidBody=1005", "removeRigidBody=0",
    };
    EXPECT_EQ( expected, system.calls );
}
