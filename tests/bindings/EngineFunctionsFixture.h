#pragma once

// The services the engine functions reach, in their Holder slots while a test
// runs: the file, XML and render facades with a resource manager of every
// kind (script listeners heard through the module's bridge), the PNG encoder
// and decoder, and a game whose player has its camera over the content
// resolution. Under them either the in-memory file system and the recording
// render system, or the real file back-end in a folder of the test's own and
// the Direct3D 8 back-end over its software device.

#include "tests/bindings/ModuleTestEnvironment.h"

#include "tests/support/EngineServices.h"
#include "tests/support/FakeArrow.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/RecordingRenderSystem.h"

#include "bindings/ScriptResourceBridge.h"

#include "codecs/DecoderManager.h"
#include "codecs/EncoderManager.h"
#include "foundation/Resolution.h"
#include "resources/ResourceReference.h"
#include "scene/Game.h"

#include <memory>
#include <string>

namespace TovikTest
{
    // A resource of no image kind that compiles, with its compiles counted.
    class PlainResource final
        : public Tovik::ResourceReference
    {
    public:
        PlainResource( const std::string & _name, const std::string & _group );

        void accept( Tovik::ResourceVisitor * _visitor ) override;

        int compiles = 0;

    protected:
        bool _compile() override;
    };

    class EngineFunctionsTest
        : public ModuleTest
    {
    protected:
        // The recording back-ends, content and window both 20 x 20.
        void SetUp() override;
        void TearDown() override;

        // Starts the services over the real back-ends instead, in a new
        // folder whose "User" folder is the user data folder.
        void useRealBackends();
        // Stops the services and starts them again with the sizes.
        void restart( const Tovik::Resolution & _content, const Tovik::Resolution & _window );

        Tovik::ResourceManager & resources();
        Tovik::RenderEngine & renderEngine();
        Tovik::Game & game();

        // The user data folder of the real back-ends, with "/".
        const std::string & userFolder() const;

    private:
        void start_( const Tovik::Resolution & _content, const Tovik::Resolution & _window );
        void stop_();

    protected:
        FakeFileSystem m_fakeFiles;
        RecordingRenderSystem m_recordingRender;

    private:
        bool m_real = false;
        std::string m_root;
        std::string m_userFolder;
        Tovik::FileSystemInterface * m_realFiles = nullptr;
        Tovik::RenderSystemInterface * m_realRender = nullptr;

        Tovik::ScriptResourceBridge m_bridge;
        std::unique_ptr<EngineServices> m_services;
        std::unique_ptr<Tovik::DecoderManager> m_decoders;
        std::unique_ptr<Tovik::EncoderManager> m_encoders;
        std::unique_ptr<Tovik::Game> m_game;
        // The player's cursor, without a hot spot of its own.
        FakeArrow * m_arrow = nullptr;
    };
}
