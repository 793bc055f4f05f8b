/*
 * Turns the names the program uses into paths on a POSIX file system and hands out streams for
 * them. Names for reading go through locate_, which joins them to the base path and falls back on
 * a match ignoring case; names for writing must pass writesInside_ before locateOutput_ picks the
 * entry. Deletes go through removeTree_, which refuses the folders isProtected_ keeps. closeStream
 * returns file streams to a pool that openFile draws from, while closeOutStream deletes output
 * streams. Messages are logged only once inititalize has been given a log system.
 */
#include "systems/files_win32/FileSystem.h"

#include "systems/files_win32/FileStream.h"
#include "systems/files_win32/FileStreamOutStream.h"
#include "systems/files_win32/MemoryDataStream.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <system_error>

#include <sys/stat.h>

namespace Tovik
{
    namespace
    {
        // Content written on Windows separates with backslashes.
        std::string s_toSlashes( const std::string & _path )
        {
            std::string path = _path;
            std::replace( path.begin(), path.end(), '\\', '/' );
            return path;
        }

        bool s_exists( const std::string & _path )
        {
            // stat follows links, so a link whose target is gone counts as missing.
            struct stat info;
            return ::stat( _path.c_str(), &info ) == 0;
        }

        std::string s_stripTrailingSlashes( std::string _path )
        {
            // The size check keeps the root: "/" stays as it is, while "saves//" becomes "saves".
            while( _path.size() > 1 && _path.back() == '/' )
            {
                _path.pop_back();
            }
            return _path;
        }

        // The user's data root by the XDG rules: $XDG_DATA_HOME when it is an
        // absolute path, else $HOME/.local/share; empty when neither is set.
        std::string s_userDataRoot()
        {
            const char * xdg = std::getenv( "XDG_DATA_HOME" );
            if( xdg != nullptr && xdg[0] == '/' )
            {
                return xdg;
            }

            const char * home = std::getenv( "HOME" );
            if( home != nullptr && home[0] != '\0' )
            {
                return std::string( home ) + "/.local/share";
            }

            return std::string();
        }

        // The path with every link resolved except the last component's, so
        // that a link is compared as the link it is.
        std::filesystem::path s_canonicalEntry( const std::string & _path )
        {
            std::error_code ec;
            std::filesystem::path path = std::filesystem::absolute( _path, ec ).lexically_normal();
            if( ec )
            {
                return std::filesystem::path();
            }

            // With a trailing slash the last component would be empty and the link itself would be
            // resolved as part of the parent: "/a/link/" is handled as "/a/link".
            std::string text = s_stripTrailingSlashes( path.string() );
            path = text;
            if( path.has_filename() == false )
            {
                return path;
            }

            std::filesystem::path parent = std::filesystem::weakly_canonical( path.parent_path(), ec );
            if( ec )
            {
                return std::filesystem::path();
            }

            return parent / path.filename();
        }

        std::filesystem::path s_canonicalFolder( const std::string & _path )
        {
            std::error_code ec;
            // The folder's own link is resolved too, as what counts here is the real place.
            // weakly_canonical also accepts a path whose last parts don't exist yet, and an empty
            // name stands for the working folder.
            std::filesystem::path path = std::filesystem::weakly_canonical( _path.empty() ? "." : _path, ec );
            if( ec )
            {
                return std::filesystem::path();
            }

            return s_stripTrailingSlashes( path.string() );
        }

        // Whether a relative name stays below the folder it is joined to: no
        // ".." climbs above where it starts.
        bool s_staysInside( const std::string & _relative )
        {
            int depth = 0;
            std::string::size_type begin = 0;
            // "a/../b" goes through the depths 1, 0, 1 and passes; "a/../../b" reaches -1 and
            // fails. Empty parts and "." leave the depth alone.
            while( begin <= _relative.size() )
            {
                std::string::size_type end = _relative.find( '/', begin );
                if( end == std::string::npos )
                {
                    end = _relative.size();
                }
                const std::string part = _relative.substr( begin, end - begin );
                if( part == ".." )
                {
                    if( --depth < 0 )
                    {
                        return false;
                    }
                }
                else if( part.empty() == false && part != "." )
                {
                    ++depth;
                }
                begin = end + 1;
            }

            return true;
        }

        // True when _outer is _inner or one of the folders above it.
        bool s_contains( const std::filesystem::path & _outer, const std::filesystem::path & _inner )
        {
            auto outer = _outer.begin();
            auto inner = _inner.begin();
            // Compares whole components, so "/data/game" does not contain "/data/game2". An empty
            // _outer would contain everything, which is why the callers test for empty paths
            // first.
            for( ; outer != _outer.end(); ++outer, ++inner )
            {
                if( inner == _inner.end() || *outer != *inner )
                {
                    return false;
                }
            }

            return true;
        }
    }

