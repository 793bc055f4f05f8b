#pragma once

namespace Tovik
{
    // An input stream over a file or a memory block. Streams are made by the
    // file system and given back to it (FileSystemInterface::closeStream);
    // nothing deletes a stream through this interface.
    class DataStreamInterface
    {
    public:
        // Destroys the stream object itself (the file system calls it for
        // memory streams; a memory block under the stream is not freed).
        virtual void release() = 0;

        // Copies up to count bytes from the current position into buffer and
        // advances by as many; returns how many, 0 at the end.
        virtual int read( void * _buffer, int _count ) = 0;

        // Moves to an absolute position, in bytes from the start.
        virtual void seek( long long _position ) = 0;

        // Moves count bytes on (or back, when negative) from the current position.
        virtual void skip( long long _count ) = 0;

        // The current position, in bytes from the start.
        virtual long long tell() const = 0;

        // True when the position has reached the size.
        virtual bool eof() const = 0;

        // The size in bytes, fixed when the stream was opened.
        virtual int size() const = 0;

    protected:
        ~DataStreamInterface() = default;
    };
}
