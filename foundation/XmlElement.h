#pragma once

class XmlExpatParser;
class XmlElementListener;
class XmlElementValueListener;

// One start tag, a view on the parser's own data: valid only during the
// parseXML call that receives it, never to be kept.
class XmlElement
{
public:
    XmlElement( XmlExpatParser * _parser, const char * _title, const char ** _attributes );

public:
    const char * getTitle() const;
    // Exact, case-sensitive comparison of the element's name.
    bool compareTitle( const char * _title ) const;

public:
    // The attributes are walked with a cursor: begin, then while valid,
    // compare the key and take the value, then next.
    void beginAttributes();
    bool validAttributes() const;
    void nextAttributes();

    bool compareAttributeKey( const char * _key ) const;
    const char * getAttributeValue() const;

public:
    // The listener receives this element's children; the parser owns it.
    void pushListener( XmlElementListener * _listener );
    // The listener receives this element's text; the parser owns it.
    void setValueListener( XmlElementValueListener * _listener );

private:
    XmlExpatParser * m_parser;
    const char * m_title;
    // name, value, name, value, ..., null name: expat's array, all UTF-8
    const char ** m_attributes;
    // index of the current attribute's name
    int m_cursor;
};
