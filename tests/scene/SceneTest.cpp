/*
 * Loads scenes from XML text and takes them through compile, activation, update, rendering and
 * input, checking what the outside sees. The Python class made in SetUp appends its calls to a
 * list named events, and its probe calls return to C++, where the state of the scene at that very
 * moment is written down. Physics, rendering and node journals come from the base fixture and
 * record what reached them. A typical test loads, compiles or activates, clears the records and
 * then performs the one step it is about.
 */
#include "tests/scene/GraphTestSupport.h"

#include "scene/Layer2D.h"
#include "scene/Scene.h"

#include "foundation/XmlElementListenerMethod.h"

#include <gmock/gmock.h>

#include <functional>

using namespace TovikTest;
using ::testing::ElementsAre;

namespace
{
    // Several tests share this scene, and its numbers are tied to their expectations. Ghost's
    // Transformation moves Main to (5, 6), so Hero, placed at (100, 200) inside Main, lies at
    // (105, 206). The widths 2048, 1536 and 1024 determine the parallax factors that compile works
    // out, so changing a size changes those as well.
    const char * const s_sceneXml =
        "<Scene>"
        "<Gravity2D Value=\"0;9.8\"/>"
        "<PhysicWorld2DBox Value=\"-1000;-1000;3000;2000\"/>"
        "<RenderTarget Name=\"Target\" Size=\"512;256\"/>"
        "<Node Name=\"Main\" Type=\"Layer2D\">"
        "<Main Value=\"1\"/><Size Value=\"2048;768\"/><Parallax Factor=\"1;1\"/>"
        "<Node Name=\"Hero\" Type=\"Recording\">"
        "<Transformation Value=\"1;0;0;1;100;200;\"/>"
        "<Node Name=\"Shadow\" Type=\"Recording\"/>"
        "</Node>"
        // An unknown kind makes nothing: its elements reach the layer.
        "<Node Name=\"Ghost\" Type=\"Unknown\"><Transformation Value=\"1;0;0;1;5;6;\"/></Node>"
        "</Node>"
        "<Node Name=\"Sky\" Type=\"Layer2D\"><Size Value=\"1536;768\"/><Parallax Factor=\"0.25;0.25\"/></Node>"
        "<Node Name=\"Fixed\" Type=\"Layer2D\"><Size Value=\"1024;768\"/><Parallax Factor=\"3;3\"/></Node>"
        "<Node Name=\"Camera\" Type=\"Camera2D\"/>"
        "</Scene>";

    // A direct child of a scene that answers input as the test wishes.
    class InputProbe
        : public Tovik::Node
    {
    public:
        // The journal is held by reference, so two probes can write into one vector and the order
        // between them can be read from it.
        InputProbe( const std::string & _name, std::vector<std::string> & _journal )
            : m_journal( _journal )
        {
            setName( _name );
        }

        // The arguments are ignored in all four handlers; what counts is who was asked, in which
        // order, and the answer.
        bool handleKeyEvent( unsigned int, unsigned int, bool ) override { return note_( "key" ); }
        bool handleMouseButtonEvent( unsigned int, bool ) override { return note_( "button" ); }
        bool handleMouseButtonEventEnd( unsigned int, bool ) override { return note_( "end" ); }
        bool handleMouseMove( float, float, int ) override { return note_( "move" ); }

        // The answer of all four handlers. True claims the event and keeps it from the layers
        // below.
        bool takes = false;

    private:
        // Writes the entry before answering, so a probe that declines still shows that it was
        // asked.
        bool note_( const char * _what )
        {
            m_journal.push_back( getName() + "." + _what );
            return takes;
        }

        std::vector<std::string> & m_journal;
    };

