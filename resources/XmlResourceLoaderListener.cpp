/*
 * Passes each element to the manager and stores a non-null result; if no element yields a
 * resource, the slot keeps what the caller put there.
 */
#include "resources/XmlResourceLoaderListener.h"

#include "resources/ResourceManager.h"

namespace Tovik
{
    XmlResourceLoaderListener::XmlResourceLoaderListener( ResourceReference ** _result, ResourceManager * _manager )
        : m_result( _result )
        , m_manager( _manager )
    {
    }

    void XmlResourceLoaderListener::parseXML( XmlElement * _element )
    {
        ResourceReference * resource = m_manager->loadResourceElement_( _element );

        if( resource != nullptr )
        {
            *m_result = resource;
        }
    }
}
