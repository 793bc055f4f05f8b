#pragma once

#include "resources/ResourceManager.h"

#include "codecs/DecoderManager.h"
#include "foundation/LogEngine.h"
#include "interfaces/PixelFormat.h"
#include "tests/support/EngineServices.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/PngFile.h"
#include "tests/support/RecordingLogSystem.h"
#include "tests/support/RecordingRenderSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TovikTest
{
    // The engine as resources meet it: the log, the file engine over an
    // in-memory file system, the XML engine, the render engine over the
    // recording render system, the decoder registry with the PNG decoder,
    // and a resource manager with every resource kind registered; each in
    // its Holder slot.
    class ResourceFixture
        : public testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;

    protected:
        // The lines written at level 0 and 2 (verbose is on), in order.
        std::vector<std::string> logLines() const;
        bool logged( const std::string & _line ) const;

        // Writes a pack file and reads it as the game does for a pack: the
        // category is the path up to and including its first "/".
        void loadPack( const std::string & _file, const std::string & _group, const std::string & _xml );

        // A PNG of that size in the file system.
        void addPng( const std::string & _name, unsigned int _width, unsigned int _height );

        // The recording image of that name, or null.
        RecordingImage * image( const std::string & _name ) const;

        // The image's holds in the render system; 0 when it is not there.
        int holds( const std::string & _name ) const;

    protected:
        RecordingLogSystem m_log;
        FakeFileSystem m_files;
        RecordingRenderSystem m_render;

        std::unique_ptr<Tovik::LogEngine> m_logEngine;
        std::unique_ptr<EngineServices> m_services;
        std::unique_ptr<Tovik::DecoderManager> m_decoders;
        // Owned by m_services.
        Tovik::RenderEngine * m_renderEngine = nullptr;
        Tovik::ResourceManager * m_manager = nullptr;
    };
}
