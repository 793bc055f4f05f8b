#pragma once

#include "systems/files_win32/DataStream.h"

namespace Tovik
{
    // Reads a memory block it does not own. seek and skip move anywhere
    // without a check; a position outside the block reads nothing.
    class MemoryDataStream final
        : public DataStream
    {
    public:
        MemoryDataStream( void * _data, int _size );

    public:
        // Deletes the stream; the block stays with its owner.
        void release() override;
        int read( void * _buffer, int _count ) override;
        void seek( long long _position ) override;
        void skip( long long _count ) override;
        long long tell() const override;
        // True at or beyond the end.
        bool eof() const override;
        int size() const override;
        bool isMemory() const override;

    private:
        ~MemoryDataStream() = default;

    private:
        const unsigned char * m_data;
        int m_size;
        // Kept as an offset rather than a pointer, so that a position far
        // outside the block is still a well-defined value.
        long long m_position;
    };
}
