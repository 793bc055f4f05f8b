/*
 * Checks how a line of text turns into glyph quads: which font key a run of bytes becomes, how far
 * a glyph advances, and when the placed corners are worked out again. The fixture holds a font
 * filled by hand and a text field, from which the lines take their height, spacing and place. A
 * test sets up both, makes lines over them and has each line append its quads to a render object.
 * Glyph numbers are then read back from the texture coordinates, so no frame has to be drawn.
 */
#include "tests/nodes/TextTestSupport.h"

#include "nodes/TextLine.h"

#include "engine/RenderObject.h"

using namespace TovikTest;
using Tovik::TextLine;

namespace
{
    // Lines over a font of glyphs set by key, outside any resource manager;
    // glyph k's texture rectangle starts at v = k / 64 and is one high, so
    // its width is its ratio.
    class TextLineTest
        : public TextTest
    {
    protected:
        TextLineTest()
            : font( ResourceFactoryParam{ "Keys", "", "", "" } )
        {
        }

        void SetUp() override
        {
            TextTest::SetUp();
            line = make<Tovik::TextField>( "TextField", "line" );
        }

        // Glyph number _index of the key, of width over height _ratio.
        void setGlyph( unsigned int _code, unsigned int _index, float _ratio )
        {
            // Glyph 9 starts at 9 / 64, an exact binary fraction, so glyphNumbers gets the 9 back
            // by multiplying by 64.
            const float top = static_cast<float>( _index ) / 64.f;
            font.setGlyph( _code, 0.f, top, _ratio, top + 1.f );
        }

        // The field's height and spacing, read by its lines.
        void measure( float _height, float _charOffset )
        {
            // Call this before making the line that is to read the values; a line already laid out
            // keeps its corners until it is invalidated.
            ASSERT_TRUE( load( *line, "<Height Value=\"" + std::to_string( _height ) + "\"/><CharOffset Value=\""
                + std::to_string( _charOffset ) + "\"/>" ) );
        }

        // The glyph numbers and quads of the lines appended to one object.
        static std::vector<unsigned int> glyphNumbers( const Tovik::RenderObject & _object )
        {
            std::vector<unsigned int> numbers;
            // Four vertices make a quad, and the first of them, the left top corner, carries the
            // glyph's number; the added half rounds to the nearest whole. A quad with an empty
            // texture rectangle would read as 0, a number no test gives to a glyph.
            for( size_t i = 0; i < _object.vertices.size(); i += 4 )
            {
                numbers.push_back( static_cast<unsigned int>( _object.vertices[i].uv[1] * 64.f + 0.5f ) );
            }
            return numbers;
        }

        static Tovik::RenderObject renderObject()
        {
            Tovik::RenderObject object;
            // The lines append their indices to the first pass, so it has to exist before
            // prepareRenderObject is called.
            object.passes.push_back( Tovik::RenderPass() );
            return object;
        }

        // Lines are given this font's address, so it has to outlive them: it is a member, they are
        // locals of the tests.
        Tovik::ResourceFont font;
        Tovik::TextField * line = nullptr;
    };

