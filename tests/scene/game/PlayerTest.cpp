/*
 * Runs a game built from short ini texts and checks how it and its player treat arrows, global
 * input handlers, the lights registry and schedules. Loading comes first, then the registering of
 * resources, then init, which needs the arrows registered before it; startGame covers the first
 * two steps, while loadGame leaves the second to the test. Input enters through the Game and
 * reaches handlers registered at the Player, and update carries out what was put off, such as a
 * scene change. The services are found through Holder, so a test that sets one there for itself
 * also clears it.
 */
#include "scene/Camera2D.h"
#include "scene/Game.h"
#include "scene/GlobalKeyHandler.h"
#include "scene/GlobalMouseHandler.h"
#include "scene/LightSystemFactoryInterface.h"
#include "scene/Player.h"
#include "scene/ScheduleManager.h"

#include "foundation/Holder.h"

#include "tests/scene/game/GameTestFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace TovikTest;

namespace
{
    // Follows three arrows through loading: one with a good description, one with a broken one and
    // one whose module yields no arrow. Only the last is missing afterwards.
    TEST_F( GameTest, ArrowsAreMadeFromTheirModulesAndReadTheirFiles )
    {
        m_files.addFile( "Arrows.xml", R"(<Resources><Arrows Path="Data"><Cursor/><Bare/><Refused/></Arrows></Resources>)" );
        m_files.addFile( "Data/Cursor/Arrow.xml", R"(<Hide Value="1"/>)" );
        // The element is never closed, so this is not well-formed XML and the parser refuses it.
        m_files.addFile( "Data/Bare/Arrow.xml", R"(<Hide Value="1">)" );
        m_arrows.refused = { "Refused.Arrow" };
        ASSERT_TRUE( this->startGame( "[GAME]\n" ) );
        Tovik::Game & g = this->game();

        // The modules are asked for in the order of their names, not in that of the list, which
        // has Cursor first.
        EXPECT_EQ( ( std::vector<std::string>{ "Bare.Arrow", "Cursor.Arrow", "Refused.Arrow" } ), m_arrows.asked );
        ASSERT_NE( nullptr, g.getArrow( "Cursor" ) );
        EXPECT_TRUE( g.getArrow( "Cursor" )->getArrowNode()->isHide() );
        // A broken file is a warning; the arrow is registered as made.
        EXPECT_TRUE( logged( "Warning: invalid loader xml \"Data/Bare/Arrow.xml\" for arrow \"Bare\"" ) );
        EXPECT_NE( nullptr, g.getArrow( "Bare" ) );
        EXPECT_TRUE( logged( "Can't create arrow \"Refused\"" ) );
        EXPECT_EQ( nullptr, g.getArrow( "Refused" ) );
        // Asking again by hand fails in the same way, as the module still yields nothing.
        EXPECT_FALSE( g.loadArrow( "Refused" ) );

        // The first arrow of a name stays; the later one goes.
        Tovik::ArrowInterface * first = g.getArrow( "Cursor" );
        // The answer is true although the name is taken: it says that an arrow of this name is
        // there, not that the new one was kept. The pointer comparison below shows which of the
        // two stayed.
        EXPECT_TRUE( g.loadArrow( "Cursor" ) );
        EXPECT_EQ( first, g.getArrow( "Cursor" ) );

        // Removing forgets an arrow without destroying it.
        Tovik::ArrowInterface * bare = g.getArrow( "Bare" );
        g.removeArrow( "Bare" );
        EXPECT_EQ( nullptr, g.getArrow( "Bare" ) );
        // The game no longer knows this arrow, so its end would not destroy it; the test has to,
        // through the pointer taken before the removal.
        bare->getArrowNode()->destroy();
    }