    FileSystem::FileSystem()
        : m_logSystem( nullptr )
        , m_logFile( nullptr )
    {
    }

    FileSystem::~FileSystem()
    {
        // Streams still handed out are not in the pool and are not freed here; they have to be
        // given back first.
        for( FileStream * stream : m_streamPool )
        {
            delete stream;
        }

        if( m_logFile != nullptr )
        {
            if( m_logSystem != nullptr )
            {
                // Unregistered before closeOutStream deletes it, so that the log system is not
                // left with a deleted logger. The log system must therefore still exist at this
                // point.
                m_logSystem->unregisterLogger( m_logFile );
            }

            closeOutStream( m_logFile );
        }
    }

    bool FileSystem::inititalize( LogSystemInterface * _logSystem )
    {
        // A second call takes the earlier log down first, while m_logSystem still names the log
        // system it was registered with. A null _logSystem then turns logging off and still counts
        // as success.
        if( m_logFile != nullptr )
        {
            if( m_logSystem != nullptr )
            {
                m_logSystem->unregisterLogger( m_logFile );
            }

            closeOutStream( m_logFile );
            m_logFile = nullptr;
        }

        m_logSystem = _logSystem;

        if( m_logSystem == nullptr )
        {
            return true;
        }

        // The application-data folder is not known yet, so the log lands in
        // the working folder, emptied at every start.
        m_logFile = static_cast<FileStreamOutStream *>( openOutStream( "Tovik.log", false ) );
        if( m_logFile != nullptr )
        {
            m_logSystem->registerLogger( m_logFile );
            m_logSystem->logMessage( "Starting log to Tovik.log\n", 2 );
        }

        return true;
    }

    void FileSystem::loadPath( const std::string & _path )
    {
        m_basePath = s_toSlashes( _path );
    }

    void FileSystem::loadPak( const std::string & )
    {
    }

    void FileSystem::unloadPak( const std::string & )
    {
    }

    bool FileSystem::existFile( const std::string & _name )
    {
        return locate_( _name ).empty() == false;
    }

    // The path is used as given, relative to the working folder, and is joined to neither the base
    // path nor the application-data folder.
    bool FileSystem::deleteFile( const std::string & _path )
    {
        // Like the shell's delete, which also takes a folder given here.
        return removeTree_( s_toSlashes( _path ) );
    }

    DataStreamInterface * FileSystem::openFile( const std::string & _name )
    {
        if( m_logSystem != nullptr )
        {
            m_logSystem->logMessage( "Opening file: \"" + _name + "\"\n", 2 );
        }

        std::string path = locate_( _name );
        if( path.empty() )
        {
            if( m_logSystem != nullptr )
            {
                m_logSystem->logMessage( "file \"" + _name + "\" does not exist\n", 0 );
            }
            return nullptr;
        }

        FileStream * stream = nullptr;
        if( m_streamPool.empty() == false )
        {
            stream = m_streamPool.back();
            m_streamPool.pop_back();
        }
        else
        {
            stream = new ( std::nothrow ) FileStream();
            if( stream == nullptr )
            {
                return nullptr;
            }
        }

        if( stream->open( path ) == false )
        {
            if( m_logSystem != nullptr )
            {
                m_logSystem->logMessage( "Error while opening file " + _name + "\n", 0 );
            }
            // Puts the stream into the pool, so a failed open loses nothing.
            closeStream( stream );
            return nullptr;
        }

        return stream;
    }

    DataStreamInterface * FileSystem::createMemoryFile( void * _data, int _size )
    {
        // The stream keeps the pointer and copies nothing, so _data must stay valid until
        // closeStream.
        return new ( std::nothrow ) MemoryDataStream( _data, _size );
    }

    void FileSystem::closeStream( DataStreamInterface * _stream )
    {
        if( _stream == nullptr )
        {
            return;
        }

        // Every stream handed out here is one of the back-end's own.
        DataStream * stream = static_cast<DataStream *>( _stream );
        // isMemory tells the two classes apart; only when it is false may the stream be cast to
        // FileStream.
        if( stream->isMemory() )
        {
            stream->release();
            return;
        }

        FileStream * fileStream = static_cast<FileStream *>( stream );
        // Closed before it is pooled, so a waiting stream keeps no file open.
        fileStream->close();

        // A stream given back twice must not be handed out twice.
        if( std::find( m_streamPool.begin(), m_streamPool.end(), fileStream ) == m_streamPool.end() )
        {
            m_streamPool.push_back( fileStream );
        }
    }

