#pragma once

#include "tests/support/FakeFileSystem.h"
#include "tests/support/RecordingLogSystem.h"

#include <memory>
#include <string>

namespace Tovik
{
    class DecoderManager;
    class EncoderManager;
    class FileEngine;
    class LogEngine;
    class RenderEngine;
    class ResourceManager;
    class XmlEngine;
}

namespace TovikFuzz
{
    // The engine as resource packs and scenes meet it in the game: the log,
    // the file and XML engines over an in-memory file system that holds every
    // sample image under "Game/img/", the decoders and the PNG encoder the
    // game registers, the resource manager with every resource kind, and the
    // render engine over the Direct3D 8 back-end and its software device (a
    // 64 x 64 window); each in its Holder slot. All but the render engine
    // are made anew for every input, so that one input cannot change what
    // the next one reads; the render engine is made once, since making a
    // device costs more than most inputs, and every image a resource took
    // from it goes back when the resource manager goes.
    class FuzzEngine
    {
    public:
        FuzzEngine();
        ~FuzzEngine();

        FuzzEngine( const FuzzEngine & ) = delete;
        FuzzEngine & operator = ( const FuzzEngine & ) = delete;

    public:
        // False when the render back-end could not be made; the input is
        // then skipped.
        bool ready() const;

        // Puts the bytes into the file system under the name.
        void addFile( const std::string & _name, const std::string & _bytes );

        Tovik::ResourceManager & resources();
        Tovik::RenderEngine & renderEngine();

    private:
        TovikTest::RecordingLogSystem m_log;
        TovikTest::FakeFileSystem m_files;
        Tovik::RenderEngine * m_renderEngine;

        std::unique_ptr<Tovik::LogEngine> m_logEngine;
        std::unique_ptr<Tovik::FileEngine> m_fileEngine;
        std::unique_ptr<Tovik::XmlEngine> m_xmlEngine;
        std::unique_ptr<Tovik::DecoderManager> m_decoders;
        std::unique_ptr<Tovik::EncoderManager> m_encoders;
        std::unique_ptr<Tovik::ResourceManager> m_resources;
    };
}