    TEST_F( TextLineTest, UTF8SequencesBecomeGlyphKeysWithoutReadingPastTheText )
    {
        struct Case
        {
            const char * what;
            std::string text;
            std::vector<unsigned int> glyphs;
            bool invalid;
        };
        // A key holds the bytes of its sequence with the first one lowest: C3 A9 becomes 0xC3 +
        // 0xA9 * 256 = 0xA9C3. The keys from 0xA9 on are what a broken sequence leaves: E2 82
        // without its third byte gives 0x82E2.
        setGlyph( 0x41, 1, 0.5f );
        setGlyph( 0xA9C3, 2, 0.5f );
        setGlyph( 0xAC82E2, 3, 0.5f );
        setGlyph( 0x80989FF0, 4, 0.5f );
        setGlyph( 0xA9, 5, 0.5f );
        setGlyph( 0xC3, 6, 0.5f );
        setGlyph( 0x82E2, 7, 0.5f );
        setGlyph( 0xF8, 8, 0.5f );
        setGlyph( 0xF0, 9, 0.5f );
        // Past the string's own buffer, where a read beyond the end shows.
        const std::string longText( 20, 'A' );
        std::vector<unsigned int> longGlyphs( 20, 1 );
        longGlyphs.push_back( 9 );
        // An A after a hex escape stands in a literal of its own, because the escape would take it
        // in as one more hex digit.
        const Case cases[] = {
            { "ASCII", "AA", { 1, 1 }, false },
            { "two bytes", "A\xC3\xA9", { 1, 2 }, false },
            { "three bytes", "\xE2\x82\xAC" "A", { 3, 1 }, false },
            { "four bytes", "\xF0\x9F\x98\x80", { 4 }, false },
            { "a stray continuation byte", "\xA9" "A", { 5, 1 }, true },
            { "a two-byte sequence cut at the end", "A\xC3", { 1, 6 }, true },
            { "a three-byte sequence cut at the end", "\xE2\x82", { 7 }, true },
            { "a lead byte of five bytes", "\xF8" "A", { 8, 1 }, true },
            { "a four-byte lead at the end of a long text", longText + "\xF0", longGlyphs, true },
        };
        measure( 20.f, 0.f );
        for( const Case & c : cases )
        {
            // The log is emptied so that the message looked for below, or its absence, belongs to
            // this case.
            scriptLog().clear();
            TextLine text( *line, &font, c.text );
            Tovik::RenderObject object = renderObject();
            mt::vec2f position( 0.f, 0.f );
            text.prepareRenderObject( position, Tovik::ColourValue(), &object );
            EXPECT_EQ( glyphNumbers( object ), c.glyphs ) << c.what;
            EXPECT_EQ( logged( "TextField::setText: Invalid Text Encoding (not utf-8)" ), c.invalid ) << c.what;
        }
    }

    TEST_F( TextLineTest, AdvancesAreWholePixelsAndTheSpacingLiesBetweenGlyphs )
    {
        struct Case
        {
            const char * what;
            float height;
            float charOffset;
            std::string text;
            float length;
            // Left and right edge of every quad.
            std::vector<std::pair<float, float>> quads;
        };
        setGlyph( 'a', 1, 0.5f );
        setGlyph( 'b', 2, 0.6f );
        setGlyph( 'c', 3, 0.55f );
        // Whatever the font says of the blank, it is half as wide as high.
        setGlyph( ' ', 4, 2.f );
        // Height 20 and spacing 1 give a an advance of 20 * 0.5 + 1 = 11 and b one of 20 * 0.6 + 1
        // = 13; the length drops the spacing after the last glyph, 24 - 1 = 23. The same
        // subtraction leaves the empty line with 0 - 3 = -3.
        const Case cases[] = {
            { "advances 11 and 13", 20.f, 1.f, "ab", 23.f, { { 0.f, 10.f }, { 11.f, 23.f } } },
            { "8.25 pixels is 8", 15.f, 0.f, "c", 8.f, { { 0.f, 8.f } } },
            { "the blank", 20.f, 0.f, "a a", 30.f, { { 0.f, 10.f }, { 10.f, 20.f }, { 20.f, 30.f } } },
            // Keys the font lacks take the default ratio, 3.
            { "a key the font lacks", 10.f, 0.f, "z", 30.f, { { 0.f, 30.f } } },
            { "an empty line", 20.f, 3.f, "", -3.f, {} },
        };
        for( const Case & c : cases )
        {
            measure( c.height, c.charOffset );
            TextLine text( *line, &font, c.text );
            EXPECT_EQ( text.getLength(), c.length ) << c.what;

            Tovik::RenderObject object = renderObject();
            mt::vec2f position( 0.f, 0.f );
            text.prepareRenderObject( position, Tovik::ColourValue(), &object );
            ASSERT_EQ( object.vertices.size(), c.quads.size() * 4 ) << c.what;
            for( size_t i = 0; i != c.quads.size(); ++i )
            {
                EXPECT_EQ( object.vertices[i * 4].pos[0], c.quads[i].first ) << c.what << " glyph " << i;
                EXPECT_EQ( object.vertices[i * 4 + 1].pos[0], c.quads[i].second ) << c.what << " glyph " << i;
                EXPECT_EQ( object.vertices[i * 4 + 2].pos[1], c.height ) << c.what << " glyph " << i;
            }
        }
    }

