#pragma once

// Text fields over the node-kind fixture, with bitmap fonts read from
// fontdefs the tests write: every glyph image is a 256 x 256 test image, so
// glyph rectangles and ratios are exact binary fractions. The font "Font"
// (height 20) has the letters a to z and A, each 10 pixels wide, the wide W
// (20 pixels) and é; a glyph drawn is told by its texture rectangle.

#include "tests/nodes/NodesTestSupport.h"

#include "nodes/TextField.h"

#include "resources/ResourceFont.h"
#include "resources/TextManager.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace TovikTest
{
    // One glyph quad as drawn.
    struct DrawnGlyph
    {
        // The glyph's text, " " for a texture rectangle of nothing (the
        // blank, or a key the font lacks).
        std::string glyph;
        // Top-left and bottom-right corners.
        float left;
        float top;
        float right;
        float bottom;
    };

    class TextTest
        : public NodesTest
    {
    protected:
        void SetUp() override
        {
            NodesTest::SetUp();

            std::string chars;
            for( int i = 0; i != 26; ++i )
            {
                const std::string letter( 1, static_cast<char>( 'a' + i ) );
                chars += glyph( letter, 8 * ( i + 1 ), 0, 11 );
            }
            chars += glyph( "A", 8, 32, 11 ) + glyph( "\xC3\xA9", 24, 32, 11 ) + glyph( "W", 40, 32, 21 );
            addFont( "Font", "glyphs.png", "", "<Font height=\"20\">" + chars + "</Font>" );

            Tovik::Holder<Tovik::TextManager>::set( &texts );
        }

        void TearDown() override
        {
            Tovik::Holder<Tovik::TextManager>::clear();
            NodesTest::TearDown();
        }

        // A Char element of the fontdef, and the glyph's entry in the table
        // the drawn quads are read back with.
        std::string glyph( const std::string & _code, int _x, int _y, int _width, const std::string & _image = "glyphs.png" )
        {
            m_glyphs[std::make_pair( _image, std::make_pair( _x, _y ) )] = _code;
            return "<Char code=\"" + _code + "\" rect=\"" + std::to_string( _x ) + " " + std::to_string( _y )
                + " 0 0\" width=\"" + std::to_string( _width ) + "\"/>";
        }

        // Declares a font resource whose glyph (and outline) image is a new
        // 256 x 256 test image of that name; not compiled yet.
        Tovik::ResourceFont * addFont( const std::string & _name, const std::string & _image, const std::string & _outline, const std::string & _fontdef )
        {
            if( m_images.insert( _image ).second == true )
            {
                addImage( _image, { FrameDesc::plain( 256.f, 256.f ) } );
            }
            std::string elements = "<Fontdef Path=\"" + _name + ".fontdef\"/><Image Path=\"" + _image + "\"/>";
            if( _outline.empty() == false )
            {
                if( m_images.insert( _outline ).second == true )
                {
                    addImage( _outline, { FrameDesc::plain( 256.f, 256.f ) } );
                }
                elements += "<OutlineImage Path=\"" + _outline + "\"/>";
            }
            files.addFile( _name + ".fontdef", _fontdef );
            Tovik::ResourceReference * font = resources->createResourceFromXml(
                "<Resource Name=\"" + _name + "\" Type=\"ResourceFont\">" + elements + "</Resource>" );
            EXPECT_NE( font, nullptr ) << _name;
            return dynamic_cast<Tovik::ResourceFont *>( font );
        }

        // A text field of the font read from the elements, active.
        Tovik::TextField * field( const std::string & _elements, const std::string & _font = "Font" )
        {
            Tovik::TextField * node = make<Tovik::TextField>( "TextField", "text" );
            EXPECT_TRUE( load( *node, "<Font Name=\"" + _font + "\"/>" + _elements ) );
            EXPECT_TRUE( node->activate() ) << _elements;
            return node;
        }

        // Destroys a node the test made before the test ends.
        void drop( Tovik::Node * _node )
        {
            _node->destroy();
            forget( _node );
        }

        // The glyph quads of the field's last pass in one frame (the text
        // pass), in drawing order.
        std::vector<DrawnGlyph> drawnGlyphs( Tovik::TextField * _field, const std::string & _image = "glyphs.png" )
        {
            std::vector<DrawnGlyph> glyphs;
            std::vector<RecordingRenderSystem::Draw> draws = drawFrame( { _field } );
            if( draws.empty() == true )
            {
                return glyphs;
            }
            const std::vector<DrawnVertex> v = drawnVertices( draws.back() );
            for( size_t i = 0; i + 6 <= v.size(); i += 6 )
            {
                // The triangles (0, 3, 1) and (1, 3, 2) of each quad.
                const DrawnVertex & topLeft = v[i];
                const DrawnVertex & bottomRight = v[i + 5];
                const int x = static_cast<int>( topLeft.u * 256.f + 0.5f );
                const int y = static_cast<int>( topLeft.v * 256.f + 0.5f );
                auto found = m_glyphs.find( std::make_pair( _image, std::make_pair( x, y ) ) );
                const bool nothing = topLeft.u == 0.f && topLeft.v == 0.f && bottomRight.u == 0.f && bottomRight.v == 0.f;
                glyphs.push_back( DrawnGlyph{ nothing ? " " : found != m_glyphs.end() ? found->second : "?"
                    , topLeft.x, topLeft.y, bottomRight.x, bottomRight.y } );
            }
            return glyphs;
        }

        // The drawn glyphs as text, one string a line (glyphs sharing a top).
        std::vector<std::string> drawnLines( Tovik::TextField * _field )
        {
            std::vector<std::string> lines;
            float top = 0.f;
            for( const DrawnGlyph & g : drawnGlyphs( _field ) )
            {
                if( lines.empty() == true || g.top != top )
                {
                    lines.push_back( std::string() );
                    top = g.top;
                }
                lines.back() += g.glyph;
            }
            return lines;
        }

        Tovik::TextManager texts;

    private:
        // (image, (x, y)) of a glyph's texture rectangle to its text.
        std::map<std::pair<std::string, std::pair<int, int>>, std::string> m_glyphs;
        std::set<std::string> m_images;
    };
}
