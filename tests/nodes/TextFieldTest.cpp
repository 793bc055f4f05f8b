/*
 * Drives a text field through gtest cases and checks its wrapping, alignment, draw passes, colour
 * fades, keyed texts, font errors and release. The usual path is to build a field from an XML
 * snippet with field(), change it through its setters, then read back what was drawn with
 * drawnLines(), drawnGlyphs() or drawFrame(). Side effects are read from the script log with
 * logged() and from the script's event list with takeEvents(). Both collect over a test, so a test
 * empties them before the step whose output it checks. Many tests are tables of cases, and the
 * text streamed after a check tells which row failed.
 */
#include "tests/nodes/TextTestSupport.h"

using namespace TovikTest;
using Tovik::TextField;

namespace
{
    // TEST_F takes this name both as the suite's name and as the fixture class, so the tests are
    // reported as TextFieldTest while their set-up comes from TextTest.
    typedef TextTest TextFieldTest;

    // Newlines cut the text first. A piece that fits is kept as it is; a wider one is rebuilt from
    // its words with one blank between them. "abcd abcd abcd" is 140 wide: two words take 90, a
    // third would make 140 again, over the 100 allowed, so it starts a new line.
    TEST_F( TextFieldTest, TextIsSplitAtNewlinesAndWrappedAtBlanks )
    {
        // Letters and the blank are 10 pixels wide, W 20, at height 20.
        struct Case
        {
            const char * what;
            std::string text;
            // A limit for wrapping, not for clipping: a single word is never broken, so 13 letters
            // stay on one line of 130 although 100 is the maximum.
            float maxWidth;
            std::vector<std::string> lines;
            // The widest line by the number of lines times 20. A line of blanks too wide to fit
            // draws nothing but still counts in the height, so "ab" and such a line give 40. The
            // empty text has the height of one line, while newlines alone give 0.
            mt::vec2f length;
        };
        const Case cases[] = {
            { "words wrapped", "abcd abcd abcd", 100.f, { "abcd abcd", "abcd" }, mt::vec2f( 90.f, 40.f ) },
            { "a word wider than the maximum", "abcdefghijklm", 100.f, { "abcdefghijklm" }, mt::vec2f( 130.f, 20.f ) },
            { "a long word between short ones", "ab abcdefgh ab", 50.f, { "ab", "abcdefgh", "ab" }, mt::vec2f( 80.f, 60.f ) },
            { "newlines at the ends", "\nab\n", 100.f, { "ab" }, mt::vec2f( 20.f, 20.f ) },
            { "a doubled newline", "ab\n\ncd", 100.f, { "ab", "cd" }, mt::vec2f( 20.f, 40.f ) },
            { "only newlines", "\n\n", 100.f, {}, mt::vec2f( 0.f, 0.f ) },
            { "the empty text", "", 100.f, {}, mt::vec2f( 0.f, 20.f ) },
            { "blanks kept in a line that fits", " ab  cd ", 100.f, { " ab  cd " }, mt::vec2f( 80.f, 20.f ) },
            { "blanks collapsed in a wrapped line", "  ab  cd  ef  ", 60.f, { "ab cd", "ef" }, mt::vec2f( 50.f, 40.f ) },
            { "UTF-8 and a wide glyph", "W\xC3\xA9 W", 40.f, { "W\xC3\xA9", "W" }, mt::vec2f( 30.f, 40.f ) },
            // Only blanks, wider than the maximum: no word to start with.
            { "a line of blanks", "      ", 50.f, {}, mt::vec2f( 0.f, 20.f ) },
            { "blanks after a line", "ab\n        ", 50.f, { "ab" }, mt::vec2f( 20.f, 40.f ) },
            { "blanks that fit", "   ", 50.f, { "   " }, mt::vec2f( 30.f, 20.f ) },
        };
        for( const Case & c : cases )
        {
            TextField * node = field( "<MaxWidth Value=\"" + std::to_string( c.maxWidth ) + "\"/>" );
            node->setText( c.text );
            EXPECT_EQ( drawnLines( node ), c.lines ) << c.what;
            EXPECT_EQ( node->getLength(), c.length ) << c.what;
            drop( node );
        }
    }

