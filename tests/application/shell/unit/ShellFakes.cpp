/*
 * Builds the ApplicationSubsystems that the shell tests run on, with fakes that write what happens
 * into one shared journal. FakeWorld::subsystems fills it with closures: a system's init hands out
 * a fake owned by the world, a service only notes its creation and deletion, and createGame makes
 * a FakeGame. Release and deletion entries end with the engine slots still filled at that moment,
 * so a test can check the order of shutdown by comparing strings. The closures refer to the world
 * and its journal, so the world must outlive whatever uses them.
 */
#include "ShellFakes.h"

#include "application/DynamicLibrary.h"
#include "engine/FileEngine.h"
#include "engine/InputEngine.h"
#include "engine/ParticleEngine.h"
#include "engine/PhysicEngine2D.h"
#include "engine/RenderEngine.h"
#include "engine/SoundEngine.h"
#include "engine/XmlEngine.h"

#include "codecs/DecoderManager.h"
#include "codecs/EncoderManager.h"

#include "foundation/Holder.h"
#include "foundation/LogEngine.h"

namespace ShellTest
{
    namespace
    {
        // The engine slots that hold an instance now, one letter each.
        std::string s_slots()
        {
            // The letters come in this fixed order, whatever order the slots were filled in. With
            // only the file and log engines held the result is "FL"; with none it is empty.
            std::string slots;
            slots += Tovik::Holder<Tovik::DecoderManager>::get() ? "D" : "";
            slots += Tovik::Holder<Tovik::EncoderManager>::get() ? "E" : "";
            slots += Tovik::Holder<Tovik::PhysicEngine2D>::get() ? "2" : "";
            slots += Tovik::Holder<Tovik::ParticleEngine>::get() ? "P" : "";
            slots += Tovik::Holder<Tovik::RenderEngine>::get() ? "R" : "";
            slots += Tovik::Holder<Tovik::FileEngine>::get() ? "F" : "";
            slots += Tovik::Holder<Tovik::InputEngine>::get() ? "I" : "";
            slots += Tovik::Holder<Tovik::SoundEngine>::get() ? "S" : "";
            slots += Tovik::Holder<Tovik::XmlEngine>::get() ? "X" : "";
            slots += Tovik::Holder<Tovik::LogEngine>::get() ? "L" : "";
            return slots;
        }

        // The interface type has to be named by the caller, while the type of the fake is deduced
        // and must convert to it. The name is captured by value, the journal by reference and the
        // fake as a bare pointer, so the last two must outlive the closures.
        template<class I, class F>
        Tovik::ApplicationSubsystems::System<I> s_system( Journal & _journal, const std::string & _name, F * _fake )
        {
            Tovik::ApplicationSubsystems::System<I> system;
            system.init = [&_journal, _name, _fake]( I ** _system ) {
                _journal.push_back( "init " + _name );
                *_system = _fake;
                // Init succeeds in every case. A test that needs a failing system sets that on the
                // fake itself, as with the render system's setInitializeResult.
                return true;
            };
            system.release = [&_journal, _name]( I * _system ) {
                // Nothing is freed, because the fake is a member of FakeWorld. A null argument is
                // marked in the entry, as in "release Render (null) [FL]".
                _journal.push_back( "release " + _name + ( _system != nullptr ? "" : " (null)" ) + " [" + s_slots() + "]" );
            };
            return system;
        }

        Tovik::ApplicationSubsystems::Service s_service( Journal & _journal, const std::string & _name )
        {
            // The flag is shared because create and destroy are separate closures, which may also
            // be copied with the Service; they must all see one state.
            auto created = std::make_shared<bool>( false );

            Tovik::ApplicationSubsystems::Service service;
            service.create = [&_journal, _name, created]() {
                *created = true;
                _journal.push_back( "create " + _name );
            };
            service.destroy = [&_journal, _name, created]() {
                // Destroying a service that was not created, or destroying it twice, leaves no
                // entry, so a "delete" entry always stands for a real creation before it.
                if( *created )
                {
                    *created = false;
                    _journal.push_back( "delete " + _name + " [" + s_slots() + "]" );
                }
            };
            return service;
        }
    }

    std::vector<std::string> entriesStartingWith( const Journal & _journal, const std::string & _prefix )
    {
        std::vector<std::string> entries;
        for( const std::string & entry : _journal )
        {
            // An entry shorter than the prefix compares unequal and is skipped; an empty prefix
            // matches all entries.
            if( entry.compare( 0, _prefix.size(), _prefix ) == 0 )
            {
                entries.push_back( entry );
            }
        }
        return entries;
    }

    FakeGame::FakeGame( Journal & _journal )
        : m_journal( _journal )
    {
    }

