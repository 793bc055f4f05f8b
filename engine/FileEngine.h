#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Tovik
{
    class FileSystemInterface;
    class DataStreamInterface;
    class OutStreamInterface;

    // The engine's only door to the file system: every other part opens,
    // tests, creates and deletes files through it. Each operation forwards to
    // the platform file system; the one of its own reads a whole file into a
    // buffer that is reused from call to call.
    class FileEngine
    {
    public:
        // The file system is not owned; it outlives the facade.
        explicit FileEngine( FileSystemInterface * _interface );
        ~FileEngine();

        FileEngine( const FileEngine & ) = delete;
        FileEngine & operator = ( const FileEngine & ) = delete;

    public:
        void loadPath( const std::string & _path );
        void loadPak( const std::string & _name );
        void unloadPak( const std::string & _name );

        bool existFile( const std::string & _name );
        bool deleteFile( const std::string & _path );
        DataStreamInterface * openFile( const std::string & _name );
        DataStreamInterface * createMemoryFile( void * _data, int _size );
        void closeStream( DataStreamInterface * _stream );

        OutStreamInterface * openOutStream( const std::string & _name, bool _binary );
        bool closeOutStream( OutStreamInterface * _stream );

        bool createFolder( const std::string & _path );
        bool deleteFolder( const std::string & _path );

        bool initAppDataPath( const std::string & _path, bool _isAbsolute );
        const std::string & getAppDataPath();

        bool isAbsolutePath( const std::string & _path );
        std::string joinPath( const std::string & _base, const std::string & _path );
        bool replaceFile( const std::string & _source, const std::string & _target );

    public:
        // The whole file and its size in bytes; a null pointer and 0 when it
        // cannot be opened. The data stays valid until the next call or until
        // the facade goes; the caller copies what it keeps. Two spare bytes
        // follow it, zero only where the buffer grew.
        std::pair<void *, int> getFileBuffer( const std::string & _name );

    private:
        FileSystemInterface * m_interface;
        std::vector<char> m_fileBuffer;
    };
}
