// The tile polygon in a scene with a physics world: its fill, its body, its
// edge tiles chosen by angle, its companion in the edge layer, and what a
// compile that cannot finish gives back.

#include "tests/nodes/NodesTestSupport.h"

#include "nodes/TilePolygon.h"
#include "nodes/TilePolygonEdges.h"

#include "engine/PhysicEngine2D.h"
#include "engine/RenderObject.h"
#include "interfaces/PhysicBody2DInterface.h"
#include "resources/ResourceTilePolygon.h"
#include "systems/physics_box2d/Box2DPhysicSystem.h"
#include "tests/support/FakePhysicSystem2D.h"

#include <cmath>

using namespace TovikTest;
using Tovik::TilePolygon;

namespace
{
    // A square of 100 in the polygon's own coordinates. With y growing downwards the corners run
    // clockwise on the screen, so the first edge is the top one, running right.
    const char * const s_square = "<Vertex Value=\"0;0\"/><Vertex Value=\"100;0\"/><Vertex Value=\"100;100\"/><Vertex Value=\"0;100\"/>";

    // Each test describes a style and a scene, compiles the scene and reads the polygon back. The
    // held physics engine is the one over the fake system unless a test exchanges it; that is what
    // lets the tests cast getInterface to FakePhysicBody2D. It has to be in place before a scene
    // compiles, as the polygon's body comes from it.
    class TilePolygonTest
        : public NodesTest
    {
    protected:
        void SetUp() override
        {
            NodesTest::SetUp();
            Tovik::Holder<Tovik::PhysicEngine2D>::set( &fakeEngine );
            // The expected numbers are built from these sizes: a fill repeating every 64, a tile
            // 50 long and 20 high, a plug of 20 x 20 and a junction of 10 x 10.
            ground = addImage( "Ground", { FrameDesc::plain( 64.f, 64.f, false ) } );
            grass = addImage( "Grass", { FrameDesc::plain( 50.f, 20.f ) } );
            plug = addImage( "Plug", { FrameDesc::plain( 20.f, 20.f ) } );
            junc = addImage( "Junc", { FrameDesc::plain( 10.f, 10.f ) } );
            back = addImage( "Back", { FrameDesc::plain( 50.f, 20.f ) } );
        }

        void TearDown() override
        {
            // The scene goes while the engines and the holder still stand, so its nodes can give
            // their bodies back. Tests that destroy the yard themselves set the pointer to null,
            // which keeps it from being destroyed a second time here.
            if( m_yard != nullptr )
            {
                m_yard->destroy();
                m_yard = nullptr;
            }
            fakeEngine.destroyScene();
            box2dEngine.destroyScene();
            Tovik::Holder<Tovik::PhysicEngine2D>::clear();
            NodesTest::TearDown();
        }

        // A style of the fill Ground with the given Tile elements.
        Tovik::ResourceTilePolygon * style( const std::string & _name, const std::string & _tiles
            , const std::string & _fill = "Ground", const std::string & _junction = "<TileJunc Image=\"Plug\"/>" )
        {
            // A style naming an image that does not exist is still created; the image is missed
            // when a polygon of that style compiles. An empty _junction leaves the TileJunc
            // element out.
            return dynamic_cast<Tovik::ResourceTilePolygon *>( resources->createResourceFromXml( "<Resource Name=\"" + _name
                + "\" Type=\"ResourceTilePolygon\"><ImageMap Name=\"" + _fill + "\"/>" + _junction + _tiles + "</Resource>" ) );
        }

        // A scene with a physics world, its layers Main (holding the nodes
        // described) and Edges.
        Tovik::Scene & yard( const std::string & _main )
        {
            // The pointer is overwritten, so a test that makes several yards has to destroy the
            // one before.
            m_yard = new Tovik::Scene();
            m_yard->setName( "Yard" );
            EXPECT_TRUE( services->xmlEngine->parseXmlString( "<Scene><Gravity2D Value=\"0;10\"/>"
                "<PhysicWorld2DBox Value=\"-1000;-1000;3000;3000\"/>"
                "<Node Name=\"Main\" Type=\"Layer2D\"><Main Value=\"1\"/><Size Value=\"1024;768\"/>" + _main + "</Node>"
                "<Node Name=\"Edges\" Type=\"Layer2D\"><Size Value=\"1024;768\"/></Node></Scene>"
                , makeXmlElementListener( m_yard, &Tovik::Scene::loader ) ) );
            return *m_yard;
        }

        // The node stands at (300, 200), so world positions in the tests are the polygon's own
        // plus that. An empty _more leaves the polygon without an edge layer.
        static std::string polygonXml( const std::string & _name, const std::string & _style, const std::string & _vertices
            , const std::string & _more = "<Edge Layer=\"Edges\"/>" )
        {
            return "<Node Name=\"" + _name + "\" Type=\"TilePolygon\"><Transformation Value=\"1;0;0;1;300;200\"/>"
                "<Resource Value=\"" + _style + "\"/>" + _vertices + _more + "</Node>";
        }

        TilePolygon * polygon( const std::string & _name )
        {
            return dynamic_cast<TilePolygon *>( m_yard->getNode( _name ) );
        }

        Tovik::Node * edgeLayer()
        {
            return m_yard->getChildren( "Edges", false );
        }

        // The tolerance suits expected values written to three decimals, such as 114.142 for 100 +
        // 10 * 1.41421.
        static void expectNear( const mt::vec2f & _want, const mt::vec2f & _got, float _tolerance = 1e-3f )
        {
            EXPECT_NEAR( _want.x, _got.x, _tolerance );
            EXPECT_NEAR( _want.y, _got.y, _tolerance );
        }

        // Each engine is given its system's address, so the system is declared before it and, as
        // members go in reverse order, destroyed after it.
        FakePhysicSystem2D fakePhysics;
        Tovik::PhysicEngine2D fakeEngine{ &fakePhysics };
        Box2DPhysicSystem box2d;
        Tovik::PhysicEngine2D box2dEngine{ &box2d };
        FakeImage * ground = nullptr;
        FakeImage * grass = nullptr;
        FakeImage * plug = nullptr;
        FakeImage * junc = nullptr;
        FakeImage * back = nullptr;
        Tovik::Scene * m_yard = nullptr;
    };