    bool FakeGame::loader( const std::string & _path )
    {
        // The entry is written before the answer is given, so a call that is set to fail shows in
        // the journal as well.
        m_journal.push_back( "game.loader " + _path );
        return loaderAnswer;
    }

    void FakeGame::registerResources( const std::string & _baseDir )
    {
        m_journal.push_back( "game.registerResources " + _baseDir );
    }

    bool FakeGame::loadPersonality()
    {
        m_journal.push_back( "game.loadPersonality" );
        return personalityAnswer;
    }

    bool FakeGame::init()
    {
        m_journal.push_back( "game.init" );
        return initAnswer;
    }

    // These getters leave no entry, so a test that compares the whole journal does not depend on
    // how often the settings are read.
    std::string FakeGame::getTitle() const { return title; }
    bool FakeGame::getFullscreen() const { return fullscreen; }
    const Tovik::Resolution & FakeGame::getResourceResolution() const { return contentResolution; }
    const Tovik::Resolution & FakeGame::getResolution() const { return resolution; }
    int FakeGame::getBits() const { return bits; }
    int FakeGame::getFSAAType() const { return 0; }
    int FakeGame::getFSAAQuality() const { return 0; }
    bool FakeGame::getTextureFiltering() const { return true; }
    bool FakeGame::getHasWindowPanel() const { return windowPanel; }

    void FakeGame::update( float _time )
    {
        // The time is cut to a whole number to keep the text stable: 16.7 gives "game.update 16".
        // The entry comes before the callback, so anything the callback journals follows it.
        m_journal.push_back( "game.update " + std::to_string( int( _time ) ) );
        if( onUpdate )
        {
            onUpdate( _time );
        }
    }

    void FakeGame::render( unsigned int _debugMask )
    {
        m_journal.push_back( "game.render " + std::to_string( _debugMask ) );
        if( onRender )
        {
            onRender();
        }
    }

