#pragma once

#include "interfaces/OutStreamInterface.h"

#include <string>

namespace TovikTest
{
    // An output stream that collects everything written to it in one string,
    // formatting numbers as the file back-end does. The test owns it.
    class MemoryOutStream final
        : public Tovik::OutStreamInterface
    {
    public:
        bool write( const void * _data, int _count ) override;
        void write( const std::string & _text ) override;
        void write( int _value ) override;
        void write( float _value ) override;
        void flush() override;

    public:
        // Everything written so far.
        const std::string & text() const;

        // The text written up to the latest flush.
        const std::string & flushedText() const;

        int flushCount() const;

        void clear();

        // From now on, byte writes that would take the text past the limit
        // write nothing and answer false, as a full disk does; -1 lifts it.
        void setByteLimit( long long _limit );

    private:
        std::string m_text;
        std::string m_flushed;
        int m_flushCount = 0;
        long long m_byteLimit = -1;
    };
}