    OutStreamInterface * FileSystem::openOutStream( const std::string & _name, bool _binary )
    {
        std::string name = s_toSlashes( _name );
        std::string path = joinPath( m_appDataPath, name );

        // Names come from content and scripts: what they write stays in the
        // folder relative names go to (the user data folder once it is set,
        // the working folder before).
        if( writesInside_( name ) == false )
        {
            if( m_logSystem != nullptr )
            {
                m_logSystem->logMessage( "Can't write \"" + _name + "\": it lies outside the user data folder\n", 0 );
            }
            return nullptr;
        }

        FileStreamOutStream * stream = new ( std::nothrow ) FileStreamOutStream();
        if( stream == nullptr )
        {
            return nullptr;
        }

        // Because case is ignored, writing "Saves/a.txt" empties and rewrites an existing
        // "saves/A.txt" instead of adding a second file.
        if( stream->open( locateOutput_( path ).c_str(), _binary ) == false )
        {
            delete stream;
            return nullptr;
        }

        return stream;
    }

    bool FileSystem::closeOutStream( OutStreamInterface * _stream )
    {
        if( _stream == nullptr )
        {
            return false;
        }

        // Every output stream handed out here is a FileStreamOutStream. Its
        // last gathered text reaches the file only now: a failure is told.
        FileStreamOutStream * stream = static_cast<FileStreamOutStream *>( _stream );
        const bool closed = stream->close();
        // A failure of the log file itself is not logged, as the destructor and inititalize have
        // already unregistered it.
        if( closed == false && m_logSystem != nullptr && stream != m_logFile )
        {
            m_logSystem->logMessage( "Error while writing file " + stream->getName() + "\n", 0 );
        }
        delete stream;
        return closed;
    }

    bool FileSystem::createFolder( const std::string & _path )
    {
        // Used as given, like the delete paths. One level only: a missing parent or an entry that
        // already exists gives false.
        return ::mkdir( s_toSlashes( _path ).c_str(), 0777 ) == 0;
    }

    bool FileSystem::deleteFolder( const std::string & _path )
    {
        return removeTree_( s_toSlashes( _path ) );
    }

    bool FileSystem::initAppDataPath( const std::string & _path, bool _isAbsolute )
    {
        if( _isAbsolute )
        {
            // Taken without a check, and the folder is not created.
            m_appDataPath = s_toSlashes( _path );
            return true;
        }

        // The path is built from the game's title: it must not climb out of
        // the user's data root.
        if( s_staysInside( s_toSlashes( _path ) ) == false )
        {
            if( m_logSystem != nullptr )
            {
                m_logSystem->logMessage( "Can't use \"" + _path + "\" as the user data folder: it lies outside the user's data\n", 0 );
            }
            return false;
        }

        std::string root = s_userDataRoot();
        if( root.empty() )
        {
            return false;
        }

        // With HOME at "/home/u", no XDG_DATA_HOME and "Studio\Game\" given, this is
        // "/home/u/.local/share/Studio/Game".
        std::string folder = s_stripTrailingSlashes( root + "/" + s_toSlashes( _path ) );

        std::error_code ec;
        // Its return value is false for a folder that already exists, so success is judged by ec
        // and by is_directory instead.
        std::filesystem::create_directories( folder, ec );
        if( ec || std::filesystem::is_directory( folder, ec ) == false )
        {
            return false;
        }

        // Set only now, so a failure keeps the earlier folder.
        m_appDataPath = folder;

        return true;
    }

    const std::string & FileSystem::getAppDataPath()
    {
        return m_appDataPath;
    }

    bool FileSystem::isAbsolutePath( const std::string & _path )
    {
        // A drive as in "C:\data"; a ':' in second place is enough, whatever comes before it.
        if( _path.size() > 1 && _path[1] == ':' )
        {
            return true;
        }

        return _path.empty() == false && ( _path[0] == '/' || _path[0] == '\\' );
    }

    std::string FileSystem::joinPath( const std::string & _base, const std::string & _path )
    {
        // "data" and "a.ini" give "data/a.ini". An absolute name wins over the base, and an empty
        // base adds nothing, not even the slash, which would make the name absolute.
        if( _base.empty() || isAbsolutePath( _path ) )
        {
            return _path;
        }

        return _base + "/" + _path;
    }

