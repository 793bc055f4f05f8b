/*
 * Checks how XML text packs become entries looked up by key, and what is logged on the way. A test
 * puts a pack into the in-memory file system, has the manager load it, and compares the text, font
 * and character offset found under single keys. The log is compared as a whole, so a stray line
 * fails a test just as a missing one does. Packs loaded within one test add up in the same
 * manager.
 */
#include "tests/resources/ResourceFixture.h"

#include "resources/TextManager.h"

#include <string>
#include <vector>

using Tovik::TextManager;

namespace
{
    // Text packs read from the in-memory file system.
    class TextManagerTest
        : public TovikTest::ResourceFixture
    {
    protected:
        // Hands on the result of the load, so a test can expect failure too. The file is added
        // first because the manager reads it by name.
        bool loadPack( const std::string & _file, const std::string & _xml )
        {
            m_files.addFile( _file, _xml );
            return m_texts.loadResourceFile( _file );
        }

        // Offsets are compared exactly, which works because the packs use small whole numbers that
        // a float holds without rounding. Looking up an unknown key logs an error, so a call can
        // change what a later log check sees.
        void expectEntry( const std::string & _key, const std::string & _text, const std::string & _font, float _charOffset )
        {
            const TextManager::TextEntry entry = m_texts.getTextEntry( _key );
            EXPECT_EQ( entry.text, _text ) << _key;
            EXPECT_EQ( entry.font, _font ) << _key;
            EXPECT_EQ( entry.charOffset, _charOffset ) << _key;
        }

        TextManager m_texts;
    };

    TEST_F( TextManagerTest, BlocksGiveTheirTextsTheirFontAndSpacing )
    {
        ASSERT_TRUE( this->loadPack( "Texts/English.xml",
            "<Pack>"
            "<Texts Font=\"Title\" CharOffset=\"5\">"
            "<Text Key=\"title\" Value=\"Tovik\"/>"
            // A nested block counts for nothing: its texts are the outer block's.
            "<Texts Font=\"Other\"><Text Key=\"nested\" Value=\"deep\"/></Texts>"
            "<Group><Text Key=\"grouped\" Value=\"inside\"/></Group>"
            "</Texts>"
            "<Texts Font=\"Body\"><Text Key=\"body\" Value=\"caf\xC3\xA9\"/></Texts>"
            "<Text Key=\"loose\" Value=\"free\"/>"
            "<Text Key=\"Loose\" Value=\"case\"/>"
            "<Text Key=\"empty\" Value=\"\"/>"
            "<Text Value=\"no key\"/>"
            "<Texts Font=\"Late\" CharOffset=\"3\"><Text Key=\"late\" Value=\"in\"/></Texts>"
            "<Text Key=\"after\" Value=\"out\"/>"
            "</Pack>" ) );

        this->expectEntry( "title", "Tovik", "Title", 5.f );
        this->expectEntry( "nested", "deep", "Title", 5.f );
        this->expectEntry( "grouped", "inside", "Title", 5.f );
        // A block without CharOffset gives 0, whatever came before.
        this->expectEntry( "body", "caf\xC3\xA9", "Body", 0.f );
        // Outside a block: no font, no spacing.
        this->expectEntry( "loose", "free", "", 0.f );
        // Keys are case-sensitive: "loose" and "Loose" are two entries and raise no duplicate
        // warning.
        this->expectEntry( "Loose", "case", "", 0.f );
        // A text without a Key attribute is stored under the empty key.
        this->expectEntry( "", "no key", "", 0.f );
        // The block's font and spacing end with the block.
        this->expectEntry( "late", "in", "Late", 3.f );
        this->expectEntry( "after", "out", "", 0.f );
        // An empty text is an entry: looking it up logs nothing.
        this->expectEntry( "empty", "", "", 0.f );
        EXPECT_EQ( this->logLines(), std::vector<std::string>() );
    }

    TEST_F( TextManagerTest, TheFirstEntryOfAKeyWinsAcrossPacks )
    {
        ASSERT_TRUE( this->loadPack( "First.xml", "<Texts><Text Key=\"hello\" Value=\"Hello\"/><Text Key=\"hello\" Value=\"Again\"/></Texts>" ) );
        // "hello" is repeated once inside the first pack and once here, which makes the two
        // warnings below. A duplicate does not fail the load, and "bye" from the same block is
        // still taken with its font.
        ASSERT_TRUE( this->loadPack( "Second.xml", "<Texts Font=\"F\"><Text Key=\"hello\" Value=\"Hallo\"/><Text Key=\"bye\" Value=\"Tschüss\"/></Texts>" ) );

        this->expectEntry( "hello", "Hello", "", 0.f );
        this->expectEntry( "bye", "Tschüss", "F", 0.f );
        EXPECT_EQ( this->logLines(), ( std::vector<std::string>{
            "Warning: TextManager duplicate key found hello", "Warning: TextManager duplicate key found hello" } ) );
    }

    TEST_F( TextManagerTest, AMissingKeyOrPackIsLoggedAndAnswersNothing )
    {
        // The lookup itself writes the error checked next.
        this->expectEntry( "nowhere", "", "", 0.f );
        EXPECT_EQ( this->logLines(), std::vector<std::string>{ "Error: TextManager can't find string associated with key - \"nowhere\"" } );

        // A pack that breaks off keeps what was read before the error.
        m_log.clear();
        EXPECT_FALSE( this->loadPack( "Broken.xml", "<Texts><Text Key=\"kept\" Value=\"yes\"/><Text Key=" ) );
        // A missing file is reported with the same message as one that cannot be parsed.
        EXPECT_FALSE( m_texts.loadResourceFile( "Missing.xml" ) );
        EXPECT_EQ( this->logLines(), ( std::vector<std::string>{
            "Problems parsing Text pack \"Broken.xml\"", "Problems parsing Text pack \"Missing.xml\"" } ) );
        this->expectEntry( "kept", "yes", "", 0.f );
    }
}
