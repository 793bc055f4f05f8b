// MilkShape 3D model files: the input read by the reader alone, then
// compiled as the game compiles a mesh resource (the whole file read, the
// model parsed and its render lists built), its lists and kept model read
// as the mesh node and scripts read them, released and compiled again.

#include "resources/MS3DReader.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceMeshMS3D.h"
#include "tests/support/EngineServices.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/LogCapture.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
    // One engine for every input: the resource holds no state between
    // compiles, and the file is replaced before each.
    struct Engine
    {
        TovikTest::FakeFileSystem files;
        TovikTest::EngineServices services{ &files, nullptr };
        Tovik::ResourceMeshMS3D * mesh = nullptr;

        Engine()
        {
            mesh = dynamic_cast<Tovik::ResourceMeshMS3D *>( services.resources->createResourceFromXml(
                "<Resource Name=\"Model\" Type=\"ResourceMeshMS3D\"><File Path=\"model.ms3d\"/></Resource>" ) );
            if( mesh == nullptr )
            {
                std::fprintf( stderr, "fuzz_ms3d: the mesh resource could not be made\n" );
                std::abort();
            }
        }
    };

    void s_readModel( const Tovik::ResourceMeshMS3D & _mesh )
    {
        volatile float sink = 0.f;
        for( int i = 0; i != _mesh.GetNumTriangles(); ++i )
        {
            sink = sink + _mesh.GetTriangle( i )->s[2];
        }
        for( int i = 0; i != _mesh.GetNumGroups(); ++i )
        {
            for( uint16_t triangle : _mesh.GetGroup( i )->triangleIndices )
            {
                sink = sink + _mesh.GetTriangle( triangle )->t[0];
            }
        }
        for( int i = 0; i != _mesh.GetNumJoints(); ++i )
        {
            for( const Tovik::ms3d_keyframe_t & key : _mesh.GetJoint( i )->positionKeys )
            {
                sink = sink + key.time;
            }
        }
        (void)sink;
    }
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    static Engine * s_engine = new Engine();
    Engine & engine = *s_engine;

    {
        Tovik::MS3DModel model;
        Tovik::MS3DReader reader( _data, _size );
        reader.read( model );
    }

    engine.files.addFile( "model.ms3d", std::string( reinterpret_cast<const char *>( _data ), _size ) );
    for( int pass = 0; pass != 2; ++pass )
    {
        if( engine.services.resources->getResource( "Model" ) == nullptr )
        {
            break;
        }
        const std::vector<Tovik::_tVertex> & vertices = engine.mesh->getVertexData();
        volatile float sink = 0.f;
        for( uint16_t index : engine.mesh->getIndexData() )
        {
            sink = sink + vertices.at( index ).uv[1];
        }
        (void)sink;
        s_readModel( *engine.mesh );
        engine.services.resources->releaseResource( engine.mesh );
    }
    return 0;
}