    // Holds one scene named "Level", bound to the Python object scene. The second object, other,
    // serves the extra scenes that some tests create.
    class SceneTest
        : public GraphTest
    {
    protected:
        void SetUp() override
        {
            GraphTest::SetUp();
            // The class has no onMouseLeave, which a later test depends on. Python looks up probe
            // when a method runs, so it can be installed after the class is defined and replaced
            // by a single test. The four input handlers return answer, which tests change on the
            // object. onSubScene notes whether the parent it receives is the object other.
            script(
                "events = []\n"
                "class Scene:\n"
                "    answer = False\n"
                "    def onLoader(self): events.append('onLoader')\n"
                "    def onActivate(self): events.append('onActivate'); probe('activate')\n"
                "    def onDeactivate(self): events.append('onDeactivate')\n"
                "    def onUpdate(self, dt): events.append(('onUpdate', dt)); probe('update')\n"
                "    def onHandleKeyEvent(self, key, char, down): events.append(('key', key, char, down)); return self.answer\n"
                "    def onHandleMouseButtonEvent(self, b, down): events.append(('button', b, down)); return self.answer\n"
                "    def onHandleMouseButtonEventEnd(self, b, down): events.append(('end', b, down)); return self.answer\n"
                "    def onHandleMouseMove(self, dx, dy, w): events.append(('move', dx, dy, w)); return self.answer\n"
                "    def onFocus(self, focus): events.append(('focus', focus)); return True\n"
                "    def onMouseEnter(self): events.append('enter'); return True\n"
                "    def onSubScene(self, parent): events.append(('sub', parent is other))\n"
                "scene = Scene()\n"
                "other = Scene()\n" );
            // Runs inside the script call, so the description shows the scene as the script finds
            // it, not as it is once the C++ call has returned.
            installProbe( m_ns, [this]( const std::string & _what ) { probes.push_back( _what + ":" + describe_() ); } );
            // Without a name the scene would refuse to activate.
            scene.setName( "Level" );
            give_( scene, "scene" );
        }

        // The scene is a member and is destroyed only with the fixture, after the base TearDown.
        // Its children are therefore destroyed here, while the base is still set up.
        void TearDown() override
        {
            destroyChildren( scene );
            GraphTest::TearDown();
        }

        // Takes one more reference before the handover, so that the namespace keeps its own when
        // the scene lets go.
        void give_( Tovik::Scene & _scene, const char * _object )
        {
            PyObject * object = name( _object );
            Py_INCREF( object );
            _scene.setEmbedding( object );
        }

        // True means that the text could be parsed, not that anything was loaded: a foreign root
        // succeeds too and leaves the scene empty.
        bool load( const std::string & _xml )
        {
            return xmlEngine.parseXmlString( _xml, makeXmlElementListener( &scene, &Tovik::Scene::loader ) );
        }

        // Gives text such as "active steps=0 x=0". The position is cut to a whole number, so 100.0
        // reads as x=100 and can be searched for.
        std::string describe_()
        {
            return std::string( scene.isActivate() ? "active" : "inactive" )
                + " steps=" + std::to_string( physics.steps.size() )
                + " x=" + std::to_string( static_cast<int>( scene.getLocalPosition().x ) );
        }

        // Gives null both when no such child is found and when the child is not a Layer2D, so
        // tests that use the result unchecked must have loaded that layer.
        Tovik::Layer2D * layer( const char * _name )
        {
            return dynamic_cast<Tovik::Layer2D *>( scene.getChildren( _name, false ) );
        }

        Tovik::Scene scene;
        std::vector<std::string> probes;
    };
}