    TEST_F( TilePolygonTest, TheSquareCompilesIntoItsFillItsBodyAndItsEdgeQuads )
    {
        // From 315 the range runs on through 0 to 45, which takes in the top edge, at 0 degrees,
        // and none of the others.
        style( "Square", "<Tile MinAngle=\"315\" MaxAngle=\"45\" Image=\"Grass\" ImageBack=\"Back\"/>" );
        yard( polygonXml( "Hill", "Square", s_square ) );
        ASSERT_TRUE( m_yard->compile() );
        TilePolygon * hill = polygon( "Hill" );
        ASSERT_NE( nullptr, hill );
        ASSERT_TRUE( hill->isCompile() );

        // Two triangles, their texture repeating every 64 pixels.
        ASSERT_EQ( 6u, hill->getTriangles().size() );
        ASSERT_EQ( 6u, hill->getUVs().size() );
        // The first corner of the first triangle is (0, 100), and 100 / 64 = 1.5625.
        expectNear( mt::vec2f( 0.f, 1.5625f ), hill->getUVs()[0] );
        expectNear( mt::vec2f( 1.5625f, 1.5625f ), hill->getUVs()[4] );
        const Tovik::RenderObject * fill = hill->getRenderObject();
        ASSERT_NE( nullptr, fill );
        ASSERT_EQ( 1u, fill->passes.size() );
        // The triangles share no vertices, and the last two corners of each are drawn in exchanged
        // order, which turns its winding round.
        EXPECT_EQ( ( std::vector<uint16_t>{ 0, 2, 1, 3, 5, 4 } ), fill->passes[0].indices );
        // One and zero replace what lies beneath, so the fill is drawn without blending. The wrap
        // below is needed because the texture coordinates run past 1.
        EXPECT_EQ( Tovik::BF_ONE, fill->passes[0].blendSrc );
        EXPECT_EQ( Tovik::BF_ZERO, fill->passes[0].blendDst );
        EXPECT_EQ( Tovik::TAM_WRAP, fill->passes[0].textureStage[0].addressU );
        // Placed in world coordinates.
        EXPECT_EQ( 300.f, fill->vertices[0].pos[0] );
        EXPECT_EQ( 300.f, fill->vertices[0].pos[1] );
        expectNear( mt::vec2f( 300.f, 300.f ), hill->getWorldTriangles()[0] );

        // One convex shape of four corners on a static body.
        FakePhysicBody2D * body = static_cast<FakePhysicBody2D *>( hill->getInterface() );
        ASSERT_NE( nullptr, body );
        ASSERT_EQ( 1u, body->shapes.size() );
        // The eight numbers are x and y of four corners: the two triangles reached the body as one
        // shape.
        EXPECT_EQ( 8u, body->shapes[0].points.size() );

        // Only the edge running right gets a tile; the plug closes the run
        // where the next edge turns down.
        ASSERT_EQ( 1u, hill->getTileQuads().count( grass ) );
        const TilePolygon::TQuadList & tiles = hill->getTileQuads().at( grass );
        ASSERT_EQ( 1u, tiles.size() );
        // The tile lies along the whole edge with half its height, 10, on either side; an edge of
        // 100 under an image 50 long makes it repeat twice.
        expectNear( mt::vec2f( 0.f, -10.f ), tiles[0].p0 );
        expectNear( mt::vec2f( 100.f, -10.f ), tiles[0].p1 );
        expectNear( mt::vec2f( 100.f, 10.f ), tiles[0].p2 );
        expectNear( mt::vec2f( 0.f, 10.f ), tiles[0].p3 );
        EXPECT_FLOAT_EQ( 2.f, tiles[0].repeatU );
        EXPECT_FLOAT_EQ( 1.f, tiles[0].repeatV );
        ASSERT_EQ( 1u, hill->getPlugQuads().size() );
        const TilePolygon::TQuad & end = hill->getPlugQuads()[0];
        // The plug is centred on the corner (100, 0). The two edges meeting there add up to a
        // direction of 45 degrees, and with a further quarter turn the quad stands on its point,
        // each corner half a diagonal, 10 * 1.41421 = 14.142, from the centre.
        expectNear( mt::vec2f( 114.142f, 0.f ), end.p0 );
        expectNear( mt::vec2f( 100.f, -14.142f ), end.p1 );
        expectNear( mt::vec2f( 85.858f, 0.f ), end.p2 );
        expectNear( mt::vec2f( 100.f, 14.142f ), end.p3 );
        EXPECT_TRUE( hill->getJuncQuads().empty() );
        expectNear( mt::vec2f( 400.f, 190.f ), hill->getWorldTileQuads().at( grass )[0].p1 );

        // The companion sits in the edge layer with the (tile, back) pairs.
        TilePolygon::TilePolygonEdges * edges = hill->getEdges();
        ASSERT_NE( nullptr, edges );
        EXPECT_EQ( edgeLayer(), edges->getParent() );
        ASSERT_EQ( 1u, hill->getImagePairs().size() );
        EXPECT_EQ( back, hill->getImagePairs()[0].second );

        // Moving the node moves the fill and the world quads at once.
        hill->setLocalPosition( mt::vec2f( 500.f, 200.f ) );
        EXPECT_EQ( 500.f, fill->vertices[0].pos[0] );
        expectNear( mt::vec2f( 600.f, 190.f ), hill->getWorldTileQuads().at( grass )[0].p1 );
        // The polygon's box has to be asked for before the companion's. It covers the corners of
        // the square and not the tiles, which reach up to y 190.
        const mt::box2f & box = hill->getBoundingBox();
        expectNear( mt::vec2f( 500.f, 200.f ), box.minimum );
        expectNear( mt::vec2f( 600.f, 300.f ), box.maximum );
        // The companion, at the edge layer's origin, takes the polygon's box
        // from that update on.
        const mt::box2f & companion = edges->getBoundingBox();
        expectNear( mt::vec2f( 0.f, 0.f ), companion.minimum );
        expectNear( mt::vec2f( 600.f, 300.f ), companion.maximum );
    }

