/*
 * Checks how a font resource is built from its fontdef and glyph image, and what it answers for
 * known, replaced and missing character codes. The tests write a small pack for a font, load it
 * and take the font, which compiles it, and then look at rectangles, ratios, log lines and image
 * holds. A fontdef gives rectangles in pixels, while the font answers in fractions of the glyph
 * image, so the expected values are written as divisions by 256 and 128. A compiled font keeps its
 * images until it is released, and a failed compile must keep none.
 */
#include "tests/resources/ResourceFixture.h"

#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"

#include <string>
#include <vector>

using Tovik::ResourceFont;

namespace
{
    // Fonts declared in the pack "Data/Fonts.resource" (category "Data/"),
    // with their glyph images as PNG files and their fontdefs as XML files.
    class ResourceFontTest
        : public TovikTest::ResourceFixture
    {
    protected:
        // The font's pack entry; its fontdef, when given, is written first.
        ResourceFont * declare( const std::string & _name, const std::string & _elements, const std::string & _fontdefFile = "", const std::string & _fontdef = "" )
        {
            // Without a file name nothing is written, and the elements refer to a fontdef that the
            // test wrote itself.
            if( _fontdefFile.empty() == false )
            {
                m_files.addFile( "Data/" + _fontdefFile, _fontdef );
            }
            // The font has a pack and a group of its own, both called after it, so one test can
            // declare several.
            this->loadPack( "Data/" + _name + ".resource", _name
                , "<DataBlock><Resource Name=\"" + _name + "\" Type=\"ResourceFont\">" + _elements + "</Resource></DataBlock>" );
            // Taking the font compiles it and adds a reference, which the caller gives back. A
            // failed compile gives null, and the cast passes null on.
            return dynamic_cast<ResourceFont *>( m_manager->getResourceT<Tovik::ResourceReference>( _name ) );
        }

        // A font of the glyph image img/font.png (256 x 128) and the fontdef.
        ResourceFont * compiled( const std::string & _name, const std::string & _fontdef )
        {
            this->addPng( "Data/img/font.png", 256, 128 );
            ResourceFont * font = this->declare( _name, "<Fontdef Path=\"" + _name + ".fontdef\"/><Image Path=\"img/font.png\"/>"
                , _name + ".fontdef", _fontdef );
            EXPECT_NE( font, nullptr ) << _fontdef;
            return font;
        }

        // The vector holds the edges in the order left, top, right, bottom, not a position and a
        // size.
        static void expectUV( const mt::vec4f & _uv, float _left, float _top, float _right, float _bottom, const std::string & _what )
        {
            EXPECT_FLOAT_EQ( _uv.x, _left ) << _what;
            EXPECT_FLOAT_EQ( _uv.y, _top ) << _what;
            EXPECT_FLOAT_EQ( _uv.z, _right ) << _what;
            EXPECT_FLOAT_EQ( _uv.w, _bottom ) << _what;
        }
    };

