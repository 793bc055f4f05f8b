// Scene XML through the node loader: the text read as an external node file
// (its root Node names the kind) and as a scene's own file, then each tree
// compiled, activated, updated, drawn by the software device, deactivated,
// released and destroyed. The nodes find a pack of sample images and an
// animation, sounds, a font and texts under the names the dictionary
// knows; bodies fall through the Box2D back-end. The stage's player starts
// with a cursor (without one it refuses to start, and no input would reach
// the loader); the loader's reads are counted, and a run whose loader read
// none of a hundred inputs or more fails.

#include "fuzz/support/FuzzEngine.h"
#include "fuzz/support/FuzzStage.h"
#include "fuzz/support/SampleFiles.h"

#include "resources/ResourceManager.h"
#include "scene/Scene.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace
{
    // Inputs run, and those the loader read as a whole scene file.
    unsigned long s_inputs = 0;
    unsigned long s_loaded = 0;

    void s_report()
    {
        std::fprintf( stderr, "fuzz_scene: the loader read %lu of %lu inputs as scene files\n", s_loaded, s_inputs );
        if( s_inputs >= 100 && s_loaded == 0 )
        {
            _exit( 1 );
        }
    }
}

extern "C" int LLVMFuzzerInitialize( int *, char *** )
{
    std::atexit( &s_report );
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    ++s_inputs;
    TovikFuzz::FuzzEngine engine;
    engine.requireReady();

    engine.addFile( "Game/images.xml", TovikFuzz::samplePack() );
    engine.resources().loadResource( "Game/", "Images", "Game/images.xml" );

    TovikFuzz::FuzzStage stage( engine, "fuzz_scene" );
    const std::string text( reinterpret_cast<const char *>( _data ), _size );

    if( Tovik::Node * node = stage.sceneManager().createNodeFromXmlData( text ) )
    {
        stage.play( *node );
        node->destroy();
    }

    engine.addFile( "Game/scene.xml", text );
    Tovik::Scene * scene = new Tovik::Scene();
    scene->setName( "Fuzz" );
    if( stage.sceneManager().loadNode( scene, "Game/scene.xml" ) == true )
    {
        ++s_loaded;
    }
    stage.play( *scene );
    scene->destroy();
    return 0;
}