    // The ini either names no default arrow, names one the list lacks, or names one that was
    // loaded. In the first two cases init itself fails, not just the lookup of the arrow.
    TEST_F( GameTest, ThePlayerStartsOnlyWithTheDefaultArrow )
    {
        struct Case
        {
            const char * ini;
            bool started;
        };
        const Case cases[] = {
            { "[GAME]\nResourceFile=Arrows.xml\n", false },
            { "[GAME]\nDefaultArrow=Other\nResourceFile=Arrows.xml\n", false },
            { "[GAME]\nDefaultArrow=Cursor\nResourceFile=Arrows.xml\nResourceResolutionWidth=640\nResourceResolutionHeight=480\n", true },
        };
        for( const Case & c : cases )
        {
            SCOPED_TRACE( c.ini );
            // The previous game ends before the log is cleared, so nothing it writes on its way
            // out is counted for this case.
            m_game.reset();
            scriptLog().clear();
            ASSERT_TRUE( this->loadGame( c.ini ) );
            Tovik::Game & g = this->game();
            g.registerResources( "" );
            EXPECT_EQ( c.started, g.init() );
            EXPECT_EQ( c.started == false, logged( "Player::init default arrow not found" ) );
            EXPECT_EQ( c.started, g.hasArrow() );
        }

        // The cursor is active, bounded by the content, and placed where the
        // input engine frees the mouse.
        Tovik::Game & g = this->game();
        // The game left over from the loop is that of the last case, the one that started. The
        // cast is unchecked and relies on the fixture making its arrows as FakeArrow.
        FakeArrow * cursor = static_cast<FakeArrow *>( g.getDefaultArrow() );
        ASSERT_EQ( cursor, g.getPlayer()->getArrow() );
        EXPECT_TRUE( cursor->isActivate() );
        // The bounds are the 640 and 480 of the ini's resource resolution.
        EXPECT_EQ( 640u, cursor->window.getWidth() );
        EXPECT_EQ( 480u, cursor->window.getHeight() );
        g.setArrowPosition( mt::vec2f( 12.f, 34.f ) );
        EXPECT_EQ( mt::vec2f( 12.f, 34.f ), cursor->getLocalPosition() );

        // The game's release deactivates the arrows; its end destroys them.
        g.release();
        // Reading the cursor is still valid here, because release leaves the arrow alive until the
        // game itself is destroyed.
        EXPECT_FALSE( cursor->isActivate() );
    }

    // Notes when the registry comes and goes, and whether the player was
    // there then.
    class LightSystemFactory final
        : public Tovik::LightSystemFactoryInterface
    {
    public:
        void createLightSystem() override
        {
            calls.push_back( "create" );
        }

        void destroyLightSystem() override
        {
            // By the time of this call the holder tells whether the player still exists: an empty
            // one means that it was destroyed first.
            calls.push_back( Tovik::Holder<Tovik::Player>::get() == nullptr ? "destroy after the player" : "destroy" );
        }

        std::vector<std::string> calls;
    };

    // Loading the ini alone must not create the registry; registering the resources does. The
    // player may still use lights while it is being torn down, so the registry has to go after it.
    TEST_F( GameTest, TheLightsRegistryLivesFromTheResourcesToTheGamesEnd )
    {
        LightSystemFactory lights;
        Tovik::Holder<Tovik::LightSystemFactoryInterface>::set( &lights );
        ASSERT_TRUE( this->loadGame( "[GAME]\n" ) );
        EXPECT_TRUE( lights.calls.empty() );
        this->game().registerResources( "" );
        EXPECT_EQ( ( std::vector<std::string>{ "create" } ), lights.calls );
        // Destroying the game is what triggers the second call. The whole list is compared, so a
        // second create or destroy would fail the test too.
        m_game.reset();
        EXPECT_EQ( ( std::vector<std::string>{ "create", "destroy after the player" } ), lights.calls );
        // The factory is a local of this test, and the holder must not keep its address once the
        // test returns.
        Tovik::Holder<Tovik::LightSystemFactoryInterface>::clear();
    }

