/*
 * Gives a listener access to one start tag: it reads the name and attributes in place, and
 * forwards new listeners to the parser that made the element.
 */
#include "foundation/XmlElement.h"

#include "foundation/XmlExpatParser.h"

#include <cstring>

XmlElement::XmlElement( XmlExpatParser * _parser, const char * _title, const char ** _attributes )
    : m_parser( _parser )
    , m_title( _title )
    , m_attributes( _attributes )
    , m_cursor( 0 )
{
}

const char * XmlElement::getTitle() const
{
    return m_title;
}

bool XmlElement::compareTitle( const char * _title ) const
{
    return std::strcmp( m_title, _title ) == 0;
}

void XmlElement::beginAttributes()
{
    m_cursor = 0;
}

bool XmlElement::validAttributes() const
{
    // The null name that ends the array stops the walk; the key, value and next calls need this to
    // be true first.
    return m_attributes[m_cursor] != nullptr;
}

void XmlElement::nextAttributes()
{
    // Steps over a name and its value.
    m_cursor += 2;
}

bool XmlElement::compareAttributeKey( const char * _key ) const
{
    return std::strcmp( m_attributes[m_cursor], _key ) == 0;
}

const char * XmlElement::getAttributeValue() const
{
    return m_attributes[m_cursor + 1];
}

void XmlElement::pushListener( XmlElementListener * _listener )
{
    m_parser->pushListener( _listener );
}

void XmlElement::setValueListener( XmlElementValueListener * _listener )
{
    m_parser->setValueListener( _listener );
}