    TEST_F( ResourceFontTest, TheFontdefGivesRectanglesAndRatiosOfTheGlyphImage )
    {
        // Covers a full rectangle, one with an offset, two codes of more than one byte, and one
        // code given twice. Where rect has only two numbers, the size comes from the width
        // attribute and the font height.
        ResourceFont * font = compiled( "Font", "<Font height=\"16\">"
            "<Char code=\"a\" width=\"10\" rect=\"20 32 10 16\"/>"
            "<Char code=\"b\" width=\"10\" rect=\"20 32 10 16\" offset=\"4 2\"/>"
            "<Char code=\"\xC3\xA9\" width=\"5\" rect=\"0 0\"/>"
            "<Char code=\"\xE2\x82\xAC\" width=\"7\" rect=\"8 0 7 16\"/>"
            "<Char code=\"c\" width=\"3\" rect=\"0 0\"/>"
            "<Char code=\"c\" width=\"9\" rect=\"64 64 9 16\"/>"
            "</Font>" );
        ASSERT_NE( font, nullptr );
        EXPECT_EQ( font->getInitSize(), 16.f );

        // The right edge is the last column, the bottom one past the last row.
        expectUV( font->getUV( 'a' ), 20.f / 256.f, 32.f / 128.f, 29.f / 256.f, 48.f / 128.f, "a" );
        // The ratio is width to height in pixels: (29 - 20) / (48 - 32) = 9 / 16 = 0.5625. The
        // fractions alone would give half of that, because the image is twice as wide as it is
        // high.
        EXPECT_FLOAT_EQ( font->getCharRatio( 'a' ), 0.5625f );
        // The offset is subtracted from the position and the size stays: left 20 - 4 = 16, top 32
        // - 2 = 30, right 16 + 10 - 1 = 25, bottom 30 + 16 = 46.
        expectUV( font->getUV( 'b' ), 16.f / 256.f, 30.f / 128.f, 25.f / 256.f, 46.f / 128.f, "offset" );

        // Keys are the UTF-8 bytes, the first lowest.
        expectUV( font->getUV( 0xA9C3 ), 0.f, 0.f, 4.f / 256.f, 16.f / 128.f, "two bytes" );
        // The rect was "0 0", so width 5 and height 16 apply: the right edge is 0 + 5 - 1 = 4, and
        // 4 / 16 = 0.25.
        EXPECT_FLOAT_EQ( font->getCharRatio( 0xA9C3 ), 0.25f );
        expectUV( font->getUV( 0xE2 + 0x82 * 256 + 0xAC * 65536 ), 8.f / 256.f, 0.f, 14.f / 256.f, 16.f / 128.f, "three bytes" );

        // The later of two glyphs of one code wins.
        expectUV( font->getUV( 'c' ), 64.f / 256.f, 64.f / 128.f, 72.f / 256.f, 80.f / 128.f, "replaced" );

        // A code the font lacks: no rectangle, and the default ratio 3
        // without a glyph for A.
        expectUV( font->getUV( 'z' ), 0.f, 0.f, 0.f, 0.f, "missing" );
        EXPECT_EQ( font->getCharRatio( 'z' ), 3.f );
        EXPECT_EQ( this->logLines(), std::vector<std::string>() );

        // A glyph of no height has the ratio 0.5, not scaled by the image.
        font->setGlyph( 'd', 0.f, 0.25f, 0.5f, 0.25f + 0.00048828125f );
        // The height here is 1/2048 of the image, small enough to count as none.
        EXPECT_EQ( font->getCharRatio( 'd' ), 0.5f );
        font->setGlyph( 'd', 0.f, 0.25f, 0.5f, 0.25f + 0.0009765625f );
        // A height of 1/1024 counts again: 0.5 / (1/1024) = 512, and the image's 256 / 128 = 2
        // doubles it to 1024.
        EXPECT_FLOAT_EQ( font->getCharRatio( 'd' ), 1024.f );
    }

    TEST_F( ResourceFontTest, TheLetterAGivesTheRatioOfMissingCodes )
    {
        // The right edge is 0 + 13 - 1 = 12, so the ratio is 12 / 16 = 0.75. A code without a
        // glyph takes this value instead of the default 3.
        ResourceFont * font = compiled( "Lettered", "<Font height=\"16\"><Char code=\"A\" width=\"13\" rect=\"0 0 13 16\"/></Font>" );
        ASSERT_NE( font, nullptr );
        EXPECT_FLOAT_EQ( font->getCharRatio( 'A' ), 0.75f );
        EXPECT_FLOAT_EQ( font->getCharRatio( 'z' ), 0.75f );

        // After a release the image goes back; the table still answers.
        m_manager->releaseResource( font );
        EXPECT_EQ( font->getImage(), nullptr );
        EXPECT_EQ( this->holds( "Data/img/font.png" ), 0 );
        EXPECT_FLOAT_EQ( font->getCharRatio( 'z' ), 0.75f );
        // The release touches only the images, so the edge of A is still 12 / 256.
        EXPECT_FLOAT_EQ( font->getUV( 'A' ).z, 12.f / 256.f );
    }

