// The game's title and the text packs its resource lists name, over the
// real text manager.

#include "scene/Game.h"

#include "foundation/Holder.h"
#include "resources/TextManager.h"

#include "tests/script/support/ScriptTestEnvironment.h"
#include "tests/support/EngineServices.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/RecordingRenderSystem.h"

#include <gtest/gtest.h>

#include <memory>

using namespace TovikTest;

namespace
{
    // The members are declared so that files, render system and text manager outlive the services
    // and the game built over them. The text manager is one object for the whole test, so texts
    // read by one game are still there for the next.
    class GameTitleTest
        : public ScriptTest
    {
    protected:
        void SetUp() override
        {
            ScriptTest::SetUp();
            m_services.reset( new EngineServices( &m_files, &m_render ) );
            Tovik::Holder<Tovik::TextManager>::set( &m_texts );

            // The absent pack stands before the real one, so the sample texts are found only if
            // loading goes on after a failure. Paths count from the folder of the list:
            // "Missing.xml" is looked for as "Data/Missing.xml".
            m_files.addFile( "Data/Resources.xml", "<Resources><Text Path=\"Missing.xml\"/><Text Path=\"Texts/English.xml\"/>"
                "<Resource Path=\"Packs\"><Common/></Resource></Resources>" );
            m_files.addFile( "Data/Texts/English.xml", "<Pack><Texts Font=\"Title\">"
                "<Text Key=\"Sample\" Value=\"Tovik Sample\"/><Text Key=\"Blank\" Value=\"\"/></Texts></Pack>" );
            m_files.addFile( "Data/Packs/Common.resource", "<DataBlock><Resource Name=\"Logo\" Type=\"ResourceImageDefault\"/></DataBlock>" );
        }

        void TearDown() override
        {
            // The game goes first, while the text manager and the services it was loaded with
            // still exist.
            m_game.reset();
            Tovik::Holder<Tovik::TextManager>::clear();
            m_services.reset();
            ScriptTest::TearDown();
        }

        // A game of that title and the resource list, its resources registered.
        Tovik::Game & game( const std::string & _title )
        {
            // A bare reset with a new game would construct that one before the old one is
            // destroyed; emptying the pointer first keeps two games from living at once.
            m_game.reset();
            m_game.reset( new Tovik::Game() );
            m_files.addFile( "Game.ini", "[GAME]\nTitle=" + _title + "\nResourceFile=Data/Resources.xml\n" );
            EXPECT_TRUE( m_game->loader( "Game.ini" ) );
            m_game->registerResources( "" );
            return *m_game;
        }

        FakeFileSystem m_files;
        RecordingRenderSystem m_render;
        std::unique_ptr<EngineServices> m_services;
        Tovik::TextManager m_texts;
        std::unique_ptr<Tovik::Game> m_game;
    };

    TEST_F( GameTitleTest, TheTitleIsATextKeyOfTheTextPacks )
    {
        // A key that is present with no text and an unknown key both give the key with the
        // placeholder behind it. They differ in the log: just the unknown key writes the error.
        struct Case
        {
            const char * key;
            const char * title;
            bool missing;
        };
        const Case cases[] = {
            { "Sample", "Tovik Sample", false },
            { "Blank", "Blank [Localize me, please!!!!!!]", false },
            { "Nobody", "Nobody [Localize me, please!!!!!!]", true },
        };
        for( const Case & c : cases )
        {
            Tovik::Game & g = this->game( c.key );
            // Cleared after loading, so that a line found below comes from getTitle.
            scriptLog().clear();
            EXPECT_EQ( g.getTitle(), c.title ) << c.key;
            EXPECT_EQ( scriptLog().hasWritten( std::string( "Error: TextManager can't find string associated with key - \"" ) + c.key + "\"" )
                , c.missing ) << c.key;
        }

        // The text packs of the list were read, the missing one logged, and
        // the resource packs read after them.
        EXPECT_EQ( m_texts.getTextEntry( "Sample" ).font, "Title" );
        // The packs are read once more into the same text manager, which is why "Sample" is now a
        // duplicate. The lines of the earlier loads were cleared in the loop.
        this->game( "Sample" );
        EXPECT_TRUE( scriptLog().hasWritten( "Problems parsing Text pack \"Data/Missing.xml\"" ) );
        EXPECT_TRUE( scriptLog().hasWritten( "Warning: TextManager duplicate key found Sample" ) );
        // Just the entry under "Packs" counts as a resource file; the two Text elements add no
        // path.
        EXPECT_EQ( m_game->getResourceFilePaths().size(), 1u );

        // Without a text manager the title is the key itself.
        Tovik::Holder<Tovik::TextManager>::clear();
        EXPECT_EQ( m_game->getTitle(), "Sample" );
    }
}
