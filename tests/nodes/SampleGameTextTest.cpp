// The sample game's font and text pack, as examples/ holds them: every text
// has its glyphs, and the paragraph wraps to fit the window.

#include "tests/nodes/TextTestSupport.h"

#include "resources/GlyphCode.h"

#include <fstream>
#include <sstream>

using namespace TovikTest;

namespace
{
    std::string s_readExample( const std::string & _path )
    {
        // Binary mode keeps the PNG bytes as they are on every platform. A file that can't be
        // opened ends up as an empty string rather than an error, so callers that need the file
        // check for that.
        std::ifstream file( std::string( TOVIK_EXAMPLES ) + "/" + _path, std::ios::binary );
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    // Width and height from a PNG file's header.
    mt::vec2f s_pngSize( const std::string & _png )
    {
        // Joins four bytes, highest first, so 0, 0, 1, 0 gives 256. The loop stops at the end of
        // the data, and an empty file therefore gives 0.
        auto word = [&_png]( size_t _at ) {
            float value = 0.f;
            for( size_t i = 0; i != 4 && _at + i < _png.size(); ++i )
            {
                value = value * 256.f + static_cast<float>( static_cast<unsigned char>( _png[_at + i] ) );
            }
            return value;
        };
        // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte
        // type, which puts the width at byte 16 and the height at byte 20.
        return mt::vec2f( word( 16 ), word( 20 ) );
    }

    class SampleGameTextTest
        : public TextTest
    {
    protected:
        void SetUp() override
        {
            TextTest::SetUp();
            for( const char * path : { "Data/Texts.xml", "Data/Packs/Sample.resource", "Data/Fonts/Sample.fontdef" } )
            {
                const std::string bytes = s_readExample( path );
                // A failed assertion leaves SetUp, and gtest then skips the test body, so a
                // missing example file is reported by its path.
                ASSERT_FALSE( bytes.empty() ) << path;
                files.addFile( path, bytes );
            }
            // The images as the decoder would make them: of the files' sizes.
            for( const char * path : { "Data/Fonts/Sample.png", "Data/Fonts/SampleOutline.png" } )
            {
                const mt::vec2f size = s_pngSize( s_readExample( path ) );
                addImage( path, { FrameDesc::plain( size.x, size.y ) } );
            }
            ASSERT_TRUE( texts.loadResourceFile( "Data/Texts.xml" ) );
            resources->loadResource( "Data/", "Sample", "Data/Packs/Sample.resource" );
        }
    };

    TEST_F( SampleGameTextTest, TheTextsHaveTheirGlyphsAndTheParagraphWrapsInTheWindow )
    {
        // The game file's title is a key of the pack.
        const std::string game = s_readExample( "Game.ini" );
        const size_t at = game.find( "Title=" );
        ASSERT_NE( at, std::string::npos );
        // The 6 is the length of "Title=". With "Title=AB" at 0 and the newline at 8, the count is
        // 8 - 0 - 6 = 2. On a last line without a newline the count is huge and substr cuts it at
        // the end of the text.
        const std::string title = game.substr( at + 6, game.find( '\n', at ) - at - 6 );
        EXPECT_EQ( texts.getTextEntry( title ).text, "Tovik Sample" );

        Tovik::ResourceFont * font = resources->getResourceT<Tovik::ResourceFont>( "SampleFont" );
        ASSERT_NE( font, nullptr );
        ASSERT_NE( font->getOutlineImage(), nullptr );
        for( const char * key : { "TovikSample", "SampleHeading", "SampleParagraph" } )
        {
            const Tovik::TextManager::TextEntry entry = texts.getTextEntry( key );
            EXPECT_EQ( entry.font, "SampleFont" ) << key;
            // The loop has no step of its own: it relies on read to move position past each
            // character.
            for( size_t position = 0; position < entry.text.size(); )
            {
                unsigned int code = 0;
                EXPECT_EQ( Tovik::GlyphCode::read( entry.text, position, code ), Tovik::GlyphCode::GR_OK ) << key;
                // An all-zero rectangle counts as a missing glyph.
                EXPECT_NE( font->getUV( code ), mt::vec4f::zero_v4 ) << key << ": no glyph " << std::hex << code;
            }
        }
        resources->releaseResource( font );
        EXPECT_FALSE( logged( "Error parsing params" ) );

        // The paragraph over a 640-pixel window, 20 pixels from each side.
        Tovik::TextField * paragraph = field( "<MaxWidth Value=\"600\"/>", "SampleFont" );
        paragraph->setTextByKey( "SampleParagraph" );
        EXPECT_EQ( drawFrame( { paragraph } ).size(), 2u );
        EXPECT_GT( paragraph->getLength().y, 2.f * 16.f );
        EXPECT_LE( paragraph->getLength().x, 600.f );
        float lineLeft = 0.f;
        float top = -1.f;
        for( const DrawnGlyph & glyph : drawnGlyphs( paragraph, "Data/Fonts/Sample.png" ) )
        {
            // A change of top marks a new line, whose first glyph gives the left edge to measure
            // from. A line starting at 20 may reach 620.
            if( glyph.top != top )
            {
                top = glyph.top;
                lineLeft = glyph.left;
            }
            EXPECT_LE( glyph.right - lineLeft, 600.f );
        }
    }
}
