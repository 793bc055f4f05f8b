/*
 * Checks a layer that draws its nodes once into a grid of render-target images and from then on
 * shows just those images. The fixture puts such a layer into a scene, quad adds nodes with a
 * known box, and frame renders one frame; the recorded draws and the hooks in the journal then
 * tell what went where. Tiles are made when the scene compiles, nodes are drawn and let go of
 * during a frame, and they are deleted at the next update or at release. A test that draws
 * therefore compiles, activates, renders and updates in that order.
 */
#include "tests/scene/GraphTestSupport.h"

#include "scene/Layer2DAccumulator.h"
#include "scene/Scene.h"

#include "interfaces/RenderImageInterface.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <set>

using namespace TovikTest;
using ::testing::ElementsAre;

namespace
{
    Tovik::Layer2DAccumulator * makeAccumulator( const std::string & _name )
    {
        Tovik::Layer2DAccumulator * layer = static_cast<Tovik::Layer2DAccumulator *>(
            static_cast<Tovik::Node *>( Tovik::Layer2DAccumulator::genObject( nullptr ) ) );
        // The name has to be set before the layer compiles, because it becomes part of the tile
        // images' names, by which clears finds them.
        layer->setName( _name );
        return layer;
    }

    // A recording node that draws an untextured quad of its size at its
    // world position, and whose box is that quad.
    class QuadNode
        : public RecordingNode
    {
    public:
        QuadNode( const std::string & _name, std::vector<std::string> * _journal, const mt::vec2f & _size )
            : RecordingNode( _name, _journal )
            , m_size( _size )
        {
        }

    protected:
        bool _activate() override
        {
            Tovik::RenderEngine * engine = Tovik::Holder<Tovik::RenderEngine>::get();
            // The render object comes from the engine and lives from activation to deactivation,
            // so the node must be active by the time _render writes its corners.
            m_quad = engine->createRenderObject();
            m_quad->vertices.resize( 4 );
            Tovik::RenderPass pass;
            pass.primitiveType = Tovik::PT_TRIANGLELIST;
            // Two triangles over the corners in the order _render writes them: 0, 3, 1 is the
            // upper left half and 1, 3, 2 the lower right. The pass gets no texture, and that is
            // how nodeDraws tells nodes from tiles.
            pass.indices = { 0, 3, 1, 1, 3, 2 };
            m_quad->passes.push_back( pass );
            return RecordingNode::_activate();
        }

        void _deactivate() override
        {
            Tovik::Holder<Tovik::RenderEngine>::get()->releaseRenderObject( m_quad );
            m_quad = nullptr;
            RecordingNode::_deactivate();
        }

        void _updateBoundingBox( mt::box2f & _box ) override
        {
            const mt::vec2f & at = getWorldPosition();
            // The box is in world coordinates, so it includes the parent's position: a child at
            // (0, 30) under a node at (50, 10) has a box that begins at (50, 40).
            _box = mt::box2f( at, at + m_size );
        }

        void _render( unsigned int _debugMask ) override
        {
            RecordingNode::_render( _debugMask );
            const mt::vec2f & at = getWorldPosition();
            const float corners[4][2] = { { 0.f, 0.f }, { 1.f, 0.f }, { 1.f, 1.f }, { 0.f, 1.f } };
            // The corners are written anew at each draw, so a node that has moved since the last
            // one is drawn at its present place.
            for( int i = 0; i != 4; ++i )
            {
                m_quad->vertices[i].pos[0] = at.x + corners[i][0] * m_size.x;
                m_quad->vertices[i].pos[1] = at.y + corners[i][1] * m_size.y;
            }
            Tovik::Holder<Tovik::RenderEngine>::get()->renderObject( m_quad );
        }

    private:
        mt::vec2f m_size;
        Tovik::RenderObject * m_quad = nullptr;
    };