TEST_F( SceneTest, SceneXmlBuildsLayersAndNodesThroughTheFactory )
{
    ASSERT_TRUE( load( s_sceneXml ) );
    // One call for the whole scene, however many nodes it contains.
    EXPECT_EQ( repr( "events" ), "['onLoader']" );

    std::vector<std::string> layers;
    for( Tovik::Node * child : scene.getChildrenList() )
    {
        layers.push_back( child->getName() + ":" + child->getType() );
    }
    // The children keep the order of the text, and this order also decides which layer lies on
    // top.
    EXPECT_THAT( layers, ElementsAre( "Main:Layer2D", "Sky:Layer2D", "Fixed:Layer2D", "Camera:Camera2D" ) );

    Tovik::Layer2D * main = layer( "Main" );
    ASSERT_NE( main, nullptr );
    EXPECT_EQ( scene.getMainLayer(), main );
    EXPECT_EQ( main->getScene(), &scene );
    // Main has no Transformation of its own; the values come from the one inside Ghost.
    EXPECT_EQ( main->getLocalPosition(), mt::vec2f( 5.f, 6.f ) );

    Tovik::Node * hero = scene.getNode( "Hero" );
    ASSERT_NE( hero, nullptr );
    EXPECT_EQ( hero->getParent(), main );
    // The position is relative to Main, so Main's own offset does not appear in it.
    EXPECT_EQ( hero->getLocalPosition(), mt::vec2f( 100.f, 200.f ) );
    Tovik::Node * shadow = scene.getNode( "Shadow" );
    ASSERT_NE( shadow, nullptr );
    EXPECT_EQ( shadow->getParent(), hero );
    // Shadow sits below Hero, and its layer is still the Layer2D further up.
    EXPECT_EQ( shadow->getLayer(), main );
    EXPECT_EQ( scene.getNode( "Ghost" ), nullptr );

    EXPECT_TRUE( scene.isPhysicWorld() );
    EXPECT_EQ( scene.getGravity(), mt::vec2f( 0.f, 9.8f ) );
    EXPECT_EQ( scene.getPhysicWorldBox(), mt::vec4f( -1000.f, -1000.f, 3000.f, 2000.f ) );
    EXPECT_EQ( scene.getRenderTarget(), "Target" );
    EXPECT_EQ( scene.getRenderTargetSize(), mt::vec2f( 512.f, 256.f ) );
    EXPECT_EQ( scene.getLayerSize( "Sky" ), mt::vec2f( 1536.f, 768.f ) );
    // Hero exists, but inside Main and not directly under the scene, so no layer of that name is
    // found and the size is zero.
    EXPECT_EQ( scene.getLayerSize( "Hero" ), mt::vec2f( 0.f, 0.f ) );
    // A direct child that is not a layer.
    EXPECT_EQ( scene.getLayerSize( "Camera" ), mt::vec2f( 0.f, 0.f ) );
    EXPECT_EQ( scene.getLayerSize( "Nothing" ), mt::vec2f( 0.f, 0.f ) );
}

TEST_F( SceneTest, SceneXmlEdgeCases )
{
    // The box element alone turns the world on.
    ASSERT_TRUE( load( "<Scene><PhysicWorld2DBox/></Scene>" ) );
    EXPECT_TRUE( scene.isPhysicWorld() );
    // An element without a Value leaves the box at zeros, and a scene that names no target draws
    // to "Window".
    EXPECT_EQ( scene.getPhysicWorldBox(), mt::vec4f( 0.f, 0.f, 0.f, 0.f ) );
    EXPECT_EQ( scene.getRenderTarget(), "Window" );

    // Another root loads nothing and calls no "onLoader".
    exec( "del events[:]\n" );
    Tovik::Scene other;
    give_( other, "other" );
    // The parse itself succeeds; that the root was passed over shows only in the empty scene and
    // the missing event.
    ASSERT_TRUE( xmlEngine.parseXmlString( "<Level><Node Name=\"Main\" Type=\"Layer2D\"/><Gravity2D Value=\"1;1\"/></Level>"
        , makeXmlElementListener( &other, &Tovik::Scene::loader ) ) );
    EXPECT_TRUE( other.getChildrenList().empty() );
    EXPECT_EQ( other.getGravity(), mt::vec2f( 0.f, 0.f ) );
    EXPECT_EQ( repr( "events" ), "[]" );

    // Through the factory's loadNode from a file.
    files.addFile( "Scenes/Level/Scene.xml", s_sceneXml );
    // No script object is given to this scene: loading must work without one.
    Tovik::Scene fromFile;
    EXPECT_TRUE( sceneManager.loadNode( &fromFile, "Scenes/Level/Scene.xml" ) );
    EXPECT_EQ( fromFile.getChildrenList().size(), 4u );
    // TearDown clears only the member scene, so the children of a local one are destroyed by the
    // test.
    destroyChildren( fromFile );
}

