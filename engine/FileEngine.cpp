/*
 * Passes file, pak, folder and path requests straight to the FileSystemInterface given at
 * construction, and adds one operation of its own, reading a whole file into memory. The
 * forwarding methods keep no state here and hand back the interface's answer unchanged, so a
 * failure shows just as the interface reports it. Callers return streams they opened through
 * closeStream or closeOutStream, whereas getFileBuffer opens and closes its own.
 */
#include "engine/FileEngine.h"

#include "interfaces/FileSystemInterface.h"

namespace Tovik
{
    // The pointer is stored unchecked and each operation dereferences it, so it must not be null.
    FileEngine::FileEngine( FileSystemInterface * _interface )
        : m_interface( _interface )
    {
    }

    FileEngine::~FileEngine()
    {
    }

    void FileEngine::loadPath( const std::string & _path )
    {
        m_interface->loadPath( _path );
    }

    void FileEngine::loadPak( const std::string & _name )
    {
        m_interface->loadPak( _name );
    }

    void FileEngine::unloadPak( const std::string & _name )
    {
        m_interface->unloadPak( _name );
    }

    bool FileEngine::existFile( const std::string & _name )
    {
        return m_interface->existFile( _name );
    }

    bool FileEngine::deleteFile( const std::string & _path )
    {
        return m_interface->deleteFile( _path );
    }

    DataStreamInterface * FileEngine::openFile( const std::string & _name )
    {
        return m_interface->openFile( _name );
    }

    DataStreamInterface * FileEngine::createMemoryFile( void * _data, int _size )
    {
        return m_interface->createMemoryFile( _data, _size );
    }

    void FileEngine::closeStream( DataStreamInterface * _stream )
    {
        m_interface->closeStream( _stream );
    }

    OutStreamInterface * FileEngine::openOutStream( const std::string & _name, bool _binary )
    {
        return m_interface->openOutStream( _name, _binary );
    }

    bool FileEngine::closeOutStream( OutStreamInterface * _stream )
    {
        return m_interface->closeOutStream( _stream );
    }

    bool FileEngine::createFolder( const std::string & _path )
    {
        return m_interface->createFolder( _path );
    }

    bool FileEngine::deleteFolder( const std::string & _path )
    {
        return m_interface->deleteFolder( _path );
    }

    bool FileEngine::initAppDataPath( const std::string & _path, bool _isAbsolute )
    {
        return m_interface->initAppDataPath( _path, _isAbsolute );
    }

    const std::string & FileEngine::getAppDataPath()
    {
        return m_interface->getAppDataPath();
    }

    bool FileEngine::isAbsolutePath( const std::string & _path )
    {
        return m_interface->isAbsolutePath( _path );
    }

    std::string FileEngine::joinPath( const std::string & _base, const std::string & _path )
    {
        return m_interface->joinPath( _base, _path );
    }

    bool FileEngine::replaceFile( const std::string & _source, const std::string & _target )
    {
        return m_interface->replaceFile( _source, _target );
    }

    std::pair<void *, int> FileEngine::getFileBuffer( const std::string & _name )
    {
        DataStreamInterface * stream = m_interface->openFile( _name );
        if( stream == nullptr )
        {
            // A null pointer means only that the file did not open: an empty file gives a non-null
            // pointer with 0, because the buffer then still holds two bytes.
            return std::make_pair( nullptr, 0 );
        }

        int size = stream->size();
        // A negative size would become a huge number in the cast to std::size_t below.
        if( size < 0 )
        {
            size = 0;
        }

        // Growing zero-fills; shrinking keeps the block, so a file that is
        // not larger than the last one is read into the same memory.
        m_fileBuffer.resize( static_cast<std::size_t>( size ) + 2 );

        // A short read reports only the bytes that are really there.
        int read = stream->read( m_fileBuffer.data(), size );
        // A negative count becomes 0, so a failed read looks to the caller like an empty file.
        if( read < 0 )
        {
            read = 0;
        }

        // The bytes already lie in m_fileBuffer, so the returned pointer does not depend on the
        // stream.
        m_interface->closeStream( stream );

        return std::make_pair( static_cast<void *>( m_fileBuffer.data() ), read );
    }
}
