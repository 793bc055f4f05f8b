// A small scene of sprites and an animation, a text field, a window frame
// and a tile map with a body resting on it, drawn by the Direct3D 8
// back-end over its software device; the pixels read back are compared with
// what the drawing rules give.

#include "nodes/Animation.h"
#include "nodes/Sprite.h"
#include "nodes/RigidBody2D.h"
#include "nodes/TextField.h"
#include "nodes/TilePolygon.h"
#include "nodes/TilePolygonEdges.h"
#include "nodes/TileMap.h"
#include "nodes/Window.h"

#include "engine/PhysicEngine2D.h"
#include "foundation/XmlElementListenerMethod.h"
#include "resources/ResourceTileSet.h"
#include "scene/Layer2D.h"
#include "scene/Scene.h"
#include "systems/physics_box2d/Box2DPhysicSystem.h"
#include "tests/nodes/SoftwareDeviceFixture.h"
#include "tests/support/FakePhysicSystem2D.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
    using namespace TovikTest;

    class SoftwareDeviceSceneTest
        : public SoftwareDeviceFixture
    {
    };

    TEST_F( SoftwareDeviceSceneTest, SpritesAndAnAnimationFrameGiveTheExpectedPixels )
    {
        // 8 x 8 in quadrants: red, green / blue, white.
        auto quadrants = []( unsigned int _x, unsigned int _y ) {
            const Rgb colours[4] = { s_red, s_green, s_blue, s_white };
            return colours[( _y / 4 ) * 2 + _x / 4];
        };
        addImage( "Quads", { paint( "quads", 8, 8, quadrants ) }, false );
        addImage( "White", { paint( "white", 8, 8, []( unsigned int, unsigned int ) { return s_white; } ) }, true );
        addImage( "Red", { paint( "red", 8, 8, []( unsigned int, unsigned int ) { return s_red; } ) }, false );
        addImage( "Blue", { paint( "blue", 8, 8, []( unsigned int, unsigned int ) { return s_blue; } ) }, false );
        addImage( "Digits", { paint( "d0", 8, 8, []( unsigned int, unsigned int ) { return s_red; } )
            , paint( "d1", 8, 8, []( unsigned int, unsigned int ) { return s_green; } )
            , paint( "d2", 8, 8, []( unsigned int, unsigned int ) { return s_blue; } ) }, false );
        ASSERT_NE( m_services->resources->createResourceFromXml( "<Resource Name=\"Count\" Type=\"ResourceAnimation\"><Sequences>"
            "<SequenceArray Count=\"3\" Delay=\"100\"/></Sequences></Resource>" ), nullptr );

        // Row 0: as it is, mirrored across, and with its left half cut off.
        node<Tovik::Sprite>( "Quads", mt::vec2f( 0.f, 0.f ) );
        node<Tovik::Sprite>( "Quads", mt::vec2f( 8.f, 0.f ) )->flip( true );
        node<Tovik::Sprite>( "Quads", mt::vec2f( 16.f, 0.f ) )->setPercentVisibility( mt::vec2f( 0.5f, 0.f ), mt::vec2f( 0.f, 0.f ) );
        // Mirrored top to bottom, then cropped at the bottom by a quarter.
        Tovik::Sprite * upside = node<Tovik::Sprite>( "Quads", mt::vec2f( 24.f, 0.f ) );
        upside->flip( false );
        upside->setPercentVisibility( mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 0.25f ) );

        // Row 1: an opaque white tinted orange; white at half alpha over red.
        node<Tovik::Sprite>( "White", mt::vec2f( 0.f, 8.f ) )->setColor( Tovik::ColourValue( 1.f, 0.5f, 0.f, 1.f ) );
        node<Tovik::Sprite>( "Red", mt::vec2f( 8.f, 8.f ) );
        node<Tovik::Sprite>( "White", mt::vec2f( 8.f, 8.f ) )->setAlpha( 0.5f );

        // Row 2: white over blue with Color alpha 0.5 in both loaders, so 0.25.
        node<Tovik::Sprite>( "Blue", mt::vec2f( 0.f, 16.f ) );
        Tovik::Sprite * faint = node<Tovik::Sprite>( "White", mt::vec2f( 0.f, 16.f ) );
        faint->setColor( Tovik::ColourValue( 1.f, 1.f, 1.f, 0.5f ) );
        faint->setLocalColor( Tovik::ColourValue( 1.f, 1.f, 1.f, 0.5f ) );

        // Row 3: the animation 150 ms in, on its second step.
        Tovik::Animation * count = node<Tovik::Animation>( "Digits", mt::vec2f( 24.f, 24.f ) );
        count->setAnimationResource( "Count" );

        // Not a number: drawn nowhere, and nothing breaks.
        node<Tovik::Sprite>( "Red", mt::vec2f( std::numeric_limits<float>::quiet_NaN(), 28.f ) );
        node<Tovik::Sprite>( "Red", mt::vec2f( 28.f, 0.f ) )->setPercentVisibility(
            mt::vec2f( std::numeric_limits<float>::quiet_NaN(), 0.f ), mt::vec2f( 0.f, 0.f ) );

        for( Tovik::Node * made : m_nodes )
        {
            made->activate();
        }
        ASSERT_TRUE( count->isActivate() );
        count->play();
        count->update( 150.f );
        drawScene();

        auto expected = [&quadrants]( unsigned int _x, unsigned int _y ) -> Rgb {
            if( _y < 8 )
            {
                if( _x < 8 )
                {
                    return quadrants( _x, _y );
                }
                if( _x < 16 )
                {
                    return quadrants( 15 - _x, _y );
                }
                if( _x < 20 )
                {
                    return s_black;
                }
                if( _x < 24 )
                {
                    return quadrants( _x - 16, _y );
                }
                // 6 rows high from the top (the offset flips the uncropped
                // height): the texture from 0.75 up to 0, rows 5 to 0.
                if( _y >= 6 )
                {
                    return s_black;
                }
                return quadrants( _x - 24, 5 - _y );
            }
            if( _y < 16 )
            {
                if( _x < 8 )
                {
                    return Rgb{ 255.f, 127.5f, 0.f };
                }
                if( _x < 16 )
                {
                    return Rgb{ 255.f, 127.5f, 127.5f };
                }
                return s_black;
            }
            if( _y < 24 )
            {
                if( _x < 8 )
                {
                    return Rgb{ 63.75f, 63.75f, 255.f };
                }
                return s_black;
            }
            if( _x >= 24 )
            {
                return s_green;
            }
            return s_black;
        };

        expectFrame( expected );
    }

    TEST_F( SoftwareDeviceSceneTest, AWrappedCentredTextGivesThePixelsOfItsGlyphRectangles )
    {
        // Glyph A (cell 0, 0): white left half, red right half; glyph B
        // (cell 8, 0): white top half, green bottom half; the outline is
        // white wherever it is sampled.
        addImage( "glyphs", { paint( "glyphs", 32, 16, []( unsigned int _x, unsigned int _y ) {
            if( _y >= 8 || _x >= 16 )
            {
                return s_black;
            }
            if( _x < 8 )
            {
                return _x < 4 ? s_white : s_red;
            }
            return _y < 4 ? s_white : s_green;
        } ) }, true );
        addImage( "outline", { paint( "outline", 32, 16, []( unsigned int, unsigned int ) { return s_white; } ) }, true );
        m_files.addFile( "golden.fontdef", "<Font height=\"8\">"
            "<Char code=\"A\" width=\"9\" rect=\"0 0 8 8\"/><Char code=\"B\" width=\"9\" rect=\"8 0 8 8\"/></Font>" );
        ASSERT_NE( m_services->resources->createResourceFromXml( "<Resource Name=\"Golden\" Type=\"ResourceFont\">"
            "<Fontdef Path=\"golden.fontdef\"/><Image Path=\"glyphs\"/><OutlineImage Path=\"outline\"/></Resource>" ), nullptr );

        // Glyphs 8 x 8, the blank 4 wide, 2 pixels apart: "AB A" is 34
        // pixels, so it wraps into "AB" (18) and "A" (8), 10 pixels apart,
        // each centred on x 16.
        Tovik::TextField * text = new Tovik::TextField();
        m_nodes.push_back( text );
        text->setResource( "Golden" );
        text->setMaxLen( 20.f );
        text->setLineOffset( 10.f );
        text->setLocalPosition( mt::vec2f( 16.f, 2.f ) );
        ASSERT_TRUE( text->activate() );
        text->setCharOffset( 2.f );
        text->setCenterAlign( true );
        text->setText( "AB A" );
        // Half the text over the blue outline.
        text->setColor( Tovik::ColourValue( 1.f, 1.f, 1.f, 0.5f ) );
        text->setOutlineColor( Tovik::ColourValue( 0.f, 0.f, 1.f, 1.f ) );
        drawScene();

        struct Glyph
        {
            unsigned int left;
            unsigned int top;
            std::function<Rgb( unsigned int, unsigned int )> texel;
        };
        const Glyph glyphs[] = {
            { 7, 2, []( unsigned int _x, unsigned int ) { return _x < 4 ? s_white : s_red; } },
            { 17, 2, []( unsigned int, unsigned int _y ) { return _y < 4 ? s_white : s_green; } },
            { 12, 12, []( unsigned int _x, unsigned int ) { return _x < 4 ? s_white : s_red; } },
        };
        auto expected = [&glyphs]( unsigned int _x, unsigned int _y ) -> Rgb {
            for( const Glyph & glyph : glyphs )
            {
                if( _x >= glyph.left && _x < glyph.left + 8 && _y >= glyph.top && _y < glyph.top + 8 )
                {
                    const Rgb texel = glyph.texel( _x - glyph.left, _y - glyph.top );
                    return Rgb{ texel.r * 0.5f, texel.g * 0.5f, texel.b * 0.5f + 127.5f };
                }
            }
            return s_black;
        };

        expectFrame( expected );
    }

    TEST_F( SoftwareDeviceSceneTest, AWindowFrameLaysItsCornersAndRepeatsItsEdgesAndBackground )
    {
        const Rgb yellow = { 255, 255, 0 };
        const Rgb magenta = { 255, 0, 255 };
        const Rgb cyan = { 0, 255, 255 };
        const Rgb grey = { 128, 128, 128 };
        const Rgb dark = { 64, 64, 64 };
        const Rgb light = { 192, 192, 192 };

        // Every piece 4 x 4; the edges have two halves across their run, so
        // their repetition shows; the background is a checker of 2 x 2.
        typedef std::function<Rgb( unsigned int, unsigned int )> TPicture;
        const TPicture pictures[Tovik::Window::PIECE_COUNT] = {
            [&]( unsigned int _x, unsigned int _y ) { return ( _x / 2 + _y / 2 ) % 2 == 0 ? dark : light; },
            []( unsigned int, unsigned int ) { return s_red; },
            []( unsigned int _x, unsigned int ) { return _x < 2 ? s_green : s_blue; },
            []( unsigned int, unsigned int ) { return s_white; },
            [&]( unsigned int, unsigned int _y ) { return _y < 2 ? yellow : magenta; },
            [&]( unsigned int, unsigned int ) { return cyan; },
            []( unsigned int _x, unsigned int ) { return _x < 2 ? s_blue : s_green; },
            [&]( unsigned int, unsigned int ) { return grey; },
            [&]( unsigned int, unsigned int _y ) { return _y < 2 ? magenta : yellow; },
        };
        const char * const elements[Tovik::Window::PIECE_COUNT] = {
            "Background", "LeftTop", "Top", "RightTop", "Right", "RightBottom", "Bottom", "LeftBottom", "Left" };
        std::string pieces;
        for( int piece = 0; piece != Tovik::Window::PIECE_COUNT; ++piece )
        {
            const std::string path = std::string( "frame/" ) + elements[piece];
            paint( path, 4, 4, pictures[piece] );
            pieces += "<" + std::string( elements[piece] ) + " Image=\"" + path + "\"/>";
        }
        ASSERT_NE( m_services->resources->createResourceFromXml( "<Resource Name=\"Frame\" Type=\"ResourceWindow\">" + pieces + "</Resource>" ), nullptr );

        Tovik::Window * frame = new Tovik::Window();
        m_nodes.push_back( frame );
        frame->setLocalPosition( mt::vec2f( 2.f, 2.f ) );
        frame->setClientSize( mt::vec2f( 20.f, 16.f ) );
        ASSERT_TRUE( m_services->xmlEngine->parseXmlString( "<WindowResource Name=\"Frame\"/>", makeXmlElementListener( frame, &Tovik::Node::loader ) ) );
        ASSERT_TRUE( frame->activate() );
        drawScene();

        // Columns and rows of the pieces: 2 to 6, 6 to 26, 26 to 30 across;
        // 2 to 6, 6 to 22, 22 to 26 down.
        auto band = []( unsigned int _at, unsigned int _inner ) -> int {
            if( _at < 2 || _at >= 2 + 8 + _inner )
            {
                return -1;
            }
            return _at < 6 ? 0 : _at < 6 + _inner ? 1 : 2;
        };
        // The piece of each column band and row band.
        const int layout[3][3] = { { 1, 2, 3 }, { 8, 0, 4 }, { 7, 6, 5 } };
        auto expected = [&]( unsigned int _x, unsigned int _y ) -> Rgb {
            const int column = band( _x, 20 );
            const int row = band( _y, 16 );
            if( column < 0 || row < 0 )
            {
                return s_black;
            }
            // Each picture starts again every 4 pixels from its piece's edge.
            const unsigned int u = column == 2 ? _x - 26 : ( _x - 2 ) % 4;
            const unsigned int v = row == 2 ? _y - 22 : ( _y - 2 ) % 4;
            return pictures[layout[row][column]]( u, v );
        };
        expectFrame( expected );
    }

    TEST_F( SoftwareDeviceSceneTest, ATileMapDrawsItsCornersAndABodyRestsOnItsCollision )
    {
        const Rgb empty = { 64, 0, 0 };
        // Every tile of two states, 8 x 8: each quarter blue where its corner
        // is solid, dark red where it is not.
        for( unsigned int i = 0; i != 16; ++i )
        {
            const int code = Tovik::ResourceTileSet::tileCode( i, 2 );
            paint( "tiles/t" + std::to_string( code ) + ".png", 8, 8, [code, &empty]( unsigned int _x, unsigned int _y ) {
                // Upper-left, upper-right, lower-right, lower-left.
                const int quarter = _y < 4 ? ( _x < 4 ? 0 : 1 ) : ( _x < 4 ? 3 : 2 );
                const int divisors[4] = { 1000, 100, 10, 1 };
                return ( code / divisors[quarter] ) % 10 == 1 ? s_blue : empty;
            } );
        }
        const std::vector<std::string> lines = { "00000", "00000", "00110", "11111", "11111" };
        m_files.addFile( "maps/step.txt", lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n" + lines[3] + "\n" + lines[4] + "\n" );
        for( const char * xml : {
            "<Resource Name=\"Corners\" Type=\"ResourceTileSet\"><TileSet File=\"tiles/t\"/><Tiles Value=\"2\"/></Resource>",
            "<Resource Name=\"Step\" Type=\"ResourceTileMap\"><TileMap File=\"maps/step.txt\"/><ResourceTileSet Name=\"Corners\"/></Resource>" } )
        {
            ASSERT_NE( m_services->resources->createResourceFromXml( xml ), nullptr ) << xml;
        }

        // A world of 1 pixel = 1 cm with gravity down, the map and a 6 x 6
        // box above the raised corners (collision boxes of 8 centred on each
        // solid corner: the top of the raised part is at y 12, from x 12 to 28).
        Box2DPhysicSystem box2d;
        Tovik::PhysicEngine2D physics( &box2d );
        Tovik::Holder<Tovik::PhysicEngine2D>::set( &physics );
        physics.createScene( mt::vec2f( -100.f, -100.f ), mt::vec2f( 100.f, 100.f ), mt::vec2f( 0.f, 10.f ), true );

        Tovik::TileMap * map = static_cast<Tovik::TileMap *>( static_cast<Tovik::Node *>( Tovik::TileMap::genObject( nullptr ) ) );
        m_nodes.push_back( map );
        ASSERT_TRUE( m_services->xmlEngine->parseXmlString( "<TileMap Name=\"Step\"/>", makeXmlElementListener( map, &Tovik::Node::loader ) ) );
        Tovik::RigidBody2D * box = new Tovik::RigidBody2D();
        m_nodes.push_back( box );
        box->setLocalPosition( mt::vec2f( 20.f, 0.f ) );
        box->_addShapeConvex( { mt::vec2f( -3.f, -3.f ), mt::vec2f( 3.f, -3.f ), mt::vec2f( 3.f, 3.f ), mt::vec2f( -3.f, 3.f ) }, false );
        ASSERT_TRUE( m_services->xmlEngine->parseXmlString( "<Density Value=\"1\"/>", makeXmlElementListener( box, &Tovik::Node::loader ) ) );
        ASSERT_TRUE( map->activate() );
        ASSERT_TRUE( box->activate() );
        for( int step = 0; step != 90; ++step )
        {
            physics.update( 1000.f / 60.f );
            box->update( 1000.f / 60.f );
        }
        // On the raised corners: its centre 3 above their top at 12, and
        // Box2D's skin of about 1.5 between the two.
        EXPECT_NEAR( box->getLocalPosition().x, 20.f, 0.25f );
        EXPECT_NEAR( box->getLocalPosition().y, 7.5f, 1.f );

        m_engine->beginScene();
        for( Tovik::Node * made : m_nodes )
        {
            made->render( 4 );
        }
        m_engine->endScene();

        const mt::box2f outline = box->getBoundingBox();
        d3d8::IDirect3DSurface8 * back = static_cast<Tovik::DX8RenderSystem *>( m_system )->getDevice()->backBuffer();
        int outlinePixels = 0;
        for( unsigned int y = 0; y != 32; ++y )
        {
            for( unsigned int x = 0; x != 32; ++x )
            {
                const Rgb got = unpack( back->pixel( x, y ) );
                const float px = static_cast<float>( x ) + 0.5f;
                const float py = static_cast<float>( y ) + 0.5f;
                const bool insideOuter = px > outline.minimum.x - 1.5f && px < outline.maximum.x + 1.5f && py > outline.minimum.y - 1.5f && py < outline.maximum.y + 1.5f;
                const bool insideInner = px > outline.minimum.x + 1.5f && px < outline.maximum.x - 1.5f && py > outline.minimum.y + 1.5f && py < outline.maximum.y - 1.5f;
                // The body's outline, within a pixel of its box, in green;
                // the collision child's is a point at its origin (boxes do
                // not grow a body's box).
                if( ( insideOuter == true && insideInner == false ) || ( x == 0 && y == 0 ) )
                {
                    outlinePixels += got.r == 0.f && got.g == 255.f && got.b == 0.f ? 1 : 0;
                    continue;
                }
                // Everywhere else the corner nearest the pixel shows.
                const bool solid = lines[( y + 4 ) / 8][( x + 4 ) / 8] == '1';
                const Rgb want = solid ? s_blue : empty;
                EXPECT_NEAR( got.r, want.r, 1.f ) << x << "," << y;
                EXPECT_NEAR( got.g, want.g, 1.f ) << x << "," << y;
                EXPECT_NEAR( got.b, want.b, 1.f ) << x << "," << y;
            }
        }
        // Four sides of about 6 pixels each.
        EXPECT_GE( outlinePixels, 16 );

        for( Tovik::Node * made : m_nodes )
        {
            made->destroy();
        }
        m_nodes.clear();
        physics.destroyScene();
        Tovik::Holder<Tovik::PhysicEngine2D>::clear();
    }
}