    class LayerAccumulatorTest
        : public GraphTest
    {
    protected:
        void SetUp() override
        {
            // The base comes first, as it publishes the engines and the render camera. The window
            // is created here because tileDraws counts draws into the target of that name.
            GraphTest::SetUp();
            ASSERT_TRUE( renderEngine.initialize() );
            renderEngine.setContentResolution( Tovik::Resolution( 1024, 768 ) );
            ASSERT_TRUE( renderEngine.createRenderWindow( Tovik::Resolution( 1024, 768 ), 32, false, nullptr, 0, 0 ) );
            scene.setName( "scene" );
        }

        void TearDown() override
        {
            // The children must go while the render engine is still published:
            // QuadNode::_deactivate fetches it from its Holder, which the base TearDown clears.
            destroyChildren( scene );
            GraphTest::TearDown();
        }

        Tovik::Layer2DAccumulator * addLayer( const std::string & _xml )
        {
            Tovik::Layer2DAccumulator * layer = makeAccumulator( "Ground" );
            scene.addChildren( layer );
            EXPECT_TRUE( loadNode( *layer, _xml ) );
            return layer;
        }

        QuadNode * quad( Tovik::Node * _parent, const std::string & _name, const mt::vec2f & _at, const mt::vec2f & _size )
        {
            QuadNode * node = new QuadNode( _name, &journal, _size );
            node->setLocalPosition( _at );
            // The node now belongs to the tree. Once a frame has drawn it, the next update or
            // release deletes it, and the returned pointer must not be used after that.
            _parent->addChildren( node );
            return node;
        }

        void frame()
        {
            // Drops the calls of the frame before, so that the draws counted afterwards belong to
            // one frame. The clear counts kept by the images run on across frames.
            render.clearCalls();
            renderEngine.beginScene();
            scene.render( 0 );
            renderEngine.endScene();
        }

        // The untextured quads (the nodes') drawn into each target, however
        // the engine batched them, and the textured ones (the tiles') on the
        // window.
        std::map<std::string, int> nodeDraws() const
        {
            std::map<std::string, int> draws;
            for( const RecordingRenderSystem::Draw & draw : render.draws() )
            {
                if( draw.textures[0] == nullptr )
                {
                    // A quad has four vertices, so a batch of 16 vertices counts as four nodes.
                    draws[draw.renderTarget] += static_cast<int>( draw.verticesNum / 4 );
                }
            }
            return draws;
        }

        int tileDraws() const
        {
            int count = 0;
            for( const RecordingRenderSystem::Draw & draw : render.draws() )
            {
                count += draw.textures[0] != nullptr && draw.renderTarget == "Window" ? 1 : 0;
            }
            return count;
        }

        int clears( const std::string & _tile ) const
        {
            RecordingImage * image = render.findImage( "Layer2DAccumulator_Ground_image_" + _tile );
            // The -1 keeps a tile name that matches no image apart from an image that was never
            // cleared, which gives 0.
            return image != nullptr ? image->clearCount() : -1;
        }

        // The scene is a member and not a heap node, so it is never destroyed through destroy;
        // TearDown releases it and empties it instead.
        Tovik::Scene scene;
    };
}

