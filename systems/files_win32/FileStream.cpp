/*
 * Reads a file through one block buffer over a POSIX descriptor. A read drains the buffer and
 * refills it from the descriptor; seek and skip stay inside the buffer when the target lies there,
 * and otherwise move the descriptor and discard the buffer. The shared rule is that m_filePosition
 * is the descriptor's offset, the end of the buffered block, so the reader's own position is
 * derived by tell, not stored.
 */
#include "systems/files_win32/FileStream.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tovik
{
    namespace
    {
        // Streams keep 32-bit positions; anything from 2 GiB up is refused.
        const long long s_positionLimit = 0x80000000LL;
    }

    FileStream::FileStream()
        : m_fd( -1 )
        , m_size( 0 )
        , m_filePosition( 0 )
        , m_bufferLength( 0 )
        , m_bufferPosition( 0 )
    {
    }

    FileStream::FileStream( const std::string & _name )
        : FileStream()
    {
        open( _name );
    }

    FileStream::~FileStream()
    {
        close();
    }

    bool FileStream::open( const std::string & _name )
    {
        // Closing first means a failed open leaves an empty, invalid stream, not the previous
        // file.
        close();

        if( _name.empty() )
        {
            return false;
        }

        int fd = ::open( _name.c_str(), O_RDONLY | O_CLOEXEC );
        if( fd < 0 )
        {
            return false;
        }

        // open() succeeds on a folder, which the engine must see as a file
        // that cannot be opened.
        struct stat info;
        if( ::fstat( fd, &info ) != 0 || S_ISDIR( info.st_mode ) )
        {
            ::close( fd );
            return false;
        }

        m_fd = fd;
        // A larger file still opens, but its size is capped at INT_MAX, and read stops there.
        m_size = info.st_size > INT_MAX ? INT_MAX : static_cast<int>( info.st_size );

        return true;
    }

    void FileStream::close()
    {
        if( m_fd >= 0 )
        {
            ::close( m_fd );
        }

        m_fd = -1;
        m_size = 0;
        m_filePosition = 0;
        m_bufferLength = 0;
        m_bufferPosition = 0;
    }

    bool FileStream::isValid() const
    {
        return m_fd >= 0;
    }

    void FileStream::release()
    {
        delete this;
    }

    int FileStream::read( void * _buffer, int _count )
    {
        // After a seek past the end this is negative, and the read answers 0.
        long long left = m_size - tell();
        long long wanted = _count < left ? _count : left;
        if( wanted <= 0 )
        {
            return 0;
        }

        unsigned char * out = static_cast<unsigned char *>( _buffer );
        int total = 0;

        while( total < wanted )
        {
            if( m_bufferPosition < m_bufferLength )
            {
                int chunk = m_bufferLength - m_bufferPosition;
                if( chunk > wanted - total )
                {
                    chunk = static_cast<int>( wanted - total );
                }

                std::memcpy( out + total, m_buffer + m_bufferPosition, chunk );
                m_bufferPosition += chunk;
                total += chunk;
                continue;
            }

            int fill = m_size - m_filePosition;
            if( fill > s_fileStreamBufferSize )
            {
                fill = s_fileStreamBufferSize;
            }
            if( fill <= 0 || m_fd < 0 )
            {
                break;
            }

            ssize_t got;
            do
            {
                // A signal can interrupt the call before any byte arrives; that is retried, not
                // taken as a failure.
                got = ::read( m_fd, m_buffer, fill );
            }
            while( got < 0 && errno == EINTR );

            // End of file and a read error both end the loop, so the caller gets the bytes copied
            // so far, possibly fewer than asked.
            if( got <= 0 )
            {
                break;
            }

            m_bufferLength = static_cast<int>( got );
            m_bufferPosition = 0;
            m_filePosition += m_bufferLength;
        }

        return total;
    }

    void FileStream::seek( long long _position )
    {
        // With m_filePosition 300 and m_bufferLength 100 the block covers 200 to 300, so a seek to
        // 250 only sets m_bufferPosition to 50. The end, 300, counts as inside: the next read then
        // refills.
        long long blockStart = m_filePosition - m_bufferLength;
        if( _position >= blockStart && _position <= m_filePosition )
        {
            m_bufferPosition = static_cast<int>( _position - blockStart );
            return;
        }

        moveFilePointer_( _position );
    }

    void FileStream::skip( long long _count )
    {
        long long bufferPosition = m_bufferPosition + _count;
        if( bufferPosition >= 0 && bufferPosition <= m_bufferLength )
        {
            m_bufferPosition = static_cast<int>( bufferPosition );
            return;
        }

        moveFilePointer_( tell() + _count );
    }

    bool FileStream::moveFilePointer_( long long _position )
    {
        // A refused target leaves the position unchanged, and seek and skip do not report it.
        if( m_fd < 0 || _position < 0 || _position >= s_positionLimit )
        {
            return false;
        }

        if( ::lseek( m_fd, static_cast<off_t>( _position ), SEEK_SET ) < 0 )
        {
            return false;
        }

        // The old block no longer ends at the descriptor's offset, so it must be dropped together
        // with the move, or tell would be wrong.
        m_filePosition = static_cast<int>( _position );
        m_bufferLength = 0;
        m_bufferPosition = 0;

        return true;
    }

    long long FileStream::tell() const
    {
        return static_cast<long long>( m_filePosition ) - m_bufferLength + m_bufferPosition;
    }

    bool FileStream::eof() const
    {
        return tell() == m_size;
    }

    int FileStream::size() const
    {
        return m_size;
    }

    bool FileStream::isMemory() const
    {
        return false;
    }
}
