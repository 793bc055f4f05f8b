#include "tests/nodes/PhysicsNodeTest.h"

#include "nodes/TileMap.h"

#include "scene/Scene.h"

#include "engine/PhysicEngine2D.h"
#include "foundation/XmlElementListenerMethod.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceTileSet.h"
#include "resources/ResourceTypes.h"
#include "systems/physics_box2d/Box2DPhysicSystem.h"

#include <box2d/b2_world.h>

#include <gtest/gtest.h>

#include <sstream>

using namespace TovikTest;

namespace
{
    // The tile set "Corners" of two states, its tiles "tiles/t<code>.png"
    // 20 pixels wide held by the render system already, and the tile maps
    // "Ground" (maps/ground.txt) and "Empty" (maps/empty.txt) over it, in a
    // resource manager of every kind.
    class TileMapTest
        : public PhysicsNodeTest
    {
    protected:
        void SetUp() override
        {
            PhysicsNodeTest::SetUp();
            Tovik::registerResourceTypes( resources );
            Tovik::Holder<Tovik::ResourceManager>::set( &resources );
            for( unsigned int i = 0; i != 16; ++i )
            {
                render.createImage( "tiles/t" + std::to_string( Tovik::ResourceTileSet::tileCode( i, 2 ) ) + ".png", 20, 20, Tovik::PF_A8R8G8B8 );
            }
            files.addFile( "maps/ground.txt", "0110\n1111\n" );
            files.addFile( "maps/empty.txt", "000\n000\n" );
            for( const char * xml : {
                "<Resource Name=\"Corners\" Type=\"ResourceTileSet\"><TileSet File=\"tiles/t\"/><Tiles Value=\"2\"/></Resource>",
                "<Resource Name=\"Ground\" Type=\"ResourceTileMap\"><TileMap File=\"maps/ground.txt\"/><ResourceTileSet Name=\"Corners\"/></Resource>",
                "<Resource Name=\"Empty\" Type=\"ResourceTileMap\"><TileMap File=\"maps/empty.txt\"/><ResourceTileSet Name=\"Corners\"/></Resource>" } )
            {
                ASSERT_NE( resources.createResourceFromXml( xml ), nullptr ) << xml;
            }
        }

        void TearDown() override
        {
            for( Tovik::Node * node : m_made )
            {
                node->destroy();
            }
            resources.releaseAll();
            Tovik::Holder<Tovik::ResourceManager>::clear();
            PhysicsNodeTest::TearDown();
        }

        // A tile map node of that description, destroyed after the test.
        Tovik::TileMap * tileMap( const std::string & _xml )
        {
            Tovik::Node * node = sceneManager.createNode( "TileMap" );
            Tovik::TileMap * made = dynamic_cast<Tovik::TileMap *>( node );
            EXPECT_NE( made, nullptr );
            m_made.push_back( node );
            made->setName( "Map" );
            EXPECT_TRUE( xmlEngine.parseXmlString( "<Node>" + _xml + "</Node>", makeXmlElementListener( this, &TileMapTest::loadNode_ ) ) );
            return made;
        }

        // The children named "WorldPhysObject".
        static std::vector<Tovik::RigidBody2D *> collision( const Tovik::TileMap & _map )
        {
            std::vector<Tovik::RigidBody2D *> bodies;
            for( Tovik::Node * child : _map.getChildrenList() )
            {
                if( child->getName() == "WorldPhysObject" )
                {
                    bodies.push_back( dynamic_cast<Tovik::RigidBody2D *>( child ) );
                }
            }
            return bodies;
        }

        // The boxes of a fake body: centre and size, and the material.
        static std::string boxes( const FakePhysicBody2D & _body )
        {
            std::ostringstream text;
            for( const FakePhysicBody2D::Shape & shape : _body.shapes )
            {
                text << shape.kind << " (" << shape.position[0] << ", " << shape.position[1] << ") " << shape.width << "x" << shape.height
                     << " a" << shape.angle << " d" << shape.density << " f" << shape.friction << " m" << shape.collisionMask
                     << " c" << shape.categoryBits << " g" << shape.groupIndex << ";";
            }
            return text.str();
        }

        // Bodies the fake system made and has not destroyed.
        std::size_t liveBodies() const
        {
            std::size_t live = 0;
            for( std::size_t i = 0; i != physics.bodyCount(); ++i )
            {
                live += physics.body( i )->destroyed ? 0 : 1;
            }
            return live;
        }

        Tovik::ResourceManager resources;

    private:
        void loadNode_( XmlElement * _element )
        {
            if( _element != nullptr && _element->compareTitle( "Node" ) )
            {
                _element->pushListener( makeXmlElementListener( m_made.back(), &Tovik::Node::loader ) );
            }
        }

        std::vector<Tovik::Node *> m_made;
    };

