#include "tests/scene/GraphTestSupport.h"

#include "scene/Layer2D.h"
#include "scene/Scene.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace TovikTest;
using ::testing::ElementsAre;

namespace
{
    Tovik::Layer2D * makeLayer()
    {
        return static_cast<Tovik::Layer2D *>( static_cast<Tovik::Node *>( Tovik::Layer2D::genObject( nullptr ) ) );
    }

    const mt::polygon s_square = { { 0.f, 0.f }, { 10.f, 0.f }, { 10.f, 10.f }, { 0.f, 10.f } };

    class LayerTest
        : public GraphTest
    {
    };
}

TEST_F( LayerTest, BoundingBoxTestIsStrictAndShiftedByTheParallaxedViewport )
{
    struct Case
    {
        const char * what;
        mt::vec2f factor;
        mt::box2f screen;
        bool hit;
    };
    // The layer box is (100, 100)-(200, 200); the viewport begins at (100, 40).
    const Case cases[] = {
        { "overlap", { 1.f, 1.f }, { { 0.f, 60.f }, { 10.f, 70.f } }, true },
        { "touching left edge", { 1.f, 1.f }, { { -10.f, 60.f }, { 0.f, 70.f } }, false },
        { "touching top edge", { 1.f, 1.f }, { { 0.f, 50.f }, { 10.f, 60.f } }, false },
        { "touching right edge", { 1.f, 1.f }, { { 100.f, 60.f }, { 110.f, 70.f } }, false },
        // Half the parallax moves the begin corner to (50, 20).
        { "parallax shift", { 0.5f, 0.5f }, { { 50.f, 80.f }, { 60.f, 90.f } }, true },
        { "parallax miss", { 0.5f, 0.5f }, { { 0.f, 60.f }, { 10.f, 70.f } }, false },
    };
    Tovik::Viewport viewport( mt::vec2f( 100.f, 40.f ), mt::vec2f( 1124.f, 808.f ) );
    mt::box2f layerBox( mt::vec2f( 100.f, 100.f ), mt::vec2f( 200.f, 200.f ) );
    for( const Case & c : cases )
    {
        Tovik::Layer2D * layer = makeLayer();
        layer->setParallaxFactor( c.factor );
        EXPECT_EQ( layer->testBoundingBox( viewport, layerBox, c.screen ), c.hit ) << c.what;
        layer->destroy();
    }
}

TEST_F( LayerTest, ScreenAndLayerCoordinatesMapThroughTheParallax )
{
    Tovik::Layer2D * layer = makeLayer();
    layer->setParallaxFactor( mt::vec2f( 0.5f, 1.f ) );
    // The camera's viewport begins at (200, 50).
    camera.setLocalPosition( mt::vec2f( 712.f, 434.f ) );
    EXPECT_EQ( layer->screenToLocal( mt::vec2f( 10.f, 10.f ) ), mt::vec2f( 110.f, 60.f ) );

    Tovik::Node node;
    node.setLocalPosition( mt::vec2f( 300.f, 100.f ) );
    Tovik::Viewport viewport( mt::vec2f( 200.f, 50.f ), mt::vec2f( 1224.f, 818.f ) );
    EXPECT_EQ( layer->calcScreenPosition( viewport, &node ), mt::vec2f( 200.f, 50.f ) );
    layer->destroy();
}

