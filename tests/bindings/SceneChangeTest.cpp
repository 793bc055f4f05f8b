#include "tests/bindings/GameFlowFixture.h"

#include "scene/Camera2D.h"
#include "scene/Scene.h"
#include "scene/ScheduleManager.h"

#include "pyshim/def.h"

#include <gmock/gmock.h>

using namespace TovikTest;
using ::testing::HasSubstr;

namespace
{
    // A scene that notes its loader, activation and deactivation.
    const char * const s_notingScene =
        "    def onLoader(self):\n"
        "        sys.flow.append(('loader', self.getName()))\n"
        "    def onActivate(self):\n"
        "        sys.flow.append(('activate', self.getName()))\n"
        "    def onDeactivate(self):\n"
        "        sys.flow.append(('deactivate', self.getName()))\n";

    const char * const s_startInMenu =
        "def onInit():\n"
        "    Tovik.setCurrentScene('@Menu', False)\n"
        "    return True\n";

    class SceneChange
        : public GameFlowTest
    {
    protected:
        // Menu and Level, each noting what happens to it; Menu's activation
        // also schedules a note a second ahead.
        void writeMenuAndLevel( const std::string & _levelActivate = "" )
        {
            writeScene( "@Menu", std::string( s_notingScene ) +
                "    def onActivate(self):\n"
                "        sys.flow.append(('activate', self.getName()))\n"
                "        Tovik.schedule(1000, lambda: sys.flow.append('late'))\n" );
            writeScene( "@Level", std::string( s_notingScene ) +
                "    def onActivate(self):\n"
                "        sys.flow.append(('activate', self.getName()))\n" + _levelActivate );
            writeGame( "<@Menu/><@Level/>", s_startInMenu );
        }
    };

    TEST_F( SceneChange, ARequestIsCarriedOutAtTheNextUpdate )
    {
        writeMenuAndLevel( "        Tovik.setCurrentScene('@Menu', False)\n" );
        ASSERT_TRUE( start() ) << takeOutput();

        // The personality's request waits for the first update.
        EXPECT_EQ( "", current() );
        EXPECT_EQ( flow(), "[]" );
        bool logged = false;
        for( const RecordingLogSystem::Message & message : moduleLog().received() )
        {
            logged = logged || ( message.text == named( "set current scene \"@Menu\"\n" ) && message.level == 2 );
        }
        EXPECT_TRUE( logged );

        game().update( 0.f );
        EXPECT_EQ( named( "@Menu" ), current() );
        EXPECT_EQ( flow(), "[('made', '@Menu'), ('loader', '@Menu'), ('activate', '@Menu')]" );
        EXPECT_TRUE( player().getRenderCamera2D()->isActivate() );

        // While it is pending nothing can be scheduled, and the change ends
        // what the old scene scheduled.
        ASSERT_TRUE( run( named( "Tovik.setCurrentScene('@Level', True)\n"
                                 "refused = (Tovik.schedule(10, print), Tovik.scheduleTimer(10, print))\n" ).c_str() ) ) << takeOutput();
        EXPECT_EQ( value( "refused" ), "(0, 0)" );
        EXPECT_EQ( named( "@Menu" ), current() );

        game().update( 16.f );
        EXPECT_EQ( named( "@Level" ), current() );
        EXPECT_EQ( flow(), "[('deactivate', '@Menu'), ('made', '@Level'), ('loader', '@Level'), ('activate', '@Level')]" );
        EXPECT_EQ( nullptr, game().findScene( named( "@Menu" ) ) );

        // A request of the new scene's activation waits for the next update;
        // the scene left without destroying it stays, as it was.
        game().update( 16.f );
        EXPECT_EQ( flow(), "[('deactivate', '@Level'), ('made', '@Menu'), ('loader', '@Menu'), ('activate', '@Menu')]" );
        Tovik::Scene * level = game().findScene( named( "@Level" ) );
        ASSERT_NE( nullptr, level );
        EXPECT_EQ( 1u, level->countReference() );
        EXPECT_FALSE( level->isActivate() );
        EXPECT_FALSE( level->isCompile() );
    }