TEST_F( SceneTest, CompileFitsTheParallaxAndMakesTheWorld )
{
    ASSERT_TRUE( load( s_sceneXml ) );
    ASSERT_TRUE( scene.compile() );
    // (L - V) / (M - V) with V = 1024 x 768 and M = 2048 x 768: no y range.
    EXPECT_EQ( layer( "Main" )->getParallaxFactor(), mt::vec2f( 1.f, 0.f ) );
    // Here L is the layer and M the main layer. In x, Main gives 1024 / 1024 = 1, Sky 512 / 1024 =
    // 0.5 and Fixed 0 / 1024 = 0. In y the divisor is 768 - 768 = 0, and the factor becomes 0
    // instead of a division. The factors written in the XML, such as 3 for Fixed, are replaced.
    EXPECT_EQ( layer( "Sky" )->getParallaxFactor(), mt::vec2f( 0.5f, 0.f ) );
    EXPECT_EQ( layer( "Fixed" )->getParallaxFactor(), mt::vec2f( 0.f, 0.f ) );
    // Compiling the scene reaches nodes inside the layers too.
    EXPECT_TRUE( scene.getNode( "Hero" )->isCompile() );

    EXPECT_EQ( physics.worldsCreated, 1 );
    // The four numbers of the box are the lower corner followed by the upper corner.
    EXPECT_FLOAT_EQ( physics.lower[0], -1000.f );
    EXPECT_FLOAT_EQ( physics.upper[0], 3000.f );
    EXPECT_FLOAT_EQ( physics.upper[1], 2000.f );
    EXPECT_FLOAT_EQ( physics.gravity[1], 9.8f );
    EXPECT_TRUE( physics.doSleep );

    // The scene made the world, so its release destroys it.
    scene.release();
    EXPECT_EQ( physics.worldsDestroyed, 1 );
    EXPECT_FALSE( physics.worldExists );
}

TEST_F( SceneTest, CompileWithoutMainLayerLeavesTheFactors )
{
    ASSERT_TRUE( load( "<Scene><Node Name=\"Sky\" Type=\"Layer2D\"><Size Value=\"1536;768\"/><Parallax Factor=\"0.25;0.5\"/></Node></Scene>" ) );
    ASSERT_TRUE( scene.compile() );
    // With no main layer there is nothing to fit against, and the factors stay as written, unlike
    // in the test above.
    EXPECT_EQ( layer( "Sky" )->getParallaxFactor(), mt::vec2f( 0.25f, 0.5f ) );
    // No box element was given, so compiling makes no world.
    EXPECT_EQ( physics.worldsCreated, 0 );
}

TEST_F( SceneTest, AMainLayerThatLeavesTheSceneIsNoLongerItsMainLayer )
{
    struct Case
    {
        const char * how;
        // Takes the layer out of the scene and also frees it, so after the call the pointer may be
        // compared but not followed.
        std::function<void( Tovik::Scene &, Tovik::Layer2D * )> leave;
    };
    // Declared before the table because a lambda holds it by reference.
    Tovik::Layer2D elsewhere;
    const Case cases[] = {
        { "removed", []( Tovik::Scene & _scene, Tovik::Layer2D * _main ) { _scene.removeChildren( _main ); _main->destroy(); } },
        { "destroyed", []( Tovik::Scene &, Tovik::Layer2D * _main ) { _main->destroy(); } },
        { "moved to another parent", [&elsewhere]( Tovik::Scene &, Tovik::Layer2D * _main ) {
            // The scene is not called directly here: it has to notice the loss while the layer
            // goes over to its new parent.
            elsewhere.addChildren( _main );
            _main->destroy(); } },
    };
    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.how );
        // The previous row leaves Sky behind, and without this the new text would add a second
        // one.
        destroyChildren( scene );
        ASSERT_TRUE( load( "<Scene><Node Name=\"Main\" Type=\"Layer2D\"><Main Value=\"1\"/><Size Value=\"2048;768\"/></Node>"
            "<Node Name=\"Sky\" Type=\"Layer2D\"><Size Value=\"1536;768\"/><Parallax Factor=\"0.25;0.5\"/></Node></Scene>" ) );
        Tovik::Layer2D * main = layer( "Main" );
        ASSERT_EQ( scene.getMainLayer(), main );

        // The layer's memory goes with it: nothing may read it afterwards.
        c.leave( scene, main );
        EXPECT_EQ( scene.getMainLayer(), nullptr );

        // Compile, activate and render follow because the main layer matters to them. Factors left
        // as written show that compile saw no main layer, and the log line shows the same for
        // render.
        ASSERT_TRUE( scene.compile() );
        EXPECT_EQ( layer( "Sky" )->getParallaxFactor(), mt::vec2f( 0.25f, 0.5f ) );
        ASSERT_TRUE( scene.activate() );
        // Earlier rows write the same line, so the log is emptied to prove that it comes from this
        // render.
        scriptLog().clear();
        scene.render( 0 );
        EXPECT_TRUE( scriptLog().hasWritten( "Main Layer is NULL in Scene::render()" ) );
    }

    // Another child leaving keeps the main layer.
    destroyChildren( scene );
    ASSERT_TRUE( load( "<Scene><Node Name=\"Main\" Type=\"Layer2D\"><Main Value=\"1\"/></Node><Node Name=\"Sky\" Type=\"Layer2D\"/></Scene>" ) );
    // The scene must forget its main layer only when that very child leaves.
    layer( "Sky" )->destroy();
    EXPECT_EQ( scene.getMainLayer(), layer( "Main" ) );
}