TEST_F( LayerTest, PointInHotspotFollowsTheStrictEdgeRules )
{
    struct Case
    {
        const char * what;
        mt::vec2f point;
        bool inside;
    };
    // The square (0, 0)-(10, 10) placed at (100, 100) on the screen.
    const Case cases[] = {
        { "centre", { 105.f, 105.f }, true },
        { "left edge", { 100.f, 105.f }, true },
        { "right edge", { 110.f, 105.f }, false },
        { "top edge", { 105.f, 100.f }, true },
        { "bottom edge", { 105.f, 110.f }, false },
        { "outside", { 95.f, 105.f }, false },
    };
    Tovik::Layer2D * layer = makeLayer();
    layer->setParallaxFactor( mt::vec2f( 1.f, 1.f ) );
    Tovik::Node hotspot;
    hotspot.setLocalPosition( mt::vec2f( 100.f, 100.f ) );
    camera.setLocalPosition( mt::vec2f( 512.f, 384.f ) );
    const Tovik::Viewport & viewport = camera.getViewport();
    for( const Case & c : cases )
    {
        EXPECT_EQ( layer->testHotspot( viewport, &hotspot, s_square, c.point ), c.inside ) << c.what;
    }
    EXPECT_FALSE( layer->testHotspot( viewport, &hotspot, mt::polygon(), mt::vec2f( 105.f, 105.f ) ) );

    // A rotated hot spot: a quarter turn puts the square left of its position.
    hotspot.setRotate( 1.5707964f );
    EXPECT_TRUE( layer->testHotspot( viewport, &hotspot, s_square, mt::vec2f( 95.f, 105.f ) ) );
    EXPECT_FALSE( layer->testHotspot( viewport, &hotspot, s_square, mt::vec2f( 105.f, 105.f ) ) );

    // The camera moved: the hot spot's screen position moves the other way.
    hotspot.setRotate( 0.f );
    camera.setLocalPosition( mt::vec2f( 562.f, 384.f ) );
    EXPECT_TRUE( layer->testHotspot( camera.getViewport(), &hotspot, s_square, mt::vec2f( 55.f, 105.f ) ) );
    layer->destroy();
}

TEST_F( LayerTest, HotspotAgainstHotspotPlacesTheLayerOneOnTheScreen )
{
    Tovik::Layer2D * layer = makeLayer();
    layer->setParallaxFactor( mt::vec2f( 1.f, 1.f ) );
    Tovik::Node hotspot;
    hotspot.setLocalPosition( mt::vec2f( 300.f, 100.f ) );
    Tovik::Node cursor;
    const mt::polygon dot = { { 0.f, 0.f }, { 1.f, 0.f }, { 1.f, 1.f }, { 0.f, 1.f } };
    // The camera's viewport begins at (200, 0): the hot spot is at (100, 100) on the screen.
    camera.setLocalPosition( mt::vec2f( 712.f, 384.f ) );
    cursor.setLocalPosition( mt::vec2f( 105.f, 105.f ) );
    EXPECT_TRUE( layer->testHotspot( camera.getViewport(), &hotspot, s_square, &cursor, dot ) );
    cursor.setLocalPosition( mt::vec2f( 305.f, 105.f ) );
    EXPECT_FALSE( layer->testHotspot( camera.getViewport(), &hotspot, s_square, &cursor, dot ) );
    EXPECT_FALSE( layer->testHotspot( camera.getViewport(), &hotspot, mt::polygon(), &cursor, dot ) );
    layer->destroy();
}

