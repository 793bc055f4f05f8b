#include "tests/bindings/NodeKindTest.h"

#include "nodes/TextField.h"
#include "resources/TextManager.h"

#include <gmock/gmock.h>

#include <string>

using namespace TovikTest;
using ::testing::HasSubstr;

namespace
{
    // The test image stands in for the font's glyph image, so each compile
    // of a font finds the image's name taken already.
    const char * const s_imageTaken = "Warning: Duplicate resource name \"glyphs.png\" in group \"\"";

    // Text fields over a text pack and two bitmap fonts of one 256 x 256
    // glyph image, both 20 pixels high: "Font" has the letters a to z and A
    // 10 pixels wide, "Wide" the letters a to z 20 pixels wide. A blank is
    // half the height wide. The pack holds "Plain" (no font, no spacing),
    // "Styled" (font "Wide", spacing 2) and "Lost" (the font "Missing",
    // which no pack declares). "colors" is a listener of the colour events.
    class TextFieldClass
        : public NodeKindTest
    {
    protected:
        void SetUp() override
        {
            NodeKindTest::SetUp();
            Tovik::Holder<Tovik::TextManager>::set( &texts );

            addImage( "glyphs.png", { mt::vec2f( 256.f, 256.f ) } );
            addFont( "Font", 0, 11, "<Char code=\"A\" rect=\"0 32 0 0\" width=\"11\"/>" );
            addFont( "Wide", 64, 21, "" );

            files.addFile( "Texts.xml",
                "<TextPack>"
                "<Text Key=\"Plain\" Value=\"ab\"/>"
                "<Texts Font=\"Wide\" CharOffset=\"2\"><Text Key=\"Styled\" Value=\"abc\"/></Texts>"
                "<Texts Font=\"Missing\"><Text Key=\"Lost\" Value=\"ab\"/></Texts>"
                "</TextPack>" );
            ASSERT_TRUE( texts.loadResourceFile( "Texts.xml" ) );

            ASSERT_TRUE( run(
                "class Listener:\n"
                "    pass\n"
                "colors = Listener()\n"
                "colors.onColorEnd = record('end')\n"
                "colors.onColorStop = record('stop')\n"
                "def field(name, font):\n"
                "    t = made(Tovik.TextField(), name)\n"
                "    t.setListener(colors)\n"
                "    t.setResource(font)\n"
                "    return t\n" ) ) << takeOutput();
        }

        void TearDown() override
        {
            NodeKindTest::TearDown();
            Tovik::Holder<Tovik::TextManager>::clear();
        }

        // A font of the glyph image with the letters a to z in one row at
        // the height y, each the width attribute wide (the last column
        // inclusive, so one pixel less is drawn), plus further Char elements.
        void addFont( const std::string & _name, int _y, int _width, const std::string & _more )
        {
            std::string chars;
            for( int i = 0; i != 26; ++i )
            {
                chars += "<Char code=\"" + std::string( 1, static_cast<char>( 'a' + i ) ) + "\" rect=\"" + std::to_string( 8 * i ) + " "
                    + std::to_string( _y ) + " 0 0\" width=\"" + std::to_string( _width ) + "\"/>";
            }
            files.addFile( _name + ".fontdef", "<Font height=\"20\">" + chars + _more + "</Font>" );
            EXPECT_NE( nullptr, services->resources->createResourceFromXml( "<Resource Name=\"" + _name + "\" Type=\"ResourceFont\">"
                "<Fontdef Path=\"" + _name + ".fontdef\"/><Image Path=\"glyphs.png\"/></Resource>" ) ) << _name;
        }

        // A step check: one frame with only the field drawn issues that
        // many draws (the fonts have no outline, so one at most).
        std::function<void()> draws( const char * _name, size_t _count )
        {
            return [this, _name, _count] {
                Tovik::TextField * field = node<Tovik::TextField>( _name );
                ASSERT_NE( field, nullptr ) << _name;
                render.clearCalls();
                services->renderEngine->beginScene();
                field->render( 0 );
                services->renderEngine->endScene();
                EXPECT_EQ( render.draws().size(), _count ) << _name;
            };
        }

        Tovik::TextManager texts;
    };

