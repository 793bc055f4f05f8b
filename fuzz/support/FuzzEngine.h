#pragma once

#include "tests/support/EngineServices.h"
#include "tests/support/FakeFileSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoundServices.h"

#include <memory>
#include <string>

namespace Tovik
{
    class EncoderManager;
    class RenderEngine;
    class PhysicEngine2D;
    class PhysicSystem2DInterface;
    class RenderSystemInterface;
    class TextManager;
    class ResourceManager;
}

namespace TovikFuzz
{
    // The engine as resource packs and scenes meet it in the game: the log,
    // the file and XML engines over an in-memory file system that holds every
    // sample image under "Game/img/" and every sample sound under
    // "Game/snd/" (with the sample font's table and text pack), the
    // decoders and the PNG encoder the game registers, the sound engine over
    // the fake sound system, the 2-D physics over the Box2D back-end, the
    // text table with the sample texts, the render engine over the Direct3D 8 back-end and its
    // software device (a 64 x 64 window), and the resource manager with every
    // resource kind; each in its Holder slot. All of it is made anew for
    // every input, the device too: render targets, areas and images an input
    // leaves behind would change what the next one draws, and a finding
    // must come back when its input is run alone.
    class FuzzEngine
    {
    public:
        FuzzEngine();
        ~FuzzEngine();

        FuzzEngine( const FuzzEngine & ) = delete;
        FuzzEngine & operator = ( const FuzzEngine & ) = delete;

    public:
        // Ends the run, with a line on stderr, when the render back-end could
        // not be made: inputs would otherwise reach no parser and the run
        // would pass as clean.
        void requireReady() const;

        // Puts the bytes into the file system under the name.
        void addFile( const std::string & _name, const std::string & _bytes );

        Tovik::ResourceManager & resources();
        Tovik::RenderEngine & renderEngine();
        Tovik::PhysicEngine2D & physics();
        Tovik::TextManager & texts();

    private:
        // First made and last gone: everything logs through it.
        TovikTest::LogCapture m_log;
        TovikTest::FakeFileSystem m_files;
        Tovik::RenderSystemInterface * m_renderSystem;
        Tovik::PhysicSystem2DInterface * m_physicSystem;

        bool m_ready;

        // The decoder registry with every decoder, and the sound engine.
        std::unique_ptr<TovikTest::SoundServices> m_sound;
        std::unique_ptr<Tovik::EncoderManager> m_encoders;
        std::unique_ptr<Tovik::PhysicEngine2D> m_physics;
        std::unique_ptr<Tovik::TextManager> m_texts;
        std::unique_ptr<TovikTest::EngineServices> m_services;
    };
}
