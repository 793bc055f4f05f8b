#pragma once

#include "interfaces/FileSystemInterface.h"

#include "tests/support/MemoryDataStream.h"
#include "tests/support/MemoryOutStream.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TovikTest
{
    // A file system of named byte strings in memory. It hands out streams it
    // owns and counts what is opened and closed, so a test can prove that no
    // stream stays open. Names are matched exactly, without a base path.
    class FakeFileSystem final
        : public Tovik::FileSystemInterface
    {
    public:
        FakeFileSystem();
        ~FakeFileSystem();

    public:
        // Adds or replaces a file.
        void addFile( const std::string & _name, const std::string & _bytes );

        // While set, openOutStream answers null.
        void setOutStreamFails( bool _fails );
        // Every later closeOutStream answers false, as a failed flush or
        // close does.
        void setCloseFails( bool _fails );

        // Input streams opened and not yet given back.
        int openStreamCount() const;

        // Output streams opened and not yet given back.
        int openOutStreamCount() const;

        // Every name openFile was asked for, in call order.
        const std::vector<std::string> & openedNames() const;

        // Every name openOutStream was asked for, in call order (a real file
        // system empties the file at that call).
        const std::vector<std::string> & openedOutNames() const;

        // The text written to the output stream opened last on the name
        // (closed or not); empty when none was opened.
        std::string writtenText( const std::string & _name ) const;

        // True when the stream was handed out by this file system and has
        // been closed.
        bool isClosed( const Tovik::DataStreamInterface * _stream ) const;
        bool isClosed( const Tovik::OutStreamInterface * _stream ) const;

        // How many times closeStream / closeOutStream was called with null.
        int nullCloseCount() const;

    public:
        bool inititalize( Tovik::LogSystemInterface * _logSystem ) override;
        void loadPath( const std::string & _path ) override;
        void loadPak( const std::string & _name ) override;
        void unloadPak( const std::string & _name ) override;
        bool existFile( const std::string & _name ) override;
        bool deleteFile( const std::string & _path ) override;
        Tovik::DataStreamInterface * openFile( const std::string & _name ) override;
        Tovik::DataStreamInterface * createMemoryFile( void * _data, int _size ) override;
        void closeStream( Tovik::DataStreamInterface * _stream ) override;
        Tovik::OutStreamInterface * openOutStream( const std::string & _name, bool _binary ) override;
        bool closeOutStream( Tovik::OutStreamInterface * _stream ) override;
        bool createFolder( const std::string & _path ) override;
        bool deleteFolder( const std::string & _path ) override;
        bool initAppDataPath( const std::string & _path, bool _isAbsolute ) override;
        const std::string & getAppDataPath() override;
        bool isAbsolutePath( const std::string & _path ) override;
        std::string joinPath( const std::string & _base, const std::string & _path ) override;
        // The text last written to source becomes the file target, readable
        // by openFile; false when nothing was written to source.
        bool replaceFile( const std::string & _source, const std::string & _target ) override;

    private:
        struct InStream
        {
            std::unique_ptr<MemoryDataStream> stream;
            bool closed = false;
        };

        struct OutStream
        {
            std::string name;
            std::unique_ptr<MemoryOutStream> stream;
            bool closed = false;
        };

    private:
        std::map<std::string, std::string> m_files;
        std::vector<InStream> m_inStreams;
        std::vector<OutStream> m_outStreams;
        std::vector<std::string> m_openedNames;
        std::vector<std::string> m_openedOutNames;
        std::string m_appDataPath;
        bool m_outStreamFails = false;
        bool m_closeFails = false;
        int m_nullCloseCount = 0;
    };
}
