/*
 * Serves files from a map of byte strings and keeps the streams it hands out in two lists, one for
 * input and one for output. Closing a stream sets a flag and leaves the entry in its list, so
 * counts, closed state and written text can still be asked for later. Output does not become a
 * readable file by being written or closed: replaceFile is the step that copies the text into the
 * map, where openFile and existFile look.
 */
#include "tests/support/FakeFileSystem.h"

#include <utility>

namespace TovikTest
{
    FakeFileSystem::FakeFileSystem() = default;
    FakeFileSystem::~FakeFileSystem() = default;

    void FakeFileSystem::addFile( const std::string & _name, const std::string & _bytes )
    {
        m_files[_name] = _bytes;
    }

    void FakeFileSystem::setOutStreamFails( bool _fails )
    {
        m_outStreamFails = _fails;
    }

    void FakeFileSystem::setCloseFails( bool _fails )
    {
        m_closeFails = _fails;
    }

    // Streams from createMemoryFile are in the same list, so they count here too until closeStream
    // is called on them.
    int FakeFileSystem::openStreamCount() const
    {
        int count = 0;
        for( const InStream & entry : m_inStreams )
        {
            count += entry.closed ? 0 : 1;
        }
        return count;
    }

    int FakeFileSystem::openOutStreamCount() const
    {
        int count = 0;
        for( const OutStream & entry : m_outStreams )
        {
            count += entry.closed ? 0 : 1;
        }
        return count;
    }

    const std::vector<std::string> & FakeFileSystem::openedNames() const
    {
        return m_openedNames;
    }

    const std::vector<std::string> & FakeFileSystem::openedOutNames() const
    {
        return m_openedOutNames;
    }

    std::string FakeFileSystem::writtenText( const std::string & _name ) const
    {
        // Searched from the newest entry back, because reopening a name adds a second entry. After
        // writing "x" and then, through a new stream, "y" to one name, the answer is "y".
        for( auto it = m_outStreams.rbegin(); it != m_outStreams.rend(); ++it )
        {
            if( it->name == _name )
            {
                return it->stream->text();
            }
        }
        return std::string();
    }

    bool FakeFileSystem::isClosed( const Tovik::DataStreamInterface * _stream ) const
    {
        for( const InStream & entry : m_inStreams )
        {
            if( entry.stream.get() == _stream )
            {
                return entry.closed;
            }
        }
        // An unknown or null pointer gets the same answer as a stream that is still open, so false
        // alone does not prove that the stream came from here.
        return false;
    }

    bool FakeFileSystem::isClosed( const Tovik::OutStreamInterface * _stream ) const
    {
        for( const OutStream & entry : m_outStreams )
        {
            if( entry.stream.get() == _stream )
            {
                return entry.closed;
            }
        }
        return false;
    }

    int FakeFileSystem::nullCloseCount() const
    {
        return m_nullCloseCount;
    }

    bool FakeFileSystem::inititalize( Tovik::LogSystemInterface * )
    {
        return true;
    }

    void FakeFileSystem::loadPath( const std::string & )
    {
    }

    void FakeFileSystem::loadPak( const std::string & )
    {
    }

    void FakeFileSystem::unloadPak( const std::string & )
    {
    }

    bool FakeFileSystem::existFile( const std::string & _name )
    {
        // Looks at stored files alone: a name that has just been opened for output is not found
        // until replaceFile makes it a file.
        return m_files.count( _name ) != 0;
    }

    bool FakeFileSystem::deleteFile( const std::string & _path )
    {
        return m_files.erase( _path ) != 0;
    }

    Tovik::DataStreamInterface * FakeFileSystem::openFile( const std::string & _name )
    {
        // Noted before the lookup, so names that are not found are listed as well.
        m_openedNames.push_back( _name );

        auto it = m_files.find( _name );
        if( it == m_files.end() )
        {
            return nullptr;
        }

        InStream entry;
        entry.stream.reset( new MemoryDataStream( it->second ) );
        // The entry owns the stream through a pointer, so when the vector grows the entries move
        // but the stream stays where it is, and pointers handed out earlier remain valid.
        m_inStreams.push_back( std::move( entry ) );
        return m_inStreams.back().stream.get();
    }

