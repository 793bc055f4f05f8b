#pragma once

#include <list>

class XmlElementListener;
class XmlElementValueListener;

struct XML_ParserStruct;

// One expat parser with the listener stack of the parse it is running. Idle
// between parses (empty stack, not parsing); a parse cannot be started on a
// parser that is busy, so a parse begun from inside a listener needs a
// parser of its own (XmlParser::newParser). Any encoding expat does not
// know itself is decoded with the Windows-1251 table, the code page the
// engine's Windows content was written in.
class XmlExpatParser
{
public:
    XmlExpatParser();
    ~XmlExpatParser();

    XmlExpatParser( const XmlExpatParser & ) = delete;
    XmlExpatParser & operator = ( const XmlExpatParser & ) = delete;

public:
    // expat's own input buffer of at least _size bytes; null when expat
    // cannot provide it.
    void * makeBuffer( unsigned int _size );
    // Parses the first _size bytes of that buffer as a whole document with
    // _listener at the bottom of the stack. Every listener is deleted by the
    // time this returns, and the parser is reset for the next document.
    bool parseXML( unsigned int _size, XmlElementListener * _listener );
    // True while this parser is in the middle of a parse.
    bool parseStatus() const;

public:
    void pushListener( XmlElementListener * _listener );
    void popListener();
    XmlElementListener * topListener() const;
    void clearListener();

public:
    void setValueListener( XmlElementValueListener * _listener );
    void callValueListener( const char * _text, int _length );

public:
    void beginElement_( const char * _name, const char ** _attributes );
    void endElement_();
    // Stops the running parse because a listener threw: it fails with
    // _reason as its error, and no further listener is called.
    void abort_( const char * _reason );
    bool aborted_() const;

private:
    std::list<XmlElementListener *> m_listeners;
    XmlElementValueListener * m_valueListener;
    XML_ParserStruct * m_parser;
    bool m_aborted;
    char m_abortReason[128];
};