    TEST_F( TextFieldClass, EveryMethodInBindingOrderWithItsArguments )
    {
        // The class's own methods follow the node's; colorTo, alphaTo and
        // setAlpha replace the node's in their places.
        ASSERT_TRUE( run( "t = field('title', 'Font')\nnames = list(vars(type(t)))\n" ) );
        EXPECT_EQ( value( "names[names.index('setText'):]" ),
            "['setText', 'setHeight', 'getText', 'getHeight', 'setColor', 'getColor', 'setOutlineColor', "
            "'getOutlineColor', 'getLength', 'setMaxLen', 'getLineOffset', 'setLineOffset', 'setResource', "
            "'setOutlineResource', 'getCenterAlign', 'setCenterAlign', 'getCharOffset', 'setCharOffset', 'setTextByKey']" );
        ASSERT_TRUE( run( "t.activate()\n" ) ) << takeOutput();
        EXPECT_EQ( value( "(t.isCompile(), t.isActivate(), type(t).__name__)" ), "(True, True, 'TextField')" );
        takeOutput();

        // Each step builds on the ones before: the glyphs are 10 pixels wide
        // at height 20 and grow with the height at the next layout.
        walk( {
            { "t.setText('ab ab')", "(t.getText(), xy(t.getLength()))", "('ab ab', (50.0, 20.0))", nullptr, draws( "t", 1 ) },
            { "t.setHeight(40)", "(t.getHeight(), xy(t.getLength()))", "(40.0, (50.0, 20.0))" },
            { "t.setColor(Tovik.Color(1, 0.5, 0.25, 1))", "rgba(t.getColor())", "(1.0, 0.5, 0.25, 1.0)" },
            // The colour, then the time; the outline stays.
            { "t.colorTo(Tovik.Color(0, 0, 1, 1), 100)\nt.update(50)", "(rgba(t.getColor()), rgba(t.getOutlineColor()), taken())",
              "((0.5, 0.25, 0.625, 1.0), (1.0, 1.0, 1.0, 1.0), [])" },
            { "t.update(60)", "(rgba(t.getColor()), taken())", "((0.0, 0.0, 1.0, 1.0), [('end', 'title')])" },
            // The alpha, then the time; text and outline.
            { "t.alphaTo(0.5, 100)\nt.update(50)", "(rgba(t.getColor()), rgba(t.getOutlineColor()))",
              "((0.0, 0.0, 1.0, 0.75), (1.0, 1.0, 1.0, 0.75))" },
            { "t.update(60)", "(rgba(t.getColor()), rgba(t.getOutlineColor()), taken())",
              "((0.0, 0.0, 1.0, 0.5), (1.0, 1.0, 1.0, 0.5), [('end', 'title')])" },
            { "t.setAlpha(0.25)", "(rgba(t.getColor()), rgba(t.getOutlineColor()))", "((0.0, 0.0, 1.0, 0.25), (1.0, 1.0, 1.0, 0.25))" },
            { "t.setOutlineColor(Tovik.Color(0, 0, 0, 1))", "rgba(t.getOutlineColor())", "(0.0, 0.0, 0.0, 1.0)" },
            // Stored, laid out by the next setText: "ab" and "ab" of 40 each.
            { "t.setMaxLen(60)", "xy(t.getLength())", "(50.0, 20.0)" },
            { "t.setText('ab ab')", "xy(t.getLength())", "(40.0, 80.0)" },
            { "pass", "t.getLineOffset()", "20.0" },
            { "t.setLineOffset(30)", "(t.getLineOffset(), xy(t.getLength()))", "(30.0, (40.0, 80.0))" },
            // Recompiled and laid out at the reactivation; the height stays.
            { "t.setResource('Wide')", "(t.isCompile(), t.isActivate(), xy(t.getLength()))", "(True, True, (80.0, 80.0))", s_imageTaken },
            { "t.setOutlineResource('Font')", "(t.isCompile(), xy(t.getLength()))", "(True, (80.0, 80.0))" },
            { "pass", "t.getCenterAlign()", "False" },
            { "t.setCenterAlign(True)", "(t.getCenterAlign(), xy(t.getLength()))", "(True, (80.0, 80.0))" },
            { "pass", "t.getCharOffset()", "0.0" },
            { "t.setCharOffset(4)", "(t.getCharOffset(), xy(t.getLength()))", "(4.0, (84.0, 80.0))" },
            // An entry without font or spacing keeps the field's.
            { "t.setTextByKey('Plain')", "(t.getText(), t.getCharOffset(), xy(t.getLength()))", "('ab', 4.0, (84.0, 40.0))", nullptr, draws( "t", 1 ) },
        } );

        // Arguments in another order, or another number of them, are refused.
        const struct { const char * call; const char * error; } refused[] = {
            { "t.colorTo(100, Tovik.Color(0, 0, 1, 1))", "RuntimeError: invalid argument" },
            { "t.alphaTo(100, Tovik.Color(0, 0, 1, 1))", "RuntimeError: invalid argument" },
            { "t.setText()", "TypeError: invalid function call args is not equal 0 != 1" },
            { "t.setTextByKey('Plain', 'Styled')", "TypeError: invalid function call args is not equal 2 != 1" },
        };
        for( const auto & c : refused )
        {
            EXPECT_EQ( value( c.call ), "<error>" ) << c.call;
            EXPECT_THAT( takeOutput(), HasSubstr( c.error ) ) << c.call;
        }
        EXPECT_EQ( value( "(t.getText(), rgba(t.getColor()))" ), "('ab', (0.0, 0.0, 1.0, 0.25))" );
    }

