/*
 * Copies data out of a caller's memory block and keeps its place as an offset. seek and skip
 * change that offset unchecked, and read tests it against the block on each call.
 */
#include "systems/files_win32/MemoryDataStream.h"

#include <cstring>

namespace Tovik
{
    // A negative size counts as an empty block, from which read returns 0.
    MemoryDataStream::MemoryDataStream( void * _data, int _size )
        : m_data( static_cast<const unsigned char *>( _data ) )
        , m_size( _size < 0 ? 0 : _size )
        , m_position( 0 )
    {
    }

    void MemoryDataStream::release()
    {
        // Only for streams made with new; the pointer is dead afterwards.
        delete this;
    }

    int MemoryDataStream::read( void * _buffer, int _count )
    {
        if( _count <= 0 || m_position < 0 || m_position >= m_size )
        {
            return 0;
        }

        // Near the end the read is short: at position 7 of 10, asking for 5 copies 3.
        long long left = m_size - m_position;
        int count = _count < left ? _count : static_cast<int>( left );

        std::memcpy( _buffer, m_data + m_position, count );
        m_position += count;

        return count;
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
        return m_position >= m_size;
    }

    int MemoryDataStream::size() const
    {
        return m_size;
    }

    bool MemoryDataStream::isMemory() const
    {
        return true;
    }
}
