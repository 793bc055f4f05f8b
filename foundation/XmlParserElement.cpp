/*
 * Passes a loader's calls on to the element. The attribute calls take no index, as the element
 * keeps the position: a loader begins, then while it is valid compares the key or reads the value,
 * and moves to the next.
 */
#include "foundation/XmlParserElement.h"

#include "foundation/XmlElement.h"

namespace XmlParserElement
{
    bool element_compare_title( XmlElement * _element, const char * _title )
    {
        // The null element at a block's end matches no title, so a chain of title tests falls
        // through it.
        if( _element == nullptr )
        {
            return false;
        }

        return _element->compareTitle( _title );
    }

    const char * element_get_title( XmlElement * _element )
    {
        if( _element == nullptr )
        {
            return nullptr;
        }

        return _element->getTitle();
    }

    void element_begin_attributes( XmlElement * _element )
    {
        // From here on the element is used unchecked and must not be null.
        _element->beginAttributes();
    }

    bool element_valid_attributes( XmlElement * _element )
    {
        return _element->validAttributes();
    }

    void element_next_attributes( XmlElement * _element )
    {
        _element->nextAttributes();
    }

    bool element_compare_attribute_key( XmlElement * _element, const char * _key )
    {
        return _element->compareAttributeKey( _key );
    }

    const char * element_get_attribute_value( XmlElement * _element )
    {
        return _element->getAttributeValue();
    }

    void element_push_listener_impl( XmlElement * _element, XmlElementListener * _listener )
    {
        _element->pushListener( _listener );
    }

    void element_set_listener_value_impl( XmlElement * _element, XmlElementValueListener * _listener )
    {
        _element->setValueListener( _listener );
    }
}