    TEST_F( TextFieldTest, LinesAreAlignedOnTheNodeAndSpacedByTheLineOffset )
    {
        struct Case
        {
            const char * xml;
            // The lines are 90 and 40 wide and the node stands at x 300. Centring moves each line
            // left by half its own width, to 300 - 45 = 255 and 300 - 20 = 280; right alignment by
            // all of it, to 210 and 260.
            float firstLeft;
            float secondLeft;
        };
        // The last row sets both flags and expects the centred positions: centring wins over right
        // alignment.
        const Case cases[] = {
            { "", 300.f, 300.f },
            { "<CenterAlign Value=\"1\"/>", 255.f, 280.f },
            { "<RightAlign Value=\"1\"/>", 210.f, 260.f },
            { "<CenterAlign Value=\"1\"/><RightAlign Value=\"1\"/>", 255.f, 280.f },
        };
        for( const Case & c : cases )
        {
            // The line offset of 25 differs from the glyph height of 20, so the two can't be
            // mistaken for each other: the second line starts at 200 + 25 and ends 20 below that.
            TextField * node = field( std::string( "<MaxWidth Value=\"100\"/><LineOffset Value=\"25\"/>"
                "<Text Value=\"abcd abcd abcd\"/>" ) + c.xml );
            node->setLocalPosition( mt::vec2f( 300.f, 200.f ) );
            const std::vector<DrawnGlyph> glyphs = drawnGlyphs( node );
            // Blanks inside a line get a quad too: nine for "abcd abcd" and four for "abcd". Glyph
            // 8 therefore ends the first line and glyph 9 starts the second. The test must stop
            // here on another count, since the indices below rely on it.
            ASSERT_EQ( glyphs.size(), 13u ) << c.xml;
            EXPECT_EQ( glyphs[0].left, c.firstLeft ) << c.xml;
            EXPECT_EQ( glyphs[0].top, 200.f ) << c.xml;
            EXPECT_EQ( glyphs[8].right, c.firstLeft + 90.f ) << c.xml;
            EXPECT_EQ( glyphs[9].left, c.secondLeft ) << c.xml;
            EXPECT_EQ( glyphs[9].top, 225.f ) << c.xml;
            EXPECT_EQ( glyphs[9].bottom, 245.f ) << c.xml;

            // The box: the node's position, the first glyph's top-left and the
            // last glyph's bottom-right corner of every line.
            const mt::box2f & box = node->getBoundingBox();
            EXPECT_EQ( box.minimum, mt::vec2f( c.firstLeft, 200.f ) ) << c.xml;
            // The node's x of 300 is a lower bound for the right edge. A centred first line ends
            // at 345 and a left one at 390; a right-aligned one ends at 300 itself.
            EXPECT_EQ( box.maximum, mt::vec2f( std::max( 300.f, c.firstLeft + 90.f ), 245.f ) ) << c.xml;

            drop( node );
        }

        // Centring from a script lays the text out again at once.
        TextField * node = field( "<Text Value=\"abcd\"/>" );
        node->setCenterAlign( true );
        // The text is 40 wide and the node stands at 0, so half the width lies to the left.
        EXPECT_EQ( drawnGlyphs( node ).front().left, -20.f );
    }