TEST_F( LayerTest, RenderDrawsVisibleNodesWithTheLayersParallaxAndRestoresTheCamera )
{
    Tovik::Scene scene;
    scene.setName( "scene" );
    Tovik::Layer2D * layer = makeLayer();
    scene.addChildren( layer );
    layer->setParallaxFactor( mt::vec2f( 0.5f, 1.f ) );
    layer->setRenderArea( mt::vec4f( 1.f, 2.f, 3.f, 4.f ) );

    std::vector<std::string> drawn;
    ProbeNode * near = new ProbeNode( "near", drawn );
    ProbeNode * far = new ProbeNode( "far", drawn );
    ProbeNode * blind = new ProbeNode( "blind", drawn );
    ProbeNode * blindChild = new ProbeNode( "blindChild", drawn );
    ProbeNode * hidden = new ProbeNode( "hidden", drawn );
    ProbeNode * hiddenChild = new ProbeNode( "hiddenChild", drawn );
    layer->addChildren( near );
    layer->addChildren( far );
    layer->addChildren( blind );
    blind->addChildren( blindChild );
    layer->addChildren( hidden );
    hidden->addChildren( hiddenChild );
    // With the camera at x 1512 and half its parallax the viewport begins at
    // x 500: near (600) is on screen, far (100) is not. A node that is not
    // visible hides its subtree, though the child would be.
    near->setLocalPosition( mt::vec2f( 600.f, 100.f ) );
    far->setLocalPosition( mt::vec2f( 100.f, 100.f ) );
    blind->setLocalPosition( mt::vec2f( 600.f, 200.f ) );
    blind->invisible = true;
    blindChild->setLocalPosition( mt::vec2f( 1.f, 1.f ) );
    hidden->setLocalPosition( mt::vec2f( 700.f, 100.f ) );
    hiddenChild->setLocalPosition( mt::vec2f( 1.f, 1.f ) );
    hidden->hide( true );
    ASSERT_TRUE( scene.activate() );
    EXPECT_TRUE( layer->isActivate() );

    camera.setLocalPosition( mt::vec2f( 1512.f, 384.f ) );
    layer->render( 0 );
    EXPECT_THAT( drawn, ElementsAre( "near" ) );
    EXPECT_EQ( near->parallax, mt::vec2f( 0.5f, 1.f ) );
    EXPECT_EQ( near->viewport.begin, mt::vec2f( 500.f, 0.f ) );
    // Left as found.
    EXPECT_EQ( camera.getParallax(), mt::vec2f( 1.f, 1.f ) );
    EXPECT_EQ( camera.getViewport().begin, mt::vec2f( 1000.f, 0.f ) );

    // The render area and the view matrix travel in the engine's queue;
    // the layer brackets its nodes in one 2-D layer.
    EXPECT_EQ( render.count( "beginLayer2D" ), 1u );
    EXPECT_EQ( render.count( "endLayer2D" ), 1u );
    EXPECT_FLOAT_EQ( near->view.v3.x, -500.f );

    destroyChildren( scene );
}

TEST_F( LayerTest, MainMakesTheMainLayerWhateverItsValue )
{
    Tovik::Scene scene;
    Tovik::Layer2D * layer = makeLayer();
    // Outside a scene the flag is only stored, and the layer does not activate.
    layer->setMain( true );
    EXPECT_TRUE( layer->isMain() );
    EXPECT_FALSE( layer->activate() );

    scene.addChildren( layer );
    EXPECT_EQ( layer->getScene(), &scene );
    ASSERT_TRUE( loadNode( *layer, "<Main Value=\"0\"/><Size Value=\"2048;768\"/><RenderArea Value=\"0;0;512;384\"/><Parallax Factor=\"0.5;1\"/>" ) );
    EXPECT_FALSE( layer->isMain() );
    EXPECT_EQ( scene.getMainLayer(), layer );
    EXPECT_EQ( layer->getSize(), mt::vec2f( 2048.f, 768.f ) );
    EXPECT_EQ( layer->getRenderArea(), mt::vec4f( 0.f, 0.f, 512.f, 384.f ) );
    EXPECT_EQ( layer->getParallaxFactor(), mt::vec2f( 0.5f, 1.f ) );

    // Children of a 2-D layer lie in it.
    Tovik::Node * child = new Tovik::Node();
    Tovik::Node * grandchild = new Tovik::Node();
    child->addChildren( grandchild );
    layer->addChildren( child );
    EXPECT_EQ( grandchild->getLayer(), layer );

    layer->setOffsetPosition( mt::vec2f( 7.f, 8.f ) );
    EXPECT_EQ( layer->getLocalPosition(), mt::vec2f( 7.f, 8.f ) );
    layer->destroy();
}

