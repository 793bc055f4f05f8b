#pragma once

#include "interfaces/OutStreamInterface.h"

#include <string>

namespace Tovik
{
    // Writes a file, binary and emptied at open. Text and numbers are
    // gathered and reach the file at flush, at close or when the gathered
    // text grows large, so an ini file is not written one system call a
    // number. Bytes (what encoders write and check) go through at once, after
    // what was gathered, so their answer tells whether they reached the file.
    // A failure the system reports is kept: every later write of bytes
    // answers false, and close reports it.
    class FileStreamOutStream final
        : public OutStreamInterface
    {
    public:
        FileStreamOutStream();
        // Closes the file; a failure is then lost (see close).
        ~FileStreamOutStream();

        FileStreamOutStream( const FileStreamOutStream & ) = delete;
        FileStreamOutStream & operator = ( const FileStreamOutStream & ) = delete;

    public:
        // _binary is not used: every output file is written byte for byte.
        bool open( const char * _name, bool _binary );
        // Writes what is gathered, flushes the file to the disk and closes
        // it: false when any write, the flush or the close failed. A closed
        // stream writes nothing more.
        bool close();
        // The name given to open.
        const std::string & getName() const;

    public:
        bool write( const void * _data, int _count ) override;
        void write( const std::string & _text ) override;
        void write( int _value ) override;
        // Widened to double in the stream's default notation, precision 6:
        // 1234567.0f is "1.23457e+06".
        void write( float _value ) override;
        void flush() override;

    private:
        void gather_( const char * _data, std::size_t _size );
        // Hands the bytes to the system, whole; false (and failed) when it
        // takes them not all.
        bool writeThrough_( const char * _data, std::size_t _size );
        bool drain_();

    private:
        int m_file;
        bool m_failed;
        std::string m_name;
        std::string m_gathered;
    };
}