    TEST_F( ResourceFontTest, ImagesAreRegisteredByPathAndTheOutlineIsOptional )
    {
        this->addPng( "Data/img/font.png", 256, 128 );
        this->addPng( "Data/img/outline.png", 256, 128 );
        // A fontdef without any Char is enough for a font to compile.
        const std::string fontdef = "<Font height=\"16\"/>";
        struct Case
        {
            const char * outline;
            bool hasOutline;
            const char * line;
        };
        // In the third case the outline file does not exist. That costs the font only its outline
        // and a log line, whereas a missing glyph image makes the compile fail, as the last test
        // shows.
        const Case cases[] = {
            { "", false, nullptr },
            { "<OutlineImage Path=\"img/outline.png\"/>", true, nullptr },
            { "<OutlineImage Path=\"img/none.png\"/>", false, "Image can't loaded \"img/none.png\"" },
        };
        int n = 0;
        for( const Case & c : cases )
        {
            m_log.clear();
            // A name of its own for each case, so that a new font is compiled every time, while
            // the image resource stays registered from one case to the next.
            const std::string name = "Font" + std::to_string( n++ );
            ResourceFont * font = this->declare( name, std::string( "<Image Path=\"img/font.png\"/><Fontdef Path=\"f.fontdef\"/>" ) + c.outline
                , "f.fontdef", fontdef );
            ASSERT_NE( font, nullptr ) << c.outline;
            EXPECT_EQ( font->getOutlineImage() != nullptr, c.hasOutline ) << c.outline;
            EXPECT_EQ( font->getFontdefPath(), "f.fontdef" );
            EXPECT_EQ( font->getImagePath(), "img/font.png" );

            // The image is the default image resource of category + path,
            // shared by every font that names it.
            EXPECT_EQ( font->getImage(), m_manager->getResourceT<Tovik::ResourceImage>( "Data/img/font.png" ) );
            // The comparison above took a reference of its own. Unless it is given back, the image
            // would stay held after its fonts are gone.
            m_manager->releaseResource( font->getImage() );
            // The font keeps the image resource compiled, and that resource has a single hold in
            // the render system.
            EXPECT_EQ( this->holds( "Data/img/font.png" ), 1 ) << c.outline;

            // Looks for this one text instead of comparing the whole log, since other lines may be
            // written as well.
            bool outlineLogged = false;
            for( const std::string & line : this->logLines() )
            {
                outlineLogged = outlineLogged || line.find( "Image can't loaded" ) != std::string::npos;
            }
            EXPECT_EQ( outlineLogged, c.line != nullptr ) << c.outline;
            if( c.line != nullptr )
            {
                EXPECT_TRUE( this->logged( c.line ) );
            }
            m_manager->releaseResource( font );
        }
        // All fonts are released by now. A hold left over from any of the three cases, the failed
        // outline included, would show here.
        EXPECT_EQ( this->holds( "Data/img/font.png" ), 0 );
        EXPECT_EQ( this->holds( "Data/img/outline.png" ), 0 );
    }

