#pragma once

#include "tests/bindings/ModuleTestEnvironment.h"
#include "tests/support/EngineServices.h"
#include "tests/support/RecordingRenderSystem.h"
#include "tests/systems/files/TempFolder.h"

#include "foundation/Holder.h"
#include "nodes/NodeKinds.h"
#include "scene/ArrowInterface.h"
#include "scene/Game.h"
#include "scene/Player.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "systems/files_win32/FileSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace TovikTest
{
    // A whole game as the program plays it, in a folder of the test's own:
    // its game file, resource list, scripts, scene and arrow descriptions on
    // disk, read through the real file back-end, drawn by the recording
    // render system, and its user data folder "User" beside them. Every name
    // a test gives its game (scenes, modules) starts with the test's own
    // prefix, since the script engine keeps each module it imported: "@" in
    // a name or a source stands for it. Scripts note what they see in the
    // list sys.flow.
    class GameFlowTest
        : public ModuleTest
    {
    protected:
        void SetUp() override
        {
            ModuleTest::SetUp();
            static int s_tests = 0;
            m_prefix = "Flow" + std::to_string( ++s_tests );

            ASSERT_FALSE( folder.path().empty() );
            folder.makeFolder( "User" );
            ASSERT_TRUE( initInterfaceSystem( &m_files ) );
            m_files->loadPath( folder.path() );
            ASSERT_TRUE( m_files->initAppDataPath( folder.path( "User" ), true ) );

            m_services.reset( new EngineServices( m_files, &render ) );
            ASSERT_TRUE( m_services->renderEngine->initialize() );
            m_services->renderEngine->setContentResolution( Tovik::Resolution( 640, 480 ) );
            ASSERT_TRUE( m_services->renderEngine->createRenderWindow( Tovik::Resolution( 640, 480 ), 32, false, nullptr, 0, 0 ) );

            // The node kinds, and the script engine as the arrows' maker.
            Tovik::registerNodeKinds( *Tovik::Holder<Tovik::SceneManager>::get() );
            ASSERT_TRUE( run( "import sys\nsys.flow = []\n" ) );
        }

        void TearDown() override
        {
            this->stop();
            m_services.reset();
            releaseInterfaceSystem( m_files );
            ModuleTest::TearDown();
        }

        // The name with the test's prefix in place of each "@".
        std::string named( const std::string & _text ) const
        {
            std::string text = _text;
            for( std::string::size_type at = text.find( '@' ); at != std::string::npos; at = text.find( '@', at ) )
            {
                text.replace( at, 1, m_prefix );
            }
            return text;
        }

        // Writes a file of the game below its folder; "@" is the prefix in
        // the path and the text.
        void write( const std::string & _path, const std::string & _text )
        {
            folder.write( named( _path ), named( _text ) );
        }

        // A scene module: the class Scene, derived from Tovik.Scene, with the
        // body given (methods indented by four spaces), and its description.
        void writeScene( const std::string & _name, const std::string & _body, const std::string & _xml = "<Scene/>" )
        {
            write( "Scenes/" + _name + "/Scene.py",
                "import sys, Tovik\n"
                "class Scene(Tovik.Scene):\n"
                "    def __init__(self):\n"
                "        sys.flow.append(('made', '" + _name + "'))\n" + _body );
            if( _xml.empty() == false )
            {
                write( "Scenes/" + _name + "/Scene.xml", _xml );
            }
        }

        // The game file and the resource list of the scenes named, the arrow
        // "@Cursor" with its description, and the personality module's
        // source.
        void writeGame( const std::string & _scenes, const std::string & _personality, const std::string & _arrowXml = "<Arrow/>" )
        {
            write( "Game.ini", "[GAME]\nTitle=@\nResourceResolutionWidth=640\nResourceResolutionHeight=480\n"
                               "PersonalityModule=@Personality\nInitFunction=onInit\nDefaultArrow=@Cursor\n"
                               "ResourceFile=Resources.xml\n" );
            write( "Resources.xml", "<Resources><Scripts Path=\"Scripts\"/><Scenes Path=\"Scenes\">" + _scenes
                                    + "</Scenes><Arrows Path=\"Arrows\"><@Cursor/></Arrows></Resources>" );
            write( "Scripts/@Personality.py", "import sys, Tovik\n" + _personality );
            write( "Arrows/@Cursor/Arrow.py", "import Tovik\nclass Arrow(Tovik.Arrow):\n    pass\n" );
            write( "Arrows/@Cursor/Arrow.xml", _arrowXml );
        }

        // Loads the game as the program does and starts it; the game's
        // answer to init.
        bool start()
        {
            this->stop();
            m_game.reset( new Tovik::Game() );
            Tovik::Holder<Tovik::Game>::set( m_game.get() );
            EXPECT_TRUE( m_game->loader( "Game.ini" ) );
            m_game->registerResources( folder.path() + "/" );
            EXPECT_TRUE( m_game->loadPersonality() ) << takeOutput();
            return m_game->init();
        }

        void stop()
        {
            m_game.reset();
            Tovik::Holder<Tovik::Game>::clear();
        }

        Tovik::Game & game()
        {
            return *m_game;
        }

        Tovik::Player & player()
        {
            return *m_game->getPlayer();
        }

        // The current scene's name; "" without one.
        std::string current()
        {
            Tovik::Scene * scene = player().getCurrentScene();
            return scene != nullptr ? scene->getName() : std::string();
        }

        // What the scripts noted since the last call, which clears it; the
        // prefix reads as "@" again.
        std::string flow()
        {
            std::string text = value( "sys.flow" );
            run( "sys.flow.clear()\n" );
            for( std::string::size_type at = text.find( m_prefix ); at != std::string::npos; at = text.find( m_prefix, at ) )
            {
                text.replace( at, m_prefix.size(), "@" );
            }
            return text;
        }

        TempFolder folder;
        RecordingRenderSystem render;

    private:
        std::string m_prefix;
        Tovik::FileSystemInterface * m_files = nullptr;
        std::unique_ptr<EngineServices> m_services;
        std::unique_ptr<Tovik::Game> m_game;
    };
}
