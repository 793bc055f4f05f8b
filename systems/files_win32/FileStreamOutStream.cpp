/*
 * Gathers text and numbers in a string and passes them to a POSIX file descriptor in larger
 * pieces, while raw bytes go to the descriptor directly. Both ways end in writeThrough_, and raw
 * bytes first push out the gathered text, so the file keeps the order of the calls. A failed write
 * sets m_failed, which stops later output until open clears it; the text and number writers report
 * nothing, so close is where their failure shows.
 */
#include "systems/files_win32/FileStreamOutStream.h"

#include <cerrno>
#include <charconv>

#include <fcntl.h>
#include <unistd.h>

namespace Tovik
{
    namespace
    {
        // Gathered text past this size goes to the file at once.
        const std::size_t s_gatherLimit = 64 * 1024;
    }

    FileStreamOutStream::FileStreamOutStream()
        : m_file( -1 )
        , m_failed( false )
    {
    }

    FileStreamOutStream::~FileStreamOutStream()
    {
        close();
    }

    bool FileStreamOutStream::open( const char * _name, bool )
    {
        // Before the name and the failure flag are replaced, since text still gathered belongs to
        // the earlier file.
        close();

        m_name = _name != nullptr ? _name : "";
        m_failed = false;
        m_file = ::open( m_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666 );

        return m_file >= 0;
    }

    bool FileStreamOutStream::close()
    {
        if( m_file < 0 )
        {
            // A repeated close gives the first one's answer again, because m_failed stays until
            // the next open.
            m_gathered.clear();
            return m_failed == false;
        }

        // The result can be ignored: a failed write has already set m_failed, and the descriptor
        // must be closed either way.
        drain_();
        // On the disk before it is closed: a file that replaces another is
        // whole even after a power loss. A file that cannot be synced (a
        // pipe, a device) has nothing to lose.
        if( ::fsync( m_file ) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP )
        {
            m_failed = true;
        }
        if( ::close( m_file ) != 0 )
        {
            // Some file systems report a lost write only here.
            m_failed = true;
        }
        m_file = -1;

        return m_failed == false;
    }

    const std::string & FileStreamOutStream::getName() const
    {
        return m_name;
    }

    bool FileStreamOutStream::write( const void * _data, int _count )
    {
        if( _count <= 0 )
        {
            return m_failed == false;
        }

        if( drain_() == false )
        {
            return false;
        }

        return writeThrough_( static_cast<const char *>( _data ), static_cast<std::size_t>( _count ) );
    }

    void FileStreamOutStream::write( const std::string & _text )
    {
        gather_( _text.data(), _text.size() );
    }

    void FileStreamOutStream::write( int _value )
    {
        char text[16];
        // The longest int, -2147483648, takes 11 characters; to_chars adds no terminator, so the
        // length comes from result.ptr.
        const std::to_chars_result result = std::to_chars( text, text + sizeof( text ), _value );
        gather_( text, static_cast<std::size_t>( result.ptr - text ) );
    }

    void FileStreamOutStream::write( float _value )
    {
        // The general notation with six significant digits, as a stream
        // writes a double, and without the locale's decimal point.
        char text[32];
        const std::to_chars_result result = std::to_chars( text, text + sizeof( text ), static_cast<double>( _value )
            , std::chars_format::general, 6 );
        gather_( text, static_cast<std::size_t>( result.ptr - text ) );
    }

    void FileStreamOutStream::flush()
    {
        drain_();
    }

    void FileStreamOutStream::gather_( const char * _data, std::size_t _size )
    {
        if( m_file < 0 || m_failed == true )
        {
            return;
        }

        m_gathered.append( _data, _size );
        if( m_gathered.size() >= s_gatherLimit )
        {
            drain_();
        }
    }

    bool FileStreamOutStream::writeThrough_( const char * _data, std::size_t _size )
    {
        if( m_file < 0 || m_failed == true )
        {
            return false;
        }

        while( _size != 0 )
        {
            // The system may take only part of the bytes: if 60 of 100 are taken, the loop goes on
            // with the other 40. A call interrupted by a signal is simply repeated.
            const ssize_t written = ::write( m_file, _data, _size );
            if( written < 0 && errno == EINTR )
            {
                continue;
            }
            // A result of 0 counts as a failure too, as repeating it could loop forever.
            if( written <= 0 )
            {
                m_failed = true;
                return false;
            }
            _data += written;
            _size -= static_cast<std::size_t>( written );
        }

        return true;
    }

    bool FileStreamOutStream::drain_()
    {
        if( m_gathered.empty() == true )
        {
            return m_failed == false && m_file >= 0;
        }

        const bool written = writeThrough_( m_gathered.data(), m_gathered.size() );
        // Dropped even when the write failed; m_failed then keeps gather_ from adding more.
        m_gathered.clear();

        return written;
    }
}