TEST_F( SceneTest, RenderClampsTheCameraOnYIntoTheMainLayer )
{
    ASSERT_TRUE( load( "<Scene><Node Name=\"Main\" Type=\"Layer2D\"><Main Value=\"1\"/><Size Value=\"4000;2000\"/><Parallax Factor=\"1;1\"/></Node>"
        "<Node Name=\"Hidden\" Type=\"Layer2D\"><Hide Value=\"1\"/></Node></Scene>" ) );
    std::vector<std::string> drawn;
    ProbeNode * probe = new ProbeNode( "probe", drawn );
    // Appended by layer name; from here on the scene's tree owns the probe.
    scene.layerAppend( "Main", probe );
    ASSERT_EQ( probe->getParent(), layer( "Main" ) );
    ASSERT_TRUE( scene.activate() );

    struct Case
    {
        mt::vec2f camera;
        float drawnCentreY;
    };
    // The view is 768 high, so its centre must stay 384 away from both edges of a layer 2000 high,
    // between 384 and 1616. A camera at 100 is drawn from 384, one at 1900 from 1616, and one at
    // 1000 where it is.
    const Case cases[] = {
        { { 700.f, 100.f }, 384.f },
        { { 700.f, 1900.f }, 1616.f },
        { { 700.f, 1000.f }, 1000.f },
    };
    for( const Case & c : cases )
    {
        // The probe sits at the drawn centre, so it is on screen.
        probe->setLocalPosition( mt::vec2f( c.camera.x, c.drawnCentreY ) );
        camera.setLocalPosition( c.camera );
        drawn.clear();
        scene.render( 0 );
        ASSERT_THAT( drawn, ElementsAre( "probe" ) );
        // The viewport begins half a view above and to the left of the centre. For the first row
        // that is 384 - 384 = 0 in y and 700 - 512 = 188 in x.
        EXPECT_FLOAT_EQ( probe->viewport.begin.y, c.drawnCentreY - 384.f ) << c.camera.y;
        EXPECT_FLOAT_EQ( probe->viewport.begin.x, c.camera.x - 512.f ) << c.camera.y;
        // The clamp serves the drawing only: afterwards the camera is found where the test had put
        // it.
        EXPECT_EQ( camera.getLocalPosition(), c.camera );
    }

    // Each renderable layer draws into the scene's target; the hidden one not at all.
    renderEngine.endScene();
    renderEngine.beginScene();
    // Drops the calls of the loop above, so the count below covers a single render.
    render.clearCalls();
    scene.setRenderTarget( "Offscreen", mt::vec2f( 64.f, 64.f ) );
    renderEngine.createRenderTargetImage( "Offscreen", mt::vec2f( 64.f, 64.f ) );
    scene.render( 0 );
    renderEngine.endScene();
    EXPECT_EQ( render.lastCall( "setRenderTarget" ).text, "Offscreen" );
    EXPECT_EQ( render.count( "beginLayer2D" ), 1u );
}

