#pragma once

#include "foundation/XmlElementListener.h"

namespace Tovik
{
    class Node;
    class SceneManager;

    // Reads the root of one external node: Node Name Type makes the node
    // and hands its children to the node's own reader. Elements of any
    // other name make nothing.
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
    };
}
