/*
 * Fills the table of functions through which the application makes, starts and destroys its parts
 * without knowing their headers. The lambdas capture nothing: managers, game and script engine are
 * found again through their Holder slots, so a create entry has to run before the entries that
 * register into or destroy the same object. Back-ends are passed by pointer instead and leave no
 * trace here. Filling the table creates none of these parts; that happens when an entry is called.
 */
#include "application/ApplicationSubsystems.h"
#include "application/WinApplicationFrameSink.h"

#include "codecs/DecoderManager.h"
#include "codecs/EncoderManager.h"
#include "codecs/ImageDecoderJPEG.h"
#include "codecs/ImageDecoderOXB.h"
#include "codecs/ImageDecoderPNG.h"
#include "codecs/ImageEncoderPNG.h"
#include "codecs/SoundDecoderOGGVorbis.h"
#include "codecs/VideoDecoderOGGTheora.h"
#include "foundation/Holder.h"
#include "nodes/NodeKinds.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceTypes.h"
#include "resources/TextManager.h"
#include "scene/Game.h"
#include "scene/NodeTypes.h"
#include "scene/SceneManager.h"
#include "platform/win32/Window.h"
#include "script/ScriptEngine.h"
#include "bindings/ScriptModule.h"
#include "systems/files_win32/FileSystem.h"
#include "systems/input_ois/OISInputSystem.h"
#include "systems/log/TovikLogSystem.h"
#include "systems/particles_magic/AstralaxParticleSystem.h"
#include "systems/physics_box2d/Box2DPhysicSystem.h"
#include "systems/render_d3d8/DX8RenderSystem.h"
#include "systems/sound_openal/OALSoundSystem.h"

#include <cstdint>