    bool FileSystem::replaceFile( const std::string & _source, const std::string & _target )
    {
        const std::string source = s_toSlashes( _source );
        const std::string target = s_toSlashes( _target );
        // Both names must pass, as a rename removes the source and overwrites the target.
        if( writesInside_( source ) == false || writesInside_( target ) == false )
        {
            if( m_logSystem != nullptr )
            {
                m_logSystem->logMessage( "Can't move \"" + _source + "\" to \"" + _target + "\": it lies outside the user data folder\n", 0 );
            }
            return false;
        }

        const std::string from = locateOutput_( joinPath( m_appDataPath, source ) );
        // An existing target in other letter case is the one replaced: with "Save.dat" on disk,
        // "save.dat" leads there.
        const std::string to = locateOutput_( joinPath( m_appDataPath, target ) );
        return ::rename( from.c_str(), to.c_str() ) == 0;
    }

    std::string FileSystem::locate_( const std::string & _name )
    {
        std::string path = joinPath( m_basePath, s_toSlashes( _name ) );
        if( path.empty() )
        {
            return std::string();
        }

        if( s_exists( path ) )
        {
            return path;
        }

        return m_resolver.resolve( path );
    }

    std::string FileSystem::locateOutput_( const std::string & _path )
    {
        if( _path.empty() || s_exists( _path ) )
        {
            return _path;
        }

        std::string resolved = m_resolver.resolve( _path );
        if( resolved.empty() == false )
        {
            return resolved;
        }

        std::string::size_type slash = _path.rfind( '/' );
        // No folder part to match: a plain name, or an entry directly below the root.
        if( slash == std::string::npos || slash == 0 )
        {
            return _path;
        }

        // Only the last part is new: for "data/Saves/new.sav" with "data/saves" on disk the result
        // is "data/saves/new.sav".
        std::string folder = m_resolver.resolve( _path.substr( 0, slash ) );
        if( folder.empty() )
        {
            return _path;
        }

        return folder + _path.substr( slash );
    }

    bool FileSystem::writesInside_( const std::string & _name ) const
    {
        if( _name.size() > 1 && _name[1] == ':' )
        {
            // A Windows drive: absolute there, a folder of the working folder
            // here, never the user data folder.
            return false;
        }
        const bool absolute = _name.empty() == false && _name[0] == '/';
        if( absolute == false )
        {
            return s_staysInside( _name );
        }

        // Normalised first, so "/data/game/../x" is judged as "/data/x" and not as something below
        // "/data/game".
        const std::filesystem::path target = std::filesystem::path( _name ).lexically_normal();
        const std::filesystem::path folder = m_appDataPath.empty()
            ? s_canonicalFolder( "." )
            : std::filesystem::path( s_stripTrailingSlashes( m_appDataPath ) ).lexically_normal();
        // The folder itself is refused; only what lies below it can be written.
        return folder.empty() == false && target != folder && s_contains( folder, target );
    }

    bool FileSystem::removeTree_( const std::string & _path )
    {
        if( _path.empty() || isProtected_( _path ) )
        {
            return false;
        }

        // remove_all takes a link itself, never what it points to, at the
        // top and inside the tree alike.
        std::error_code ec;
        // Returns how many entries went: 0 for a path that does not exist, the largest value on an
        // error. Both count as a failure.
        std::uintmax_t removed = std::filesystem::remove_all( _path, ec );

        return !ec && removed != 0 && removed != static_cast<std::uintmax_t>( -1 );
    }

    bool FileSystem::isProtected_( const std::string & _path ) const
    {
        std::filesystem::path target = s_canonicalEntry( _path );
        // A path that can't be resolved is treated as protected, like the root.
        if( target.empty() || target.has_filename() == false )
        {
            return true;
        }

        for( const std::string * folder : { &m_basePath, &m_appDataPath } )
        {
            std::filesystem::path kept = s_canonicalFolder( *folder );
            // Deleting a folder takes everything below it, so the test asks whether the target
            // holds the kept folder: with "/home/u/game" kept, "/home/u" is refused and
            // "/home/u/game/saves" is not. An unset path stands for the working folder, which is
            // then kept as well.
            if( kept.empty() == false && s_contains( target, kept ) )
            {
                return true;
            }
        }

        return false;
    }
}

// _system is set only on success; the caller owns the result and ends it with
// releaseInterfaceSystem.
bool initInterfaceSystem( Tovik::FileSystemInterface ** _system )
{
    if( _system == nullptr )
    {
        return false;
    }

    Tovik::FileSystem * system = new ( std::nothrow ) Tovik::FileSystem();
    if( system == nullptr )
    {
        return false;
    }

    *_system = system;

    return true;
}

void releaseInterfaceSystem( Tovik::FileSystemInterface * _system )
{
    // Cast back to the class it was created as, so that its destructor runs; null is allowed and
    // does nothing.
    delete static_cast<Tovik::FileSystem *>( _system );
}
