/*
 * Feeds XML from files, streams and memory to expat, with every entry point ending in parse_.
 * There a parser supplies a buffer, a fill function writes the bytes into it, and parseBuffer
 * parses as many as were written. Ownership of the listener travels down the same chain: a path
 * that stops before parseBuffer deletes it, and parseBuffer receives it otherwise.
 */
#include "engine/XmlEngine.h"

#include "engine/FileEngine.h"

#include "foundation/Holder.h"
#include "foundation/XmlElementListener.h"
#include "foundation/XmlExpatParser.h"
#include "interfaces/DataStreamInterface.h"

#include <cstring>

namespace Tovik
{
    XmlEngine::XmlEngine()
        : m_parser( newParser() )
    {
    }

    XmlEngine::~XmlEngine()
    {
        deleteParser( m_parser );
    }

    bool XmlEngine::parseXmlFile( const std::string & _name, XmlElementListener * _listener )
    {
        FileEngine * fileEngine = Holder<FileEngine>::get();
        if( fileEngine == nullptr || fileEngine->existFile( _name ) == false )
        {
            delete _listener;
            return false;
        }

        DataStreamInterface * stream = fileEngine->openFile( _name );
        if( stream == nullptr )
        {
            delete _listener;
            return false;
        }

        bool done = parseXmlFile( stream, _listener );

        // Closing has to wait for the parse to return, because the fill function reads from this
        // stream inside it.
        fileEngine->closeStream( stream );

        return done;
    }

    bool XmlEngine::parseXmlFile( DataStreamInterface * _stream, XmlElementListener * _listener )
    {
        if( _stream == nullptr )
        {
            delete _listener;
            return false;
        }

        int size = _stream->size();

        return parse_( size < 0 ? 0 : static_cast<unsigned int>( size ), _listener, [_stream]( void * _buffer, unsigned int _size )
        {
            // Only the bytes really read are parsed: a short read must not
            // hand expat the rest of a buffer that holds nothing yet.
            int read = _size != 0 ? _stream->read( _buffer, static_cast<int>( _size ) ) : 0;
            // This runs before parseBuffer does, so a listener already finds the stream back at
            // its start.
            _stream->seek( 0 );

            // Without the check a result of -1 would become 4294967295, which parse_ would cut to
            // the full size and then parse bytes that were not read.
            return read < 0 ? 0u : static_cast<unsigned int>( read );
        } );
    }

    bool XmlEngine::parseXmlBuffer( const std::vector<char> & _bytes, XmlElementListener * _listener )
    {
        return parseBytes_( _bytes.data(), static_cast<unsigned int>( _bytes.size() ), _listener );
    }

    bool XmlEngine::parseXmlString( const std::string & _text, XmlElementListener * _listener )
    {
        return parseBytes_( _text.data(), static_cast<unsigned int>( _text.size() ), _listener );
    }

    bool XmlEngine::parseBytes_( const char * _bytes, unsigned int _size, XmlElementListener * _listener )
    {
        return parse_( _size, _listener, [_bytes]( void * _buffer, unsigned int _count )
        {
            // An empty vector may give a null data pointer, which memcpy must not receive even for
            // zero bytes.
            if( _count != 0 )
            {
                std::memcpy( _buffer, _bytes, _count );
            }

            return _count;
        } );
    }

    bool XmlEngine::parse_( unsigned int _size, XmlElementListener * _listener, const Fill & _fill )
    {
        XmlExpatParser * parser = takeParser_();

        void * buffer = makeBuffer( parser, _size );
        // A null buffer is a failure only when bytes were wanted; an empty document goes on to
        // parseBuffer with zero bytes.
        if( buffer == nullptr && _size != 0 )
        {
            giveParser_( parser );
            delete _listener;
            return false;
        }

        unsigned int filled = _fill( buffer, _size );
        if( filled > _size )
        {
            filled = _size;
        }

        bool done = parseBuffer( parser, filled, _listener );

        giveParser_( parser );

        return done;
    }

    XmlExpatParser * XmlEngine::takeParser_()
    {
        // Reusing a busy parser would disturb the outer parse, so a nested call gets a temporary
        // one, which giveParser_ recognises by its pointer and deletes.
        if( parseStatus( m_parser ) )
        {
            return newParser();
        }

        return m_parser;
    }

    void XmlEngine::giveParser_( XmlExpatParser * _parser )
    {
        if( _parser != m_parser )
        {
            deleteParser( _parser );
        }
    }
}
