#pragma once

#include <string>

namespace Tovik
{
    // An output of bytes: the console, the log file, a file opened for
    // writing by the file system. Whoever made the stream destroys it;
    // nothing deletes a stream through this interface.
    class OutStreamInterface
    {
    public:
        // Writes count bytes from data; false when they could not all be
        // written (a full disk, a closed file), so a caller never reports a
        // truncated file as written.
        virtual bool write( const void * _data, int _count ) = 0;

        // Writes the text as it stands.
        virtual void write( const std::string & _text ) = 0;

        // Writes the value in decimal.
        virtual void write( int _value ) = 0;

        // Writes the value as a stream writes a double (six significant digits).
        virtual void write( float _value ) = 0;

        // Pushes buffered output to its destination.
        virtual void flush() = 0;

    protected:
        ~OutStreamInterface() = default;
    };
}
