// Tile map files: the input is the map's text, read by a tile map resource
// over a tile set of two states (sixteen sample images), its grid and
// collision points read back, released and compiled again; then the same
// map put into a tile map node in a Box2D world, compiled twice, updated
// and drawn by the software device with and without the debug outlines.

#include "fuzz/support/FuzzEngine.h"
#include "fuzz/support/SampleFiles.h"

#include "engine/PhysicEngine2D.h"
#include "engine/RenderEngine.h"
#include "engine/XmlEngine.h"
#include "foundation/Holder.h"
#include "foundation/XmlElementListenerMethod.h"
#include "nodes/TileMap.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceTileMap.h"
#include "resources/ResourceTileSet.h"

#include <cstdint>
#include <string>

namespace
{
    const char * const s_pack =
        "<DataBlock>"
        "<Resource Name=\"Tiles\" Type=\"ResourceTileSet\"><TileSet File=\"tiles/t\"/><Tiles Value=\"2\"/></Resource>"
        "<Resource Name=\"Map\" Type=\"ResourceTileMap\"><TileMap File=\"map.txt\"/><ResourceTileSet Name=\"Tiles\"/></Resource>"
        "</DataBlock>";

    void s_readMap( Tovik::ResourceTileMap & _map )
    {
        for( unsigned int y = 0; y != _map.getHeight(); ++y )
        {
            for( unsigned int x = 0; x != _map.getWidth(); ++x )
            {
                _map.getTile( x, y );
            }
        }
        for( const mt::vec2f & point : _map._getPhysPos() )
        {
            (void)point;
        }
        _map.getTileSize();
        _map._getPhysWidth();
    }

    void s_play( Tovik::Node & _node, Tovik::RenderEngine & _render, Tovik::PhysicEngine2D & _physics )
    {
        _node.compile();
        _node.activate();
        _physics.update( 16.f );
        _node.update( 16.f );
        _render.beginScene();
        _node.render( 0 );
        _node.render( 4 );
        _render.endScene();
        _node.release();
    }
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    TovikFuzz::FuzzEngine engine;
    engine.requireReady();

    const std::string & tile = TovikFuzz::sampleImages().front().bytes;
    for( unsigned int i = 0; i != 16; ++i )
    {
        engine.addFile( "Game/tiles/t" + std::to_string( Tovik::ResourceTileSet::tileCode( i, 2 ) ) + ".png", tile );
    }
    engine.addFile( "Game/map.txt", std::string( reinterpret_cast<const char *>( _data ), _size ) );
    engine.addFile( "Game/maps.xml", s_pack );

    Tovik::ResourceManager & resources = engine.resources();
    resources.loadResource( "Game/", "Maps", "Game/maps.xml" );

    for( int compile = 0; compile != 2; ++compile )
    {
        if( Tovik::ResourceTileMap * map = resources.getResourceT<Tovik::ResourceTileMap>( "Map" ) )
        {
            s_readMap( *map );
            resources.releaseResource( map );
        }
    }

    Tovik::PhysicEngine2D & physics = engine.physics();
    physics.createScene( mt::vec2f( -1000.f, -1000.f ), mt::vec2f( 100000.f, 100000.f ), mt::vec2f( 0.f, 10.f ), true );

    Tovik::Node * node = static_cast<Tovik::Node *>( Tovik::TileMap::genObject( nullptr ) );
    Tovik::Holder<Tovik::XmlEngine>::get()->parseXmlString( "<TileMap Name=\"Map\"/>", makeXmlElementListener( node, &Tovik::Node::loader ) );
    // Compiled twice: the collision child is kept and given its boxes again.
    s_play( *node, engine.renderEngine(), physics );
    s_play( *node, engine.renderEngine(), physics );
    node->destroy();

    physics.destroyScene();
    return 0;
}
