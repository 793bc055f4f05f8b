/*
 * Checks a layer that repeats its content sideways with a period of its own width. Rendering
 * brings the camera's viewport into the first period through loopParallax and draws a node again,
 * through a viewport moved by one width, when a copy of it is on screen. Update moves the layer's
 * direct children back towards the period, and screen positions and hit tests take the copies into
 * account. The fixture's look places the camera, and probes note the viewport they were drawn
 * with. Tests with a local scene end it with destroyChildren, while the lists their probes write
 * to still exist.
 */
#include "tests/scene/GraphTestSupport.h"

#include "scene/Layer2DLoop.h"
#include "scene/Scene.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace TovikTest;
using ::testing::ElementsAreArray;

namespace
{
    // The period of every looping layer here, in layer pixels.
    const float s_width = 400.f;

    Tovik::Layer2DLoop * makeLoop( float _width )
    {
        Tovik::Layer2DLoop * layer = static_cast<Tovik::Layer2DLoop *>( static_cast<Tovik::Node *>( Tovik::Layer2DLoop::genObject( nullptr ) ) );
        layer->setSize( mt::vec2f( _width, 300.f ) );
        // With a factor of 1 the layer's coordinates equal the camera's, until a test sets a
        // factor of its own.
        layer->setParallaxFactor( mt::vec2f( 1.f, 1.f ) );
        return layer;
    }

    // A probe whose box is its world position plus a size, so that it can
    // cross the period's edge; it notes where the camera's viewport began
    // each time it was drawn.
    class WideProbe
        : public ProbeNode
    {
    public:
        WideProbe( const std::string & _name, std::vector<std::string> & _drawn, const mt::vec2f & _size )
            : ProbeNode( _name, _drawn )
            , m_size( _size )
        {
        }

        std::vector<float> begins;

    protected:
        void _updateBoundingBox( mt::box2f & _box ) override
        {
            const mt::vec2f & at = getWorldPosition();
            _box = mt::box2f( at, at + m_size );
        }

        void _render( unsigned int _debugMask ) override
        {
            // The base call comes first because it copies the camera's viewport into the member
            // that the next line reads.
            ProbeNode::_render( _debugMask );
            begins.push_back( viewport.begin.x );
        }

    private:
        mt::vec2f m_size;
    };

    const mt::polygon s_square = { { 0.f, 0.f }, { 10.f, 0.f }, { 10.f, 10.f }, { 0.f, 10.f } };
    const mt::polygon s_dot = { { 0.f, 0.f }, { 1.f, 0.f }, { 1.f, 1.f }, { 0.f, 1.f } };

    class LayerLoopTest
        : public GraphTest
    {
    protected:
        // The camera's viewport of that width (and 200 high) begins at x.
        void look( float _width, float _x )
        {
            camera.setViewportSize( mt::vec2f( _width, 200.f ) );
            // With parallax 1 and no offset the view begins at the position less half the size:
            // look( 300, 300 ) puts the camera at (450, 100), and the view begins at (300, 0).
            camera.setLocalPosition( mt::vec2f( _x + _width * 0.5f, 100.f ) );
        }
    };
}

