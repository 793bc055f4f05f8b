/*
 * Forwards each call to the parser object it is handed and keeps no state of its own, so a parser
 * from newParser lives until deleteParser gets it.
 */
#include "foundation/XmlParser.h"

#include "foundation/XmlExpatParser.h"

XmlExpatParser * XmlParser::newParser()
{
    return new XmlExpatParser();
}

void XmlParser::deleteParser( XmlExpatParser * _parser )
{
    delete _parser;
}

void * XmlParser::makeBuffer( XmlExpatParser * _parser, unsigned int _size )
{
    return _parser->makeBuffer( _size );
}

bool XmlParser::parseBuffer( XmlExpatParser * _parser, unsigned int _size, XmlElementListener * _listener )
{
    return _parser->parseXML( _size, _listener );
}

bool XmlParser::parseStatus( XmlExpatParser * _parser )
{
    return _parser->parseStatus();
}