namespace
{
    // Notes when it is drawn and when the render walk asks it ahead of its
    // turn for what it draws from; drawn, it may change its siblings.
    class AheadNode
        : public Tovik::Node
    {
    public:
        AheadNode( const std::string & _name, std::vector<std::string> & _journal )
            : m_journal( _journal )
        {
            setName( _name );
        }

        ~AheadNode() override
        {
            m_journal.push_back( "gone " + getName() );
        }

        std::function<void()> onRender;

    protected:
        bool _checkVisibility( const Tovik::Viewport & ) override
        {
            return true;
        }

        void _render( unsigned int ) override
        {
            m_journal.push_back( "draw " + getName() );
            if( onRender )
            {
                std::function<void()> action = onRender;
                onRender = nullptr;
                action();
            }
        }

        void _prefetchRender( unsigned int _step ) const override
        {
            m_journal.push_back( "ask " + getName() + " " + std::to_string( _step ) );
        }

    private:
        std::vector<std::string> & m_journal;
    };
}

TEST_F( LayerTest, TheRenderWalkAsksAheadOnlyForLiveNodesAndDrawsWhatTheListHoldsInOrder )
{
    Tovik::Scene scene;
    scene.setName( "scene" );
    Tovik::Layer2D * layer = makeLayer();
    scene.addChildren( layer );

    std::vector<std::string> journal;
    std::vector<AheadNode *> nodes;
    for( int i = 0; i != 24; ++i )
    {
        nodes.push_back( new AheadNode( "n" + std::to_string( i ), journal ) );
        layer->addChildren( nodes.back() );
    }
    ASSERT_TRUE( scene.activate() );

    auto drawn = [&journal]() {
        std::vector<std::string> names;
        for( const std::string & entry : journal )
        {
            if( entry.rfind( "draw ", 0 ) == 0 )
            {
                names.push_back( entry.substr( 5 ) );
            }
        }
        return names;
    };

    layer->render( 0 );
    std::vector<std::string> all;
    for( int i = 0; i != 24; ++i )
    {
        all.push_back( "n" + std::to_string( i ) );
    }
    EXPECT_EQ( drawn(), all );
    // Past the first few, each node is asked at every step, farthest first,
    // before it is drawn.
    for( int i = 8; i != 24; ++i )
    {
        const std::string name = "n" + std::to_string( i );
        const auto draw = std::find( journal.begin(), journal.end(), "draw " + name );
        const auto two = std::find( journal.begin(), journal.end(), "ask " + name + " 2" );
        const auto one = std::find( journal.begin(), journal.end(), "ask " + name + " 1" );
        const auto zero = std::find( journal.begin(), journal.end(), "ask " + name + " 0" );
        EXPECT_TRUE( two < one && one < zero && zero < draw ) << name;
    }

    // The next frame, one node takes out nodes the walk has already looked
    // ahead at and adds one at the end: the walk, and the next one after it
    // (whose record of the list is stale then), draw the list as it is.
    AheadNode * added = new AheadNode( "added", journal );
    nodes[3]->onRender = [&]() {
        nodes[4]->destroy();
        layer->removeChildren( nodes[5] );
        nodes[6]->destroy();
        nodes[9]->destroy();
        nodes[20]->destroy();
        layer->addChildren( added );
        added->activate();
    };
    std::vector<std::string> left;
    for( int i = 0; i != 24; ++i )
    {
        if( i != 4 && i != 5 && i != 6 && i != 9 && i != 20 )
        {
            left.push_back( "n" + std::to_string( i ) );
        }
    }
    left.push_back( "added" );
    for( int frame = 0; frame != 2; ++frame )
    {
        journal.clear();
        layer->render( 0 );
        EXPECT_EQ( drawn(), left ) << frame;
        // Nothing is asked of a node once it is gone.
        for( const char * name : { "n4", "n6", "n9", "n20" } )
        {
            const auto gone = std::find( journal.begin(), journal.end(), std::string( "gone " ) + name );
            EXPECT_TRUE( std::none_of( gone, journal.end(), [name]( const std::string & _entry ) {
                return _entry.rfind( std::string( "ask " ) + name + " ", 0 ) == 0; } ) ) << name;
        }
    }

    nodes[5]->destroy();
    destroyChildren( scene );
}