TEST_F( LayerLoopTest, TheLoopParallaxBeginsTheViewInTheFirstPeriod )
{
    struct Case
    {
        float factor;
        float begin;
        // Where the parallaxed viewport begins.
        float seen;
    };
    const Case cases[] = {
        { 1.f, 900.f, 100.f },
        { 1.f, 0.f, 0.f },
        // Within the first period already.
        { 1.f, 250.f, 250.f },
        { 0.5f, 900.f, 50.f },
        { 2.f, 300.f, 200.f },
        { 1.f, -100.f, 300.f },
        { 1.f, -900.f, 300.f },
    };
    Tovik::Layer2DLoop * layer = makeLoop( s_width );
    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.begin );
        layer->setParallaxFactor( mt::vec2f( c.factor, 0.25f ) );
        Tovik::Viewport viewport( mt::vec2f( c.begin, 40.f ), mt::vec2f( c.begin + 300.f, 240.f ) );
        // The x factor is chosen so that begin x factor falls between 0 and the width. For a begin
        // of 900 two widths are taken off, which leaves 100 and a factor of 100 / 900; for -900
        // three widths are added, which gives 300 and a factor of -1 / 3. The y factor is the
        // layer's own.
        const mt::vec2f factor = layer->loopParallax( viewport );
        EXPECT_FLOAT_EQ( factor.y, 0.25f );
        viewport.parallax( factor );
        EXPECT_NEAR( viewport.begin.x, c.seen, 0.001f );
    }
    // At the origin the layer's own factor: nothing to divide by.
    layer->setParallaxFactor( mt::vec2f( 2.f, 0.25f ) );
    EXPECT_EQ( layer->loopParallax( Tovik::Viewport( mt::vec2f( 0.00005f, 0.f ), mt::vec2f( 300.f, 200.f ) ) ), mt::vec2f( 2.f, 0.25f ) );
    // The layer's factor 2 puts the begin at 1800, which holds four whole widths, 1600; taking
    // them off leaves 200 / 900.
    EXPECT_FLOAT_EQ( layer->loopParallax( Tovik::Viewport( mt::vec2f( 900.f, 0.f ), mt::vec2f( 1200.f, 200.f ) ) ).x, 2.f - 1600.f / 900.f );
    layer->destroy();
}

TEST_F( LayerLoopTest, RenderDrawsTheCopyAcrossTheWrapAndLeavesTheCameraAsFound )
{
    struct Case
    {
        const char * what;
        float width;
        float begin;
        float factor;
        // Where the viewport began for each draw of the node that crosses
        // the period's right edge (x 350 to 450).
        std::vector<float> begins;
    };
    // A viewport moved right by 400 shows the left-hand copy, and one moved left by 400 the
    // right-hand copy. With the view at 0 to 300 the node at 350 is off screen, but the moved
    // view, 400 to 700, meets it up to 450. In the fourth case 1000 x 0.5 = 500, less one width,
    // is 100.
    const Case cases[] = {
        { "only its left-hand copy on screen", 300.f, 0.f, 1.f, { 400.f } },
        { "only itself", 300.f, 200.f, 1.f, { 200.f } },
        { "two periods on, itself", 300.f, 900.f, 1.f, { 100.f } },
        { "half the parallax, itself", 300.f, 1000.f, 0.5f, { 100.f } },
        { "both ends of the period, itself and its left-hand copy", 380.f, 0.f, 1.f, { 0.f, 400.f } },
        // Both copies are on screen: the right-hand one alone is drawn.
        { "wider than the period", 1024.f, 0.f, 1.f, { 0.f, -400.f } },
    };
    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.what );
        Tovik::Scene scene;
        scene.setName( "scene" );
        Tovik::Layer2DLoop * layer = makeLoop( s_width );
        scene.addChildren( layer );
        layer->setParallaxFactor( mt::vec2f( c.factor, 1.f ) );

        std::vector<std::string> drawn;
        WideProbe * crossing = new WideProbe( "crossing", drawn, mt::vec2f( 100.f, 10.f ) );
        crossing->setLocalPosition( mt::vec2f( 350.f, 50.f ) );
        layer->addChildren( crossing );
        ASSERT_TRUE( scene.activate() );

        look( c.width, c.begin );
        // Taken as a copy, so that it still holds the old values after render has worked with the
        // camera's parallax and offset.
        const Tovik::Viewport before = camera.getViewport();
        layer->render( 0 );
        // The loop factor is a float quotient: the begin is nearly whole.
        EXPECT_THAT( crossing->begins, ::testing::Pointwise( ::testing::FloatNear( 0.01f ), c.begins ) );
        EXPECT_EQ( camera.getParallax(), mt::vec2f( 1.f, 1.f ) );
        EXPECT_EQ( camera.getOffset(), mt::vec2f( 0.f, 0.f ) );
        EXPECT_EQ( camera.getViewport().begin, before.begin );
        // Deletes the probe before the next case; it holds a reference to the list of names, which
        // is local to this pass of the loop.
        destroyChildren( scene );
    }
}