    TEST_F( TextFieldTest, HeightAndLineOffsetOfZeroTakeTheFontsHeightAtCompile )
    {
        addFont( "Big", "big.png", "", "<Font height=\"30\">" + glyph( "a", 0, 100, 31, "big.png" ) + "</Font>" );

        struct Case
        {
            const char * xml;
            float height;
            // Taken from the field's height once that is settled, not straight from the font: a
            // height of 10 gives an offset of 10 although the font has 20. It doesn't work the
            // other way, as an offset of 30 leaves the height at 20.
            float lineOffset;
        };
        const Case cases[] = {
            { "", 20.f, 20.f },
            { "<Height Value=\"0\"/><LineOffset Value=\"0\"/>", 20.f, 20.f },
            { "<Height Value=\"10\"/>", 10.f, 10.f },
            { "<LineOffset Value=\"30\"/>", 20.f, 30.f },
        };
        for( const Case & c : cases )
        {
            TextField * node = field( c.xml );
            EXPECT_EQ( node->getHeight(), c.height ) << c.xml;
            EXPECT_EQ( node->getLineOffset(), c.lineOffset ) << c.xml;

            // Only a height of 0 is replaced: another font keeps this one.
            node->setResource( "Big" );
            EXPECT_TRUE( node->isActivate() ) << c.xml;
            EXPECT_EQ( node->getHeight(), c.height ) << c.xml;
            drop( node );
        }
    }

    TEST_F( TextFieldTest, TheOutlinePassIsDrawnUnderTheTextOnlyWithAnOutlineImage )
    {
        addFont( "Outlined", "glyphs.png", "outline.png", "<Font height=\"20\">" + glyph( "a", 8, 0, 11 ) + "</Font>" );

        struct Case
        {
            const char * font;
            const char * xml;
            // In draw order, so the outline's image has to come first to lie under the text. The
            // first row has no Outline tag and still gets both passes: the outline is on unless
            // switched off.
            std::vector<std::string> textures;
        };
        const Case cases[] = {
            { "Outlined", "", { "outline.png#0", "glyphs.png#0" } },
            { "Outlined", "<Outline Value=\"0\"/>", { "glyphs.png#0" } },
            { "Font", "<Outline Value=\"1\"/>", { "glyphs.png#0" } },
        };
        for( const Case & c : cases )
        {
            // Color is read by the node's loader too, so it counts twice.
            TextField * node = field( std::string( "<Text Value=\"aa\"/><Color Value=\"1;1;1;0.5\"/>"
                "<OutlineColor Value=\"0;0;1;1\"/>" ) + c.xml, c.font );
            std::vector<RecordingRenderSystem::Draw> draws = drawFrame( { node } );
            std::vector<std::string> textures;
            for( const RecordingRenderSystem::Draw & draw : draws )
            {
                // An empty texture slot becomes an empty name, which fails the comparison below
                // instead of dereferencing null.
                textures.push_back( draw.textures[0] != nullptr ? static_cast<RecordingImage *>( draw.textures[0] )->name() : "" );
                EXPECT_EQ( draw.blendSrc, Tovik::BF_SOURCE_ALPHA ) << c.font << c.xml;
                EXPECT_EQ( draw.blendDst, Tovik::BF_ONE_MINUS_SOURCE_ALPHA ) << c.font << c.xml;
                // Two glyphs with two triangles each, in either pass.
                EXPECT_EQ( draw.indexCount, 12u ) << c.font << c.xml;
            }
            EXPECT_EQ( textures, c.textures ) << c.font << c.xml;
            // Only the row with an outline image and the outline left on has two draws. Its factor
            // holds alpha in the top byte: 0.5 * 255 = 127.5, cut to 0x7F.
            if( draws.size() == 2 )
            {
                // The outline in the world colour: blue at alpha 0.5.
                EXPECT_EQ( draws[0].textureFactor, 0x7F0000FFu );
            }
            // White at 0.5 times 0.5.
            EXPECT_EQ( draws.back().textureFactor, 0x3FFFFFFFu ) << c.font << c.xml;
            drop( node );
        }
    }