    // A global handler that runs a deed when it is offered an event, notes
    // the offer and answers as told.
    class Handler
        : public Tovik::GlobalKeyHandler
        , public Tovik::GlobalMouseHandler
    {
    public:
        // The list is held by reference and shared by the handlers of a test, so it records the
        // order of offers across them and must outlive them.
        Handler( std::vector<std::string> & _offers, const std::string & _name )
            : offers( _offers )
            , name( _name )
        {
        }

        bool handleGlobalKeyEvent( unsigned int, unsigned int, bool ) override
        {
            return this->offered_();
        }

        bool handleGlobalMouseButtonEvent( unsigned int, bool ) override
        {
            return this->offered_();
        }

        bool handleGlobalMouseMove( float, float, int ) override
        {
            return this->offered_();
        }

        std::vector<std::string> & offers;
        std::string name;
        // May be empty, in which case an offer is just noted and answered.
        std::function<void ()> deed;
        bool takes = false;

    private:
        bool offered_()
        {
            // The name is noted before the deed runs, so the offer counts even if the deed changes
            // who is registered.
            offers.push_back( name );
            if( deed )
            {
                deed();
            }
            // Read after the deed, so a deed may drop its own handler from the player but must not
            // delete it.
            return takes;
        }
    };

    TEST_F( GameTest, HandlersThatLeaveWhileTheyAreOfferedAnEventAreNotCalledAgain )
    {
        ASSERT_TRUE( this->startGame( "[GAME]\n" ) );
        Tovik::Game & g = this->game();
        ASSERT_TRUE( g.init() );
        Tovik::Player * player = g.getPlayer();

        // Each handler, when offered, drops every handler (itself included),
        // as a hot spot that switches its global events off or is destroyed
        // with its scene does. Whichever comes first in the set's order is
        // the only one offered.
        std::vector<std::string> offers;
        std::vector<std::unique_ptr<Handler>> handlers;
        for( const char * name : { "a", "b", "c" } )
        {
            handlers.emplace_back( new Handler( offers, name ) );
        }
        // Needed before each event, because the deed run by the event before has emptied both
        // sets.
        auto registerAll = [&]() {
            for( const auto & handler : handlers )
            {
                player->regGlobalKeyEventable( handler.get() );
                player->regGlobalMouseEventable( handler.get() );
            }
        };
        for( const auto & handler : handlers )
        {
            // One deed serves the three kinds of event, since it leaves the key set and the mouse
            // set alike. It changes the very set that the player is walking through at that
            // moment.
            handler->deed = [&]() {
                for( const auto & each : handlers )
                {
                    player->unregGlobalKeyEventable( each.get() );
                    player->unregGlobalMouseEventable( each.get() );
                }
            };
        }

        const std::function<bool ()> events[] = {
            [&]() { return g.handleKeyEvent( 30, 'a', true ); },
            [&]() { return g.handleMouseButtonEvent( 0, true ); },
            [&]() { return g.handleMouseMove( 1.f, 1.f, 0 ); },
        };
        for( const auto & event : events )
        {
            offers.clear();
            registerAll();
            // No handler takes the event, so nothing but the removal can stop the walk. If removed
            // handlers were still reached, three offers would be noted instead of one.
            EXPECT_FALSE( event() );
            EXPECT_EQ( 1u, offers.size() );
            EXPECT_TRUE( player->getGlobalKeyHandlers().empty() );
        }

        // A handler deleted by another's deed is not reached either.
        offers.clear();
        registerAll();
        for( const auto & handler : handlers )
        {
            // The handler's own address is copied into the deed, as the loop variable is gone when
            // the deed runs. It spares that handler because its code is still executing. The
            // others are reset in place, so the vector keeps its size while it is being iterated.
            handler->deed = [&, self = handler.get()]() {
                for( auto & each : handlers )
                {
                    if( each.get() != self && each != nullptr )
                    {
                        player->unregGlobalMouseEventable( each.get() );
                        each.reset();
                    }
                }
            };
        }
        EXPECT_FALSE( g.handleMouseButtonEvent( 1, false ) );
        // The two deleted handlers note nothing; reaching one would be a call through a dead
        // object.
        EXPECT_EQ( 1u, offers.size() );
    }