TEST_F( SceneTest, RenderWithoutMainLayerLogsAndDraws )
{
    ASSERT_TRUE( load( "<Scene><Node Name=\"Plain\" Type=\"Layer2D\"/></Scene>" ) );
    std::vector<std::string> drawn;
    scene.layerAppend( "Plain", new ProbeNode( "probe", drawn ) );
    scene.getNode( "probe" )->setLocalPosition( mt::vec2f( 10.f, 10.f ) );
    ASSERT_TRUE( scene.activate() );
    // The view then spans 0 to 1024 in x and -284 to 484 in y, which includes the probe at (10,
    // 10).
    camera.setLocalPosition( mt::vec2f( 512.f, 100.f ) );
    scene.render( 0 );
    EXPECT_TRUE( scriptLog().hasWritten( "Main Layer is NULL in Scene::render()" ) );
    EXPECT_THAT( drawn, ElementsAre( "probe" ) );
    // Without a main layer there are no edges to clamp to, and a camera at y 100 stays as it is.
    EXPECT_EQ( camera.getLocalPosition(), mt::vec2f( 512.f, 100.f ) );

    // Not renderable: nothing, not even the line.
    scriptLog().clear();
    scene.hide( true );
    scene.render( 0 );
    EXPECT_FALSE( scriptLog().hasWritten( "Main Layer" ) );
}

TEST_F( SceneTest, ActivationNeedsANameAndShowsTheSceneActiveToItsScript )
{
    Tovik::Scene nameless;
    give_( nameless, "other" );
    // The refusal comes before the script is asked, so no event is noted.
    EXPECT_FALSE( nameless.activate() );
    EXPECT_EQ( repr( "events" ), "[]" );

    ASSERT_TRUE( scene.activate() );
    // Inside onActivate the scene already counts as active, so a script may rely on that there.
    EXPECT_THAT( probes, ElementsAre( "activate:active steps=0 x=0" ) );
    scene.deactivate();
    EXPECT_EQ( repr( "events" ), "['onActivate', 'onDeactivate']" );

    // Registrations stay: a second activation still raises "onUpdate".
    ASSERT_TRUE( scene.activate() );
    exec( "del events[:]\n" );
    scene.update( 16.f );
    EXPECT_EQ( repr( "events" ), "[('onUpdate', 16.0)]" );
}

TEST_F( SceneTest, UpdateStepsPhysicsThenTweensThenTheScript )
{
    ASSERT_TRUE( load( "<Scene><PhysicWorld2DBox Value=\"0;0;100;100\"/></Scene>" ) );
    ASSERT_TRUE( scene.activate() );
    // The move lasts 100 and the update brings 50, so the scene stands halfway, at x = 100, when
    // onUpdate runs.
    scene.moveTo( 100.f, mt::vec2f( 200.f, 0.f ) );
    // Removes the entry that onActivate has left, so the single one counted below belongs to the
    // update.
    probes.clear();
    scene.update( 50.f );
    // The physics engine steps in fixed steps; 50 ms is at least one.
    ASSERT_EQ( probes.size(), 1u );
    // Both values were taken inside onUpdate, so the move and at least one physics step were done
    // before the script was called.
    EXPECT_NE( probes[0].find( "x=100" ), std::string::npos ) << probes[0];
    EXPECT_EQ( probes[0].find( "steps=0" ), std::string::npos ) << probes[0];

    // A scene that is not updatable runs none of it.
    probes.clear();
    scene.setUpdatable( false );
    scene.update( 50.f );
    EXPECT_TRUE( probes.empty() );
}

TEST_F( SceneTest, ASceneDestroyedByItsOwnUpdateIsNotTouchedAfter )
{
    // The scene's move ends in this update, and its callback destroys it.
    Tovik::Scene * doomed = new Tovik::Scene();
    doomed->setName( "Doomed" );
    give_( *doomed, "other" );
    ASSERT_TRUE( doomed->activate() );
    // Replaces the fixture's probe only after activation, because onActivate calls probe as well
    // and would destroy the scene too early.
    installProbe( m_ns, [doomed]( const std::string & ) { doomed->destroy(); } );
    exec( "def ended(node): probe('destroy')\n" );
    // The move lasts 10, less than the 50 of the update, so its callback runs in the middle of
    // that update.
    doomed->moveToCb( 10.f, mt::vec2f( 5.f, 0.f ), name( "ended" ) );
    exec( "del events[:]\n" );

    doomed->update( 50.f );
    // Destruction deactivates the scene, which gives the one event. An onUpdate in the list would
    // mean that the update went on with a destroyed scene.
    EXPECT_EQ( repr( "events" ), "['onDeactivate']" );
}