    TEST_F( TextFieldTest, AlphaFadesTextAndOutlineWhileColorToFadesTheTextOnly )
    {
        TextField * node = field( "<Text Value=\"a\"/><OutlineColor Value=\"0;0;1;1\"/>" );
        listen( *node, "t", "onColorEnd=record('end'), onColorStop=record('stop')" );

        node->alphaTo( 0.f, 1000.f );
        node->update( 500.f );
        EXPECT_FLOAT_EQ( node->getColor().getA(), 0.5f );
        EXPECT_FLOAT_EQ( node->getOutlineColor().getA(), 0.5f );
        EXPECT_EQ( takeEvents(), "[]" );
        // 1100 in total, past the 1000 of the fade: the alpha stops at its target and the end is
        // reported once. The outline loses only its alpha and keeps its blue.
        node->update( 600.f );
        EXPECT_EQ( node->getColor().getA(), 0.f );
        EXPECT_EQ( node->getOutlineColor(), Tovik::ColourValue( 0.f, 0.f, 1.f, 0.f ) );
        EXPECT_EQ( takeEvents(), "[('end', t)]" );

        // The text alone; the outline stays, also while the text fades.
        node->colorTo( Tovik::ColourValue( 1.f, 0.f, 0.f, 1.f ), 100.f );
        node->update( 50.f );
        EXPECT_FLOAT_EQ( node->getColor().getA(), 0.5f );
        EXPECT_EQ( node->getOutlineColor(), Tovik::ColourValue( 0.f, 0.f, 1.f, 0.f ) );
        // A time of 0 sets the colour at once. The fade still running is stopped first, hence the
        // stop event before the end event.
        node->colorTo( Tovik::ColourValue( 0.f, 1.f, 0.f, 1.f ), 0.f );
        EXPECT_EQ( node->getColor(), Tovik::ColourValue( 0.f, 1.f, 0.f, 1.f ) );
        EXPECT_EQ( takeEvents(), "[('stop', t), ('end', t)]" );

        // Stopping raises its event also without a fade; setAlpha sets both.
        node->colorToStop();
        EXPECT_EQ( takeEvents(), "[('stop', t)]" );
        node->setAlpha( 0.25f );
        EXPECT_EQ( node->getColor().getA(), 0.25f );
        EXPECT_EQ( node->getOutlineColor().getA(), 0.25f );

        // The outline fades only while a text fade runs.
        node->alphaTo( 1.f, 100.f );
        node->colorTo( Tovik::ColourValue( 1.f, 1.f, 1.f, 1.f ), 0.f );
        node->update( 50.f );
        EXPECT_EQ( node->getOutlineColor().getA(), 0.25f );
        // Any new text fade lets the pending outline fade go on from where it stood: 0.25 + 0.75 *
        // 50 / 100 = 0.625.
        node->colorTo( Tovik::ColourValue( 1.f, 1.f, 1.f, 1.f ), 100.f );
        node->update( 50.f );
        EXPECT_FLOAT_EQ( node->getOutlineColor().getA(), 0.625f );
        EXPECT_EQ( takeEvents(), "[('stop', t), ('end', t)]" );
    }