    TEST_F( SceneChange, TheCallbackGetsTheNewSceneOnceBeforeItIsActivated )
    {
        writeMenuAndLevel();
        ASSERT_TRUE( start() );
        game().update( 0.f );
        flow();

        ASSERT_TRUE( run( named(
            "import weakref\n"
            "def first(scene):\n"
            "    sys.flow.append('first')\n"
            "def second(scene):\n"
            "    sys.flow.append(('second', scene.getName(), scene is Tovik.getCurrentScene(), scene.isActivate()))\n"
            "firstRef = weakref.ref(first)\n"
            "Tovik.setCurrentSceneCb('@Level', first)\n"
            "Tovik.setCurrentSceneCb('@Level', second)\n"
            "del first, second\n" ).c_str() ) ) << takeOutput();
        // The second request let the first callable go.
        EXPECT_EQ( value( "firstRef()" ), "None" );

        game().update( 16.f );
        EXPECT_EQ( flow(), "[('deactivate', '@Menu'), ('made', '@Level'), ('loader', '@Level'), "
                           "('second', '@Level', True, False), ('activate', '@Level')]" );

        // A callable stays held through a later plain request, whose scene
        // and destroy flag count.
        ASSERT_TRUE( run( named(
            "Tovik.setCurrentSceneCb('@Menu', lambda scene: sys.flow.append(('cb', scene.getName())))\n"
            "Tovik.setCurrentScene('@Level', False)\n" ).c_str() ) );
        game().update( 16.f );
        EXPECT_EQ( flow(), "[('deactivate', '@Level'), ('cb', '@Level'), ('activate', '@Level')]" );
        game().update( 16.f );
        EXPECT_EQ( flow(), "[]" );
    }

    TEST_F( SceneChange, TheCurrentScenesOwnNameRestartsIt )
    {
        writeMenuAndLevel();
        ASSERT_TRUE( start() );
        game().update( 0.f );
        flow();
        Tovik::Scene * menu = player().getCurrentScene();

        // The same instance, released and compiled again; the camera stays.
        ASSERT_TRUE( run( named( "Tovik.setCurrentScene('@Menu', False)\n" ).c_str() ) );
        game().update( 16.f );
        EXPECT_EQ( flow(), "[('deactivate', '@Menu'), ('activate', '@Menu')]" );
        EXPECT_EQ( menu, player().getCurrentScene() );
        EXPECT_EQ( 2u, menu->countReference() );
        EXPECT_TRUE( player().getRenderCamera2D()->isActivate() );

        // The schedules of before are gone at once, and what the restarted
        // scene schedules runs.
        EXPECT_EQ( 1u, player().getScheduleManager()->countSchedules() );
        game().update( 2000.f );
        EXPECT_EQ( flow(), "['late']" );

        // Destroying it gives back one of its two holders: it stays.
        ASSERT_TRUE( run( named( "Tovik.setCurrentScene('@Menu', True)\n" ).c_str() ) );
        game().update( 16.f );
        EXPECT_EQ( flow(), "[('deactivate', '@Menu'), ('activate', '@Menu')]" );
        EXPECT_EQ( menu, player().getCurrentScene() );
        EXPECT_EQ( 2u, menu->countReference() );
    }