    TEST_F( TilePolygonTest, EdgeTilesAreChosenByAngleUpToTheRangeLimits )
    {
        // The square's edges run at 0, 90, 180 and -90 degrees.
        const struct
        {
            const char * min;
            const char * max;
            // The start corner of each edge that is to get a tile, in the order of the polygon's
            // vertices.
            std::vector<mt::vec2f> starts;
        } cases[] = {
            { "315", "45", { { 0, 0 } } },
            { "0", "90", { { 0, 0 }, { 100, 0 } } },
            { "90", "180", { { 100, 0 }, { 100, 100 } } },
            { "180", "180", { { 100, 100 } } },
            { "-90", "0", { { 0, 0 }, { 0, 100 } } },
            // From 180 on through increasing angles, round to -90.
            { "180", "-90", { { 100, 100 }, { 0, 100 } } },
            // Wider than 180 degrees: no edge.
            { "0", "270", {} },
            { "1", "89", {} },
        };
        // The styles stay in the resource manager from one case to the next, so each takes a name
        // of its own.
        int made = 0;
        for( const auto & c : cases )
        {
            SCOPED_TRACE( std::string( c.min ) + " to " + c.max );
            const std::string name = "Style" + std::to_string( made++ );
            style( name, std::string( "<Tile MinAngle=\"" ) + c.min + "\" MaxAngle=\"" + c.max + "\" Image=\"Grass\"/>" );
            Tovik::Scene & scene = yard( polygonXml( "Hill", name, s_square, "" ) );
            ASSERT_TRUE( scene.compile() );
            std::vector<mt::vec2f> starts;
            // The list for the image has to be there even when no edge is in range, since at
            // throws for a missing key.
            for( const TilePolygon::TQuad & quad : polygon( "Hill" )->getTileQuads().at( grass ) )
            {
                // Halfway between p0 and p3 is the middle of the quad's starting side, (0, -10)
                // and (0, 10) for the top edge, and so the corner the edge starts from.
                starts.push_back( ( quad.p0 + quad.p3 ) * 0.5f );
            }
            ASSERT_EQ( c.starts.size(), starts.size() );
            for( std::size_t i = 0; i != starts.size(); ++i )
            {
                expectNear( c.starts[i], starts[i] );
            }
            scene.destroy();
            m_yard = nullptr;
        }
    }