    const char * const s_groundBoxes =
        "box (20, 0) 20x20 a0 d0 f1 m65535 c1 g0;box (40, 0) 20x20 a0 d0 f1 m65535 c1 g0;"
        "box (0, 20) 20x20 a0 d0 f1 m65535 c1 g0;box (20, 20) 20x20 a0 d0 f1 m65535 c1 g0;"
        "box (40, 20) 20x20 a0 d0 f1 m65535 c1 g0;box (60, 20) 20x20 a0 d0 f1 m65535 c1 g0;";

    TEST_F( TileMapTest, TheCollisionChildHoldsABoxAtEverySolidCornerWhereverTheNodeIs )
    {
        Tovik::TileMap * map = tileMap( "<Transformation Value=\"1;0;0;1;300;200\"/><TileMap Name=\"Ground\"/>" );
        EXPECT_EQ( map->getType(), "TileMap" );
        EXPECT_EQ( map->getResourceName(), "Ground" );
        ASSERT_TRUE( map->compile() );
        EXPECT_EQ( map->getWidth(), 3u );
        EXPECT_EQ( map->getHeight(), 1u );

        std::vector<Tovik::RigidBody2D *> bodies = collision( *map );
        ASSERT_EQ( bodies.size(), 1u );
        Tovik::RigidBody2D * child = bodies[0];
        ASSERT_NE( child, nullptr );
        EXPECT_EQ( child->getType(), "RigidBody2D" );
        FakePhysicBody2D * body = bodyOf( *child );
        ASSERT_NE( body, nullptr );
        // Made at its own origin before it was attached: the boxes lie at
        // the map's points, not under the node at (300, 200).
        EXPECT_EQ( body->createdPosition[0], 0.f );
        EXPECT_EQ( body->createdPosition[1], 0.f );
        EXPECT_EQ( boxes( *body ), s_groundBoxes );

        // The box: the node's place and the map's far corner (and the
        // child's place, which is the node's).
        const mt::box2f & box = map->getBoundingBox();
        EXPECT_EQ( box.minimum, mt::vec2f( 300.f, 200.f ) );
        EXPECT_EQ( box.maximum, mt::vec2f( 360.f, 220.f ) );

        // A release keeps the child and gives its body back; each later
        // compile gives the same child one body of the same boxes, made at
        // its origin again.
        for( int compile = 2; compile != 5; ++compile )
        {
            map->release();
            EXPECT_FALSE( map->isCompile() );
            EXPECT_EQ( collision( *map ), bodies );
            EXPECT_EQ( child->getInterface(), nullptr );
            EXPECT_EQ( liveBodies(), 0u );

            ASSERT_TRUE( map->compile() ) << compile;
            EXPECT_EQ( collision( *map ), bodies ) << compile;
            EXPECT_EQ( liveBodies(), 1u ) << compile;
            body = bodyOf( *child );
            ASSERT_NE( body, nullptr );
            EXPECT_EQ( body->createdPosition[0], 0.f ) << compile;
            EXPECT_EQ( body->createdPosition[1], 0.f ) << compile;
            EXPECT_EQ( boxes( *body ), s_groundBoxes ) << compile;
        }
        EXPECT_EQ( resources.getResource( "Ground" )->countReference(), 2 );
    }

    TEST_F( TileMapTest, AMapWithoutSolidCornersStillHasItsCollisionChild )
    {
        Tovik::TileMap * map = tileMap( "<TileMap Name=\"Empty\"/>" );
        ASSERT_TRUE( map->compile() );
        std::vector<Tovik::RigidBody2D *> bodies = collision( *map );
        ASSERT_EQ( bodies.size(), 1u );
        ASSERT_NE( bodyOf( *bodies[0] ), nullptr );
        EXPECT_TRUE( bodyOf( *bodies[0] )->shapes.empty() );
    }

    TEST_F( TileMapTest, WithoutATileMapOfTheNameTheCompileFailsAndMakesNoChild )
    {
        struct Case
        {
            const char * xml;
            const char * name;
        };
        const Case cases[] = {
            { "<TileMap Name=\"Nowhere\"/>", "Nowhere" },
            { "<TileMap/>", "" },
            // A tile set is no tile map, and is given back.
            { "<TileMap Name=\"Corners\"/>", "Corners" },
        };
        for( const Case & c : cases )
        {
            scriptLog().clear();
            Tovik::TileMap * map = tileMap( c.xml );
            EXPECT_FALSE( map->compile() ) << c.xml;
            EXPECT_TRUE( scriptLog().hasWritten( "TileMap::_compile -> compiling resource \"" + std::string( c.name ) + "\" failed\n" ) ) << c.xml;
            EXPECT_TRUE( map->getChildrenList().empty() ) << c.xml;
        }
        Tovik::ResourceReference * corners = resources.getResource( "Corners" );
        EXPECT_EQ( corners->countReference(), 1 );
        resources.releaseResource( corners );

        // A compile that fails later leaves the child of an earlier one
        // without a body.
        Tovik::TileMap * map = tileMap( "<TileMap Name=\"Ground\"/>" );
        ASSERT_TRUE( map->compile() );
        map->release();
        files.addFile( "maps/ground.txt", "0110\n111\n" );
        EXPECT_FALSE( map->compile() );
        ASSERT_EQ( collision( *map ).size(), 1u );
        EXPECT_EQ( collision( *map )[0]->getInterface(), nullptr );
        EXPECT_EQ( liveBodies(), 0u );
    }

