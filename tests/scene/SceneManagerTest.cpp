/*
 * Checks how the scene manager makes nodes from a type name, from XML text and from XML files. A
 * type name is tried among the registered kinds first and then offered to the entity factory,
 * which is played here by a fake that registers itself in the Holder. Failures must give a null
 * pointer, and for XML also one log line, with half-built nodes deleted. Nodes that were made
 * belong to the test, which gives them back through releaseNode or destroy.
 */
#include "tests/scene/GraphTestSupport.h"

#include "scene/EntityFactoryInterface.h"
#include "scene/Layer2D.h"

#include <gmock/gmock.h>

using namespace TovikTest;

namespace
{
    // Knows one entity type, "Ball", and makes it as a recording node.
    class FakeEntities
        : public Tovik::EntityFactoryInterface
    {
    public:
        // Registers itself for as long as it lives, so a test only needs a local FakeEntities for
        // the manager to find an entity factory.
        FakeEntities()
        {
            Tovik::Holder<Tovik::EntityFactoryInterface>::set( this );
        }

        // Takes the pointer out of the Holder again, as it would otherwise outlast the object and
        // reach later tests.
        ~FakeEntities()
        {
            Tovik::Holder<Tovik::EntityFactoryInterface>::clear();
        }

        // Notes the question before answering, so refused types are recorded too.
        bool isEntityType( const std::string & _type ) override
        {
            asked.push_back( _type );
            return _type == "Ball";
        }

        // The test compares getType() with the requested name, so the type is set on the new node
        // here. The caller owns the result.
        Tovik::Node * createEntity( const std::string & _type ) override
        {
            Tovik::Node * node = new RecordingNode( "", nullptr );
            node->setType( _type );
            return node;
        }

        // Types in the order they were asked for. A type that is absent was settled before the
        // entities were consulted.
        std::vector<std::string> asked;
    };

    class SceneManagerTest
        : public GraphTest
    {
    };
}

TEST_F( SceneManagerTest, CreatesRegisteredKindsThenEntitiesElseNothing )
{
    FakeEntities entities;
    // The manager under test is the one that code going through the Holder gets.
    EXPECT_EQ( Tovik::Holder<Tovik::NodeFactoryInterface>::get(), &sceneManager );

    struct Case
    {
        const char * type;
        bool made;
        // Tells whether the made node is a Layer2D; it is compared only when a node came back.
        bool layer;
    };
    // "layer2d" shows that type names are case-sensitive: it matches no registered kind, is passed
    // to the entities, and is refused there. The empty name takes the same way.
    const Case cases[] = {
        { "Layer2D", true, true },
        { "Camera2D", true, false },
        { "Recording", true, false },
        { "Ball", true, false },
        { "layer2d", false, false },
        { "Nothing", false, false },
        { "", false, false },
    };
    for( const Case & c : cases )
    {
        Tovik::Node * node = sceneManager.createNode( c.type );
        EXPECT_EQ( node != nullptr, c.made ) << c.type;
        if( node != nullptr )
        {
            EXPECT_EQ( node->getType(), c.type );
            EXPECT_EQ( dynamic_cast<Tovik::Layer2D *>( node ) != nullptr, c.layer ) << c.type;
            sceneManager.releaseNode( node );
        }
    }
    // Registered kinds never reach the entities.
    EXPECT_THAT( entities.asked, ::testing::ElementsAre( "Ball", "layer2d", "Nothing", "" ) );
    // An unknown type is reported by the null result alone, without a log line.
    EXPECT_TRUE( scriptLog().written().empty() );
    // Releasing null must be accepted and do nothing harmful.
    sceneManager.releaseNode( nullptr );
}

TEST_F( SceneManagerTest, ExternalNodeTextMakesTheNodeWithItsElements )
{
    // The last two numbers of the Transformation are the position, here (3, 4). The Size inside
    // the nested node must reach that Layer2D and not the outer node.
    Tovik::Node * node = sceneManager.createNodeFromXmlData(
        "<Node Name=\"a\" Type=\"Recording\">"
        "<Transformation Value=\"1;0;0;1;3;4;\"/><Hide Value=\"1\"/>"
        "<Node Name=\"kid\" Type=\"Layer2D\"><Size Value=\"8;9\"/></Node>"
        "</Node>" );
    ASSERT_NE( node, nullptr );
    EXPECT_EQ( node->getName(), "a" );
    EXPECT_EQ( node->getType(), "Recording" );
    EXPECT_EQ( node->getLocalPosition(), mt::vec2f( 3.f, 4.f ) );
    EXPECT_TRUE( node->isHide() );
    Tovik::Layer2D * kid = dynamic_cast<Tovik::Layer2D *>( node->getChildren( "kid", false ) );
    ASSERT_NE( kid, nullptr );
    EXPECT_EQ( kid->getSize(), mt::vec2f( 8.f, 9.f ) );
    node->destroy();
}