    TEST_F( TilePolygonTest, EdgesOfOneDeclarationMeetInAJunctionAndARunEndsInAPlug )
    {
        // Edges at 0, about 26.6, 90, 180 and -90 degrees.
        style( "Ridge", "<Tile MinAngle=\"-45\" MaxAngle=\"45\" Image=\"Grass\" JuncImage=\"Junc\"/>" );
        // The first two edges lie in the range and follow each other, so they make one run with a
        // junction inside it; the third, going down at 90 degrees, ends the run.
        yard( polygonXml( "Ridge", "Ridge", "<Vertex Value=\"0;0\"/><Vertex Value=\"100;0\"/><Vertex Value=\"200;50\"/>"
            "<Vertex Value=\"200;100\"/><Vertex Value=\"0;100\"/>", "" ) );
        ASSERT_TRUE( m_yard->compile() );
        TilePolygon * ridge = polygon( "Ridge" );
        EXPECT_EQ( 2u, ridge->getTileQuads().at( grass ).size() );

        // The junction at (100, 0) is turned half way between the edges,
        // weighted by their lengths, 10 x 10 around the corner.
        ASSERT_EQ( 1u, ridge->getJuncQuads().at( junc ).size() );
        // The edges (100, 0) and (100, 50) add up to (200, 50), a direction of about 14.04
        // degrees. Turned by that and a further quarter turn, the corner (-5, -5) of the quad goes
        // to (6.063, -3.638) from the centre, which is p0.
        const TilePolygon::TQuad & joint = ridge->getJuncQuads().at( junc )[0];
        expectNear( mt::vec2f( 100.f, 0.f ), ( joint.p0 + joint.p1 + joint.p2 + joint.p3 ) * 0.25f );
        expectNear( mt::vec2f( 106.063f, -3.638f ), joint.p0 );
        EXPECT_NEAR( 10.f, mt::length_v2( joint.p1 - joint.p0 ), 1e-4f );
        EXPECT_NEAR( 10.f, mt::length_v2( joint.p2 - joint.p1 ), 1e-4f );

        // The run ends at (200, 50), where the edge turns down.
        ASSERT_EQ( 1u, ridge->getPlugQuads().size() );
        const TilePolygon::TQuad & end = ridge->getPlugQuads()[0];
        expectNear( mt::vec2f( 200.f, 50.f ), ( end.p0 + end.p1 + end.p2 + end.p3 ) * 0.25f );

        // Drawn: the fill, the tiles, the junction and the plug.
        ASSERT_TRUE( ridge->activate() );
        std::vector<RecordingRenderSystem::Draw> draws = drawFrame( { ridge } );
        std::vector<std::string> textures;
        for( const RecordingRenderSystem::Draw & draw : draws )
        {
            textures.push_back( draw.textures[0] != nullptr ? draw.textures[0]->getDescription() : "none" );
        }
        // Drawn in this order, the junction comes over the two tiles it joins and the plug over
        // the end of the run.
        EXPECT_EQ( ( std::vector<std::string>{ "Ground#0", "Grass#0", "Junc#0", "Plug#0" } ), textures );
    }

