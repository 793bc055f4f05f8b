#include "systems/files_win32/FileStreamOutStream.h"

#include <locale>

namespace Tovik
{
    FileStreamOutStream::FileStreamOutStream()
    {
        // Numbers are written the same whatever the process's locale.
        m_stream.imbue( std::locale::classic() );

        // Unbuffered, so a write that the system refuses (a full disk) is
        // seen by the write that made it rather than lost at close.
        m_stream.rdbuf()->pubsetbuf( nullptr, 0 );
    }

    FileStreamOutStream::~FileStreamOutStream()
    {
    }

    bool FileStreamOutStream::open( const char * _name, bool )
    {
        m_stream.open( _name, std::ios::out | std::ios::binary | std::ios::trunc );

        return m_stream.good();
    }

    bool FileStreamOutStream::write( const void * _data, int _count )
    {
        if( _count <= 0 )
        {
            return true;
        }

        m_stream.write( static_cast<const char *>( _data ), _count );

        return m_stream.good();
    }

    void FileStreamOutStream::write( const std::string & _text )
    {
        OutStreamInterface * stream = this;
        stream->write( _text.data(), static_cast<int>( _text.size() ) );
    }

    void FileStreamOutStream::write( int _value )
    {
        m_stream << _value;
    }

    void FileStreamOutStream::write( float _value )
    {
        m_stream << static_cast<double>( _value );
    }

    void FileStreamOutStream::flush()
    {
        m_stream.flush();
    }
}
