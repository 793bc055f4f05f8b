// A small scene of sprites and an animation, and a text field, drawn by the
// Direct3D 8 back-end over its software device; the pixels read back are
// compared with what the drawing rules give.

#include "nodes/Animation.h"
#include "nodes/Sprite.h"
#include "nodes/TextField.h"
#include "nodes/TilePolygon.h"
#include "nodes/TilePolygonEdges.h"

#include "engine/PhysicEngine2D.h"
#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "foundation/XmlElementListenerMethod.h"
#include "interfaces/RenderImageInterface.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"
#include "scene/Layer2D.h"
#include "scene/Scene.h"
#include "systems/render_d3d8/DX8RenderSystem.h"
#include "tests/nodes/FakeImage.h"
#include "tests/support/EngineServices.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/FakePhysicSystem2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
    struct Rgb
    {
        float r;
        float g;
        float b;
        // Only painted images use it.
        float a = 255.f;
    };

    const Rgb s_red = { 255, 0, 0 };
    const Rgb s_green = { 0, 255, 0 };
    const Rgb s_blue = { 0, 0, 255 };
    const Rgb s_white = { 255, 255, 255 };
    const Rgb s_black = { 0, 0, 0 };

    class SoftwareDeviceSceneTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            d3d8::resetAdapterConfig();
            ASSERT_TRUE( initInterfaceSystem( &m_system ) );
            m_services.reset( new TovikTest::EngineServices( &m_files, m_system ) );
            m_engine = m_services->renderEngine.get();
            ASSERT_TRUE( m_engine->initialize() );
            m_engine->setContentResolution( Tovik::Resolution( 32, 32 ) );
            ASSERT_TRUE( m_engine->createRenderWindow( Tovik::Resolution( 32, 32 ), 32, false, nullptr, 0, 0 ) );
        }

        void TearDown() override
        {
            for( Tovik::Node * node : m_nodes )
            {
                node->destroy();
            }
            m_nodes.clear();
            // The resources only point at the test's images, which go back here.
            m_services->resources.reset();
            Tovik::Holder<Tovik::ResourceManager>::clear();
            for( Tovik::RenderImageInterface * image : m_images )
            {
                m_engine->releaseImage( image );
            }
            m_services.reset();
            releaseInterfaceSystem( m_system );
            d3d8::resetAdapterConfig();
        }

        // A render image of the size whose pixel (x, y) has the colour the
        // function gives, opaque unless it says otherwise.
        Tovik::RenderImageInterface * paint( const std::string & _name, unsigned int _width, unsigned int _height
            , const std::function<Rgb( unsigned int, unsigned int )> & _colour )
        {
            Tovik::RenderImageInterface * image = m_engine->createImage( _name, static_cast<float>( _width ), static_cast<float>( _height ), Tovik::PF_A8R8G8B8 );
            EXPECT_NE( image, nullptr );
            if( image == nullptr )
            {
                return nullptr;
            }
            int pitch = 0;
            unsigned char * bits = image->lock( &pitch, false );
            EXPECT_NE( bits, nullptr );
            for( unsigned int y = 0; bits != nullptr && y != _height; ++y )
            {
                for( unsigned int x = 0; x != _width; ++x )
                {
                    const Rgb c = _colour( x, y );
                    unsigned char * p = bits + y * pitch + x * 4;
                    p[0] = static_cast<unsigned char>( c.b );
                    p[1] = static_cast<unsigned char>( c.g );
                    p[2] = static_cast<unsigned char>( c.r );
                    p[3] = static_cast<unsigned char>( c.a );
                }
            }
            image->unlock();
            m_images.push_back( image );
            return image;
        }

        // Frames of whole images at offset (0, 0).
        void addImage( const std::string & _name, const std::vector<Tovik::RenderImageInterface *> & _images, bool _alpha )
        {
            std::vector<Tovik::ResourceImage::ImageFrame> frames;
            for( Tovik::RenderImageInterface * image : _images )
            {
                Tovik::ResourceImage::ImageFrame frame;
                frame.size = mt::vec2f( static_cast<float>( image->getWidth() ), static_cast<float>( image->getHeight() ) );
                frame.maxSize = frame.size;
                frame.isAlpha = _alpha;
                frame.image = image;
                frames.push_back( frame );
            }
            ASSERT_TRUE( m_services->resources->registerResource( new TovikTest::FakeImage( _name, std::move( frames ) ) ) );
        }

        template<class T>
        T * node( const std::string & _image, const mt::vec2f & _at )
        {
            T * made = new T();
            made->setImageResource( _image );
            made->setLocalPosition( _at );
            m_nodes.push_back( made );
            return made;
        }

        void drawScene()
        {
            m_engine->beginScene();
            for( Tovik::Node * made : m_nodes )
            {
                made->render( 0 );
            }
            m_engine->endScene();
        }

        static Rgb unpack( std::uint32_t _argb )
        {
            return Rgb{ static_cast<float>( ( _argb >> 16 ) & 0xFF ), static_cast<float>( ( _argb >> 8 ) & 0xFF ), static_cast<float>( _argb & 0xFF ) };
        }

        // Every pixel of the 32 x 32 back buffer against the function.
        void expectFrame( const std::function<Rgb( unsigned int, unsigned int )> & _expected )
        {
            d3d8::IDirect3DSurface8 * back = static_cast<Tovik::DX8RenderSystem *>( m_system )->getDevice()->backBuffer();
            for( unsigned int y = 0; y != 32; ++y )
            {
                for( unsigned int x = 0; x != 32; ++x )
                {
                    const Rgb want = _expected( x, y );
                    const Rgb got = unpack( back->pixel( x, y ) );
                    // One step of rounding per channel.
                    EXPECT_NEAR( got.r, want.r, 1.f ) << x << "," << y;
                    EXPECT_NEAR( got.g, want.g, 1.f ) << x << "," << y;
                    EXPECT_NEAR( got.b, want.b, 1.f ) << x << "," << y;
                }
            }
        }

        TovikTest::FakeFileSystem m_files;
        Tovik::RenderSystemInterface * m_system = nullptr;
        std::unique_ptr<TovikTest::EngineServices> m_services;
        Tovik::RenderEngine * m_engine = nullptr;
        std::vector<Tovik::Node *> m_nodes;
        std::vector<Tovik::RenderImageInterface *> m_images;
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
