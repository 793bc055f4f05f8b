#pragma once

#include "tests/support/MemoryDataStream.h"

#include <string>

namespace TovikTest
{
    // A stream whose size promises more bytes than read delivers, as a file
    // cut short under an open stream would.
    class ShortStream final
        : public Tovik::DataStreamInterface
    {
    public:
        ShortStream( const std::string & _bytes, int _claimed )
            : m_inner( _bytes )
            , m_claimed( _claimed )
        {
        }

        void release() override {}
        int read( void * _buffer, int _count ) override { return m_inner.read( _buffer, _count ); }
        void seek( long long _position ) override { m_inner.seek( _position ); }
        void skip( long long _count ) override { m_inner.skip( _count ); }
        long long tell() const override { return m_inner.tell(); }
        bool eof() const override { return m_inner.eof(); }
        int size() const override { return m_claimed; }

    private:
        MemoryDataStream m_inner;
        int m_claimed;
    };
}
