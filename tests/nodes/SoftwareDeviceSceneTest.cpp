// A small scene of sprites and an animation, and a text field, drawn by the
// Direct3D 8 back-end over its software device; the pixels read back are
// compared with what the drawing rules give.

#include "nodes/Animation.h"
#include "nodes/Sprite.h"
#include "nodes/TextField.h"

#include "tests/nodes/SoftwareDeviceFixture.h"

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
}