    TEST_F( SceneChange, ScenesAreMadeOnceAndDestroyedWithTheirLastHolder )
    {
        writeScene( "@Level", s_notingScene, "<Scene><Node Name=\"Main\" Type=\"Layer2D\"/></Scene>" );
        writeScene( "@Bare", "", "" );
        writeScene( "@Broken", "", "<Scene><Node Name=\"Main\"" );
        write( "Scenes/@Classless/Scene.py", "Other = 1\n" );
        writeGame( "<@Level/><@Bare/><@Broken/><@Classless/>", "def onInit():\n    return True\n" );
        ASSERT_TRUE( start() );

        Tovik::Scene * level = game().getScene( named( "@Level" ) );
        ASSERT_NE( nullptr, level );
        EXPECT_EQ( named( "@Level" ), level->getName() );
        EXPECT_NE( nullptr, level->getChildren( "Main", false ) );
        EXPECT_EQ( level, game().getScene( named( "@Level" ) ) );
        EXPECT_EQ( level, game().getScene( named( "@Level" ) ) );
        EXPECT_EQ( 3u, level->countReference() );
        EXPECT_EQ( flow(), "[('made', '@Level'), ('loader', '@Level')]" );

        game().destroyScene( named( "@Level" ) );
        game().destroyScene( named( "@Level" ) );
        EXPECT_EQ( level, game().findScene( named( "@Level" ) ) );
        game().destroyScene( named( "@Level" ) );
        EXPECT_EQ( nullptr, game().findScene( named( "@Level" ) ) );
        game().destroyScene( named( "@Level" ) );
        game().destroyScene( named( "@Never" ) );

        // Made again from its script and its description.
        ASSERT_NE( nullptr, game().getScene( named( "@Level" ) ) );
        EXPECT_EQ( flow(), "[('made', '@Level'), ('loader', '@Level')]" );

        // A missing or broken description is a warning; the scene is made.
        for( const char * name : { "@Bare", "@Broken" } )
        {
            SCOPED_TRACE( name );
            EXPECT_NE( nullptr, game().getScene( named( name ) ) );
            EXPECT_TRUE( logged( named( std::string( "Warning: invalid loader xml \"Scenes/" ) + name
                                        + "/Scene.xml\" for scene \"" + name + "\"" ) ) );
        }

        // Undeclared, a scene is still made from its module (found on the
        // scripts' path), with no description looked for at the root.
        write( "Scripts/@Undeclared/Scene.py", "import Tovik\nclass Scene(Tovik.Scene):\n    pass\n" );
        Tovik::Scene * undeclared = game().getScene( named( "@Undeclared" ) );
        ASSERT_NE( nullptr, undeclared ) << takeOutput();
        EXPECT_EQ( named( "@Undeclared" ), undeclared->getName() );
        EXPECT_EQ( undeclared, game().findScene( named( "@Undeclared" ) ) );
        EXPECT_TRUE( logged( named( "Warning: invalid loader xml \"/Scene.xml\" for scene \"@Undeclared\"" ) ) );
        game().destroyScene( named( "@Undeclared" ) );

        // No scene class, or no module at all: nothing, and the next call
        // tries again.
        for( const char * name : { "@Classless", "@Nowhere" } )
        {
            SCOPED_TRACE( name );
            for( int attempt = 0; attempt != 2; ++attempt )
            {
                moduleLog().clear();
                EXPECT_EQ( nullptr, game().getScene( named( name ) ) );
                EXPECT_TRUE( logged( named( std::string( "Can't create scene \"" ) + name + "\"" ) ) );
                EXPECT_EQ( nullptr, game().findScene( named( name ) ) );
            }
        }
        takeOutput();
    }

    // What a scene's script calls to give another scene back, as a
    // nested-scene layer does when it goes.
    void s_destroyScene( const std::string & _name )
    {
        Tovik::Holder<Tovik::Game>::get()->destroyScene( _name );
    }

    TEST_F( SceneChange, TheGamesEndReachesEachSceneThatIsLeftWhateverItsScriptsGiveBack )
    {
        static bool s_bound = false;
        if( s_bound == false )
        {
            PyObject * module = pyshim::module_init( "TovikFlowTest" );
            pyshim::def( "destroyScene", &s_destroyScene, module );
            s_bound = true;
        }
        // Each gives the other back when it is deactivated: Alpha, the first
        // in name order, gives Beta back, whose deactivation on its way out
        // gives Alpha back in turn. Each goes once, and the walks over the
        // scenes find each of them gone.
        writeScene( "@Alpha", "    def onDeactivate(self):\n"
                              "        sys.flow.append('Alpha goes')\n"
                              "        import TovikFlowTest\n"
                              "        TovikFlowTest.destroyScene('@Beta')\n" );
        writeScene( "@Beta", "    def onDeactivate(self):\n"
                             "        sys.flow.append('Beta goes')\n"
                             "        import TovikFlowTest\n"
                             "        TovikFlowTest.destroyScene('@Alpha')\n" );
        writeGame( "<@Alpha/><@Beta/>", "def onInit():\n    return True\n" );
        ASSERT_TRUE( start() );
        for( const char * name : { "@Alpha", "@Beta" } )
        {
            Tovik::Scene * scene = game().getScene( named( name ) );
            ASSERT_NE( nullptr, scene );
            ASSERT_TRUE( scene->activate() );
        }
        flow();

        stop();
        EXPECT_EQ( flow(), "['Alpha goes', 'Beta goes']" );
        takeOutput();
    }
}
