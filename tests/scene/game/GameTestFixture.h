/*
 * Sets up a Game on files held in memory, with a recording render system and fake arrows below the
 * real managers. SetUp() fills the Holder slots before a game exists, and TearDown() ends the game
 * before anything it stands on. The helpers build on each other: startGame() uses loadGame(),
 * which uses game(), and that makes the game on first use.
 */
#pragma once

#include "scene/Game.h"
#include "scene/NodeTypes.h"
#include "scene/SceneManager.h"

#include "foundation/Holder.h"
#include "resources/ResourceManager.h"

#include "tests/script/support/ScriptTestEnvironment.h"
#include "tests/support/EngineServices.h"
#include "tests/support/FakeArrow.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/RecordingRenderSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace TovikTest
{
    // The keys a game file needs for a cursor: the default arrow and a
    // resource list declaring it.
    inline const char * const s_arrowKeys = "DefaultArrow=Cursor\nResourceFile=Arrows.xml\n";

    // A game over in-memory files and the real file, XML, render, resource
    // and scene managers.
    class GameTest
        : public ScriptTest
    {
    protected:
        void SetUp() override
        {
            ScriptTest::SetUp();

            m_services.reset( new EngineServices( &m_files, &m_render ) );
            m_resources = m_services->resources.get();
            m_scenes.reset( new Tovik::SceneManager() );
            Tovik::registerNodeTypes( *m_scenes );
            // The slot gets a plain pointer; m_scenes remains the owner.
            Tovik::Holder<Tovik::SceneManager>::set( m_scenes.get() );
            Tovik::Holder<Tovik::ArrowFactoryInterface>::set( &m_arrows );
            m_files.addFile( "Arrows.xml", R"(<Resources><Arrows Path="Data"><Cursor/></Arrows></Resources>)" );
        }

        void TearDown() override
        {
            // First, because a game's end still calls script functions and releases resources.
            m_game.reset();
            Tovik::Holder<Tovik::Game>::clear();
            Tovik::Holder<Tovik::ArrowFactoryInterface>::clear();
            m_scenes.reset();
            Tovik::Holder<Tovik::SceneManager>::clear();
            m_services.reset();

            // Checked once the game and the services are gone, so a stream still open now was
            // leaked.
            EXPECT_EQ( 0, m_files.openStreamCount() );
            ScriptTest::TearDown();
        }

        Tovik::Game & game()
        {
            if( m_game == nullptr )
            {
                // The shell's slot, through which the player finds the game.
                m_game.reset( new Tovik::Game() );
                // Filled only after the constructor has returned, so the game cannot be found
                // through the slot while it is being constructed.
                Tovik::Holder<Tovik::Game>::set( m_game.get() );
            }
            return *m_game;
        }

        // A game with the cursor, its resource lists read.
        bool startGame( const std::string & _ini )
        {
            // The cursor keys are appended as they are, so _ini must end with a line break and
            // with GAME as its last section.
            if( this->loadGame( _ini + s_arrowKeys ) == false )
            {
                return false;
            }
            this->game().registerResources( "" );
            return true;
        }

        bool loadGame( const std::string & _ini )
        {
            m_files.addFile( "Game.ini", _ini );
            return this->game().loader( "Game.ini" );
        }

        static bool logged( const std::string & _line )
        {
            return loggedAtLevel0( _line );
        }

        FakeFileSystem m_files;
        RecordingRenderSystem m_render;
        std::unique_ptr<EngineServices> m_services;
        Tovik::ResourceManager * m_resources = nullptr;
        std::unique_ptr<Tovik::SceneManager> m_scenes;
        FakeArrowFactory m_arrows;
        // Declared last and so destroyed first, ahead of the members it uses.
        std::unique_ptr<Tovik::Game> m_game;
    };
}
