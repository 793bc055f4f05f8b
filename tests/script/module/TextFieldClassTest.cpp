#include "tests/script/module/ModuleTestEnvironment.h"
#include "tests/nodes/FakeImage.h"

#include "tests/support/EngineServices.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/RecordingRenderSystem.h"

#include "foundation/Holder.h"
#include "foundation/Resolution.h"
#include "nodes/TextField.h"
#include "pyshim/type_cast.h"
#include "resources/TextManager.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>

using namespace TovikTest;
using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
    // Text fields made by scripts over the resource manager, a text pack and
    // two bitmap fonts of one 256 x 256 glyph image, both 20 pixels high:
    // "Font" has the letters a to z and A 10 pixels wide, "Wide" the
    // letters a to z 20 pixels wide. A blank is half the height wide. The
    // pack holds "Plain" (no font, no spacing), "Styled" (font "Wide",
    // spacing 2) and "Lost" (the font "Missing", which no pack declares).
    class TextFieldClass
        : public ModuleTest
    {
    protected:
        void SetUp() override
        {
            ModuleTest::SetUp();

            services.reset( new EngineServices( &files, &render ) );
            Tovik::RenderEngine * renderEngine = services->renderEngine.get();
            ASSERT_TRUE( renderEngine->initialize() );
            renderEngine->setContentResolution( Tovik::Resolution( 640, 480 ) );
            ASSERT_TRUE( renderEngine->createRenderWindow( Tovik::Resolution( 640, 480 ), 32, false, nullptr, 0, 0 ) );
            Tovik::Holder<Tovik::TextManager>::set( &texts );

            Tovik::ResourceImage::ImageFrame frame;
            frame.maxSize = mt::vec2f( 256.f, 256.f );
            frame.size = frame.maxSize;
            frame.offset = mt::vec2f( 0.f, 0.f );
            frame.uv = mt::vec4f( 0.f, 0.f, 1.f, 1.f );
            frame.isAlpha = true;
            frame.image = render.createImage( "glyphs.png#0", 256, 256, Tovik::PF_A8R8G8B8 );
            ASSERT_TRUE( services->resources->registerResource( new FakeImage( "glyphs.png", { frame } ) ) );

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
                "events = []\n"
                "fields = []\n"
                "class Listener:\n"
                "    def onColorEnd(self, node): events.append(('end', node.getName()))\n"
                "    def onColorStop(self, node): events.append(('stop', node.getName()))\n"
                "def field(name, font=None):\n"
                "    t = Tovik.TextField()\n"
                "    t.setName(name)\n"
                "    t.setListener(Listener())\n"
                "    if font is not None:\n"
                "        t.setResource(font)\n"
                "    fields.append(t)\n"
                "    return t\n"
                "def rgba(c):\n"
                "    return tuple(round(x, 3) for x in (c.getR(), c.getG(), c.getB(), c.getA()))\n"
                "def length(t):\n"
                "    v = t.getLength()\n"
                "    return (Tovik.getVec2fX(v), Tovik.getVec2fY(v))\n" ) ) << takeOutput();
            takeOutput();
        }

        void TearDown() override
        {
            // The fields give their fonts back before the resources go.
            EXPECT_TRUE( run( "for t in fields:\n    t.destroy()\n" ) ) << takeOutput();
            ModuleTest::TearDown();
            services.reset();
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

        // One frame with only the field drawn; the draws it issued.
        size_t drawnFrame( const char * _name )
        {
            Tovik::TextField * node = pyshim::extract<Tovik::TextField *>( object( _name ) );
            if( node == nullptr )
            {
                ADD_FAILURE() << _name << " is no text field";
                return 0;
            }
            render.clearCalls();
            services->renderEngine->beginScene();
            node->render( 0 );
            services->renderEngine->endScene();
            return render.draws().size();
        }

        // A statement, then an expression and its repr.
        struct Step
        {
            const char * statement;
            const char * expr;
            const char * expected;
        };

        void runSteps( const Step * _begin, const Step * _end )
        {
            for( const Step * step = _begin; step != _end; ++step )
            {
                SCOPED_TRACE( step->statement );
                ASSERT_TRUE( run( step->statement ) ) << takeOutput();
                EXPECT_EQ( value( step->expr ), step->expected ) << step->expr;
                // A font's compile may note its image's name taken already.
                const std::string output = takeOutput();
                EXPECT_THAT( output, Not( HasSubstr( "TextField" ) ) );
                EXPECT_THAT( output, Not( HasSubstr( "Traceback" ) ) );
            }
        }

        FakeFileSystem files;
        RecordingRenderSystem render;
        std::unique_ptr<EngineServices> services;
        Tovik::TextManager texts;
    };

    TEST_F( TextFieldClass, EveryMethodWithItsArgumentsInTheClassesOrder )
    {
        // The class's own methods, after the node's, in binding order;
        // colorTo, alphaTo and setAlpha replace the node's in their places.
        ASSERT_TRUE( run( "t = field('title', 'Font')\nnames = list(vars(t))\n" ) );
        EXPECT_EQ( value( "names[names.index('setText'):]" ),
            "['setText', 'setHeight', 'getText', 'getHeight', 'setColor', 'getColor', 'setOutlineColor', "
            "'getOutlineColor', 'getLength', 'setMaxLen', 'getLineOffset', 'setLineOffset', 'setResource', "
            "'setOutlineResource', 'getCenterAlign', 'setCenterAlign', 'getCharOffset', 'setCharOffset', 'setTextByKey']" );
        ASSERT_TRUE( run( "t.activate()\n" ) ) << takeOutput();
        EXPECT_EQ( value( "(t.isCompile(), t.isActivate(), type(t).__name__)" ), "(True, True, 'TextField')" );
        takeOutput();

        // Each step builds on the ones before: the glyphs are 10 pixels wide
        // at height 20 and grow with the height at the next layout.
        const Step steps[] = {
            { "t.setText('ab ab')", "(t.getText(), length(t))", "('ab ab', (50.0, 20.0))" },
            { "t.setHeight(40)", "(t.getHeight(), length(t))", "(40.0, (50.0, 20.0))" },
            { "t.setColor(Tovik.Color(1, 0.5, 0.25, 1))", "rgba(t.getColor())", "(1.0, 0.5, 0.25, 1.0)" },
            { "t.colorTo(Tovik.Color(0, 0, 1, 1), 100)\nt.update(50)", "(rgba(t.getColor()), rgba(t.getOutlineColor()), events)",
              "((0.5, 0.25, 0.625, 1.0), (1.0, 1.0, 1.0, 1.0), [])" },
            { "t.update(60)", "(rgba(t.getColor()), events)", "((0.0, 0.0, 1.0, 1.0), [('end', 'title')])" },
            { "t.alphaTo(0.5, 0)", "(rgba(t.getColor()), rgba(t.getOutlineColor()), events[1:])",
              "((0.0, 0.0, 1.0, 0.5), (1.0, 1.0, 1.0, 0.5), [('end', 'title')])" },
            { "t.setAlpha(0.25)", "(rgba(t.getColor()), rgba(t.getOutlineColor()))", "((0.0, 0.0, 1.0, 0.25), (1.0, 1.0, 1.0, 0.25))" },
            { "t.setOutlineColor(Tovik.Color(0, 0, 0, 1))", "rgba(t.getOutlineColor())", "(0.0, 0.0, 0.0, 1.0)" },
            // Stored, laid out by the next setText: "ab" and "ab" of 40 each.
            { "t.setMaxLen(60)", "length(t)", "(50.0, 20.0)" },
            { "t.setText('ab ab')", "length(t)", "(40.0, 80.0)" },
            { "pass", "t.getLineOffset()", "20.0" },
            { "t.setLineOffset(30)", "(t.getLineOffset(), length(t))", "(30.0, (40.0, 80.0))" },
            // Recompiled and laid out at the reactivation; the height stays.
            { "t.setResource('Wide')", "(t.isCompile(), t.isActivate(), length(t))", "(True, True, (80.0, 80.0))" },
            { "t.setOutlineResource('Font')", "(t.isCompile(), length(t))", "(True, (80.0, 80.0))" },
            { "pass", "t.getCenterAlign()", "False" },
            { "t.setCenterAlign(True)", "(t.getCenterAlign(), length(t))", "(True, (80.0, 80.0))" },
            { "pass", "t.getCharOffset()", "0.0" },
            { "t.setCharOffset(4)", "(t.getCharOffset(), length(t))", "(4.0, (84.0, 80.0))" },
            // An entry without font or spacing keeps the field's.
            { "t.setTextByKey('Plain')", "(t.getText(), t.getCharOffset(), length(t))", "('ab', 4.0, (84.0, 40.0))" },
        };
        runSteps( std::begin( steps ), std::end( steps ) );

        // Arguments in another order, or missing, are refused.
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
        EXPECT_EQ( drawnFrame( "t" ), 1u );
    }

    TEST_F( TextFieldClass, TextByKeySwitchesTheFontAndTheSpacingOfACompiledField )
    {
        // Made as a scene's description makes it, by the kind's creator: it
        // reaches scripts as a TextField all the same.
        Tovik::Node * made = static_cast<Tovik::Node *>( Tovik::TextField::genObject( nullptr ) );
        made->setName( "key" );
        bind( "t", made->getEmbedding() );
        ASSERT_TRUE( run( "fields.append(t)\nt.setResource('Font')\nt.activate()\nt.setText('ab')\n" ) ) << takeOutput();
        ASSERT_EQ( value( "(type(t).__name__, length(t))" ), "('TextField', (20.0, 20.0))" );
        takeOutput();

        const Step steps[] = {
            // The entry's font and spacing, then its text.
            { "t.setTextByKey('Styled')", "(t.isCompile(), t.isActivate(), t.getCharOffset(), t.getText(), length(t))",
              "(True, True, 2.0, 'abc', (64.0, 20.0))" },
            // No font and no spacing of its own: the field keeps Wide and 2.
            { "t.setTextByKey('Plain')", "(t.getCharOffset(), t.getText(), length(t))", "(2.0, 'ab', (42.0, 20.0))" },
            // A spacing set by hand is replaced by the entry's.
            { "t.setCharOffset(6)\nt.setTextByKey('Styled')", "(t.getCharOffset(), length(t))", "(2.0, (64.0, 20.0))" },
        };
        runSteps( std::begin( steps ), std::end( steps ) );

        // A key no pack defines empties the text, with the manager's line.
        ASSERT_TRUE( run( "t.setTextByKey('Absent')\n" ) );
        EXPECT_TRUE( logged( "Error: TextManager can't find string associated with key - \"Absent\"" ) );
        EXPECT_EQ( value( "(t.getText(), length(t), t.getCharOffset())" ), "('', (0.0, 20.0), 2.0)" );
        takeOutput();
    }

    TEST_F( TextFieldClass, AFieldThatIsNotCompiledStoresWhatItCanAndWarnsOfTheRest )
    {
        ASSERT_TRUE( run( "t = field('idle', 'Font')\n" ) );
        const std::string warning = "Warning: TextField without resource \"Font\"";

        // Calls that lay the text out warn instead; the values are kept.
        const struct { const char * statement; const char * expr; const char * expected; bool warns; } cases[] = {
            { "t.setText('ab')", "(t.getText(), length(t))", "('ab', (0.0, 0.0))", true },
            { "t.setHeight(30)", "t.getHeight()", "30.0", false },
            { "t.setMaxLen(100)", "length(t)", "(0.0, 0.0)", false },
            { "t.setLineOffset(12)", "t.getLineOffset()", "12.0", false },
            { "t.setCharOffset(1)", "t.getCharOffset()", "1.0", true },
            { "t.setCenterAlign(True)", "t.getCenterAlign()", "True", true },
            { "t.setColor(Tovik.Color(1, 0, 0, 1))\nt.setOutlineColor(Tovik.Color(0, 1, 0, 1))",
              "(rgba(t.getColor()), rgba(t.getOutlineColor()))", "((1.0, 0.0, 0.0, 1.0), (0.0, 1.0, 0.0, 1.0))", false },
            { "t.setAlpha(0.5)", "(rgba(t.getColor())[3], rgba(t.getOutlineColor())[3])", "(0.5, 0.5)", false },
            { "t.colorTo(Tovik.Color(0, 0, 1, 1), 0)", "(rgba(t.getColor()), events)", "((0.0, 0.0, 1.0, 1.0), [('end', 'idle')])", false },
            { "t.setOutlineResource('Wide')", "t.isCompile()", "False", false },
            { "t.setResource('Font')", "t.isCompile()", "False", false },
        };
        for( const auto & c : cases )
        {
            SCOPED_TRACE( c.statement );
            ASSERT_TRUE( run( c.statement ) ) << takeOutput();
            EXPECT_EQ( value( c.expr ), c.expected );
            EXPECT_EQ( logged( warning ), c.warns );
            takeOutput();
        }

        // By key: the font is named, not taken; the spacing waits with the
        // warning of the new font; the text is stored as it is.
        ASSERT_TRUE( run( "t.setTextByKey('Styled')\n" ) );
        EXPECT_TRUE( logged( "Warning: TextField without resource \"Wide\"" ) );
        EXPECT_EQ( value( "(t.isCompile(), t.getText(), t.getCharOffset(), length(t))" ), "(False, 'abc', 2.0, (0.0, 0.0))" );

        // The activation takes the font named last and lays the text out,
        // centred, at the stored height: three glyphs of 30 and two gaps.
        ASSERT_TRUE( run( "t.activate()\n" ) ) << takeOutput();
        EXPECT_EQ( value( "(t.isCompile(), length(t), t.getLineOffset())" ), "(True, (94.0, 30.0), 12.0)" );
        EXPECT_EQ( drawnFrame( "t" ), 1u );
        takeOutput();
    }

    TEST_F( TextFieldClass, BadFontsAndGlyphsGiveTheirLinesAndNothingBreaks )
    {
        // A font that cannot be had: the compile fails with its line, the
        // field stays uncompiled and a text waits with the warning.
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
            EXPECT_EQ( value( "(result, t.isCompile(), length(t))" ), "(False, False, (0.0, 0.0))" );
            EXPECT_EQ( drawnFrame( "t" ), 0u );
            takeOutput();
        }

        // A key whose entry names a missing font: the recompile fails, and
        // the field, uncompiled now, keeps the entry's text.
        ASSERT_TRUE( run( "k = field('lost', 'Font')\nk.activate()\nk.setTextByKey('Lost')\n" ) ) << takeOutput();
        EXPECT_TRUE( logged( "Warning: font \"Missing\" can't find resource " ) );
        EXPECT_EQ( value( "(k.isCompile(), k.getText())" ), "(False, 'ab')" );
        takeOutput();

        // A glyph the font lacks is as wide as its A and draws nothing of
        // the image; invalid UTF-8 logs its line and still becomes glyphs.
        ASSERT_TRUE( run( "g = field('glyphs', 'Font')\ng.activate()\n" ) ) << takeOutput();
        const struct { const char * text; const char * length; bool invalid; } texts[] = {
            { "'a%z'", "(30.0, 20.0)", false },
            { "'a\\u20ac'", "(20.0, 20.0)", false },
            { "b'a\\xc3'", "(20.0, 20.0)", true },
            { "b'\\x80a'", "(20.0, 20.0)", true },
        };
        for( const auto & c : texts )
        {
            SCOPED_TRACE( c.text );
            ASSERT_TRUE( run( ( std::string( "g.setText(" ) + c.text + ")\n" ).c_str() ) ) << takeOutput();
            EXPECT_EQ( value( "length(g)" ), c.length );
            EXPECT_EQ( logged( "TextField::setText: Invalid Text Encoding (not utf-8)" ), c.invalid );
            EXPECT_EQ( drawnFrame( "g" ), 1u );
            takeOutput();
        }
    }
}