TEST_F( LayerLoopTest, EachNodeIsJudgedByItselfAndAHiddenGroupsChildrenAreDrawn )
{
    Tovik::Scene scene;
    scene.setName( "scene" );
    Tovik::Layer2DLoop * layer = makeLoop( s_width );
    scene.addChildren( layer );

    std::vector<std::string> drawn;
    ProbeNode * group = new ProbeNode( "group", drawn );
    ProbeNode * child = new ProbeNode( "child", drawn );
    ProbeNode * blind = new ProbeNode( "blind", drawn );
    ProbeNode * blindChild = new ProbeNode( "blindChild", drawn );
    layer->addChildren( group );
    group->addChildren( child );
    layer->addChildren( blind );
    blind->addChildren( blindChild );
    group->setLocalPosition( mt::vec2f( 100.f, 50.f ) );
    // A child's place is relative to its parent, so the two children lie at (110, 60) and (110,
    // 110), inside the view of 300 x 200. Their copies a width away, at x -290 and 510, are
    // outside it, so one draw each is expected.
    child->setLocalPosition( mt::vec2f( 10.f, 10.f ) );
    blind->setLocalPosition( mt::vec2f( 100.f, 100.f ) );
    blindChild->setLocalPosition( mt::vec2f( 10.f, 10.f ) );
    // Two ways for a parent not to be drawn: this one is hidden, the other fails its own
    // visibility check. Neither keeps its child from being drawn.
    group->hide( true );
    blind->invisible = true;
    ASSERT_TRUE( scene.activate() );

    look( 300.f, 0.f );
    layer->render( 0 );
    // Under a plain 2-D layer neither child would be drawn.
    EXPECT_THAT( drawn, ElementsAreArray( { "child", "blindChild" } ) );
    destroyChildren( scene );
}

TEST_F( LayerLoopTest, UpdateBringsTheDirectChildrenIntoThePeriodOneWidthAtATime )
{
    Tovik::Scene scene;
    scene.setName( "scene" );
    Tovik::Layer2DLoop * layer = makeLoop( s_width );
    scene.addChildren( layer );

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The period includes 0 but not the width itself, so 400 becomes 0 while 399 stays.
    // Not-a-number compares false with both ends and is left alone, where a loop that runs until
    // the value fits might never end.
    const float starts[] = { s_width, -1.f, 2.5f * s_width, nan, 399.f };
    std::vector<RecordingNode *> nodes;
    for( float x : starts )
    {
        RecordingNode * node = new RecordingNode( "n", &journal );
        node->setLocalPosition( mt::vec2f( x, 7.f ) );
        layer->addChildren( node );
        nodes.push_back( node );
    }
    // Only the layer's own children are wrapped.
    RecordingNode * grandchild = new RecordingNode( "g", &journal );
    grandchild->setLocalPosition( mt::vec2f( 900.f, 0.f ) );
    nodes[0]->addChildren( grandchild );
    ASSERT_TRUE( scene.activate() );

    journal.clear();
    layer->update( 16.f );
    // One update moves a node by one width at most: 1000 becomes 600, still outside the period,
    // and the second update below brings it to 200.
    const float once[] = { 0.f, 399.f, 600.f };
    for( size_t i = 0; i != 3; ++i )
    {
        EXPECT_FLOAT_EQ( nodes[i]->getLocalPosition().x, once[i] ) << i;
    }
    EXPECT_TRUE( std::isnan( nodes[3]->getLocalPosition().x ) );
    EXPECT_FLOAT_EQ( nodes[4]->getLocalPosition().x, 399.f );
    EXPECT_FLOAT_EQ( nodes[0]->getLocalPosition().y, 7.f );
    // The grandchild keeps its 900, since its place is relative to a parent that has already been
    // wrapped.
    EXPECT_FLOAT_EQ( grandchild->getLocalPosition().x, 900.f );
    // And the whole subtree is updated.
    EXPECT_EQ( std::count( journal.begin(), journal.end(), "g._update" ), 1 );
    // The five direct children share the name "n", so five entries mean one update for each of
    // them.
    EXPECT_EQ( std::count( journal.begin(), journal.end(), "n._update" ), 5 );

    layer->update( 16.f );
    EXPECT_FLOAT_EQ( nodes[2]->getLocalPosition().x, 200.f );

    // A disabled layer moves nothing.
    layer->disable();
    // An enabled layer would bring 500 back to 100, so an unchanged value shows that the wrapping
    // was skipped.
    nodes[0]->setLocalPosition( mt::vec2f( 500.f, 0.f ) );
    layer->update( 16.f );
    EXPECT_FLOAT_EQ( nodes[0]->getLocalPosition().x, 500.f );
    destroyChildren( scene );
}

