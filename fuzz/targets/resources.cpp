// Resource packs: the pack read as the game reads one, then every resource
// it declared compiled, read frame by frame, released and compiled again,
// over real decoders, the real render back-end, the fake sound system and
// the sample images and sounds under "img/" and "snd/"; a playlist or a
// font may name the pack itself as its file. The same text is read as a
// text pack too. The same text is also read as the script interface reads
// resources from a string.

#include "fuzz/support/FuzzEngine.h"

#include "engine/RenderEngine.h"
#include "interfaces/RenderImageInterface.h"
#include "resources/ResourceAnimation.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceImageCell.h"
#include "resources/ResourceImageDefault.h"
#include "resources/ResourceImageSet.h"
#include "resources/ResourceImageDynamic.h"
#include "resources/ResourceManager.h"
#include "resources/ResourcePlaylist.h"
#include "resources/ResourceSound.h"
#include "resources/ResourceTexture.h"
#include "resources/ResourceTileMap.h"
#include "resources/ResourceTileSet.h"
#include "resources/ResourceWindow.h"
#include "resources/ResourceVisitor.h"
#include "resources/TextManager.h"

#include <cstdint>
#include <set>
#include <string>

namespace
{
    const char * const s_pack = "Game/pack.xml";
    const char * const s_group = "Fuzz";

    // The names of every resource visited; the kinds not built yet never
    // arrive.
    class NameCollector final
        : public Tovik::ResourceVisitor
    {
    public:
        void visit( Tovik::ResourceAnimation * _resource ) override { add_( _resource ); }
        void visit( Tovik::ResourceEmitterContainer * ) override {}
        void visit( Tovik::ResourceFont * _resource ) override { add_( _resource ); }
        void visit( Tovik::ResourcePlaylist * _resource ) override { add_( _resource ); }
        void visit( Tovik::ResourceSound * _resource ) override { add_( _resource ); }
        void visit( Tovik::ResourceWindow * _resource ) override { add_( _resource ); }
        void visit( Tovik::ResourceVideo * ) override {}
        void visit( Tovik::ResourceMeshMS3D * ) override {}
        void visit( Tovik::ResourceTilePolygon * ) override {}
        void visit( Tovik::ResourceReference * _resource ) override { add_( _resource ); }
        void visit( Tovik::ResourceImageDefault * _resource ) override { add_( _resource ); }
        void visit( Tovik::ResourceImageSet * _resource ) override { add_( _resource ); }
        void visit( Tovik::ResourceImageCell * _resource ) override { add_( _resource ); }
        void visit( Tovik::ResourceMaterial * ) override {}
        void visit( Tovik::ResourceMeshNoise * ) override {}

        std::set<std::string> names;

    private:
        void add_( Tovik::ResourceReference * _resource )
        {
            names.insert( _resource->getName() );
        }
    };

    // Everything a node or the render engine asks of a compiled image.
    void s_readImage( Tovik::ResourceImage * _image )
    {
        for( unsigned int frame = 0; frame != _image->getCount(); ++frame )
        {
            _image->getMaxSize( frame );
            _image->getSize( frame );
            _image->getOffset( frame );
            _image->getUV( frame );
            _image->isAlpha( frame );
            if( Tovik::RenderImageInterface * image = _image->getImage( frame ) )
            {
                image->getWidth();
                image->getHeight();
            }
        }
        for( unsigned int file = 0; file != _image->getFilenameCount(); ++file )
        {
            _image->getFilename( file );
        }
    }