    Tovik::DataStreamInterface * FakeFileSystem::createMemoryFile( void * _data, int _size )
    {
        InStream entry;
        // A negative size would turn into a huge one when cast to std::size_t, so -1 gives an
        // empty stream just as 0 does.
        entry.stream.reset( new MemoryDataStream( _data, _size > 0 ? static_cast<std::size_t>( _size ) : 0 ) );
        m_inStreams.push_back( std::move( entry ) );
        return m_inStreams.back().stream.get();
    }

    void FakeFileSystem::closeStream( Tovik::DataStreamInterface * _stream )
    {
        if( _stream == nullptr )
        {
            ++m_nullCloseCount;
            return;
        }

        for( InStream & entry : m_inStreams )
        {
            if( entry.stream.get() == _stream )
            {
                // The stream object is kept, so a pointer held after closing can still be passed
                // to isClosed. A pointer that matches no entry changes nothing.
                entry.closed = true;
            }
        }
    }

    Tovik::OutStreamInterface * FakeFileSystem::openOutStream( const std::string & _name, bool )
    {
        // Noted ahead of the failure switch, so a refused open still appears among the names.
        m_openedOutNames.push_back( _name );
        if( m_outStreamFails )
        {
            return nullptr;
        }

        // A stored file of the same name is left as it is and can still be read while the new text
        // is being written.
        OutStream entry;
        entry.name = _name;
        entry.stream.reset( new MemoryOutStream );
        m_outStreams.push_back( std::move( entry ) );
        return m_outStreams.back().stream.get();
    }

    bool FakeFileSystem::closeOutStream( Tovik::OutStreamInterface * _stream )
    {
        if( _stream == nullptr )
        {
            ++m_nullCloseCount;
            return false;
        }

        for( OutStream & entry : m_outStreams )
        {
            if( entry.stream.get() == _stream )
            {
                entry.closed = true;
            }
        }
        // The stream has already been marked closed, so a simulated failure changes the answer but
        // not openOutStreamCount.
        return m_closeFails == false;
    }

    bool FakeFileSystem::createFolder( const std::string & )
    {
        return true;
    }

    bool FakeFileSystem::deleteFolder( const std::string & )
    {
        return true;
    }

    bool FakeFileSystem::initAppDataPath( const std::string & _path, bool )
    {
        m_appDataPath = _path;
        return true;
    }

    const std::string & FakeFileSystem::getAppDataPath()
    {
        return m_appDataPath;
    }

    bool FakeFileSystem::isAbsolutePath( const std::string & _path )
    {
        // The length is tested before each index. "C:/a" passes by its second character, "/a" and
        // "\a" by their first, while "a/b" is relative.
        return ( _path.size() > 1 && _path[1] == ':' ) || ( !_path.empty() && ( _path[0] == '/' || _path[0] == '\\' ) );
    }

    std::string FakeFileSystem::joinPath( const std::string & _base, const std::string & _path )
    {
        if( _base.empty() || this->isAbsolutePath( _path ) )
        {
            // An absolute path ignores the base: "data" with "/a" gives "/a", while "data" with
            // "a" gives "data/a".
            return _path;
        }
        return _base + "/" + _path;
    }

    bool FakeFileSystem::replaceFile( const std::string & _source, const std::string & _target )
    {
        for( auto it = m_outStreams.rbegin(); it != m_outStreams.rend(); ++it )
        {
            if( it->name == _source )
            {
                // The newest stream of the source name takes over the target name, so writtenText
                // finds it there and no longer under the source. The text is copied as it stands
                // now, whether or not the stream was closed, and replaces an existing target. A
                // file that was merely added with addFile is no source: the answer is false.
                it->name = _target;
                m_files[_target] = it->stream->text();
                return true;
            }
        }
        return false;
    }
}