    TEST_F( TilePolygonTest, ACompileThatCannotFinishLogsAndGivesEverythingBack )
    {
        Tovik::ResourceReference * square = style( "Square", "<Tile MinAngle=\"-45\" MaxAngle=\"45\" Image=\"Grass\"/>" );
        Tovik::ResourceReference * noFill = style( "NoFill", "", "Nothing" );
        Tovik::ResourceReference * noJunction = style( "NoJunction", "", "Ground", "" );
        // The rows fail at the style, at its images and at the triangulation. Grass exists but is
        // an image, so it is no style to compile from; the last polygon passes through (50, 50)
        // twice.
        const struct
        {
            const char * name;
            std::string style;
            std::string vertices;
            const char * line;
        } cases[] = {
            { "unknown style", "Nowhere", s_square, "TilePolygon compile error: can't get tile polygon resource \"Nowhere\"" },
            { "style of another kind", "Grass", s_square, "TilePolygon compile error: can't get tile polygon resource \"Grass\"" },
            { "style without its fill", "NoFill", s_square, "Image resource not getting \"Nothing\"" },
            { "style without its junction", "NoJunction", s_square, "Image resource not getting \"\"" },
            { "two corners", "Square", "<Vertex Value=\"0;0\"/><Vertex Value=\"100;0\"/>", "can't triangulate polygon" },
            { "self-touching", "Square", "<Vertex Value=\"0;0\"/><Vertex Value=\"50;50\"/><Vertex Value=\"100;0\"/>"
                "<Vertex Value=\"100;100\"/><Vertex Value=\"50;50\"/><Vertex Value=\"0;100\"/>", "can't triangulate polygon" },
        };
        for( const auto & c : cases )
        {
            SCOPED_TRACE( c.name );
            scriptLog().clear();
            Tovik::Scene & scene = yard( polygonXml( "Hill", c.style, c.vertices ) );
            scene.compile();
            TilePolygon * hill = polygon( "Hill" );
            EXPECT_FALSE( hill->isCompile() );
            EXPECT_TRUE( logged( c.line ) );
            EXPECT_TRUE( hill->getTriangles().empty() );
            EXPECT_TRUE( hill->getUVs().empty() );
            EXPECT_EQ( nullptr, hill->getInterface() );
            EXPECT_EQ( nullptr, hill->getRenderObject() );
            // Whatever was got before the failing step has to be given back, a resource of the
            // wrong kind included, so each count is at zero again. The counts are read while the
            // polygon still exists, so that its destruction cannot hide a reference it kept.
            for( Tovik::ResourceReference * held : std::vector<Tovik::ResourceReference *>{ square, noFill, noJunction, ground, grass, plug } )
            {
                EXPECT_EQ( 0u, held->countReference() ) << held->getName();
            }
            scene.destroy();
            m_yard = nullptr;
        }
    }