TEST_F( SceneManagerTest, BadExternalNodeTextsLogAndMakeNothing )
{
    struct Case
    {
        const char * xml;
        const char * line;
        // Expected ".delete" entries of the journal in order, which puts a child before its
        // parent.
        std::vector<std::string> deleted;
    };
    // Two failures are told apart. Well-formed text whose root makes no node gives the format
    // line, while text that breaks off gives the parse line, even if nodes had already been made
    // from its beginning.
    const Case cases[] = {
        { "<Sprite Name=\"a\" Type=\"Recording\"/>", "This xml have invalid external node format", {} },
        { "<Node Name=\"a\" Type=\"Unknown\"><Hide Value=\"1\"/></Node>", "This xml have invalid external node format", {} },
        // Only the root is read: the nodes inside a root that makes nothing
        // are not made either.
        { "<Node Name=\"a\" Type=\"Unknown\"><Node Name=\"b\" Type=\"Recording\"/></Node>", "This xml have invalid external node format", {} },
        { "<Scene><Node Name=\"b\" Type=\"Recording\"/><Node Name=\"c\" Type=\"Recording\"/></Scene>", "This xml have invalid external node format", {} },
        { "<Node Name=\"a\"", "Invalid parse external xml data \"<Node Name=\"a\"\"", {} },
        // Broken off after the node and a child were made: both are given back.
        { "<Node Name=\"a\" Type=\"Recording\"><Node Name=\"b\" Type=\"Recording\"/>", "Invalid parse external xml data", { "b.delete", "a.delete" } },
    };
    for( const Case & c : cases )
    {
        // Log and journal are shared by all rows; without clearing, the count of one line below
        // would include earlier rows.
        scriptLog().clear();
        journal.clear();
        EXPECT_EQ( sceneManager.createNodeFromXmlData( c.xml ), nullptr ) << c.xml;
        EXPECT_TRUE( scriptLog().hasWritten( c.line ) ) << c.xml;
        // One failure gives exactly one line, so no second level may report it again.
        EXPECT_EQ( scriptLog().written().size(), 1u ) << c.xml;
        std::vector<std::string> deleted;
        for( const std::string & entry : journal )
        {
            // The journal holds other events as well; only deletions matter here, and their order
            // is kept.
            if( entry.find( ".delete" ) != std::string::npos )
            {
                deleted.push_back( entry );
            }
        }
        EXPECT_EQ( deleted, c.deleted ) << c.xml;
    }
}

TEST_F( SceneManagerTest, ExternalNodeFiles )
{
    files.addFile( "Nodes/ok.xml", "<Node Name=\"n\" Type=\"Layer2D\"><Size Value=\"1;2\"/></Node>" );
    files.addFile( "Nodes/bad.xml", "<Nodes/>" );

    Tovik::Node * node = sceneManager.createNodeFromXml( "Nodes/ok.xml" );
    ASSERT_NE( node, nullptr );
    EXPECT_EQ( node->getName(), "n" );
    // The cast relies on the Type written in ok.xml.
    EXPECT_EQ( static_cast<Tovik::Layer2D *>( node )->getSize(), mt::vec2f( 1.f, 2.f ) );
    node->destroy();

    EXPECT_EQ( sceneManager.createNodeFromXml( "Nodes/bad.xml" ), nullptr );
    // The file variant names the path in its message, and a wrong root reads differently from a
    // file that cannot be read.
    EXPECT_TRUE( scriptLog().hasWritten( "This xml file \"Nodes/bad.xml\" has invalid external node format" ) );
    EXPECT_EQ( sceneManager.createNodeFromXml( "Nodes/missing.xml" ), nullptr );
    EXPECT_TRUE( scriptLog().hasWritten( "Invalid parse external node \"Nodes/missing.xml\"" ) );

    // loadNode hands the root elements to the node's own reader.
    files.addFile( "Nodes/layer.xml", "<Size Value=\"5;6\"/>" );
    // loadNode fills a node that already exists, so this one can live on the stack and the file
    // needs no Node element around Size.
    Tovik::Layer2D layer;
    EXPECT_TRUE( sceneManager.loadNode( &layer, "Nodes/layer.xml" ) );
    EXPECT_EQ( layer.getSize(), mt::vec2f( 5.f, 6.f ) );
    EXPECT_FALSE( sceneManager.loadNode( &layer, "Nodes/missing.xml" ) );
    // Counted after good, badly formed and missing files, so none of these paths may leave a
    // stream open.
    EXPECT_EQ( files.openStreamCount(), 0 );
}
