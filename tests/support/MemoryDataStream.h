#pragma once

#include "interfaces/DataStreamInterface.h"

#include <cstddef>
#include <string>
#include <vector>

namespace TovikTest
{
    // An input stream over its own copy of a byte buffer, for feeding
    // decoders and parsers in tests. It reads like the file back-end's memory
    // stream: seek and skip may move anywhere, and a position outside the
    // bytes reads nothing. The test owns the object: release() only counts,
    // so a stream on the stack survives code that releases it.
    class MemoryDataStream final
        : public Tovik::DataStreamInterface
    {
    public:
        MemoryDataStream() = default;
        explicit MemoryDataStream( std::vector<unsigned char> _bytes );
        explicit MemoryDataStream( const std::string & _bytes );
        MemoryDataStream( const void * _data, std::size_t _size );

    public:
        void release() override;
        int read( void * _buffer, int _count ) override;
        void seek( long long _position ) override;
        void skip( long long _count ) override;
        long long tell() const override;
        bool eof() const override;
        int size() const override;

    public:
        // The stream's own bytes.
        const std::vector<unsigned char> & bytes() const;

        // How many times release() was called.
        int releaseCount() const;

    private:
        std::vector<unsigned char> m_bytes;
        long long m_position = 0;
        int m_releaseCount = 0;
    };
}
