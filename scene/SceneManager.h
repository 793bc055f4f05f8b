#pragma once

#include "scene/NodeFactoryInterface.h"

#include "foundation/Factory.h"

#include <functional>
#include <string>

class XmlElementListener;

namespace Tovik
{
    class Node;
    class XmlEngine;

    // The node factory: node kinds register a creator under their class
    // name; a name no kind registered is tried as a script entity type. It
    // also reads external node files and texts, whose root element Node
    // names the type. One instance, reached through Holder<SceneManager>;
    // it is the nodes' Holder<NodeFactoryInterface> while it lives.
    class SceneManager final
        : public Factory
        , public NodeFactoryInterface
    {
    public:
        SceneManager();
        ~SceneManager();

        SceneManager( const SceneManager & ) = delete;
        SceneManager & operator = ( const SceneManager & ) = delete;

    public:
        // The creator takes the type name (a std::string*) and answers a
        // Node* as a void*.
        void registrationType( const std::string & _type, TGenFunc _creator );

        // The caller owns the new node until it is attached or given back;
        // null, silently, for a type nothing can make.
        Node * createNode( const std::string & _type ) override;
        // Null and one log line when the file or text cannot be parsed or
        // makes no node.
        Node * createNodeFromXml( const std::string & _file );
        Node * createNodeFromXmlData( const std::string & _xml );
        // The file's root elements go to the node's own reader.
        bool loadNode( Node * _node, const std::string & _file );
        // Deletes the node; null is ignored.
        void releaseNode( Node * _node ) override;

    private:
        // Parses with a listener that stores the node made into *_node;
        // false, with nothing stored, when the parse fails.
        bool parseExternal_( Node ** _node, const std::function<bool ( XmlEngine &, XmlElementListener * )> & _parse );
    };
}