    TEST_F( TextFieldTest, TextByKeyBringsItsFontAndSpacing )
    {
        addFont( "Big", "big.png", "", "<Font height=\"30\">" + glyph( "a", 0, 100, 31, "big.png" ) + "</Font>" );
        Tovik::TextManager::TextEntry entry;
        entry.text = "aa";
        entry.font = "Big";
        entry.charOffset = 2.f;
        texts.addTextEntry( "greeting", entry );
        // The same entry is refilled for the second key. An empty font and a spacing of 0 stand
        // for values the entry doesn't give.
        entry.font.clear();
        entry.charOffset = 0.f;
        entry.text = "abc";
        texts.addTextEntry( "plain", entry );

        TextField * node = field( "<Text Value=\"zz\"/><CharOffset Value=\"1\"/>" );
        node->setTextByKey( "greeting" );
        EXPECT_TRUE( node->isActivate() );
        EXPECT_EQ( node->getText(), "aa" );
        EXPECT_EQ( node->getCharOffset(), 2.f );
        std::vector<RecordingRenderSystem::Draw> draws = drawFrame( { node } );
        ASSERT_EQ( draws.size(), 1u );
        EXPECT_EQ( draws[0].textures[0], render.findImage( "big.png#0" ) );
        // The height stays the first font's: glyphs 20 wide, 2 apart.
        const std::vector<DrawnGlyph> glyphs = drawnGlyphs( node, "big.png" );
        ASSERT_EQ( glyphs.size(), 2u );
        EXPECT_EQ( glyphs[1].left, 22.f );

        // An entry without font or spacing keeps the field's.
        node->setTextByKey( "plain" );
        // The 2 left by "greeting", not the 1 from the field's XML: a keyed text changes the
        // field's own settings for good.
        EXPECT_EQ( node->getCharOffset(), 2.f );
        // Big has only the letter "a", yet "b" and "c" still get a quad each, so the count is that
        // of the text.
        EXPECT_EQ( drawnGlyphs( node, "big.png" ).size(), 3u );

        // A key no pack has: its line, and no text.
        scriptLog().clear();
        node->setTextByKey( "missing" );
        EXPECT_TRUE( logged( "Error: TextManager can't find string associated with key - \"missing\"" ) );
        // Unlike setText() on a field without a font, a missing key doesn't keep the old text.
        EXPECT_EQ( node->getText(), "" );
        EXPECT_TRUE( drawnGlyphs( node ).empty() );

        // Before compile the text waits for the activation.
        TextField * later = make<TextField>( "TextField", "later" );
        ASSERT_TRUE( load( *later, "<Font Name=\"Font\"/>" ) );
        // The field is loaded but not yet active, so there is no layout now; activate() makes it
        // from the stored text.
        later->setTextByKey( "plain" );
        ASSERT_TRUE( later->activate() );
        EXPECT_EQ( drawnLines( later ), std::vector<std::string>{ "abc" } );
    }

    TEST_F( TextFieldTest, AFieldDestroyedWhileTextByKeyRecompilesItIsLeftAlone )
    {
        // The new font's recompile activates the field's children again; a
        // child's script destroys the field there, before the entry's text
        // would be stored.
        addFont( "Big", "big.png", "", "<Font height=\"30\">" + glyph( "a", 0, 100, 31, "big.png" ) + "</Font>" );
        Tovik::TextManager::TextEntry entry;
        entry.text = "aa";
        entry.font = "Big";
        texts.addTextEntry( "big", entry );
        exec( "class Killer:\n"
              "    def onActivate(self):\n"
              "        events.append('activate')\n"
              "        TovikTestNodes.destroyVictim()\n"
              "killer = Killer()\n" );

        TextField * node = field( "<Text Value=\"zz\"/>" );
        Tovik::Node * child = sceneManager.createNode( "Entity" );
        ASSERT_NE( child, nullptr );
        PyObject * killer = name( "killer" );
        Py_INCREF( killer );
        child->setEmbedding( killer );
        ASSERT_TRUE( node->addChildren( child ) );
        // Runs the script once while victim() isn't set to the field yet, so the field outlives
        // it. The event it leaves is taken below, so that only the later activation is counted.
        ASSERT_TRUE( child->activate() );
        takeEvents();

        // The field passes to victim(), which the script's destroyVictim() empties. After
        // setTextByKey() the node pointer dangles, so the checks look only at victim() and the
        // events.
        forget( node );
        victim() = node;
        node->setTextByKey( "big" );
        EXPECT_EQ( victim(), nullptr );
        EXPECT_EQ( takeEvents(), "['activate']" );
    }

    TEST_F( TextFieldTest, SettersOnlyStoreUntilTheNextLayout )
    {
        TextField * node = field( "<Text Value=\"ab\"/>" );
        ASSERT_EQ( drawnGlyphs( node ).size(), 2u );

        // A new height reaches neither the lengths nor the kept quads.
        node->setHeight( 40.f );
        // Still two glyphs of 10 by 20, measured with the old height.
        EXPECT_EQ( node->getLength(), mt::vec2f( 20.f, 20.f ) );
        EXPECT_EQ( drawnGlyphs( node )[1].right, 20.f );

        // A move computes the quads again, with the new height.
        node->setLocalPosition( mt::vec2f( 1.f, 0.f ) );
        std::vector<DrawnGlyph> glyphs = drawnGlyphs( node );
        EXPECT_EQ( glyphs[0].bottom, 40.f );
        // Glyph widths scale with the height: 10 * 40 / 20 = 20 each, so two of them from x 1 end
        // at 41. The lengths aren't measured again by a move.
        EXPECT_EQ( glyphs[1].right, 41.f );

        // The next layout measures with it too.
        node->setMaxLen( 50.f );
        node->setCharOffset( 0.f );
        EXPECT_EQ( node->getLength(), mt::vec2f( 40.f, 40.f ) );
        // At the new height the text is 5 * 20 = 100 wide, over the maximum of 50, while each "ab"
        // takes 40 and fits.
        node->setText( "ab ab" );
        EXPECT_EQ( drawnLines( node ), ( std::vector<std::string>{ "ab", "ab" } ) );
    }

