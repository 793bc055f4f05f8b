#pragma once

#include "interfaces/OutStreamInterface.h"

#include <fstream>

namespace Tovik
{
    // Writes a file, binary and emptied at open. Write errors are not
    // reported; a caller that cares checks open's result.
    class FileStreamOutStream final
        : public OutStreamInterface
    {
    public:
        FileStreamOutStream();
        ~FileStreamOutStream();

    public:
        // _binary is not used: every output file is written byte for byte.
        bool open( const char * _name, bool _binary );

    public:
        bool write( const void * _data, int _count ) override;
        void write( const std::string & _text ) override;
        void write( int _value ) override;
        // Widened to double in the stream's default notation, precision 6:
        // 1234567.0f is "1.23457e+06".
        void write( float _value ) override;
        void flush() override;

    private:
        std::ofstream m_stream;
    };
}