    TEST_F( TextFieldClass, TextByKeySwitchesTheFontAndTheSpacingOfACompiledField )
    {
        // Made as a scene's description makes it, by the kind's creator: it
        // reaches scripts as a TextField all the same.
        Tovik::Node * creation = static_cast<Tovik::Node *>( Tovik::TextField::genObject( nullptr ) );
        bind( "t", creation->getEmbedding() );
        ASSERT_TRUE( run( "made(t, 'key')\nt.setResource('Font')\nt.activate()\nt.setText('ab')\n" ) ) << takeOutput();
        ASSERT_EQ( value( "(type(t).__name__, xy(t.getLength()))" ), "('TextField', (20.0, 20.0))" );
        takeOutput();

        walk( {
            // The entry's font and spacing, then its text.
            { "t.setTextByKey('Styled')", "(t.isCompile(), t.isActivate(), t.getCharOffset(), t.getText(), xy(t.getLength()))",
              "(True, True, 2.0, 'abc', (64.0, 20.0))", s_imageTaken },
            // No font and no spacing of its own: the field keeps Wide and 2.
            { "t.setTextByKey('Plain')", "(t.getCharOffset(), t.getText(), xy(t.getLength()))", "(2.0, 'ab', (42.0, 20.0))" },
            // A spacing set by hand is replaced by the entry's.
            { "t.setCharOffset(6)\nt.setTextByKey('Styled')", "(t.getCharOffset(), xy(t.getLength()))", "(2.0, (64.0, 20.0))" },
            // A key no pack defines empties the text, with the manager's line.
            { "t.setTextByKey('Absent')", "(t.getText(), xy(t.getLength()), t.getCharOffset())", "('', (0.0, 20.0), 2.0)",
              "Error: TextManager can't find string associated with key - \"Absent\"" },
        } );
    }

