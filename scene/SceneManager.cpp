/*
 * Turns a type name or an XML document into a new node. A name goes first to the creators
 * registered in the Factory base, then to the script entity factory when one is held. For XML, a
 * listener is given the address of a local pointer and stores the node there during the parse, so
 * the parse result and the pointer are checked separately. An XmlEngine must be in its Holder
 * before any XML is read; without one the load fails.
 */
#include "scene/SceneManager.h"

#include "scene/EntityFactoryInterface.h"
#include "scene/Node.h"
#include "scene/XmlNodeLoaderListener.h"

#include "engine/XmlEngine.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlElementListenerMethod.h"

namespace Tovik
{
    SceneManager::SceneManager()
    {
        Holder<NodeFactoryInterface>::set( this );
    }

    SceneManager::~SceneManager()
    {
        // Another factory may have been put in the holder since the constructor ran. Only this
        // object's own entry is cleared, so a replacement stays.
        if( Holder<NodeFactoryInterface>::get() == this )
        {
            Holder<NodeFactoryInterface>::clear();
        }
    }

    void SceneManager::registrationType( const std::string & _type, TGenFunc _creator )
    {
        registration( _type, _creator );
    }

    Node * SceneManager::createNode( const std::string & _type )
    {
        // The creator receives a pointer to a string it could change, so it gets a copy and _type
        // stays intact for the entity lookup below.
        std::string type = _type;
        // The result comes back as void*, so this cast is valid only if the creator converted its
        // object to Node* first.
        Node * node = static_cast<Node *>( generate( _type, &type ) );
        if( node != nullptr )
        {
            return node;
        }

        EntityFactoryInterface * entities = Holder<EntityFactoryInterface>::get();
        if( entities != nullptr && entities->isEntityType( _type ) == true )
        {
            return entities->createEntity( _type );
        }
        return nullptr;
    }

    Node * SceneManager::createNodeFromXml( const std::string & _file )
    {
        Node * node = nullptr;
        if( parseExternal_( &node, [&_file]( XmlEngine & _xml, XmlElementListener * _listener ) { return _xml.parseXmlFile( _file, _listener ); } ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "Invalid parse external node \"%s\"", _file.c_str() );
            return nullptr;
        }
        if( node == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "This xml file \"%s\" has invalid external node format", _file.c_str() );
        }
        return node;
    }

    Node * SceneManager::createNodeFromXmlData( const std::string & _xml )
    {
        Node * node = nullptr;
        if( parseExternal_( &node, [&_xml]( XmlEngine & _engine, XmlElementListener * _listener ) { return _engine.parseXmlString( _xml, _listener ); } ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "Invalid parse external xml data \"%s\"", _xml.c_str() );
            return nullptr;
        }
        if( node == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "This xml have invalid external node format" );
        }
        return node;
    }

    bool SceneManager::parseExternal_( Node ** _node, const std::function<bool ( XmlEngine &, XmlElementListener * )> & _parse )
    {
        XmlEngine * xml = Holder<XmlEngine>::get();
        // Checked before _parse runs, so no listener is allocated that nobody would take over.
        if( xml == nullptr )
        {
            return false;
        }
        // The XML layer owns the listener from here on.
        if( _parse( *xml, new XmlNodeLoaderListener( _node, this ) ) == true )
        {
            return true;
        }
        // A document that breaks off after its root Node made the node and
        // perhaps some of its children.
        if( *_node != nullptr )
        {
            ( *_node )->destroy();
            *_node = nullptr;
        }
        return false;
    }

    bool SceneManager::loadNode( Node * _node, const std::string & _file )
    {
        XmlEngine * xml = Holder<XmlEngine>::get();
        if( xml == nullptr || _node == nullptr )
        {
            return false;
        }
        // The node exists before the parse, so whatever its loader has already read stays in it
        // when the parse fails; nothing is rolled back here.
        return xml->parseXmlFile( _file, makeXmlElementListener( _node, &Node::loader ) );
    }

    void SceneManager::releaseNode( Node * _node )
    {
        delete _node;
    }
}