TEST_F( LayerAccumulatorTest, TilesCoverTheSizeColumnByColumnAndGoBackAtRelease )
{
    Tovik::Layer2DAccumulator * layer = addLayer( "<Size Value=\"1000;600\"/>" );
    // The XML gives no grid size, so 512 is the layer's default. Rounded up, 1000 / 512 gives two
    // columns and 600 / 512 two rows.
    EXPECT_FLOAT_EQ( layer->getGridSize(), 512.f );
    ASSERT_TRUE( scene.compile() );

    const Tovik::Layer2DAccumulator::TVectorImageRect & tiles = layer->getTiles();
    ASSERT_EQ( tiles.size(), 4u );
    // The suffix is the column and then the row, in the order of the vector: tiles[1] is column 0,
    // row 1 and so begins at (0, 512).
    const char * const suffixes[] = { "00", "01", "10", "11" };
    for( size_t i = 0; i != 4; ++i )
    {
        SCOPED_TRACE( suffixes[i] );
        ASSERT_NE( tiles[i].image, nullptr );
        EXPECT_EQ( tiles[i].image->getDescription(), std::string( "Layer2DAccumulator_Ground_image_" ) + suffixes[i] );
        RecordingImage * image = render.findImage( tiles[i].image->getDescription() );
        ASSERT_NE( image, nullptr );
        EXPECT_TRUE( image->isRenderTarget() );
        EXPECT_EQ( image->width(), 512u );
        EXPECT_EQ( image->height(), 512u );
    }
    // Whole squares: the last column and row reach past the size.
    EXPECT_EQ( tiles[3].minimum, mt::vec2f( 512.f, 512.f ) );
    EXPECT_EQ( tiles[3].maximum, mt::vec2f( 1024.f, 1024.f ) );
    EXPECT_EQ( tiles[1].minimum, mt::vec2f( 0.f, 512.f ) );

    // Released, the images go back; compiled again, the grid is new.
    scene.release();
    EXPECT_TRUE( layer->getTiles().empty() );
    EXPECT_EQ( render.freedImages().size(), 4u );
    ASSERT_TRUE( scene.compile() );
    EXPECT_EQ( layer->getTiles().size(), 4u );
}

TEST_F( LayerAccumulatorTest, EveryTileOfAWideGridHasANameOfItsOwn )
{
    // 12 columns of 13 rows: column 1, row 12 and column 11, row 2 would
    // both end in "112" without the padding.
    Tovik::Layer2DAccumulator * layer = addLayer( "<Size Value=\"12;13\"/><GridSize Value=\"1\"/>" );
    ASSERT_TRUE( scene.compile() );
    const Tovik::Layer2DAccumulator::TVectorImageRect & tiles = layer->getTiles();
    ASSERT_EQ( tiles.size(), 156u );
    std::set<std::string> names;
    for( const Tovik::Layer2DAccumulator::ImageRect & tile : tiles )
    {
        names.insert( tile.image->getDescription() );
    }
    EXPECT_EQ( names.size(), 156u );
    // A tile's index is column x rows + row: 1 x 13 + 12 = 25 for column 1, row 12, and 11 x 13 +
    // 2 = 145 for column 11, row 2.
    EXPECT_EQ( tiles[1 * 13 + 12].image->getDescription(), "Layer2DAccumulator_Ground_image_0112" );
    EXPECT_EQ( tiles[11 * 13 + 2].image->getDescription(), "Layer2DAccumulator_Ground_image_1102" );
    EXPECT_EQ( tiles[1 * 13 + 12].minimum, mt::vec2f( 1.f, 12.f ) );
}

