#pragma once

class XmlElement;
class XmlElementListener;
class XmlElementValueListener;

// What loaders call to read an element. Only the first two accept the null
// element that ends a block.
namespace XmlParserElement
{
    bool element_compare_title( XmlElement * _element, const char * _title );
    const char * element_get_title( XmlElement * _element );

    void element_begin_attributes( XmlElement * _element );
    bool element_valid_attributes( XmlElement * _element );
    void element_next_attributes( XmlElement * _element );
    bool element_compare_attribute_key( XmlElement * _element, const char * _key );
    const char * element_get_attribute_value( XmlElement * _element );

    void element_push_listener_impl( XmlElement * _element, XmlElementListener * _listener );
    void element_set_listener_value_impl( XmlElement * _element, XmlElementValueListener * _listener );
}