    TEST_F( ResourceFontTest, AFailedCompileGivesBackWhatItTook )
    {
        this->addPng( "Data/img/font.png", 256, 128 );
        this->addPng( "Data/img/outline.png", 256, 128 );
        // Cut off inside the Char tag, so the XML cannot be parsed although the file can be
        // opened.
        m_files.addFile( "Data/bad.fontdef", "<Font height=\"16\"><Char code=\"a\"" );
        // Both images are good files, so the fontdef is the one thing that makes the compile fail.
        const std::string elements = "<Fontdef Path=\"bad.fontdef\"/><Image Path=\"img/font.png\"/><OutlineImage Path=\"img/outline.png\"/>";

        // Every retry fails the same way and holds nothing afterwards.
        EXPECT_EQ( this->declare( "Bad", elements ), nullptr );
        EXPECT_TRUE( this->logged( "Problems parsing fondef \"bad.fontdef\"" ) );
        // Each getResource tries the compile again. A reference lost in one attempt would add up
        // over the attempts and show in the holds below.
        for( int retry = 0; retry != 2; ++retry )
        {
            EXPECT_EQ( m_manager->getResource( "Bad" ), nullptr );
        }
        EXPECT_EQ( this->holds( "Data/img/font.png" ), 0 );
        EXPECT_EQ( this->holds( "Data/img/outline.png" ), 0 );

        // Mended, it compiles; its release then gives back everything.
        m_files.addFile( "Data/bad.fontdef", "<Font height=\"16\"/>" );
        // The font stayed registered through its failures, so the same entry compiles with the new
        // file content and no pack has to be loaded again.
        Tovik::ResourceReference * font = m_manager->getResource( "Bad" );
        ASSERT_NE( font, nullptr );
        EXPECT_EQ( this->holds( "Data/img/font.png" ), 1 );
        m_manager->releaseResource( font );
        EXPECT_EQ( this->holds( "Data/img/font.png" ), 0 );
        EXPECT_EQ( this->holds( "Data/img/outline.png" ), 0 );
    }

    TEST_F( ResourceFontTest, BadInputIsLoggedWithTheFontsLines )
    {
        this->addPng( "Data/img/font.png", 256, 128 );
        struct Case
        {
            const char * what;
            std::string elements;
            std::string fontdef;
            bool compiles;
            std::vector<std::string> lines;
        };
        const std::string image = "<Image Path=\"img/font.png\"/>";
        // The first two cases stop the compile. In the others the fontdef itself can be read, so
        // bad numbers in a Char cost at most a log line and the font still compiles.
        const Case cases[] = {
            { "a missing glyph image", "<Image Path=\"img/none.png\"/><Fontdef Path=\"f.fontdef\"/>", "<Font height=\"16\"/>", false
                , { "Error while loading font image \"img/none.png\"" } },
            { "a missing fontdef", image + "<Fontdef Path=\"none.fontdef\"/>", "", false, { "Problems parsing fondef \"none.fontdef\"" } },
            { "a rectangle without numbers", image + "<Fontdef Path=\"f.fontdef\"/>"
                , "<Font height=\"16\"><Char code=\"a\" width=\"4\" rect=\"x y\"/></Font>", true, { "Error parsing params: \"x y\"" } },
            { "an offset without numbers", image + "<Fontdef Path=\"f.fontdef\"/>"
                , "<Font height=\"16\"><Char code=\"a\" width=\"4\" rect=\"8 8\" offset=\"-\"/></Font>", true, { "Error parsing params: \"-\"" } },
            // Numbers beyond the int range are clamped, not wrapped.
            { "huge numbers", image + "<Fontdef Path=\"f.fontdef\"/>"
                , "<Font height=\"16\"><Char code=\"a\" width=\"4\" rect=\"99999999999999999999 8\"/></Font>", true, {} },
        };
        int n = 0;
        for( const Case & c : cases )
        {
            m_log.clear();
            const std::string name = "Bad" + std::to_string( n++ );
            // The fontdef text always goes to f.fontdef. The second case names none.fontdef
            // instead, which is never written and so is missing.
            ResourceFont * font = this->declare( name, c.elements, "f.fontdef", c.fontdef );
            EXPECT_EQ( font != nullptr, c.compiles ) << c.what;
            for( const std::string & line : c.lines )
            {
                // The expected lines have to be among those written; further lines do no harm.
                EXPECT_TRUE( this->logged( line ) ) << c.what << ": " << line;
            }
            if( font != nullptr )
            {
                // The glyph is stored all the same.
                EXPECT_GE( font->getUV( 'a' ).z, 0.f ) << c.what;
                // The font has no A, so a code without a glyph would answer 3; any other value
                // shows that "a" is in the table. The right edge checked above would be negative
                // if a huge number had wrapped round.
                EXPECT_NE( font->getCharRatio( 'a' ), 3.f ) << c.what;
                m_manager->releaseResource( font );
            }
        }
    }
}