TEST_F( SceneTest, InputGoesToTheScriptThenTheLayersTopDown )
{
    std::vector<std::string> journal;
    InputProbe * bottom = new InputProbe( "bottom", journal );
    InputProbe * top = new InputProbe( "top", journal );
    scene.addChildren( bottom );
    // Added last, so it lies on top and is asked first.
    scene.addChildren( top );
    ASSERT_TRUE( scene.activate() );

    // Script and probes all decline, so each event travels the whole way and the order can be read
    // from both records.
    EXPECT_FALSE( scene.handleKeyEvent( 30, 97, true ) );
    EXPECT_FALSE( scene.handleMouseButtonEvent( 0, true ) );
    EXPECT_FALSE( scene.handleMouseButtonEventEnd( 0, false ) );
    EXPECT_FALSE( scene.handleMouseMove( 1.5f, -2.f, 3 ) );
    // Booleans reach the script as 1 and 0, and mouse distances as floats.
    EXPECT_EQ( repr( "events" ), "['onActivate', ('key', 30, 97, 1), ('button', 0, 1), ('end', 0, 0), ('move', 1.5, -2.0, 3)]" );
    EXPECT_THAT( journal, ElementsAre( "top.key", "bottom.key", "top.button", "bottom.button", "top.end", "bottom.end", "top.move", "bottom.move" ) );

    // The script takes it: no layer sees it.
    journal.clear();
    // Sets the answer on this object only; the class default stays False for other.
    exec( "scene.answer = True\n" );
    EXPECT_TRUE( scene.handleKeyEvent( 1, 0, true ) );
    EXPECT_TRUE( journal.empty() );

    // The topmost layer that takes it ends the offer.
    exec( "scene.answer = False\n" );
    top->takes = true;
    EXPECT_TRUE( scene.handleMouseButtonEvent( 1, true ) );
    EXPECT_THAT( journal, ElementsAre( "top.button" ) );

    // None is logged and counts as not handled.
    journal.clear();
    top->takes = false;
    exec( "scene.answer = None\n" );
    EXPECT_FALSE( scene.handleKeyEvent( 2, 0, true ) );
    EXPECT_TRUE( scriptLog().hasWritten( "must have return [True/False] value" ) );
    // After the faulty answer the event goes on to the layers just as after False.
    EXPECT_THAT( journal, ElementsAre( "top.key", "bottom.key" ) );

    // Not updatable: the script is skipped, the layers are still asked.
    journal.clear();
    exec( "scene.answer = True\ndel events[:]\n" );
    scene.setUpdatable( false );
    // The script would have answered True, so False proves that it was not consulted.
    EXPECT_FALSE( scene.handleMouseMove( 0.f, 0.f, 0 ) );
    EXPECT_EQ( repr( "events" ), "[]" );
    EXPECT_THAT( journal, ElementsAre( "top.move", "bottom.move" ) );
    scene.setUpdatable( true );

    // Blocked: none of the four looks at it.
    journal.clear();
    exec( "del events[:]\n" );
    scene.blockInput( true );
    EXPECT_TRUE( scene.getBlockInput() );
    EXPECT_FALSE( scene.handleKeyEvent( 1, 0, true ) );
    EXPECT_FALSE( scene.handleMouseButtonEvent( 1, true ) );
    EXPECT_FALSE( scene.handleMouseButtonEventEnd( 1, true ) );
    EXPECT_FALSE( scene.handleMouseMove( 1.f, 1.f, 0 ) );
    EXPECT_EQ( repr( "events" ), "[]" );
    EXPECT_TRUE( journal.empty() );

    // Inactive: only the end of a button still arrives.
    scene.blockInput( false );
    scene.deactivate();
    exec( "del events[:]\n" );
    EXPECT_FALSE( scene.handleKeyEvent( 1, 0, true ) );
    EXPECT_FALSE( scene.handleMouseButtonEvent( 1, true ) );
    EXPECT_FALSE( scene.handleMouseMove( 1.f, 1.f, 0 ) );
    // The script's answer is still True from above, and it comes back as the result. A button
    // pressed before the scene became inactive can thus still be finished.
    EXPECT_TRUE( scene.handleMouseButtonEventEnd( 4, true ) );
    EXPECT_EQ( repr( "events" ), "[('end', 4, 1)]" );
}