    TEST_F( GameTest, TheCursorMovesWhoeverTakesTheMoveAndHearsThePointerLeaveAndReturn )
    {
        ASSERT_TRUE( this->startGame( "[GAME]\nResourceResolutionWidth=640\nResourceResolutionHeight=480\n" ) );
        Tovik::Game & g = this->game();
        ASSERT_TRUE( g.init() );
        FakeArrow * cursor = static_cast<FakeArrow *>( g.getDefaultArrow() );

        std::vector<std::string> offers;
        Handler taker( offers, "taker" );
        taker.takes = true;
        g.getPlayer()->regGlobalMouseEventable( &taker );
        // True is the taker's answer handed back by the game. The cursor has moved to (5, 7)
        // nevertheless, so its move does not depend on the event being left over.
        EXPECT_TRUE( g.handleMouseMove( 5.f, 7.f, 0 ) );
        EXPECT_EQ( mt::vec2f( 5.f, 7.f ), cursor->getLocalPosition() );
        // The taker lives on this test's stack, so the player must forget it before it goes.
        g.getPlayer()->unregGlobalMouseEventable( &taker );

        g.handleMouseLeave();
        g.handleMouseEnter();
        EXPECT_EQ( 1, cursor->leaves );
        EXPECT_EQ( 1, cursor->enters );
    }

    TEST_F( GameTest, SchedulesAreRefusedWhileASceneChangeIsPending )
    {
        ASSERT_TRUE( this->startGame( "[GAME]\n" ) );
        Tovik::Game & g = this->game();
        ASSERT_TRUE( g.init() );
        Tovik::Player * player = g.getPlayer();
        script( "fired = []\ndef note():\n    fired.append(1)\n" );
        PyObject * note = name( "note" );

        // An id of 0 stands for a refusal, so a schedule that was accepted must have another one.
        const unsigned int before = player->schedule( 10.f, note );
        EXPECT_NE( 0u, before );

        // An undeclared scene without a module: refused, and no description
        // is looked for at the root of the file system.
        player->setCurrentScene( "Nowhere", false );
        // The call only notes the change; it is carried out in the next update. Between the two,
        // both kinds of schedule answer 0.
        EXPECT_TRUE( player->isChangeScenePending() );
        EXPECT_EQ( 0u, player->schedule( 10.f, note ) );
        EXPECT_EQ( 0u, player->timerSchedule( 10.f, note ) );

        // The change ends the entries of before, and the camera works on.
        g.update( 16.f );
        EXPECT_FALSE( player->isChangeScenePending() );
        EXPECT_EQ( nullptr, player->getCurrentScene() );
        EXPECT_TRUE( logged( "Can't create scene \"Nowhere\"" ) );
        for( const std::string & opened : m_files.openedNames() )
        {
            EXPECT_EQ( std::string::npos, opened.find( "Scene.xml" ) ) << opened;
        }
        EXPECT_TRUE( player->getRenderCamera2D()->isActivate() );
        // The update of 16 went past the 10 of the first entry, so an entry that had survived the
        // change would have fired and left [1] here.
        EXPECT_EQ( repr( "fired" ), "[]" );
        EXPECT_EQ( 0u, player->getScheduleManager()->countSchedules() );

        const unsigned int after = player->schedule( 10.f, note );
        // Ids go on counting across the change, so an id kept from before cannot match the new
        // entry.
        EXPECT_GT( after, before );
        g.update( 16.f );
        // With no change pending the same step of 16 fires the entry, and just once.
        EXPECT_EQ( repr( "fired" ), "[1]" );
    }
}
