#pragma once

#include <functional>

namespace Tovik
{
    class ApplicationGame;
    class DecoderManager;
    class EncoderManager;
    class FileSystemInterface;
    class InputSystemInterface;
    class LogSystemInterface;
    class ParticleSystemInterface;
    class PhysicSystem2DInterface;
    class RenderSystemInterface;
    class SoundSystemInterface;

    // How Application reaches what it creates but does not know by header:
    // the platform back-ends (their initInterfaceSystem and
    // releaseInterfaceSystem pairs), the managers, the registrations of node,
    // resource and codec kinds, the script engine and the game. Each entry is
    // filled by the subsystem it stands for; an empty entry makes nothing and
    // start-up goes on without it (its progress line still appears).
    struct ApplicationSubsystems
    {
        // One platform back-end.
        template<class I>
        struct System
        {
            // Makes the system into *_system; false with nothing stored on failure.
            std::function<bool ( I ** _system )> init;
            // Destroys it; null is ignored.
            std::function<void ( I * _system )> release;
        };

        // One manager or engine that lives in its own Holder slot.
        struct Service
        {
            // Makes the instance and fills its slot.
            std::function<void ()> create;
            // Deletes the slot's instance when there is one and clears the slot.
            std::function<void ()> destroy;
        };

        System<LogSystemInterface> logSystem;
        System<FileSystemInterface> fileSystem;
        System<InputSystemInterface> inputSystem;
        // The handle the input system binds to for the shell's window (the
        // X11 window id here); empty: the window handle itself.
        std::function<void * ( void * _window )> inputWindow;
        System<ParticleSystemInterface> particleSystem;
        System<PhysicSystem2DInterface> physicSystem2D;
        System<RenderSystemInterface> renderSystem;
        System<SoundSystemInterface> soundSystem;

        Service sceneManager;
        Service resourceManager;
        Service textManager;
        Service scriptEngine;

        // The node kinds, by class name, into the scene manager's factory.
        std::function<void ()> registerNodeTypes;
        // The resource kinds, by class name, into the resource manager's factory.
        std::function<void ()> registerResourceTypes;
        // Releases every resource at shut-down, before the codec registries
        // go: cached images are written and decoders given back through them.
        std::function<void ()> releaseResources;
        // Starts the script engine made by scriptEngine.create.
        std::function<void ()> initScriptEngine;
        // The decoders and the encoder, by extension and kind.
        std::function<void ( DecoderManager & _decoders, EncoderManager & _encoders )> registerCodecs;

        // Makes the game and fills its slot; null when there is no game.
        std::function<ApplicationGame * ()> createGame;
        // Deletes the game when its slot holds one and clears the slot.
        std::function<void ()> destroyGame;

        // Whether start-up fails without an X display (the program's window
        // and input need one); false lets the shell run windowless.
        bool requiresDisplay = false;
    };

    // The subsystems this program is built with.
    ApplicationSubsystems engineSubsystems();
}
