#pragma once

#include "foundation/XmlElementListener.h"

namespace Tovik
{
    class Node;
    class SceneManager;

    // Reads the root of one external node: Node Name Type makes the node
    // and hands its children to the node's own reader. A root of any other
    // name, or of a type nothing makes, makes nothing, and the elements
    // inside it, which then reach this listener, are not read either.
    class XmlNodeLoaderListener
        : public XmlElementListener
    {
    public:
        // The node made is stored through _node.
        XmlNodeLoaderListener( Node ** _node, SceneManager * _manager );
        ~XmlNodeLoaderListener() override;

    public:
        void parseXML( XmlElement * _element ) override;

    private:
        Node ** m_node;
        SceneManager * m_manager;
        // The first element is the root; every later one lies inside it.
        bool m_rootRead;
    };
}
