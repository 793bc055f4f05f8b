// A resource pack whose images a scene draws: the pack read as the game
// reads one, then a scene of sprites, animations, a text field and a
// render target over the names the dictionary knows ("Image", "Frames",
// "Cells", "Set", "Atlas", "Blank", "Canvas", "Walk", "Font"), compiled,
// updated, drawn by the software device in both layers, released and
// destroyed. The pack finds the sample images, sounds and font under
// "img/", "snd/" and "fonts/".

#include "fuzz/support/FuzzEngine.h"
#include "fuzz/support/FuzzStage.h"

#include "resources/ResourceManager.h"
#include "scene/Scene.h"

#include <cstdint>
#include <string>

namespace
{
    const char * const s_scene =
        "<Scene>"
        "<RenderTarget Name=\"Target\" Size=\"16;16\"/>"
        "<Node Name=\"Back\" Type=\"Layer2D\"><Size Value=\"128;64\"/><Parallax Factor=\"0.5;0.5\"/>"
        "<Node Name=\"Sky\" Type=\"Sprite\"><ImageMap Name=\"Image\"/><Scale Value=\"3;0.5\"/></Node>"
        "<Node Name=\"Tiles\" Type=\"Sprite\"><ImageMap Name=\"Frames\"/><ImageIndex Value=\"2\"/><CenterAlign Value=\"1\"/></Node>"
        "<Node Name=\"Set\" Type=\"Sprite\"><ImageMap Name=\"Set\"/><ImageIndex Value=\"1\"/><Color Value=\"1;1;1;0.5\"/></Node>"
        "</Node>"
        "<Node Name=\"Main\" Type=\"Layer2D\"><Main Value=\"1\"/><Size Value=\"64;64\"/>"
        "<Node Name=\"Walker\" Type=\"Animation\"><ImageMap Name=\"Cells\"/><Animation Name=\"Walk\"/>"
        "<AutoStart Value=\"1\"/><Looping Value=\"1\"/></Node>"
        "<Node Name=\"Runner\" Type=\"Animation\"><ImageMap Name=\"Atlas\"/><Animation Name=\"Walk\"/><AutoStart Value=\"1\"/></Node>"
        "<Node Name=\"Blank\" Type=\"Sprite\"><ImageMap Name=\"Blank\"/><Transformation Value=\"2;0;0;2;5;5\"/></Node>"
        "<Node Name=\"Canvas\" Type=\"Sprite\"><ImageMap Name=\"Canvas\"/></Node>"
        "<Node Name=\"Label\" Type=\"TextField\"><Font Name=\"Font\"/><Text Value=\"Al l&#233;A\"/><Outline Value=\"1\"/></Node>"
        "<Node Name=\"Spot\" Type=\"HotSpot\"><Point Value=\"0;0\"/><Point Value=\"10;0\"/><Point Value=\"10;10\"/></Node>"
        "</Node>"
        "</Scene>";
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    TovikFuzz::FuzzEngine engine;
    engine.requireReady();

    engine.addFile( "Game/pack.xml", std::string( reinterpret_cast<const char *>( _data ), _size ) );
    engine.resources().loadResource( "Game/", "Pack", "Game/pack.xml" );
    engine.addFile( "Game/scene.xml", s_scene );

    TovikFuzz::FuzzStage stage( engine, "fuzz_scenepack" );
    Tovik::Scene * scene = new Tovik::Scene();
    scene->setName( "Fuzz" );
    stage.sceneManager().loadNode( scene, "Game/scene.xml" );
    stage.play( *scene );
    scene->destroy();
    return 0;
}