    void s_useResource( Tovik::ResourceManager & _manager, Tovik::RenderEngine & _render, const std::string & _name )
    {
        Tovik::ResourceReference * resource = _manager.getResource( _name );
        if( resource == nullptr )
        {
            return;
        }

        if( Tovik::ResourceImage * image = dynamic_cast<Tovik::ResourceImage *>( resource ) )
        {
            s_readImage( image );
        }
        if( Tovik::ResourceAnimation * animation = dynamic_cast<Tovik::ResourceAnimation *>( resource ) )
        {
            for( unsigned int step = 0; step <= animation->getSequenceCount(); ++step )
            {
                animation->getSequenceDelay( step );
                animation->getSequenceIndex( step );
            }
        }
        if( Tovik::ResourcePlaylist * playlist = dynamic_cast<Tovik::ResourcePlaylist *>( resource ) )
        {
            for( unsigned int track = 0; track <= playlist->getTracks().size(); ++track )
            {
                playlist->getTrack( track );
            }
        }
        if( Tovik::ResourceFont * font = dynamic_cast<Tovik::ResourceFont *>( resource ) )
        {
            // A character the table may have, one it has not, and a glyph
            // key past the characters of the first plane.
            for( unsigned int code : { 65u, 0u, 0x1F600u } )
            {
                font->getUV( code );
                font->getCharRatio( code );
            }
            font->getInitSize();
        }
        if( Tovik::ResourceSound * sound = dynamic_cast<Tovik::ResourceSound *>( resource ) )
        {
            sound->get();
        }
        if( Tovik::ResourceTexture * texture = dynamic_cast<Tovik::ResourceTexture *>( resource ) )
        {
            texture->getRenderTexture();
        }
        if( Tovik::ResourceWindow * window = dynamic_cast<Tovik::ResourceWindow *>( resource ) )
        {
            for( int piece = 0; piece != Tovik::ResourceWindow::PIECE_COUNT; ++piece )
            {
                if( Tovik::ResourceImage * image = window->getImage( piece ) )
                {
                    s_readImage( image );
                }
            }
        }
        if( Tovik::ResourceTileSet * tiles = dynamic_cast<Tovik::ResourceTileSet *>( resource ) )
        {
            for( int code : { 0, 1, 1111, 12, -1 } )
            {
                tiles->getImageBlock( code );
            }
            tiles->getTileSize();
        }
        if( Tovik::ResourceTileMap * map = dynamic_cast<Tovik::ResourceTileMap *>( resource ) )
        {
            for( unsigned int y = 0; y != map->getHeight(); ++y )
            {
                for( unsigned int x = 0; x != map->getWidth(); ++x )
                {
                    map->getTile( x, y );
                }
            }
            map->_getPhysPos();
            map->getTileSize();
        }
        // A script draws into a dynamic image; its release saves the picture
        // to the cache file that the next compile reads back.
        Tovik::ResourceImageDynamic * dynamic = dynamic_cast<Tovik::ResourceImageDynamic *>( resource );
        if( dynamic != nullptr && dynamic->getImage( 0 ) == nullptr )
        {
            dynamic->setRenderImage( _render.createImage( "Canvas" + _name, 4.f, 4.f, Tovik::PF_A8R8G8B8 ) );
        }

        _manager.releaseResource( resource );

        // Compiled a second time after its release, as scenes that come back do.
        if( Tovik::ResourceReference * again = _manager.getResource( _name ) )
        {
            if( Tovik::ResourceImage * image = dynamic_cast<Tovik::ResourceImage *>( again ) )
            {
                s_readImage( image );
            }
            _manager.releaseResource( again );
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    TovikFuzz::FuzzEngine engine;
    engine.requireReady();

    const std::string text( reinterpret_cast<const char *>( _data ), _size );
    engine.addFile( s_pack, text );

    Tovik::ResourceManager & manager = engine.resources();
    Tovik::RenderEngine & render = engine.renderEngine();

    manager.loadResource( "Game/", s_group, s_pack );

    NameCollector collector;
    manager.visitResources( &collector, s_pack );

    // What the script interface reads from a string lands in the same
    // registry; its file is the current one, the pack.
    if( Tovik::ResourceReference * made = manager.createResourceFromXml( text ) )
    {
        collector.names.insert( made->getName() );
    }

    for( const std::string & name : collector.names )
    {
        s_useResource( manager, render, name );
    }

    // Text packs are read by the same XML layer; keys it may have made.
    engine.texts().loadResourceFile( s_pack );
    for( const char * key : { "Hello", "Key", "" } )
    {
        engine.texts().getTextEntry( key );
    }

    // The script interface's group operations over the whole pack.
    manager.directResourceFileCompile( s_group );
    manager.directResourceFileRelease( s_group );
    manager.directResourceFileCompile( s_group );
    manager.directResourceFileUnload( s_group );
    return 0;
}
