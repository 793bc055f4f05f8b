#pragma once

#include "foundation/XmlElementListener.h"

namespace Tovik
{
    class ResourceManager;
    class ResourceReference;

    // The root listener of ResourceManager::createResourceFromXml: every
    // element it receives is read as a Resource element, and the resource
    // the last of them registered is left in the result slot.
    class XmlResourceLoaderListener
        : public XmlElementListener
    {
    public:
        // Neither is owned; both outlive the parse.
        XmlResourceLoaderListener( ResourceReference ** _result, ResourceManager * _manager );

    public:
        void parseXML( XmlElement * _element ) override;

    private:
        ResourceReference ** m_result;
        ResourceManager * m_manager;
    };
}
