#pragma once

#include "interfaces/FileSystemInterface.h"

#include "systems/files_win32/PathCaseResolver.h"

#include <string>
#include <vector>

namespace Tovik
{
    class FileStream;
    class FileStreamOutStream;

    // The file back-end over POSIX. Names arrive as UTF-8 and may carry the
    // backslashes of content written on Windows; both kinds of separator
    // mean "/". Names for reading are joined onto the base path and, when no
    // entry has exactly that name, matched ignoring case as on Windows.
    // Relative names for writing land in the application-data folder once it
    // is set, in the working folder before (where "Tovik.log" goes); a name
    // for writing that would land outside that folder ("..", or an absolute
    // path elsewhere) is refused with a log line, as is a relative
    // application-data folder that would leave the user's data root.
    class FileSystem final
        : public FileSystemInterface
    {
    public:
        FileSystem();
        ~FileSystem();

        FileSystem( const FileSystem & ) = delete;
        FileSystem & operator = ( const FileSystem & ) = delete;

    public:
        bool inititalize( LogSystemInterface * _logSystem ) override;
        void loadPath( const std::string & _path ) override;
        // There are no resource packs: both do nothing.
        void loadPak( const std::string & _name ) override;
        void unloadPak( const std::string & _name ) override;
        // True for files and folders alike.
        bool existFile( const std::string & _name ) override;
        bool deleteFile( const std::string & _path ) override;
        DataStreamInterface * openFile( const std::string & _name ) override;
        DataStreamInterface * createMemoryFile( void * _data, int _size ) override;
        // Memory streams are destroyed; file streams are closed and kept for
        // the next openFile.
        void closeStream( DataStreamInterface * _stream ) override;
        OutStreamInterface * openOutStream( const std::string & _name, bool _binary ) override;
        bool closeOutStream( OutStreamInterface * _stream ) override;
        bool createFolder( const std::string & _path ) override;
        bool deleteFolder( const std::string & _path ) override;
        // Not absolute: below $XDG_DATA_HOME (default ~/.local/share).
        bool initAppDataPath( const std::string & _path, bool _isAbsolute ) override;
        const std::string & getAppDataPath() override;
        bool isAbsolutePath( const std::string & _path ) override;
        std::string joinPath( const std::string & _base, const std::string & _path ) override;
        // rename(2) within one file system, which replaces in one step.
        bool replaceFile( const std::string & _source, const std::string & _target ) override;

    private:
        // The existing entry a name for reading stands for; empty when none.
        std::string locate_( const std::string & _name );
        // Where a name for writing goes: an existing entry matched ignoring
        // case, else the name in its (case-matched) folder.
        std::string locateOutput_( const std::string & _path );
        // Whether an output name (with "/" separators) lands in the folder
        // relative names go to: a relative one climbs no higher than it, an
        // absolute one lies below it.
        bool writesInside_( const std::string & _name ) const;
        // Deletes a file or a folder tree without following links out of it.
        bool removeTree_( const std::string & _path );
        // True for the base folder, the application-data folder, what holds
        // either of them, and the root: no delete may take those.
        bool isProtected_( const std::string & _path ) const;

    private:
        std::string m_appDataPath;
        LogSystemInterface * m_logSystem;
        FileStreamOutStream * m_logFile;
        std::string m_basePath;
        // Closed file streams waiting for reuse, the last closed on top.
        std::vector<FileStream *> m_streamPool;
        PathCaseResolver m_resolver;
    };
}

// A new file system with empty paths; false when _system is null.
bool initInterfaceSystem( Tovik::FileSystemInterface ** _system );
// Frees the pooled streams and unregisters and closes the log file.
void releaseInterfaceSystem( Tovik::FileSystemInterface * _system );