TEST_F( LayerLoopTest, ScreenPositionsWrapByOneWidthIntoTheWindow )
{
    // Window, content and viewport are made equally wide, so 1024 is the first x past the right
    // edge and 1023 the last one left alone.
    ASSERT_TRUE( renderEngine.initialize() );
    renderEngine.setContentResolution( Tovik::Resolution( 1024, 768 ) );
    ASSERT_TRUE( renderEngine.createRenderWindow( Tovik::Resolution( 1024, 768 ), 32, false, nullptr, 0, 0 ) );

    struct Case
    {
        float x;
        float screen;
    };
    // The screen position is the node's less the viewport's begin, so y is 70 - 20 = 50. A
    // position off the left gains one width and one off the right loses one, once only: -401
    // becomes -1 and stays off screen.
    const Case cases[] = {
        { -50.f, 350.f },
        { 1024.f, 624.f },
        { -401.f, -1.f },
        { 100.f, 100.f },
        { 1023.f, 1023.f },
    };
    Tovik::Layer2DLoop * layer = makeLoop( s_width );
    const Tovik::Viewport viewport( mt::vec2f( 0.f, 20.f ), mt::vec2f( 1024.f, 788.f ) );
    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.x );
        Tovik::Node node;
        node.setLocalPosition( mt::vec2f( c.x, 70.f ) );
        EXPECT_EQ( layer->calcScreenPosition( viewport, &node ), mt::vec2f( c.screen, 50.f ) );
    }
    layer->destroy();
}

