#pragma once

#include "codecs/DecoderManager.h"

#include "tests/support/LogCapture.h"
#include "tests/support/FakeFileSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TovikTest
{
    // A file a decoder must refuse at its header, and what the log says then.
    struct RefusedFile
    {
        const char * name;
        std::string bytes;
        std::vector<std::string> lines;
    };

    // Puts each file under _fileName in a registry that knows only the
    // creator under the key, and expects no decoder, exactly the file's log
    // lines and no stream left open.
    inline void expectRefused( Tovik::Factory::TGenFunc _creator, const std::string & _key, const std::string & _fileName,
                               const std::vector<RefusedFile> & _files, LogCapture & _log )
    {
        FakeFileSystem files;
        Tovik::DecoderManager decoders( &files );
        decoders.registerDecoder( _key, _creator );

        for( const RefusedFile & file : _files )
        {
            files.addFile( _fileName, file.bytes );
            _log.clear();

            EXPECT_EQ( decoders.createDecoder( _fileName, "Image" ), nullptr ) << file.name;
            EXPECT_EQ( _log.lines(), file.lines ) << file.name;
            EXPECT_EQ( files.openStreamCount(), 0 ) << file.name;
        }
    }
}
