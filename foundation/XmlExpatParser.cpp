#include "foundation/XmlExpatParser.h"

#include "foundation/XmlElement.h"
#include "foundation/XmlElementListener.h"
#include "foundation/XmlElementValueListener.h"

#include <expat.h>

#include <cstdio>
#include <exception>
#include <iterator>
#include <memory>
#include <string>

namespace
{
    // Unicode values of Windows-1251 bytes 0x80 to 0xBF. Byte 0x98 is left
    // undefined by the code page; 0 makes expat reject it as a character.
    // Bytes 0xC0 to 0xFF are the letters U+0410 to U+044F in order.
    const int s_windows1251High[64] = {
        0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
        0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
        0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
        0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
        0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
        0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
        0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    };

    // Listeners run content loaders, and an exception must not unwind
    // through expat's C frames: it ends the parse as a failure instead.
    template<class F>
    void s_guarded( void * _userData, F _call )
    {
        XmlExpatParser * parser = static_cast<XmlExpatParser *>( _userData );
        if( parser->aborted_() == true )
        {
            return;
        }

        try
        {
            _call( parser );
        }
        catch( const std::exception & _exception )
        {
            parser->abort_( _exception.what() );
        }
        catch( ... )
        {
            parser->abort_( "unknown exception" );
        }
    }

    void XMLCALL cbBeginElement( void * _userData, const XML_Char * _name, const XML_Char ** _attributes )
    {
        s_guarded( _userData, [=]( XmlExpatParser * _parser ) { _parser->beginElement_( _name, _attributes ); } );
    }

    void XMLCALL cbEndElement( void * _userData, const XML_Char * )
    {
        s_guarded( _userData, []( XmlExpatParser * _parser ) { _parser->endElement_(); } );
    }

    void XMLCALL cbCharacterDataHandler( void * _userData, const XML_Char * _text, int _length )
    {
        s_guarded( _userData, [=]( XmlExpatParser * _parser ) { _parser->callValueListener( _text, _length ); } );
    }

    int XMLCALL s_unknownEncodingHandler( void *, const XML_Char *, XML_Encoding * _info )
    {
        for( int i = 0; i != 128; ++i )
        {
            _info->map[i] = i;
        }
        for( int i = 0; i != 64; ++i )
        {
            _info->map[0x80 + i] = s_windows1251High[i];
        }
        for( int i = 0; i != 64; ++i )
        {
            _info->map[0xC0 + i] = 0x0410 + i;
        }

        _info->data = nullptr;
        _info->convert = nullptr;
        _info->release = nullptr;

        return XML_STATUS_OK;
    }

    bool s_isBlank( char _c )
    {
        return _c == ' ' || _c == '\t';
    }
}

XmlExpatParser::XmlExpatParser()
    : m_valueListener( nullptr )
    , m_parser( XML_ParserCreate( nullptr ) )
    , m_aborted( false )
    , m_abortReason()
{
    if( m_parser != nullptr )
    {
        XML_SetUnknownEncodingHandler( m_parser, &s_unknownEncodingHandler, nullptr );
    }
}

XmlExpatParser::~XmlExpatParser()
{
    clearListener();

    delete m_valueListener;

    if( m_parser != nullptr )
    {
        XML_ParserFree( m_parser );
    }
}

void * XmlExpatParser::makeBuffer( unsigned int _size )
{
    if( m_parser == nullptr || _size > 0x7fffffffu )
    {
        return nullptr;
    }

    return XML_GetBuffer( m_parser, static_cast<int>( _size ) );
}