TEST_F( SceneTest, LayerOperationsAndTheSubSceneCall )
{
    ASSERT_TRUE( load( "<Scene><Node Name=\"A\" Type=\"Layer2D\"><Parallax Factor=\"0.5;1\"/></Node><Node Name=\"B\" Type=\"Layer2D\"/>"
        "<Node Name=\"N\" Type=\"Recording\"/></Scene>" ) );
    Tovik::Node * node = new Tovik::Node();
    node->setName( "n" );
    // N is a direct child but not a layer, so the node is not attached and remains the test's.
    scene.layerAppend( "N", node );
    EXPECT_EQ( node->getParent(), nullptr );
    scene.layerAppend( "B", node );
    EXPECT_EQ( node->getParent(), layer( "B" ) );
    scene.layerRemove( node );
    EXPECT_EQ( node->getParent(), nullptr );
    // layerRemove detaches without deleting, which leaves the node for the test to free.
    delete node;

    scene.layerHide( "A", true );
    EXPECT_TRUE( layer( "A" )->isHide() );

    camera.setLocalPosition( mt::vec2f( 712.f, 434.f ) );
    // The view around (712, 434) begins at (200, 50). The factor (0.5, 1) turns that into (100,
    // 50), and the screen point adds (10, 10), giving (110, 60).
    EXPECT_EQ( scene.screenToLocal( "A", mt::vec2f( 10.f, 10.f ) ), mt::vec2f( 110.f, 60.f ) );
    // For a name that is no layer the point comes back unchanged.
    EXPECT_EQ( scene.screenToLocal( "N", mt::vec2f( 10.f, 10.f ) ), mt::vec2f( 10.f, 10.f ) );

    Tovik::Scene parent;
    give_( parent, "other" );
    EXPECT_FALSE( scene.isSubScene() );
    scene.setParentScene( &parent );
    EXPECT_TRUE( scene.isSubScene() );
    // Setting the parent calls the script at once and passes the parent's script object.
    EXPECT_EQ( repr( "events" ), "['onLoader', ('sub', True)]" );

    ASSERT_TRUE( scene.activate() );
    exec( "del events[:]\n" );
    scene.onFocus( true );
    scene.onMouseEnter();
    // No "onMouseLeave" in the script: nothing is asked.
    scene.onMouseLeave();
    EXPECT_EQ( repr( "events" ), "[('focus', 1), 'enter']" );
}

TEST_F( SceneTest, ALoadedSceneDrawsItsVisibleNodesThroughItsLayers )
{
    ASSERT_TRUE( load( s_sceneXml ) );
    ASSERT_TRUE( scene.compile() );
    ASSERT_TRUE( scene.activate() );
    // Hero and Shadow lie at (105, 206) in the main layer.
    journal.clear();
    // Hero lies at (5 + 100, 6 + 200), and Shadow, which has no Transformation, at the same place.
    // Both are inside the view.
    scene.render( 4 );
    std::vector<std::string> drawn;
    for( const std::string & entry : journal )
    {
        // The journal also holds events other than drawing, so only the render entries are picked
        // out, in their order.
        if( entry.find( "._render" ) != std::string::npos )
        {
            drawn.push_back( entry );
        }
    }
    EXPECT_THAT( drawn, ElementsAre( "Hero._render", "Shadow._render" ) );
    renderEngine.endScene();
    // One 2-D layer for each of the three layers.
    EXPECT_EQ( render.count( "beginLayer2D" ), 3u );

    // Out of the camera's view, or hidden, nothing of the layer is drawn.
    renderEngine.beginScene();
    journal.clear();
    // The view now begins at x = 3000 - 512 = 2488, far to the right of Hero at 105.
    camera.setLocalPosition( mt::vec2f( 3000.f, 384.f ) );
    scene.render( 4 );
    // Goes back to where both nodes were drawn before, so hiding the layer is the only reason left
    // for an empty journal.
    camera.setLocalPosition( mt::vec2f( 512.f, 384.f ) );
    scene.layerHide( "Main", true );
    scene.render( 4 );
    EXPECT_TRUE( journal.empty() );
    renderEngine.endScene();
}
