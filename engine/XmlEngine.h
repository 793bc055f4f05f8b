#pragma once

#include "foundation/XmlParser.h"

#include <functional>
#include <string>
#include <vector>

class XmlExpatParser;
class XmlElementListener;

namespace Tovik
{
    class DataStreamInterface;

    // Where every XML document of the engine is parsed. Each entry point
    // takes a listener made on the heap (makeXmlElementListener) and owns it
    // from the call on, deleting it even when nothing can be parsed; the
    // caller must not touch it afterwards. A parse started from inside a
    // listener runs on a parser of its own, and the outer parse goes on
    // afterwards where it was.
    class XmlEngine
        : public XmlParser
    {
    public:
        XmlEngine();
        ~XmlEngine();

        XmlEngine( const XmlEngine & ) = delete;
        XmlEngine & operator = ( const XmlEngine & ) = delete;

    public:
        // Reads the file through the file engine; false (and the listener
        // deleted) when it is missing or cannot be opened.
        bool parseXmlFile( const std::string & _name, XmlElementListener * _listener );
        // Parses the stream from its start and moves it back to the start
        // afterwards; a null stream gives false.
        bool parseXmlFile( DataStreamInterface * _stream, XmlElementListener * _listener );
        bool parseXmlBuffer( const std::vector<char> & _bytes, XmlElementListener * _listener );
        bool parseXmlString( const std::string & _text, XmlElementListener * _listener );

    private:
        // The main parser, or a new one when a parse is running on it.
        XmlExpatParser * takeParser_();
        void giveParser_( XmlExpatParser * _parser );
        bool parseBytes_( const char * _bytes, unsigned int _size, XmlElementListener * _listener );

        // Fills the parser's buffer of the given size; returns how many bytes
        // it holds.
        typedef std::function<unsigned int ( void *, unsigned int )> Fill;
        // Parses _size bytes that _fill puts into a parser's buffer.
        bool parse_( unsigned int _size, XmlElementListener * _listener, const Fill & _fill );

    private:
        XmlExpatParser * m_parser;
    };
}