TEST_F( LayerAccumulatorTest, AGridThatCannotBeBuiltIsRefusedAndItsNodesStillGo )
{
    struct Case
    {
        const char * xml;
        const char * logged;
    };
    // The third case asks for 100000 x 100000 = 10,000,000,000 tiles, more than a 32-bit count can
    // hold. The last one has a grid size but no size to cover; its nullptr means that no message
    // is looked for.
    const Case cases[] = {
        { "<Size Value=\"100;100\"/><GridSize Value=\"0\"/>", "Layer2DAccumulator \"Ground\": grid size 0.000000 is not positive, the layer has no tiles" },
        { "<Size Value=\"100;100\"/><GridSize Value=\"-16\"/>", "Layer2DAccumulator \"Ground\": grid size -16.000000 is not positive, the layer has no tiles" },
        { "<Size Value=\"100000;100000\"/><GridSize Value=\"1\"/>", "Layer2DAccumulator \"Ground\": 100000 x 100000 tiles of 1.000000 pixels are too many, the layer has no tiles" },
        { "<GridSize Value=\"64\"/>", nullptr },
    };
    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.xml );
        // Log and journal start empty for each case, so the message and the deletion found below
        // come from this case's layer.
        scriptLog().clear();
        journal.clear();
        Tovik::Layer2DAccumulator * layer = addLayer( c.xml );
        quad( layer, "lost", mt::vec2f( 10.f, 10.f ), mt::vec2f( 10.f, 10.f ) );
        // A refused grid is logged but does not fail the compile, so the rest of the scene still
        // comes up.
        ASSERT_TRUE( scene.compile() );
        if( c.logged != nullptr )
        {
            EXPECT_TRUE( loggedAtLevel0( c.logged ) );
        }
        ASSERT_TRUE( scene.activate() );
        EXPECT_TRUE( layer->getTiles().empty() );

        frame();
        EXPECT_TRUE( nodeDraws().empty() );
        EXPECT_TRUE( layer->getChildrenList().empty() );
        // With no tile to be drawn into, the node is still let go of in the frame and deleted by
        // the update after it.
        layer->update( 16.f );
        EXPECT_NE( std::find( journal.begin(), journal.end(), "lost.delete" ), journal.end() );
        destroyChildren( scene );
    }
}