    TEST_F( TilePolygonTest, AnEdgeLayerThatIsNotThereIsLoggedAndTheCompileGoesOn )
    {
        style( "Square", "<Tile MinAngle=\"-45\" MaxAngle=\"45\" Image=\"Grass\" ImageBack=\"Back\"/>" );
        // Hill asks for a layer the scene lacks and Plain asks for none; both compile and end
        // without a companion.
        yard( polygonXml( "Hill", "Square", s_square, "<Edge Layer=\"Front\"/>" ) + polygonXml( "Plain", "Square", s_square, "" ) );
        ASSERT_TRUE( m_yard->compile() );
        EXPECT_TRUE( logged( "TilePolygon compile error: Layer \"Front\" does not exist" ) );
        EXPECT_TRUE( polygon( "Hill" )->isCompile() );
        EXPECT_EQ( nullptr, polygon( "Hill" )->getEdges() );
        EXPECT_EQ( nullptr, polygon( "Plain" )->getEdges() );
        // The layer that does exist is not taken in place of the missing one.
        EXPECT_TRUE( edgeLayer()->getChildrenList().empty() );

        // Outside any layer there is no scene to look in: the same.
        scriptLog().clear();
        // The yard has a layer named Edges, but this node does not stand in that scene, so the
        // name finds nothing.
        TilePolygon * loose = make<TilePolygon>( "TilePolygon", "Loose" );
        ASSERT_TRUE( load( *loose, "<Resource Value=\"Square\"/>" + std::string( s_square ) + "<Edge Layer=\"Edges\"/>" ) );
        ASSERT_TRUE( loose->compile() );
        EXPECT_TRUE( logged( "TilePolygon compile error: Layer \"Edges\" does not exist" ) );
        EXPECT_EQ( nullptr, loose->getEdges() );
    }

    TEST_F( TilePolygonTest, RecompilingAndFreezingKeepOneCompanionAndOneBodyShape )
    {
        style( "Square", "<Tile MinAngle=\"-45\" MaxAngle=\"45\" Image=\"Grass\" ImageBack=\"Back\"/>" );
        yard( polygonXml( "Hill", "Square", s_square ) );
        ASSERT_TRUE( m_yard->compile() );
        TilePolygon * hill = polygon( "Hill" );
        ASSERT_TRUE( hill->activate() );
        TilePolygon::TilePolygonEdges * edges = hill->getEdges();
        ASSERT_NE( nullptr, edges );
        // The scene itself was not activated, so this comes from activating the polygon.
        EXPECT_TRUE( edges->isActivate() );

        // Several rounds, as a companion or a shape left behind by each compile would add up.
        for( int round = 0; round != 3; ++round )
        {
            SCOPED_TRACE( round );
            ASSERT_TRUE( hill->recompile() );
            EXPECT_EQ( edges, hill->getEdges() );
            EXPECT_EQ( 1u, edgeLayer()->getChildrenList().size() );
            EXPECT_TRUE( edges->isActivate() );
            // The body is asked for again after each compile, since a pointer from before may name
            // one that was given back.
            ASSERT_NE( nullptr, hill->getInterface() );
            EXPECT_EQ( 1u, static_cast<FakePhysicBody2D *>( hill->getInterface() )->shapes.size() );
        }

        // Freezing gives the whole compile back; the companion then draws
        // nothing until unfreezing compiles again.
        hill->freeze( true );
        EXPECT_EQ( nullptr, hill->getRenderObject() );
        EXPECT_TRUE( drawFrame( { hill, edges } ).empty() );
        hill->freeze( false );
        EXPECT_EQ( edges, hill->getEdges() );
        EXPECT_EQ( 1u, edgeLayer()->getChildrenList().size() );
        EXPECT_EQ( 1u, static_cast<FakePhysicBody2D *>( hill->getInterface() )->shapes.size() );

        // The fill, its tile and its plug; the companion the back image.
        std::vector<RecordingRenderSystem::Draw> draws = drawFrame( { hill, edges } );
        // Three draws from the polygon and then one from the companion, which comes second in the
        // list.
        ASSERT_EQ( 4u, draws.size() );
        EXPECT_EQ( "Back#0", draws[3].textures[0]->getDescription() );
        const std::vector<DrawnVertex> corners = drawnVertices( draws[3] );
        ASSERT_EQ( 6u, corners.size() );
        // The companion sits at its layer's origin but draws in the polygon's place: the tile's
        // p0, (0, -10), under a node at (300, 200) is (300, 190).
        EXPECT_FLOAT_EQ( 300.f, corners[0].x );
        EXPECT_FLOAT_EQ( 190.f, corners[0].y );

        // Released, it still has its companion, which draws nothing.
        hill->release();
        EXPECT_EQ( edges, hill->getEdges() );
        EXPECT_FALSE( edges->isActivate() );
        // It is activated again by hand, so that the empty frame comes from having nothing to draw
        // and not from being inactive.
        ASSERT_TRUE( edges->activate() );
        EXPECT_TRUE( drawFrame( { edges } ).empty() );
    }