    TEST_F( TextFieldTest, BadFontsAndGlyphsAreLoggedAndDrawNothingFromOutside )
    {
        // The XML breaks off inside a tag, so the definition can't be parsed.
        addFont( "Broken", "glyphs.png", "", "<Font height=\"20\"><Char" );
        struct Case
        {
            const char * font;
            std::vector<std::string> lines;
        };
        // The name of an image doesn't count as a font. The broken definition logs twice, first
        // for the parsing and then for the font that can't be found because of it.
        const Case cases[] = {
            { "", { "Error: Font name is empty (TextField text)" } },
            { "Missing", { "Warning: font \"Missing\" can't find resource " } },
            { "glyphs.png", { "Warning: font \"glyphs.png\" can't find resource " } },
            { "Broken", { "Problems parsing fondef \"Broken.fontdef\"", "Warning: font \"Broken\" can't find resource " } },
        };
        for( const Case & c : cases )
        {
            scriptLog().clear();
            // Made and loaded by hand, as the failing activate() is itself what is checked.
            TextField * node = make<TextField>( "TextField", "text" );
            ASSERT_TRUE( load( *node, std::string( "<Font Name=\"" ) + c.font + "\"/><Text Value=\"ab\"/>" ) );
            EXPECT_FALSE( node->activate() ) << c.font;
            for( const std::string & line : c.lines )
            {
                EXPECT_TRUE( logged( line ) ) << c.font << ": " << line;
            }
            EXPECT_TRUE( drawFrame( { node } ).empty() ) << c.font;

            // Without a font, setText only warns: the field keeps its text.
            scriptLog().clear();
            node->setText( "abc" );
            EXPECT_TRUE( logged( std::string( "Warning: TextField without resource \"" ) + c.font + "\"" ) ) << c.font;
            EXPECT_EQ( node->getText(), "ab" );
            drop( node );
        }

        // A glyph the font lacks, and invalid UTF-8, draw the image's top-left texel.
        TextField * node = field( "" );
        // The last byte announces a two-byte character whose second byte never comes. Each bad
        // character still takes one quad, which keeps the count at three, and drawnGlyphs()
        // reports both as a blank.
        node->setText( "a?\xC3" );
        const std::vector<DrawnGlyph> glyphs = drawnGlyphs( node );
        ASSERT_EQ( glyphs.size(), 3u );
        EXPECT_EQ( glyphs[0].glyph, "a" );
        EXPECT_EQ( glyphs[1].glyph, " " );
        EXPECT_EQ( glyphs[2].glyph, " " );
        EXPECT_TRUE( logged( "TextField::setText: Invalid Text Encoding (not utf-8)" ) );
    }

    TEST_F( TextFieldTest, AFieldIsAKindOfTheFactoryAndKeepsItsTextOverARelease )
    {
        TextField * node = field( "<Text Value=\"abc\"/>" );
        EXPECT_EQ( node->getType(), "TextField" );
        // Drops the compiled state but not the text, so activate() can lay the same text out again
        // without another setText().
        node->release();
        EXPECT_FALSE( node->isCompile() );
        EXPECT_EQ( node->getText(), "abc" );
        ASSERT_TRUE( node->activate() );
        EXPECT_EQ( drawnLines( node ), std::vector<std::string>{ "abc" } );
    }
}
