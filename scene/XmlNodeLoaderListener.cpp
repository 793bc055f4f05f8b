/*
 * Turns the first element of a document into a node: it checks the title, collects the two
 * attributes in either order, and asks the manager for a node of that type. The listener pushed at
 * the end then passes the reading on to Node::loader. The caller's pointer is written only on
 * success, so it must be null beforehand if failure is to be recognised by it.
 */
#include "scene/XmlNodeLoaderListener.h"

#include "scene/Node.h"
#include "scene/SceneManager.h"

#include "foundation/XmlElement.h"
#include "foundation/XmlElementListenerMethod.h"
#include "foundation/XmlParserCast.h"

#include <string>

namespace Tovik
{
    XmlNodeLoaderListener::XmlNodeLoaderListener( Node ** _node, SceneManager * _manager )
        : m_node( _node )
        , m_manager( _manager )
        , m_rootRead( false )
    {
    }

    XmlNodeLoaderListener::~XmlNodeLoaderListener()
    {
    }

    void XmlNodeLoaderListener::parseXML( XmlElement * _element )
    {
        if( _element == nullptr || m_rootRead == true )
        {
            return;
        }
        // Set before the title check, so a root of another name uses up the single chance too.
        m_rootRead = true;

        if( _element->compareTitle( "Node" ) == false )
        {
            return;
        }

        std::string name;
        std::string type;
        for( _element->beginAttributes(); _element->validAttributes(); _element->nextAttributes() )
        {
            if( _element->compareAttributeKey( "Name" ) == true )
            {
                XmlParserCast::attribute_value_cast( name, _element->getAttributeValue() );
            }
            else if( _element->compareAttributeKey( "Type" ) == true )
            {
                XmlParserCast::attribute_value_cast( type, _element->getAttributeValue() );
            }
        }

        Node * node = m_manager->createNode( type );
        if( node == nullptr )
        {
            return;
        }
        *m_node = node;
        node->setName( name );
        _element->pushListener( makeXmlElementListener( node, &Node::loader ) );
    }
}