    bool FakeGame::handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown )
    {
        (void)_char;
        m_journal.push_back( "game.key " + std::to_string( _key ) + ( _isDown ? " down" : " up" ) );
        return true;
    }

    bool FakeGame::handleMouseButtonEvent( unsigned int _button, bool _isDown )
    {
        m_journal.push_back( "game.button " + std::to_string( _button ) + ( _isDown ? " down" : " up" ) );
        return true;
    }

    bool FakeGame::handleMouseMove( float _x, float _y, int _whell )
    {
        (void)_whell;
        // The coordinates are kept here and left out of the entry, so tests can compare the
        // journal as text and the positions as numbers.
        moves.push_back( mt::vec2f( _x, _y ) );
        m_journal.push_back( "game.move" );
        return true;
    }

    void FakeGame::handleMouseEnter() { m_journal.push_back( "game.mouseEnter" ); }
    void FakeGame::handleMouseLeave() { m_journal.push_back( "game.mouseLeave" ); }
    void FakeGame::onFocus( bool _focus ) { m_journal.push_back( std::string( "game.focus " ) + ( _focus ? "1" : "0" ) ); }
    void FakeGame::onFullscreen( bool _fullscreen ) { m_journal.push_back( std::string( "game.fullscreen " ) + ( _fullscreen ? "1" : "0" ) ); }
    bool FakeGame::hasArrow() const { return false; }
    void FakeGame::setArrowPosition( const mt::vec2f & ) {}

    FakeWorld::FakeWorld()
    {
    }

    FakeWorld::~FakeWorld()
    {
        // Frees a game that destroyGame was not called for. After destroyGame the pointer is null
        // and this does nothing.
        delete game;
    }

    Tovik::ApplicationSubsystems FakeWorld::subsystems()
    {
        Tovik::ApplicationSubsystems s;
        s.logSystem = s_system<Tovik::LogSystemInterface>( journal, "Log", &logSystem );
        s.fileSystem = s_system<Tovik::FileSystemInterface>( journal, "File", &fileSystem );
        s.inputSystem = s_system<Tovik::InputSystemInterface>( journal, "Input", &inputSystem );
        s.particleSystem = s_system<Tovik::ParticleSystemInterface>( journal, "Particle", &particleSystem );
        s.physicSystem2D = s_system<Tovik::PhysicSystem2DInterface>( journal, "Physic2D", &physicSystem2D );
        s.renderSystem = s_system<Tovik::RenderSystemInterface>( journal, "Render", &renderSystem );
        s.soundSystem = s_system<Tovik::SoundSystemInterface>( journal, "Sound", &soundSystem );

        // There is no object behind a service, just its two closures and their flag.
        s.sceneManager = s_service( journal, "SceneManager" );
        s.resourceManager = s_service( journal, "ResourceManager" );
        s.textManager = s_service( journal, "TextManager" );
        s.scriptEngine = s_service( journal, "ScriptEngine" );

        s.registerNodeTypes = [this]() { journal.push_back( "register node types" ); };
        s.registerResourceTypes = [this]() { journal.push_back( "register resource types" ); };
        s.initScriptEngine = [this]() { journal.push_back( "init ScriptEngine" ); };
        s.registerCodecs = [this]( Tovik::DecoderManager & _decoders, Tovik::EncoderManager & _encoders ) {
            // Compares addresses: the managers passed in must be the very ones held in the slots
            // at this moment. Registering before the slots are filled gives the other entry and so
            // shows up in the journal.
            const bool held = Tovik::Holder<Tovik::DecoderManager>::get() == &_decoders &&
                              Tovik::Holder<Tovik::EncoderManager>::get() == &_encoders;
            journal.push_back( held ? "register codecs" : "register codecs (not held)" );
        };

        s.createGame = [this]() -> Tovik::ApplicationGame * {
            if( makeGame == false )
            {
                // The refusal leaves no "create Game" entry, and game keeps its earlier value.
                return nullptr;
            }
            // The pointer is overwritten, so an earlier game has to go through destroyGame before
            // the next one is made.
            game = new FakeGame( journal );
            if( setUpGame )
            {
                // Runs before the caller sees the game, so the title and answers set here already
                // hold for the first call made on it.
                setUpGame( *game );
            }
            journal.push_back( "create Game" );
            return game;
        };
        s.destroyGame = [this]() {
            if( game != nullptr )
            {
                // The slots are read before the game is deleted, so the entry shows which engines
                // its destructor could still reach.
                journal.push_back( "delete Game [" + s_slots() + "]" );
                delete game;
                // Makes a second destroyGame silent and keeps the destructor of FakeWorld from
                // deleting the game again.
                game = nullptr;
            }
        };
        return s;
    }

    void FakeWorld::addApplicationFile( const std::string & _text )
    {
        fileSystem.addFile( "application.xml", _text );
    }

    void FakeWorld::addDefaultApplicationFile()
    {
        this->addApplicationFile( "<Application><BaseDir Value=\"Data\"/><Game File=\"Game.ini\"/></Application>" );
    }

    RecordingPlatform::RecordingPlatform( Journal & _journal )
        : m_journal( _journal )
    {
    }

    void RecordingPlatform::stop()
    {
        // Only counts and records; nothing is stopped, so a test sees each request, including
        // repeated ones.
        ++stops;
        m_journal.push_back( "platform.stop" );
    }

    unsigned int RecordingPlatform::getDesktopWidth() const { return 1920; }
    unsigned int RecordingPlatform::getDesktopHeight() const { return 1080; }
    void RecordingPlatform::minimizeWindow() { m_journal.push_back( "platform.minimize" ); }

    void RecordingPlatform::notifyWindowModeChanged( unsigned int _width, unsigned int _height, bool _fullscreen )
    {
        // For example "platform.mode 800x600 window".
        m_journal.push_back( "platform.mode " + std::to_string( _width ) + "x" + std::to_string( _height ) +
                             ( _fullscreen ? " full" : " window" ) );
    }

    void RecordingPlatform::setHandleMouse( bool _handle )
    {
        // Stored before the callback runs, so the callback already finds the new value in
        // handleMouse.
        handleMouse = _handle;
        m_journal.push_back( std::string( "platform.handleMouse " ) + ( _handle ? "1" : "0" ) );
        if( onHandleMouse )
        {
            onHandleMouse( _handle );
        }
    }

    void RecordingPlatform::showMessageBox( const std::string & _message, const std::string & _header, unsigned int )
    {
        // The style is not kept. The entry puts the header first, as in "box Title: text",
        // although the message is the first argument.
        boxes.push_back( Box{ _message, _header } );
        m_journal.push_back( "box " + _header + ": " + _message );
    }

    Tovik::TimerInterface * RecordingPlatform::getTimer() const { return nullptr; }
    std::string RecordingPlatform::ansiToUtf8( const std::string & _text ) { return _text; }
    std::string RecordingPlatform::utf8ToAnsi( const std::string & _text ) { return _text; }

    Tovik::DynamicLibraryInterface * RecordingPlatform::load( const std::string & _name )
    {
        Tovik::DynamicLibrary * library = new Tovik::DynamicLibrary( _name );
        // The result of loading is not looked at: the caller gets an object even when the library
        // could not be opened. It owns that object until it passes it to unload.
        library->load();
        return library;
    }

    void RecordingPlatform::unload( Tovik::DynamicLibraryInterface * _library )
    {
        m_journal.push_back( "platform.unload" );
        _library->unload();
        // The cast relies on the library having come from load above, which creates exactly this
        // type. The library must not be null, and it is unloaded before its object goes.
        delete static_cast<Tovik::DynamicLibrary *>( _library );
    }
}
