#pragma once

class XmlExpatParser;
class XmlElementListener;

// The operations the XML facade runs over its parsers.
class XmlParser
{
public:
    XmlExpatParser * newParser();
    // Null is ignored.
    void deleteParser( XmlExpatParser * _parser );

public:
    void * makeBuffer( XmlExpatParser * _parser, unsigned int _size );
    bool parseBuffer( XmlExpatParser * _parser, unsigned int _size, XmlElementListener * _listener );
    bool parseStatus( XmlExpatParser * _parser );
};