    // A box falling onto a tile map in a scene whose world the Box2D
    // back-end makes, entered twice.
    class TileMapBox2DTest
        : public TileMapTest
    {
    protected:
        void SetUp() override
        {
            TileMapTest::SetUp();
            physicEngine.destroyScene();
            Tovik::Holder<Tovik::PhysicEngine2D>::set( &box2dEngine );
            scene.setName( "Yard" );
            files.addFile( "maps/floor.txt", "00000\n11111\n" );
            ASSERT_NE( resources.createResourceFromXml( "<Resource Name=\"Floor\" Type=\"ResourceTileMap\"><TileMap File=\"maps/floor.txt\"/>"
                "<ResourceTileSet Name=\"Corners\"/></Resource>" ), nullptr );
            ASSERT_TRUE( xmlEngine.parseXmlString(
                "<Scene><Gravity2D Value=\"0;10\"/><PhysicWorld2DBox Value=\"-1000;-1000;1000;1000\"/>"
                "<Node Name=\"Main\" Type=\"Layer2D\"><Main Value=\"1\"/><Size Value=\"1024;768\"/>"
                "<Node Name=\"Ground\" Type=\"TileMap\"><TileMap Name=\"Floor\"/><Transformation Value=\"1;0;0;1;200;0\"/></Node>"
                "<Node Name=\"Falling\" Type=\"RigidBody2D\"><Transformation Value=\"1;0;0;1;40;-40\"/>"
                "<ShapeBox><Width Value=\"10\"/><Height Value=\"10\"/></ShapeBox><Density Value=\"1\"/></Node>"
                "</Node></Scene>", makeXmlElementListener( &scene, &Tovik::Scene::loader ) ) );
            falling = dynamic_cast<Tovik::RigidBody2D *>( scene.getNode( "Falling" ) );
            ground = dynamic_cast<Tovik::TileMap *>( scene.getNode( "Ground" ) );
            ASSERT_NE( falling, nullptr );
            ASSERT_NE( ground, nullptr );
            embed( *falling, "Actor", "falling" );
            falling->setListener( name( "listener" ) );
        }

        void TearDown() override
        {
            destroyChildren( scene );
            Tovik::Holder<Tovik::PhysicEngine2D>::set( &physicEngine );
            TileMapTest::TearDown();
        }

        // Enters the scene, lets the box fall for two seconds and leaves;
        // the contacts the box heard in each frame, as the partners' names.
        std::vector<std::string> fall()
        {
            // Where it starts, whatever the last fall left it.
            falling->setLocalPosition( mt::vec2f( 40.f, -40.f ) );
            EXPECT_TRUE( scene.compile() );
            EXPECT_TRUE( scene.activate() );
            std::vector<Tovik::RigidBody2D *> bodies = collision( *ground );
            EXPECT_EQ( bodies.size(), 1u );
            if( bodies.size() == 1 && bodies[0]->getEmbedding() == nullptr )
            {
                embed( *bodies[0], "Actor", "tiles" );
            }
            takeEvents();

            std::vector<std::string> frames;
            for( int frame = 0; frame != 120; ++frame )
            {
                scene.update( 1000.f / 60.f );
                if( frame == 0 )
                {
                    // Box2D's ground body for joints, the one tile body and
                    // the box, once the bodies given back have gone.
                    EXPECT_EQ( box2d.getWorld()->GetBodyCount(), 3 );
                }
                frames.push_back( repr( "[e[2] for e in events]" ) );
                takeEvents();
            }
            // Resting on the floor's top at y 10: its centre 5 above it,
            // give or take Box2D's skin.
            EXPECT_NEAR( falling->getLocalPosition().y, 5.f, 2.f );
            EXPECT_NEAR( falling->getLocalPosition().x, 40.f, 0.5f );
            scene.release();
            return frames;
        }

        Box2DPhysicSystem box2d;
        Tovik::PhysicEngine2D box2dEngine{ &box2d };
        Tovik::Scene scene;
        Tovik::RigidBody2D * falling = nullptr;
        Tovik::TileMap * ground = nullptr;
    };

    TEST_F( TileMapBox2DTest, ABoxLandingOnTheMapHearsEachContactOnceAfterEveryCompile )
    {
        const std::vector<std::string> first = fall();
        std::size_t touching = 0;
        for( const std::string & frame : first )
        {
            touching += frame != "[]" ? 1 : 0;
            EXPECT_TRUE( frame == "[]" || frame.find( "'tiles'" ) != std::string::npos ) << frame;
        }
        EXPECT_GT( touching, 0u );

        // The second time round the same child takes the same contacts.
        const std::vector<std::string> second = fall();
        EXPECT_EQ( second, first );
    }
}
