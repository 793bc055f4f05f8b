#pragma once

#include "systems/files_win32/DataStream.h"

#include <string>

namespace Tovik
{
    // Reads a file through a 512-byte buffer, so the many small reads of the
    // XML, ini and model readers cost no system call each. The size is taken
    // when the file is opened and never updated. Positions beyond the end
    // are allowed: eof is false there and read returns 0. The file system
    // keeps closed streams and opens them again for later files.
    class FileStream final
        : public DataStream
    {
    public:
        static const int s_fileStreamBufferSize = 512;

    public:
        FileStream();
        // An empty name leaves the stream invalid without a system call.
        explicit FileStream( const std::string & _name );
        ~FileStream();

        FileStream( const FileStream & ) = delete;
        FileStream & operator = ( const FileStream & ) = delete;

    public:
        // Closes what is open, then opens the existing file for reading; a
        // folder is refused like a file that cannot be opened.
        bool open( const std::string & _name );
        void close();
        bool isValid() const;

    public:
        // Closes the file and deletes the stream.
        void release() override;
        int read( void * _buffer, int _count ) override;
        // Within the buffered block (its end included) only the buffer
        // position moves; positions below 0 or from 2 GiB up are refused.
        void seek( long long _position ) override;
        void skip( long long _count ) override;
        long long tell() const override;
        // True exactly at the size.
        bool eof() const override;
        int size() const override;
        bool isMemory() const override;

    private:
        bool moveFilePointer_( long long _position );

    private:
        int m_fd;
        int m_size;
        // The file offset just after the bytes the buffer holds.
        int m_filePosition;
        unsigned char m_buffer[s_fileStreamBufferSize];
        int m_bufferLength;
        int m_bufferPosition;
    };
}