    TEST_F( TextLineTest, CornersAreKeptUntilTheLineIsInvalidated )
    {
        setGlyph( 'a', 1, 0.5f );
        measure( 20.f, 0.f );
        line->setLocalPosition( mt::vec2f( 100.f, 50.f ) );
        TextLine text( *line, &font, "a" );
        const mt::vec2f start( 5.f, 0.f );

        // Each call takes a new object and a new copy of the start, so that results differ only
        // through the line and its field.
        auto firstCorner = [&]() {
            Tovik::RenderObject object = renderObject();
            mt::vec2f position = start;
            text.prepareRenderObject( position, Tovik::ColourValue(), &object );
            return mt::vec2f( object.vertices[2].pos[0], object.vertices[2].pos[1] );
        };

        // Bottom-right: position, plus the glyph, through the world matrix.
        EXPECT_EQ( firstCorner(), mt::vec2f( 115.f, 70.f ) );

        // Neither a move nor a new height reaches the kept corners...
        line->setLocalPosition( mt::vec2f( 200.f, 50.f ) );
        line->setHeight( 40.f );
        EXPECT_EQ( firstCorner(), mt::vec2f( 115.f, 70.f ) );
        // The box starts inside out, so whatever it holds afterwards comes from the line: left top
        // at 100 + 5 and 50, right bottom 10 and 20 further on.
        mt::box2f box( mt::vec2f( 1000.f, 1000.f ), mt::vec2f( -1000.f, -1000.f ) );
        mt::vec2f position = start;
        text.updateBoundingBox( box, position );
        EXPECT_EQ( box, mt::box2f( mt::vec2f( 105.f, 50.f ), mt::vec2f( 115.f, 70.f ) ) );

        // ...until the line is invalidated; the length stays as measured.
        text.invalidateRenderLine();
        // Now both changes show: 200 + 5 + 40 * 0.5 = 225 across and 50 + 40 = 90 down.
        EXPECT_EQ( firstCorner(), mt::vec2f( 225.f, 90.f ) );
        EXPECT_EQ( text.getLength(), 10.f );
    }

    TEST_F( TextLineTest, LinesShareAnObjectAndAnEmptyLineWidensNoBox )
    {
        setGlyph( 'a', 1, 0.5f );
        measure( 20.f, 0.f );
        TextLine first( *line, &font, "aa" );
        TextLine empty( *line, &font, "" );
        TextLine second( *line, &font, "a" );

        Tovik::RenderObject object = renderObject();
        const Tovik::ColourValue red( 1.f, 0.f, 0.f, 1.f );
        mt::vec2f at0( 0.f, 0.f );
        mt::vec2f at1( 0.f, 20.f );
        mt::vec2f at2( 0.f, 40.f );
        first.prepareRenderObject( at0, red, &object );
        empty.prepareRenderObject( at1, red, &object );
        second.prepareRenderObject( at2, red, &object );

        // Each quad is the triangles (0, 3, 1) and (1, 3, 2) moved on by 4 vertices. The first
        // line has two quads and the empty line none, so the quad of the second line starts at
        // vertex 8.
        const std::vector<uint16_t> indices = { 0, 3, 1, 1, 3, 2, 4, 7, 5, 5, 7, 6, 8, 11, 9, 9, 11, 10 };
        EXPECT_EQ( object.passes[0].indices, indices );
        EXPECT_EQ( object.passes[0].color, red );
        EXPECT_EQ( object.vertices.size(), 12u );
        // Texture corners: left top, right top, right bottom, left bottom.
        EXPECT_EQ( object.vertices[9].uv[0], 0.5f );
        EXPECT_EQ( object.vertices[9].uv[1], 1.f / 64.f );
        EXPECT_EQ( object.vertices[11].uv[0], 0.f );
        EXPECT_EQ( object.vertices[11].uv[1], 1.f / 64.f + 1.f );
        EXPECT_EQ( object.vertices[11].n[2], 1.f );

        mt::box2f box( mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 0.f ) );
        mt::vec2f position( 0.f, 20.f );
        // Had the empty line put in its own position, the box would have grown to y 20.
        empty.updateBoundingBox( box, position );
        EXPECT_EQ( box, mt::box2f( mt::vec2f( 0.f, 0.f ), mt::vec2f( 0.f, 0.f ) ) );
        position = mt::vec2f( 0.f, 40.f );
        second.updateBoundingBox( box, position );
        // One glyph 10 wide and 20 high, set at (0, 40), reaches (10, 60).
        EXPECT_EQ( box, mt::box2f( mt::vec2f( 0.f, 0.f ), mt::vec2f( 10.f, 60.f ) ) );
    }
}