TEST_F( LayerLoopTest, HotspotsAreFoundThroughTheirCopies )
{
    // The view shows x 300 to 600 of the layer: the end of the period and,
    // past it, the beginning again, where the hot spot at x 10 shows at
    // screen x 110.
    Tovik::Layer2DLoop * layer = makeLoop( s_width );
    // The view is 300 wide and begins at (300, 0), so layer x 10 is at screen x 10 - 300 = -290,
    // and its copy one width on is at 110.
    look( 300.f, 300.f );
    const Tovik::Viewport viewport = camera.getViewport();
    Tovik::Node hotspot;
    hotspot.setLocalPosition( mt::vec2f( 10.f, 10.f ) );
    const mt::box2f box( mt::vec2f( 10.f, 10.f ), mt::vec2f( 20.f, 20.f ) );

    struct Case
    {
        mt::vec2f point;
        bool hit;
    };
    // The square is 10 wide, so its copy covers screen x 110 to 120: 115 is inside and 125 beyond
    // it. The place without looping is x -290 to -280, which takes in -285. A point at 15 would
    // hit only if the view began at 0.
    const Case cases[] = {
        { { 115.f, 15.f }, true },
        // Where it lies without looping: off the view.
        { { -285.f, 15.f }, true },
        { { 15.f, 15.f }, false },
        { { 125.f, 15.f }, false },
    };
    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.point.x );
        EXPECT_EQ( layer->testHotspot( viewport, &hotspot, s_square, c.point ), c.hit );
        Tovik::Node cursor;
        // The cursor stands at the screen point itself, and its one-pixel square has to give the
        // same answers as the bare point.
        cursor.setLocalPosition( c.point );
        EXPECT_EQ( layer->testHotspot( viewport, &hotspot, s_square, &cursor, s_dot ), c.hit );
    }
    // An outline without points is not hit, even at the point where the square was.
    EXPECT_FALSE( layer->testHotspot( viewport, &hotspot, mt::polygon(), mt::vec2f( 115.f, 15.f ) ) );

    // The boxes: the screen box of the copy matches through the viewport
    // moved a width to the left; one beside it does not.
    EXPECT_TRUE( layer->testBoundingBox( viewport, box, mt::box2f( mt::vec2f( 115.f, 15.f ), mt::vec2f( 116.f, 16.f ) ) ) );
    EXPECT_FALSE( layer->testBoundingBox( viewport, box, mt::box2f( mt::vec2f( 130.f, 15.f ), mt::vec2f( 131.f, 16.f ) ) ) );
    // A box past the end of the view meets the screen a width to the right.
    const mt::box2f late( mt::vec2f( 690.f, 10.f ), mt::vec2f( 700.f, 20.f ) );
    // Moved a width to the right, the view begins at 700, so the box from 690 to 700 lies at
    // screen x -10 to 0 and meets -5 to -4.
    EXPECT_TRUE( layer->testBoundingBox( viewport, late, mt::box2f( mt::vec2f( -5.f, 15.f ), mt::vec2f( -4.f, 16.f ) ) ) );
    layer->destroy();
}

TEST_F( LayerLoopTest, AWidthThatIsNotPositiveIsRefusedAtLoadAndTheLayerDoesNotLoop )
{
    struct Case
    {
        const char * size;
        const char * logged;
    };
    // The second case gives no size at all, so the width stays at the 0 from makeLoop and is
    // reported just the same.
    const Case cases[] = {
        { "<Size Value=\"0;300\"/>", "Layer2DLoop \"Back\": width 0.000000 is not positive, the layer does not loop" },
        { "", "Layer2DLoop \"Back\": width 0.000000 is not positive, the layer does not loop" },
        { "<Size Value=\"-5;300\"/>", "Layer2DLoop \"Back\": width -5.000000 is not positive, the layer does not loop" },
    };
    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.size );
        // The first two cases expect the same message, so without this the second could pass on
        // what the first one logged.
        scriptLog().clear();
        Tovik::Scene scene;
        scene.setName( "scene" );
        Tovik::Layer2DLoop * layer = makeLoop( 0.f );
        // Named before loading, because the message is written during the load and carries the
        // name.
        layer->setName( "Back" );
        scene.addChildren( layer );
        ASSERT_TRUE( loadNode( *layer, std::string( c.size ) + "<Parallax Factor=\"0.5;1\"/>" ) );
        EXPECT_TRUE( loggedAtLevel0( c.logged ) );

        std::vector<std::string> drawn;
        ProbeNode * node = new ProbeNode( "node", drawn );
        node->setLocalPosition( mt::vec2f( 900.f, 50.f ) );
        layer->addChildren( node );
        ASSERT_TRUE( scene.activate() );

        // A plain parallax layer: its factor as given, nothing wrapped.
        look( 1024.f, 600.f );
        layer->render( 0 );
        EXPECT_THAT( drawn, ElementsAreArray( { "node" } ) );
        EXPECT_EQ( node->parallax, mt::vec2f( 0.5f, 1.f ) );
        layer->update( 16.f );
        EXPECT_FLOAT_EQ( node->getLocalPosition().x, 900.f );
        // Reducing a position by a width of 0 would divide by zero, so the factor must come back
        // as a number even for a layer that does not loop.
        const mt::vec2f factor = layer->loopParallax( camera.getViewport() );
        EXPECT_FALSE( std::isnan( factor.x ) );
        destroyChildren( scene );
    }
}
