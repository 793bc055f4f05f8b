// Scene XML through the node loader: the text read as an external node file
// (its root Node names the kind) and as a scene's own file, then each tree
// compiled, activated, updated, drawn by the software device, deactivated,
// released and destroyed. The nodes find a pack of sample images and an
// animation, sounds, a font and texts under the names the dictionary
// knows; bodies fall through the Box2D back-end.

#include "fuzz/support/FuzzEngine.h"
#include "fuzz/support/SampleFiles.h"

#include "engine/PhysicEngine2D.h"
#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "foundation/Resolution.h"
#include "nodes/NodeKinds.h"
#include "resources/ResourceManager.h"
#include "scene/NodeImageSourceInterface.h"
#include "scene/NodeTypes.h"
#include "scene/Player.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"

#include <cstdint>
#include <string>

namespace
{
    // Milliseconds of each update: a frame, nothing, a long pause.
    const float s_steps[] = { 16.f, 0.f, 1000.f };

    void s_play( Tovik::Node & _node, Tovik::RenderEngine & _render, Tovik::PhysicEngine2D & _physics )
    {
        _node.compile();
        _node.activate();

        for( float step : s_steps )
        {
            _physics.update( step );
            _node.update( step );

            _render.beginScene();
            // With and without the debug outline.
            _node.render( 0 );
            _node.render( 4 );
            _render.endScene();
        }

        _node.deactivate();
        _node.release();
    }
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    TovikFuzz::FuzzEngine engine;
    engine.requireReady();

    engine.addFile( "Game/images.xml", TovikFuzz::samplePack() );
    engine.resources().loadResource( "Game/", "Images", "Game/images.xml" );

    Tovik::RenderEngine & render = engine.renderEngine();

    {
        Tovik::SceneManager sceneManager;
        Tovik::Holder<Tovik::SceneManager>::set( &sceneManager );
        Tovik::registerNodeTypes( sceneManager );
        Tovik::registerNodeKinds( sceneManager );

        Tovik::Player player;
        Tovik::Holder<Tovik::Player>::set( &player );

        if( player.init( Tovik::Resolution( 64, 64 ) ) == true )
        {
            const std::string text( reinterpret_cast<const char *>( _data ), _size );

            if( Tovik::Node * node = sceneManager.createNodeFromXmlData( text ) )
            {
                s_play( *node, render, engine.physics() );
                node->destroy();
            }

            engine.addFile( "Game/scene.xml", text );
            Tovik::Scene * scene = new Tovik::Scene();
            scene->setName( "Fuzz" );
            sceneManager.loadNode( scene, "Game/scene.xml" );
            s_play( *scene, render, engine.physics() );
            scene->destroy();
        }

        Tovik::Holder<Tovik::Player>::clear();
    }

    Tovik::Holder<Tovik::SceneManager>::clear();
    Tovik::Holder<Tovik::NodeImageSourceInterface>::clear();
    return 0;
}