namespace Tovik
{
    ApplicationSubsystems engineSubsystems()
    {
        ApplicationSubsystems subsystems;

        // With this set, WinApplication::start gives up when no X display can be opened, before it
        // makes a window.
        subsystems.requiresDisplay = true;

        // The back-ends share one pair of global function names; the interface type in the
        // lambda's parameter selects the overload, so changing that type selects another back-end.
        subsystems.logSystem.init = []( LogSystemInterface ** _system ) { return ::initInterfaceSystem( _system ); };
        subsystems.logSystem.release = []( LogSystemInterface * _system ) { ::releaseInterfaceSystem( _system ); };

        subsystems.fileSystem.init = []( FileSystemInterface ** _system ) { return ::initInterfaceSystem( _system ); };
        subsystems.fileSystem.release = []( FileSystemInterface * _system ) { ::releaseInterfaceSystem( _system ); };

        subsystems.inputSystem.init = []( InputSystemInterface ** _system ) { return ::initInterfaceSystem( _system ); };
        subsystems.inputSystem.release = []( InputSystemInterface * _system ) { ::releaseInterfaceSystem( _system ); };
        // The input library binds to the X11 window behind the shell's handle.
        subsystems.inputWindow = []( void * _window ) -> void * {
            // The X11 window is a number, not an address: it is widened to pointer size only to
            // travel as a void pointer, and must not be dereferenced.
            return reinterpret_cast<void *>( static_cast<std::uintptr_t>( win32::xWindowOf( static_cast<win32::HWND>( _window ) ) ) );
        };

        subsystems.particleSystem.init = []( ParticleSystemInterface ** _system ) { return ::initInterfaceSystem( _system ); };
        subsystems.particleSystem.release = []( ParticleSystemInterface * _system ) { ::releaseInterfaceSystem( _system ); };

        subsystems.physicSystem2D.init = []( PhysicSystem2DInterface ** _system ) { return ::initInterfaceSystem( _system ); };
        subsystems.physicSystem2D.release = []( PhysicSystem2DInterface * _system ) { ::releaseInterfaceSystem( _system ); };

        // The software device shows its frames in the shell's window.
        subsystems.renderSystem.init = []( RenderSystemInterface ** _system ) {
            // The sink is installed first, so it is already in place while the render system is
            // being made.
            WinApplicationFrameSink::install();
            return ::initInterfaceSystem( _system );
        };
        subsystems.renderSystem.release = []( RenderSystemInterface * _system ) { ::releaseInterfaceSystem( _system ); };

        subsystems.soundSystem.init = []( SoundSystemInterface ** _system ) { return ::initInterfaceSystem( _system ); };
        subsystems.soundSystem.release = []( SoundSystemInterface * _system ) { ::releaseInterfaceSystem( _system ); };

        subsystems.sceneManager.create = [] { Holder<SceneManager>::set( new SceneManager() ); };
        subsystems.sceneManager.destroy = [] {
            // The slot is cleared after the delete, so code run by the destructor still finds the
            // manager in its Holder. With an empty slot the delete does nothing.
            delete Holder<SceneManager>::get();
            Holder<SceneManager>::clear();
        };
        subsystems.registerNodeTypes = [] {
            // Without a scene manager the registration is skipped silently; it is not made up for
            // if the manager is created later.
            if( SceneManager * manager = Holder<SceneManager>::get() )
            {
                registerNodeTypes( *manager );
                registerNodeKinds( *manager );
            }
        };

        subsystems.resourceManager.create = [] { Holder<ResourceManager>::set( new ResourceManager() ); };
        subsystems.resourceManager.destroy = [] {
            delete Holder<ResourceManager>::get();
            Holder<ResourceManager>::clear();
        };
        subsystems.registerResourceTypes = [] {
            // As with the node types, resourceManager.create has to come first, or nothing is
            // registered.
            if( ResourceManager * manager = Holder<ResourceManager>::get() )
            {
                registerResourceTypes( *manager );
            }
        };
        subsystems.releaseResources = [] {
            if( ResourceManager * manager = Holder<ResourceManager>::get() )
            {
                // The resources go here but the manager stays in its slot, still usable, until
                // resourceManager.destroy deletes it.
                manager->releaseAll();
            }
        };

        subsystems.textManager.create = [] { Holder<TextManager>::set( new TextManager() ); };
        subsystems.textManager.destroy = [] {
            delete Holder<TextManager>::get();
            Holder<TextManager>::clear();
        };

        subsystems.registerCodecs = []( DecoderManager & _decoders, EncoderManager & _encoders ) {
            // A key joins the file extension and the kind of data, as in "png" and "Image". What
            // is stored is a factory function, so no decoder is made yet. One class may serve
            // several keys: "jpegImage" and "jpgImage" lead to the same decoder.
            _decoders.registerDecoder( "pngImage", &ImageDecoderPNG::genObject );
            _decoders.registerDecoder( "jpegImage", &ImageDecoderJPEG::genObject );
            _decoders.registerDecoder( "jpgImage", &ImageDecoderJPEG::genObject );
            _decoders.registerDecoder( "oxbImage", &ImageDecoderOXB::genObject );

            // The video decoder's colour tables before any video decoder.
            VideoDecoderOGGTheora::createCoefTables_();
            _decoders.registerDecoder( "oggVideo", &VideoDecoderOGGTheora::genObject );
            _decoders.registerDecoder( "ogvVideo", &VideoDecoderOGGTheora::genObject );

            // The same two extensions as for video, with the other kind: the suffix decides
            // whether an "ogv" file is opened for its sound or its pictures.
            _decoders.registerDecoder( "oggSound", &SoundDecoderOGGVorbis::genObject );
            _decoders.registerDecoder( "ogvSound", &SoundDecoderOGGVorbis::genObject );

            _encoders.registerEncoder( "pngImage", &ImageEncoderPNG::genObject );
        };

        subsystems.createGame = []() -> ApplicationGame * {
            // The slot keeps the full Game type while the caller gets the ApplicationGame base.
            // The object belongs to the slot: it is deleted by destroyGame, not through the
            // returned pointer.
            Game * game = new Game();
            Holder<Game>::set( game );
            return game;
        };
        subsystems.destroyGame = [] {
            delete Holder<Game>::get();
            Holder<Game>::clear();
        };

        // The script engine with the engine module's layer behind it; the
        // layer goes after the engine, which finalises the interpreter.
        subsystems.scriptEngine.create = [] {
            // The module is made and put in its slot before the engine is constructed, then handed
            // to the engine, so it is there for everything the engine does afterwards.
            ScriptModule * module = new ScriptModule();
            Holder<ScriptModule>::set( module );
            ScriptEngine * engine = new ScriptEngine();
            engine->setModule( module );
        };
        subsystems.initScriptEngine = [] {
            ScriptEngine * engine = Holder<ScriptEngine>::get();
            if( engine == nullptr )
            {
                return;
            }
            // The engine is started before the bridge is connected, so no resource event can reach
            // script code through it while the interpreter is not yet up.
            engine->init();
            // Script modules may listen for compiled resources from now on.
            ResourceManager * resources = Holder<ResourceManager>::get();
            ScriptModule * module = Holder<ScriptModule>::get();
            // Both sides are needed for the bridge. If either is missing the engine still runs,
            // but scripts hear nothing of resources, so the resource manager has to be created
            // before this entry is called.
            if( resources != nullptr && module != nullptr )
            {
                resources->setScriptBridge( module->getResourceBridge() );
            }
        };
        subsystems.scriptEngine.destroy = [] {
            delete Holder<ScriptEngine>::get();
            Holder<ScriptEngine>::clear();
            delete Holder<ScriptModule>::get();
            Holder<ScriptModule>::clear();
        };

        // The other codecs are added here as they are built.

        return subsystems;
    }
}