    TEST_F( TilePolygonTest, ThePolygonAndItsCompanionOutliveNeitherOfTheirLinks )
    {
        style( "Square", "<Tile MinAngle=\"-45\" MaxAngle=\"45\" Image=\"Grass\" ImageBack=\"Back\"/>" );
        yard( polygonXml( "Hill", "Square", s_square ) + polygonXml( "Mound", "Square", s_square ) );
        ASSERT_TRUE( m_yard->compile() );
        TilePolygon * hill = polygon( "Hill" );
        TilePolygon * mound = polygon( "Mound" );
        ASSERT_TRUE( hill->activate() );
        ASSERT_TRUE( mound->activate() );
        ASSERT_EQ( 2u, edgeLayer()->getChildrenList().size() );

        // The polygon goes while the edge layer draws on: its companion goes
        // with it.
        hill->destroy();
        ASSERT_EQ( 1u, edgeLayer()->getChildrenList().size() );
        EXPECT_EQ( 1u, drawFrame( { edgeLayer()->getChildrenList().front() } ).size() );

        // The edge layer goes first: the polygon forgets its companion.
        edgeLayer()->destroy();
        EXPECT_EQ( nullptr, mound->getEdges() );
        // With the layer gone this compile finds none and still succeeds, leaving the fill, the
        // tile and the plug to draw.
        ASSERT_TRUE( mound->recompile() );
        EXPECT_EQ( nullptr, mound->getEdges() );
        EXPECT_EQ( 3u, drawFrame( { mound } ).size() );
    }

    TEST_F( TilePolygonTest, AFallingBodyComesToRestOnThePolygon )
    {
        // The exchange comes before the yard is made, so that its world and bodies are Box2D's;
        // the fake engine's scene is ended first.
        fakeEngine.destroyScene();
        Tovik::Holder<Tovik::PhysicEngine2D>::set( &box2dEngine );
        style( "Hill", "<Tile MinAngle=\"-45\" MaxAngle=\"45\" Image=\"Grass\"/>" );
        // A hill with a flat top from x 340 to 460 at y 250, and a box of
        // 20 x 20 falling onto it.
        yard( "<Node Name=\"Hill\" Type=\"TilePolygon\"><Transformation Value=\"1;0;0;1;300;300\"/><Resource Value=\"Hill\"/>"
            "<Vertex Value=\"0;0\"/><Vertex Value=\"40;-50\"/><Vertex Value=\"160;-50\"/><Vertex Value=\"200;0\"/><Vertex Value=\"100;40\"/></Node>"
            "<Node Name=\"Box\" Type=\"RigidBody2D\"><Transformation Value=\"1;0;0;1;400;100\"/>"
            "<ShapeBox><Width Value=\"20\"/><Height Value=\"20\"/></ShapeBox><Density Value=\"1\"/></Node>" );
        ASSERT_TRUE( m_yard->compile() );
        ASSERT_TRUE( m_yard->activate() );
        TilePolygon * hill = polygon( "Hill" );
        Tovik::RigidBody2D * box = dynamic_cast<Tovik::RigidBody2D *>( m_yard->getNode( "Box" ) );
        ASSERT_NE( nullptr, box );
        ASSERT_NE( nullptr, hill->getInterface() );
        EXPECT_TRUE( hill->getInterface()->isStatic() );
        // Listening starts before the first frame, so the landing is not missed.
        listen( *box, "box", "onCollide=record('collide')" );

        // 180 frames of a sixtieth of a second are three seconds, for a fall of 140 pixels from y
        // 100 to 240.
        for( int frame = 0; frame != 180; ++frame )
        {
            m_yard->update( 1000.f / 60.f );
            // Never through the top, 10 pixels below the box's centre.
            ASSERT_LT( box->getLocalPosition().y, 241.f ) << "frame " << frame;
        }
        // The top at 250 less half the box's height, 10, gives 240; the tolerance leaves room for
        // a small gap or overlap at rest.
        EXPECT_NEAR( 240.f, box->getLocalPosition().y, 1.5f );
        EXPECT_NEAR( 400.f, box->getLocalPosition().x, 0.5f );
        EXPECT_NEAR( 0.f, box->getLinearVelocity().y, 1.f );
        EXPECT_EQ( mt::vec2f( 300.f, 300.f ), hill->getLocalPosition() );
        EXPECT_NE( std::string::npos, takeEvents().find( "'collide'" ) );
    }
}
