/*
 * Serves reads from a private byte vector through one signed position that read, seek and skip
 * share. Seek and skip store their result unchecked; the range test sits in read, which turns a
 * position before the start or past the end into a read of 0 bytes.
 */
#include "tests/support/MemoryDataStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace TovikTest
{
    MemoryDataStream::MemoryDataStream( std::vector<unsigned char> _bytes )
        : m_bytes( std::move( _bytes ) )
    {
    }

    MemoryDataStream::MemoryDataStream( const std::string & _bytes )
        : m_bytes( _bytes.begin(), _bytes.end() )
    {
    }

    MemoryDataStream::MemoryDataStream( const void * _data, std::size_t _size )
    {
        if( _data != nullptr && _size > 0 )
        {
            const unsigned char * begin = static_cast<const unsigned char *>( _data );
            m_bytes.assign( begin, begin + _size );
        }
    }

    void MemoryDataStream::release()
    {
        ++m_releaseCount;
    }

    // With 10 bytes and the position at 8, a request for 5 copies 2, moves to 10 and returns 2;
    // the next call returns 0 and leaves the position alone.
    int MemoryDataStream::read( void * _buffer, int _count )
    {
        const long long total = static_cast<long long>( m_bytes.size() );

        if( _count <= 0 || _buffer == nullptr || m_position < 0 || m_position >= total )
        {
            return 0;
        }

        const long long count = std::min<long long>( _count, total - m_position );
        std::memcpy( _buffer, m_bytes.data() + m_position, static_cast<std::size_t>( count ) );
        m_position += count;

        return static_cast<int>( count );
    }

    void MemoryDataStream::seek( long long _position )
    {
        m_position = _position;
    }

    void MemoryDataStream::skip( long long _count )
    {
        m_position += _count;
    }

    long long MemoryDataStream::tell() const
    {
        return m_position;
    }

    bool MemoryDataStream::eof() const
    {
        // Turns true once the position reaches the size, without waiting for a read to fall short.
        // A negative position is not the end, although reads there also give 0.
        return m_position >= static_cast<long long>( m_bytes.size() );
    }

    int MemoryDataStream::size() const
    {
        return static_cast<int>( m_bytes.size() );
    }

    const std::vector<unsigned char> & MemoryDataStream::bytes() const
    {
        return m_bytes;
    }

    int MemoryDataStream::releaseCount() const
    {
        return m_releaseCount;
    }
}
