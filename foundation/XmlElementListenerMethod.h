#pragma once

#include "foundation/XmlElementListener.h"

// A listener made of an object and one of its loader member functions. The
// object is not owned. A virtual loader is dispatched through the object, so
// a base-class loader bound through the base reaches the derived override.
template<class C, class M>
class XmlElementListenerMethod
    : public XmlElementListener
{
public:
    XmlElementListenerMethod( C * _object, M _method )
        : m_object( _object )
        , m_method( _method )
    {
    }

public:
    void parseXML( XmlElement * _element ) override
    {
        ( m_object->*m_method )( _element );
    }

private:
    C * m_object;
    M m_method;
};

// The listener a loader pushes for a nested block; it belongs to the XML
// layer from the moment it is handed over.
template<class C, class M>
XmlElementListener * makeXmlElementListener( C * _object, M _method )
{
    return new XmlElementListenerMethod<C, M>( _object, _method );
}