TEST_F( LayerAccumulatorTest, NodesAreDrawnOnceIntoEachTileTheyOverlapThenLetGoAndDestroyed )
{
    // Two tiles of 100 x 100: "00" covers x 0 to 100 and "10" covers x 100 to 200. In world
    // coordinates wide spans x 50 to 150, child covers (50, 40) to (70, 60) and grandchild (70,
    // 40) to (80, 50).
    Tovik::Layer2DAccumulator * layer = addLayer( "<Size Value=\"200;100\"/><GridSize Value=\"100\"/><Parallax Factor=\"1;1\"/>" );
    // Across both tiles; its child and grandchild only in the first.
    QuadNode * wide = quad( layer, "wide", mt::vec2f( 50.f, 10.f ), mt::vec2f( 100.f, 20.f ) );
    QuadNode * child = quad( wide, "child", mt::vec2f( 0.f, 30.f ), mt::vec2f( 20.f, 20.f ) );
    quad( child, "grandchild", mt::vec2f( 20.f, 0.f ), mt::vec2f( 10.f, 10.f ) );
    // Ends exactly where the second tile begins.
    quad( layer, "edge", mt::vec2f( 90.f, 60.f ), mt::vec2f( 10.f, 10.f ) );
    QuadNode * hidden = quad( layer, "hidden", mt::vec2f( 10.f, 10.f ), mt::vec2f( 10.f, 10.f ) );
    quad( hidden, "hiddenChild", mt::vec2f( 0.f, 0.f ), mt::vec2f( 10.f, 10.f ) );
    hidden->hide( true );
    ASSERT_TRUE( scene.compile() );
    ASSERT_TRUE( scene.activate() );

    // Moved away from where SetUp put it, so that a camera not put back after the tiles are drawn
    // would be noticed. The view now begins at (600 - 512, 400 - 384) = (88, 16) and still shows
    // part of both tiles.
    camera.setLocalPosition( mt::vec2f( 600.f, 400.f ) );
    journal.clear();
    frame();
    // wide into both tiles, its child, grandchild and edge into the first,
    // once each; nothing of the hidden subtree.
    EXPECT_EQ( nodeDraws(), ( std::map<std::string, int>{
        { "Layer2DAccumulator_Ground_image_00", 4 }, { "Layer2DAccumulator_Ground_image_10", 1 } } ) );
    EXPECT_EQ( std::count( journal.begin(), journal.end(), "child._render" ), 1 );
    EXPECT_EQ( std::count( journal.begin(), journal.end(), "grandchild._render" ), 1 );
    EXPECT_EQ( std::count( journal.begin(), journal.end(), "hiddenChild._render" ), 0 );
    EXPECT_EQ( tileDraws(), 2 );
    // Each new tile was cleared once; the camera is back.
    EXPECT_EQ( clears( "00" ), 1 );
    EXPECT_EQ( clears( "10" ), 1 );
    EXPECT_EQ( camera.getLocalPosition(), mt::vec2f( 600.f, 400.f ) );

    // Let go of, drawn or not: the layer no longer has them, but they live
    // until the frame that drew them has been shown.
    EXPECT_TRUE( layer->getChildrenList().empty() );
    EXPECT_EQ( layer->getChildren( "wide", true ), nullptr );
    EXPECT_EQ( std::count( journal.begin(), journal.end(), "wide.delete" ), 0 );
    // This update deletes what the frame let go of. The hooks are counted for the hidden nodes
    // too, and a count of two would mean that a node was taken down twice.
    scene.update( 16.f );
    for( const char * name : { "wide", "child", "grandchild", "edge", "hidden", "hiddenChild" } )
    {
        SCOPED_TRACE( name );
        const std::string node( name );
        EXPECT_EQ( std::count( journal.begin(), journal.end(), node + "._deactivate" ), 1 );
        EXPECT_EQ( std::count( journal.begin(), journal.end(), node + "._release" ), 1 );
        EXPECT_EQ( std::count( journal.begin(), journal.end(), node + ".delete" ), 1 );
    }

    // Later frames draw only the tiles and clear nothing.
    frame();
    EXPECT_TRUE( nodeDraws().empty() );
    EXPECT_EQ( tileDraws(), 2 );
    EXPECT_EQ( render.count( "setRenderTarget" ), 0u );

    // A node added later is drawn into its tile, which keeps what it holds.
    QuadNode * late = quad( layer, "late", mt::vec2f( 150.f, 50.f ), mt::vec2f( 10.f, 10.f ) );
    // The scene is already active when this node joins it, so the test activates the node itself;
    // its quad does not exist before that.
    ASSERT_TRUE( late->activate() );
    frame();
    EXPECT_EQ( nodeDraws(), ( std::map<std::string, int>{ { "Layer2DAccumulator_Ground_image_10", 1 } } ) );
    EXPECT_EQ( clears( "10" ), 1 );
    for( const RecordingRenderSystem::Call & call : render.callsNamed( "setRenderTarget" ) )
    {
        // Calls that bind the window are passed over, since what has to be kept is the content of
        // the tile.
        if( call.text != "Window" )
        {
            EXPECT_EQ( call.args, ( std::vector<double>{ 0 } ) ) << call.describe();
        }
    }
    EXPECT_TRUE( layer->getChildrenList().empty() );

    // Released with the scene before any update, it goes all the same.
    scene.release();
    // The frame has let go of the node but no update has followed, so release has to delete what
    // is still waiting.
    EXPECT_EQ( std::count( journal.begin(), journal.end(), "late.delete" ), 1 );
}

TEST_F( LayerAccumulatorTest, ANodeLetGoOfThatAScriptDestroysGoesOnce )
{
    Tovik::Layer2DAccumulator * layer = addLayer( "<Size Value=\"100;100\"/><GridSize Value=\"100\"/>" );
    QuadNode * node = quad( layer, "node", mt::vec2f( 10.f, 10.f ), mt::vec2f( 10.f, 10.f ) );
    ASSERT_TRUE( scene.compile() );
    ASSERT_TRUE( scene.activate() );
    frame();
    // Cleared after the frame, so the journal holds just what destroy and the update add. The
    // match is exact: a second deletion, or an update of the node, would fail it.
    journal.clear();
    // It no longer takes part in anything: no parent shows it, and it is
    // not updated with the scene.
    node->destroy();
    scene.update( 16.f );
    EXPECT_THAT( journal, ElementsAre( "node._deactivate", "node._release", "node._destroy", "node.delete" ) );
}
