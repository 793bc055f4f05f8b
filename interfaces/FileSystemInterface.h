#pragma once

#include "interfaces/DataStreamInterface.h"
#include "interfaces/LogSystemInterface.h"
#include "interfaces/OutStreamInterface.h"

#include <string>

namespace Tovik
{
    // The platform file system: the one door through which the engine reads,
    // writes, tests and deletes files and folders. Names cross as UTF-8.
    // Streams it hands out are given back to it. The back-end itself is made
    // and destroyed by initInterfaceSystem / releaseInterfaceSystem.
    class FileSystemInterface
    {
    public:
        // Keeps the log system; when it is not null, opens "Tovik.log" through
        // openOutStream, registers it as a log output and logs
        // "Starting log to Tovik.log". Returns true.
        virtual bool inititalize( LogSystemInterface * _logSystem ) = 0;

        // Sets the base path that existFile and openFile join relative names onto.
        virtual void loadPath( const std::string & _path ) = 0;

        // Resource-pack hooks.
        virtual void loadPak( const std::string & _name ) = 0;
        virtual void unloadPak( const std::string & _name ) = 0;

        // True when joinPath(base path, name) names an existing file or folder.
        virtual bool existFile( const std::string & _name ) = 0;

        // Deletes the file at path (not joined with the base path), without
        // confirmation; true on success.
        virtual bool deleteFile( const std::string & _path ) = 0;

        // Opens base path + name for reading; null (and one log line) when the
        // file is missing or cannot be opened.
        virtual DataStreamInterface * openFile( const std::string & _name ) = 0;

        // A stream over size bytes at data; the memory is neither copied nor
        // owned and must outlive the stream.
        virtual DataStreamInterface * createMemoryFile( void * _data, int _size ) = 0;

        // Takes back a stream made by openFile or createMemoryFile; null is ignored.
        virtual void closeStream( DataStreamInterface * _stream ) = 0;

        // Opens a file for writing, emptying it; relative names land in the
        // application-data folder once it is set. Null when it cannot be opened.
        virtual OutStreamInterface * openOutStream( const std::string & _name, bool _binary ) = 0;

        // Closes and destroys an output stream; null is ignored. False when
        // what was written did not all reach the disk (a write, the flush
        // to the disk or the close failed).
        virtual bool closeOutStream( OutStreamInterface * _stream ) = 0;

        // Creates one folder (its parent must exist); false when it exists already.
        virtual bool createFolder( const std::string & _path ) = 0;

        // Deletes the folder with everything in it; true on success.
        virtual bool deleteFolder( const std::string & _path ) = 0;

        // Settles the application-data folder: path itself when isAbsolute,
        // else path below the user's data folder, created when missing.
        virtual bool initAppDataPath( const std::string & _path, bool _isAbsolute ) = 0;

        // The application-data folder; empty until initAppDataPath succeeds.
        virtual const std::string & getAppDataPath() = 0;

        // True when the second character is ':' or the first is '/' or '\\'.
        virtual bool isAbsolutePath( const std::string & _path ) = 0;

        // path alone when base is empty or path is absolute, else base + "/" + path.
        virtual std::string joinPath( const std::string & _base, const std::string & _path ) = 0;

        // Moves the file source onto target in one step, replacing what
        // target held, so that a reader finds the old file or the new one,
        // never a part. Both are names as openOutStream takes them. False,
        // with target untouched, when it cannot.
        virtual bool replaceFile( const std::string & _source, const std::string & _target ) = 0;

    protected:
        ~FileSystemInterface() = default;
    };
}