bool XmlExpatParser::parseXML( unsigned int _size, XmlElementListener * _listener )
{
    if( m_parser == nullptr || _size > 0x7fffffffu )
    {
        delete _listener;
        return false;
    }

    XML_SetUserData( m_parser, this );
    XML_SetElementHandler( m_parser, &cbBeginElement, &cbEndElement );

    pushListener( _listener );

    // An empty document has no buffer behind it; expat then reports the
    // missing root element only when handed no buffer at all.
    XML_Status status = _size == 0
        ? XML_Parse( m_parser, nullptr, 0, 1 )
        : XML_ParseBuffer( m_parser, static_cast<int>( _size ), 1 );

    bool done = true;
    if( status == XML_STATUS_ERROR )
    {
        const char * reason = m_aborted == true
            ? m_abortReason
            : XML_ErrorString( XML_GetErrorCode( m_parser ) );
        std::fprintf( stderr, "%s at line %lu\n"
            , reason
            , static_cast<unsigned long>( XML_GetCurrentLineNumber( m_parser ) ) );
        done = false;
    }
    m_aborted = false;

    // After an error the blocks still open never end: their listeners go
    // without the null call, keeping what they had read.
    clearListener();

    XML_ParserReset( m_parser, nullptr );

    return done;
}

void XmlExpatParser::abort_( const char * _reason )
{
    // Copied without allocating: the reason may be that memory ran out.
    m_aborted = true;
    std::snprintf( m_abortReason, sizeof( m_abortReason ), "%s"
        , _reason != nullptr && _reason[0] != '\0' ? _reason : "unknown exception" );
    XML_StopParser( m_parser, XML_FALSE );
}

bool XmlExpatParser::aborted_() const
{
    return m_aborted;
}

bool XmlExpatParser::parseStatus() const
{
    if( m_parser == nullptr )
    {
        return false;
    }

    XML_ParsingStatus status;
    XML_GetParsingStatus( m_parser, &status );

    return status.parsing == XML_PARSING;
}

void XmlExpatParser::pushListener( XmlElementListener * _listener )
{
    m_listeners.push_back( _listener );
}

void XmlExpatParser::popListener()
{
    if( m_listeners.empty() )
    {
        return;
    }

    delete m_listeners.back();
    m_listeners.pop_back();
}

XmlElementListener * XmlExpatParser::topListener() const
{
    if( m_listeners.empty() )
    {
        return nullptr;
    }

    return m_listeners.back();
}

void XmlExpatParser::clearListener()
{
    for( XmlElementListener * listener : m_listeners )
    {
        delete listener;
    }

    m_listeners.clear();
}

void XmlExpatParser::setValueListener( XmlElementValueListener * _listener )
{
    // A listener that never received its text is replaced, not leaked.
    if( m_valueListener != _listener )
    {
        delete m_valueListener;
    }

    m_valueListener = _listener;

    if( m_parser != nullptr )
    {
        XML_SetCharacterDataHandler( m_parser, &cbCharacterDataHandler );
    }
}

void XmlExpatParser::callValueListener( const char * _text, int _length )
{
    XmlElementValueListener * listener = m_valueListener;

    // Only the first piece of text is delivered; expat reports a line break
    // or a character reference as a piece of its own.
    m_valueListener = nullptr;
    XML_SetCharacterDataHandler( m_parser, nullptr );

    if( listener == nullptr )
    {
        return;
    }

    int begin = 0;
    int end = _length;
    while( begin != end && s_isBlank( _text[begin] ) )
    {
        ++begin;
    }
    while( end != begin && s_isBlank( _text[end - 1] ) )
    {
        --end;
    }

    // Gone even when the call throws.
    std::unique_ptr<XmlElementValueListener> owned( listener );
    std::string value( _text + begin, _text + end );
    owned->call( value.c_str() );
}

void XmlExpatParser::beginElement_( const char * _name, const char ** _attributes )
{
    XmlElementListener * listener = topListener();
    if( listener == nullptr )
    {
        return;
    }

    XmlElement element( this, _name, _attributes );
    listener->parseXML( &element );

    // The listener pushed during the call (the last, if several) now
    // receives this element's children; otherwise the same one does.
    XmlElementListener * receiver = topListener();
    if( receiver != nullptr )
    {
        receiver->incref();
    }
}

void XmlExpatParser::endElement_()
{
    if( m_listeners.empty() )
    {
        return;
    }

    auto top = std::prev( m_listeners.end() );
    XmlElementListener * listener = *top;

    if( listener->decref() == false )
    {
        return;
    }

    listener->parseXML( nullptr );

    m_listeners.erase( top );
    delete listener;
}