namespace
{
    TEST_F( SoftwareDeviceSceneTest, ATilePolygonsFillAndEdgesAndItsCompanionsBackImagesGiveTheExpectedPixels )
    {
        const Rgb clear = { 0.f, 0.f, 0.f, 0.f };
        addImage( "Earth", { paint( "earth", 8, 8, []( unsigned int, unsigned int ) { return s_blue; } ) }, false );
        // Clear above, red below: the edge's lower half.
        addImage( "Turf", { paint( "turf", 8, 8, [clear]( unsigned int, unsigned int _y ) { return _y < 4 ? clear : s_red; } ) }, true );
        addImage( "Moss", { paint( "moss", 8, 8, []( unsigned int, unsigned int ) { return s_green; } ) }, false );
        addImage( "Clear", { paint( "clear", 4, 4, [clear]( unsigned int, unsigned int ) { return clear; } ) }, true );
        ASSERT_NE( m_services->resources->createResourceFromXml( "<Resource Name=\"Lawn\" Type=\"ResourceTilePolygon\">"
            "<ImageMap Name=\"Earth\"/><TileJunc Image=\"Clear\"/>"
            "<Tile MinAngle=\"-45\" MaxAngle=\"45\" Image=\"Turf\" ImageBack=\"Moss\"/></Resource>" ), nullptr );

        TovikTest::FakePhysicSystem2D physics;
        Tovik::PhysicEngine2D physicEngine( &physics );
        Tovik::Holder<Tovik::PhysicEngine2D>::set( &physicEngine );
        physicEngine.createScene( mt::vec2f( -100.f, -100.f ), mt::vec2f( 100.f, 100.f ), mt::vec2f( 0.f, 10.f ), true );

        // The edge layer lies behind the polygon's.
        Tovik::Scene * scene = new Tovik::Scene();
        Tovik::Layer2D * edgeLayer = static_cast<Tovik::Layer2D *>( Tovik::Layer2D::genObject( nullptr ) );
        edgeLayer->setName( "Behind" );
        scene->addChildren( edgeLayer );
        Tovik::Layer2D * main = static_cast<Tovik::Layer2D *>( Tovik::Layer2D::genObject( nullptr ) );
        main->setName( "Main" );
        scene->addChildren( main );

        // A 16 x 16 square at (8, 12); its top edge runs right, under a tile
        // 8 high.
        Tovik::TilePolygon * lawn = static_cast<Tovik::TilePolygon *>( static_cast<Tovik::Node *>( Tovik::TilePolygon::genObject( nullptr ) ) );
        main->addChildren( lawn );
        ASSERT_TRUE( m_services->xmlEngine->parseXmlString( "<Node><Resource Value=\"Lawn\"/><Edge Layer=\"Behind\"/>"
            "<Vertex Value=\"0;0\"/><Vertex Value=\"16;0\"/><Vertex Value=\"16;16\"/><Vertex Value=\"0;16\"/></Node>"
            , makeXmlElementListener( static_cast<Tovik::Node *>( lawn ), &Tovik::Node::loader ) ) );
        lawn->setLocalPosition( mt::vec2f( 8.f, 12.f ) );
        ASSERT_TRUE( lawn->activate() );
        Tovik::TilePolygon::TilePolygonEdges * edges = lawn->getEdges();
        ASSERT_NE( nullptr, edges );

        m_engine->beginScene();
        edges->render( 0 );
        lawn->render( 0 );
        m_engine->endScene();

        expectFrame( []( unsigned int _x, unsigned int _y ) -> Rgb {
            if( _x < 8 || _x >= 24 || _y < 8 || _y >= 28 )
            {
                return s_black;
            }
            // The back image shows where the tile is clear, the tile's red
            // lies over the fill.
            if( _y < 12 )
            {
                return s_green;
            }
            return _y < 16 ? s_red : s_blue;
        } );

        scene->destroy();
        physicEngine.destroyScene();
        Tovik::Holder<Tovik::PhysicEngine2D>::clear();
    }
}