    TEST_F( TextFieldClass, AnUncompiledFieldStoresWhatItCanAndWarnsOfTheRest )
    {
        ASSERT_TRUE( run( "t = field('idle', 'Font')\n" ) );
        const char * const warning = "Warning: TextField without resource \"Font\"";

        // Calls that lay the text out warn instead; the values are kept, but
        // not the text of setText: getText still answers the old one.
        walk( {
            { "t.setText('ab')", "(t.getText(), xy(t.getLength()))", "('', (0.0, 0.0))", warning },
            { "t.setHeight(30)", "t.getHeight()", "30.0" },
            { "t.setMaxLen(100)", "xy(t.getLength())", "(0.0, 0.0)" },
            { "t.setLineOffset(12)", "t.getLineOffset()", "12.0" },
            { "t.setCharOffset(1)", "t.getCharOffset()", "1.0", warning },
            { "t.setCenterAlign(True)", "t.getCenterAlign()", "True", warning },
            { "t.setColor(Tovik.Color(1, 0, 0, 1))\nt.setOutlineColor(Tovik.Color(0, 1, 0, 1))",
              "(rgba(t.getColor()), rgba(t.getOutlineColor()))", "((1.0, 0.0, 0.0, 1.0), (0.0, 1.0, 0.0, 1.0))" },
            { "t.setAlpha(0.5)", "(rgba(t.getColor())[3], rgba(t.getOutlineColor())[3])", "(0.5, 0.5)" },
            { "t.colorTo(Tovik.Color(0, 0, 1, 1), 0)", "(rgba(t.getColor()), taken())", "((0.0, 0.0, 1.0, 1.0), [('end', 'idle')])" },
            { "t.setOutlineResource('Wide')", "t.isCompile()", "False" },
            { "t.setResource('Font')", "t.isCompile()", "False" },
            // By key: the font is named, not taken; the spacing waits with
            // the warning of the new font; the text is stored as it is.
            { "t.setTextByKey('Styled')", "(t.isCompile(), t.getText(), t.getCharOffset(), xy(t.getLength()))",
              "(False, 'abc', 2.0, (0.0, 0.0))", "Warning: TextField without resource \"Wide\"" },
            // The activation takes the font named last and lays the text
            // out at the stored height: three glyphs of 30 and two gaps.
            { "t.activate()", "(t.isCompile(), xy(t.getLength()), t.getLineOffset())", "(True, (94.0, 30.0), 12.0)", s_imageTaken,
              draws( "t", 1 ) },
        } );
    }

    TEST_F( TextFieldClass, BadFontsAndGlyphsGiveTheirLinesAndNothingBreaks )
    {
        // A font that cannot be had: the compile fails with its line, the
        // field stays uncompiled and draws nothing.
        const struct { const char * font; const char * line; } fonts[] = {
            { "Missing", "Warning: font \"Missing\" can't find resource " },
            { "glyphs.png", "Warning: font \"glyphs.png\" can't find resource " },
            { "", "Error: Font name is empty (TextField bad)" },
        };
        for( const auto & c : fonts )
        {
            SCOPED_TRACE( c.font );
            ASSERT_TRUE( run( ( std::string( "t = field('bad', '" ) + c.font + "')\nresult = t.activate()\nt.setText('ab')\n" ).c_str() ) ) << takeOutput();
            EXPECT_TRUE( logged( c.line ) );
            EXPECT_TRUE( logged( std::string( "Warning: TextField without resource \"" ) + c.font + "\"" ) );
            EXPECT_EQ( value( "(result, t.isCompile(), xy(t.getLength()))" ), "(False, False, (0.0, 0.0))" );
            draws( "t", 0 )();
            takeOutput();
        }

        ASSERT_TRUE( run( "k = field('lost', 'Font')\nk.activate()\ng = field('glyphs', 'Font')\ng.activate()\n" ) ) << takeOutput();
        takeOutput();
        walk( {
            // An entry that names a missing font: the recompile fails, and
            // the field, uncompiled now, keeps the entry's text.
            { "k.setTextByKey('Lost')", "(k.isCompile(), k.getText())", "(False, 'ab')", "Warning: font \"Missing\" can't find resource ",
              draws( "k", 0 ) },
            // A glyph the font lacks is as wide as its A; invalid UTF-8
            // logs its line and its bytes still become glyphs.
            { "g.setText('a%z')", "xy(g.getLength())", "(30.0, 20.0)", nullptr, draws( "g", 1 ) },
            { "g.setText('a\\u20ac')", "xy(g.getLength())", "(20.0, 20.0)", nullptr, draws( "g", 1 ) },
            { "g.setText(b'a\\xc3')", "xy(g.getLength())", "(20.0, 20.0)", "TextField::setText: Invalid Text Encoding (not utf-8)", draws( "g", 1 ) },
            { "g.setText(b'\\x80a')", "xy(g.getLength())", "(20.0, 20.0)", "TextField::setText: Invalid Text Encoding (not utf-8)", draws( "g", 1 ) },
        } );
    }
}
