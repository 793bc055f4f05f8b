/*
 * Brings the engine up and takes it down again. Start-up goes from the log system through
 * initialize, which makes the managers, the platform systems and their facades, reads the
 * application file, prepares scripts and codecs and loads the game; createRenderWindow and
 * initGame then work from the settings that game supplies. Each facade is published in its Holder
 * slot when it is made, and finalize empties those slots as it deletes. A platform system that is
 * absent or fails to start leaves a null pointer instead of stopping initialize, so the program
 * can run without sound, input or even a game.
 */
#include "application/Application.h"

#include "scene/ApplicationGame.h"
#include "application/ApplicationInputHandlerProxy.h"
#include "engine/FileEngine.h"
#include "engine/InputEngine.h"
#include "engine/ParticleEngine.h"
#include "engine/PhysicEngine.h"
#include "engine/PhysicEngine2D.h"
#include "engine/RenderEngine.h"
#include "engine/SoundEngine.h"
#include "engine/XmlEngine.h"

#include "codecs/DecoderManager.h"
#include "codecs/EncoderManager.h"

#include "foundation/Holder.h"
#include "foundation/LogEngine.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlElement.h"
#include "foundation/XmlElementListenerMethod.h"

#include "interfaces/ApplicationInterface.h"
#include "interfaces/FileSystemInterface.h"
#include "interfaces/InputSystemInterface.h"

#include <algorithm>
#include <string>

namespace Tovik
{
    namespace
    {
        // The revision the start-up lines and the crash report name.
        const char * const s_versionInfo = "1983";

        // getResolution returns a reference, so the answer for "no game" must be an object that
        // outlives the call.
        const Resolution s_noResolution;

        // The game's title as one folder name: its separators and control
        // characters become "_", and "." or ".." (which name no new folder)
        // become underscores, so the user data folder stays one level below
        // "Tovik".
        std::string s_folderName( const std::string & _title )
        {
            // Works on a copy. A title "War/Peace" gives "War_Peace", ".." gives "__" and an empty
            // title gives "_".
            std::string name = _title;
            for( char & c : name )
            {
                // Plain char may be signed; without the cast the bytes of UTF-8 letters, 0x80 and
                // up, would compare as negative and be replaced like control characters.
                if( c == '/' || c == '\\' || static_cast<unsigned char>( c ) < 0x20 )
                {
                    c = '_';
                }
            }
            if( name.empty() || name == "." || name == ".." )
            {
                // One underscore for each character of the name, but at least one, so an empty
                // title still names a folder. The template argument is spelled out because size()
                // and the literal 1 have different types.
                name.assign( std::max<std::size_t>( name.size(), 1 ), '_' );
            }
            return name;
        }

        // Deletes the instance of T's slot, when there is one, and empties it.
        template<class T>
        void s_deleteHeld( T *& _field )
        {
            // The slot, not the field, decides what is deleted. That lets finalize use this for
            // the codec registries too, which no member of Application points to.
            if( T * instance = Holder<T>::get() )
            {
                // The slot is emptied after the delete, so code running in T's destructor still
                // finds the instance through Holder.
                delete instance;
                Holder<T>::clear();
            }

            _field = nullptr;
        }

        // Starts one platform system through its init function. The result is null both when the
        // subsystem has no init function and when init reports failure, so callers need a single
        // null test.
        template<class I>
        I * s_initSystem( const ApplicationSubsystems::System<I> & _seam )
        {
            I * system = nullptr;

            if( _seam.init && _seam.init( &system ) == false )
            {
                // A failing init may already have written to the pointer; its value is dropped so
                // that it cannot pass for a working system.
                system = nullptr;
            }

            return system;
        }

        // Counterpart of s_initSystem. The release function runs whenever there is one, also with
        // a null system after a failed start, and the caller's pointer is null afterwards.
        template<class I>
        void s_releaseSystem( const ApplicationSubsystems::System<I> & _seam, I *& _system )
        {
            if( _seam.release )
            {
                _seam.release( _system );
            }

            _system = nullptr;
        }

        // Calling an empty std::function throws std::bad_function_call; this test lets a subsystem
        // leave out any step it does not need.
        void s_call( const std::function<void ()> & _function )
        {
            if( _function )
            {
                _function();
            }
        }
    }

    // Only stores its arguments, makes the input handler and fills the slots; no system is started
    // here. The engine host is built from *this while the application is still under construction,
    // which works because the host's constructor does no more than keep the reference.
    Application::Application( ApplicationInterface * _platform, const std::string & _userPath, bool _developer,
                              const ApplicationSubsystems & _subsystems )
        : m_console( nullptr )
        , m_game( nullptr )
        , m_platform( _platform )
        , m_inputHandler( nullptr )
        , m_particles( true )
        , m_sound( true )
        , m_mouseBounded( false )
        , m_focus( true )
        , m_frameAfterFocus( true )
        , m_debugMask( 0 )
        , m_maxTiming( 100.f )
        , m_logEngine( nullptr )
        , m_fileEngine( nullptr )
        , m_inputEngine( nullptr )
        , m_renderEngine( nullptr )
        , m_soundEngine( nullptr )
        , m_particleEngine( nullptr )
        , m_physicEngine( nullptr )
        , m_physicEngine2D( nullptr )
        , m_xmlEngine( nullptr )
        , m_logSystem( nullptr )
        , m_fileSystem( nullptr )
        , m_inputSystem( nullptr )
        , m_particleSystem( nullptr )
        , m_physicSystem2D( nullptr )
        , m_renderSystem( nullptr )
        , m_soundSystem( nullptr )
        , m_debugInfo( false )
        , m_developer( _developer )
        , m_userPath( _userPath )
        , m_altDown( 0 )
        , m_mouseX( -1.f )
        , m_mouseY( -1.f )
        , m_mousePositioned( false )
        , m_subsystems( _subsystems )
        , m_engineHost( *this )
    {
        // Made this early because initialize registers it with the input system. It stays owned
        // here and is deleted in finalize.
        m_inputHandler = new ApplicationInputHandlerProxy( this );

        Holder<Application>::set( this );
        // One host object serves both interfaces, so scripts and emitter nodes reach the
        // application without knowing its class.
        Holder<ScriptModuleHost>::set( &m_engineHost );
        Holder<ParticleSettingsInterface>::set( &m_engineHost );
    }

    Application::~Application()
    {
        // Runs while the slots are still filled, so whatever is torn down here can still reach the
        // application and its host.
        this->finalize();

        // Nothing may reach a deleted application through its slot.
        if( Holder<Application>::get() == this )
        {
            // Cleared only while the slot still names this object; if another Application has
            // taken the slot since, its entry stays.
            Holder<Application>::clear();
        }
        if( Holder<ScriptModuleHost>::get() == &m_engineHost )
        {
            Holder<ScriptModuleHost>::clear();
        }
        if( Holder<ParticleSettingsInterface>::get() == &m_engineHost )
        {
            Holder<ParticleSettingsInterface>::clear();
        }
    }

    // Comes before initialize, which hands m_logSystem to the file system. On failure the result
    // is null and no log engine is made.
    LogSystemInterface * Application::initializeLogSystem()
    {
        m_logSystem = s_initSystem( m_subsystems.logSystem );

        if( m_logSystem != nullptr )
        {
            this->setLogSystem( m_logSystem );
        }

        return m_logSystem;
    }

    // Decides whether onKeyEvent lets the debug keys change the debug mask. Switching it off
    // leaves bits that are already set as they are.
    void Application::enableDebug( bool _enable )
    {
        m_debugInfo = _enable;
    }

    bool Application::initialize( const std::string & _applicationFile, const std::string & _commandLine, bool _loadPersonality )
    {
        // Each switch turns its feature off, and a plain substring search finds it anywhere in the
        // line: "-dev -sound" leaves m_sound false. Both are read first because the sound start
        // below depends on m_sound.
        if( _commandLine.find( "-sound" ) != std::string::npos )
        {
            m_sound = false;
        }

        if( _commandLine.find( "-particles" ) != std::string::npos )
        {
            m_particles = false;
        }

        // The managers exist before any platform system; finalize destroys them only after the
        // game is gone and its resources are released.
        s_call( m_subsystems.sceneManager.create );
        s_call( m_subsystems.resourceManager.create );
        s_call( m_subsystems.textManager.create );

        LoggerOperator( __FILE__, 2 )( "Inititalizing File System..." );
        // If this fails, m_fileEngine stays null too, and the path steps here and in loadGame are
        // skipped.
        m_fileSystem = s_initSystem( m_subsystems.fileSystem );

        if( m_fileSystem != nullptr )
        {
            m_fileSystem->inititalize( m_logSystem );
            this->setFileSystem( m_fileSystem );
        }

        LoggerOperator( __FILE__, 2 )( "Initializing Input System..." );
        m_inputSystem = s_initSystem( m_subsystems.inputSystem );

        if( m_inputSystem != nullptr )
        {
            // The engine facade is made first and the handler registered second, so m_inputEngine
            // is already set when the input system learns where to send its events.
            this->setInputSystem( m_inputSystem );
            m_inputSystem->regHandle( m_inputHandler );
        }

        LoggerOperator( __FILE__, 2 )( "Initializing Particle System..." );
        m_particleSystem = s_initSystem( m_subsystems.particleSystem );

        if( m_particleSystem != nullptr )
        {
            this->setParticleSystem( m_particleSystem );
        }

        LoggerOperator( __FILE__, 2 )( "Inititalizing Physics2D System..." );
        m_physicSystem2D = s_initSystem( m_subsystems.physicSystem2D );

        if( m_physicSystem2D != nullptr )
        {
            this->setPhysicSystem2D( m_physicSystem2D );
        }

        LoggerOperator( __FILE__, 2 )( "Initializing Render System..." );
        m_renderSystem = s_initSystem( m_subsystems.renderSystem );

        if( m_renderSystem != nullptr )
        {
            this->setRenderSystem( m_renderSystem );
        }

        LoggerOperator( __FILE__, 2 )( "Initializing Sound System..." );
        m_soundSystem = s_initSystem( m_subsystems.soundSystem );

        if( m_soundSystem != nullptr )
        {
            this->setSoundSystem( m_soundSystem );

            // The sound engine is started even when the command line turned sound off; it is then
            // muted rather than left out.
            const bool initialized = m_soundEngine->initialize();

            // Tested before a failed start clears m_sound below, so mute is called for the
            // command-line switch and not for the failure.
            if( m_sound == false )
            {
                m_soundEngine->mute( true );
            }

            if( initialized == false )
            {
                m_sound = false;
            }
        }
        else
        {
            // Without a sound system the program runs silent, as after a
            // failed sound start.
            m_sound = false;
        }

        LoggerOperator( __FILE__, 2 )( "Creating Object Factory..." );
        // Node and resource types are registered before loadGame, further down, reads the game
        // file and registers its resources.
        s_call( m_subsystems.registerNodeTypes );

        LoggerOperator( __FILE__, 2 )( "Creating Resource Factory..." );
        s_call( m_subsystems.registerResourceTypes );

        LoggerOperator( __FILE__, 2 )( "Initializing Xml Engine..." );
        m_xmlEngine = new XmlEngine();
        Holder<XmlEngine>::set( m_xmlEngine );

        // The parse calls loader for the root element, which passes the children on to
        // loaderApplication. After it m_baseDir and m_gameFile hold what the file gave, and the
        // steps below rely on them.
        if( m_xmlEngine->parseXmlFile( _applicationFile, makeXmlElementListener( this, &Application::loader ) ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "parse application xml failed \"%s\"", _applicationFile.c_str() );
            this->showMessageBox( "Application files missing or corrupt", "Critical Error", 0 );

            // What was created so far is not undone here; finalize, which the destructor also
            // runs, takes it down.
            return false;
        }

        if( m_fileEngine != nullptr )
        {
            // Has to follow the parse, which is where m_baseDir comes from.
            m_fileEngine->loadPath( m_baseDir );
        }

        LoggerOperator( __FILE__, 2 )( "Initializing Script Engine..." );
        // The script engine is created, then initialised, and both happen before the game is
        // loaded.
        s_call( m_subsystems.scriptEngine.create );
        s_call( m_subsystems.initScriptEngine );

        LoggerOperator( __FILE__, 2 )( "Inititalizing Codecs..." );
        this->createCodecs_();

        // A game file that fails has shown its own box; start-up goes on.
        this->loadGame( _loadPersonality );

        return true;
    }

    // Makes the two codec registries over the file system. No member keeps them: the Holder slots
    // are the only record, and finalize deletes them from there.
    void Application::createCodecs_()
    {
        DecoderManager * decoders = new DecoderManager( m_fileSystem );
        Holder<DecoderManager>::set( decoders );

        EncoderManager * encoders = new EncoderManager( m_fileSystem );
        Holder<EncoderManager>::set( encoders );

        if( m_subsystems.registerCodecs )
        {
            // Called once both registries are in their slots, so the registering code can use the
            // slots as well as its arguments.
            m_subsystems.registerCodecs( *decoders, *encoders );
        }
    }

    // Receives the root element. With any other title no further listener is pushed, so m_baseDir
    // and m_gameFile keep the values they had.
    void Application::loader( XmlElement * _element )
    {
        if( _element != nullptr && _element->compareTitle( "Application" ) )
        {
            _element->pushListener( makeXmlElementListener( this, &Application::loaderApplication ) );
        }
    }

    // Handles a child of the root. It first picks which attribute goes to which member, then one
    // loop copies the value: a "Game" element whose "File" is "game.xml" sets m_gameFile to
    // "game.xml". If an element occurs twice, the later one wins.
    void Application::loaderApplication( XmlElement * _element )
    {
        if( _element == nullptr )
        {
            return;
        }

        // The three are set together, so testing element alone below is enough to know that key
        // and field are valid.
        const char * element = nullptr;
        const char * key = nullptr;
        std::string * field = nullptr;

        if( _element->compareTitle( "BaseDir" ) )
        {
            element = "BaseDir";
            key = "Value";
            field = &m_baseDir;
        }
        else if( _element->compareTitle( "Game" ) )
        {
            element = "Game";
            key = "File";
            field = &m_gameFile;
        }

        if( element == nullptr )
        {
            return;
        }

        for( _element->beginAttributes(); _element->validAttributes(); _element->nextAttributes() )
        {
            if( _element->compareAttributeKey( key ) )
            {
                *field = _element->getAttributeValue();
            }
        }
    }

    // Creates the game and passes its settings to the engines. initialize already calls this,
    // after the application file has supplied m_gameFile and m_baseDir. When the file fails to
    // load, the result is false but m_game stays set until finalize.
    bool Application::loadGame( bool _loadPersonality )
    {
        if( m_subsystems.createGame )
        {
            m_game = m_subsystems.createGame();
        }

        LoggerOperator( __FILE__, 2 )( "Create game file \"%s\"", m_gameFile.c_str() );

        if( m_game == nullptr )
        {
            // No game subsystem: the program runs its frames without one.
            return false;
        }

        if( m_game->loader( m_gameFile ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "Invalid game file \"%s\"", m_gameFile.c_str() );
            this->showMessageBox( "Application files missing or corrupt", "Critical Error", 0 );

            return false;
        }

        m_game->registerResources( m_baseDir );

        const std::string title = m_game->getTitle();
        const bool fullscreen = m_game->getFullscreen();

        if( m_renderEngine != nullptr )
        {
            // Only records the wanted mode, as no window exists yet; createRenderWindow reads it
            // back from the render engine to choose the window size.
            m_renderEngine->setFullscreenMode( fullscreen );
        }

        if( m_userPath.empty() )
        {
            // A path given to the constructor wins. Otherwise the title supplies the folder:
            // "My/Game" leads to "Tovik/My_Game".
            m_userPath = "Tovik/" + s_folderName( title );
        }

        if( m_fileEngine != nullptr )
        {
            // The user data path is set before the personality is loaded below.
            m_fileEngine->initAppDataPath( m_userPath, m_developer );
        }

        if( _loadPersonality )
        {
            // From here the result is the personality's own; without that request a loaded game
            // file alone counts as success.
            return m_game->loadPersonality();
        }

        return true;
    }

    // Must come before createRenderWindow, which takes this size for a full-screen window.
    void Application::setDesktopResolution( const Resolution & _resolution )
    {
        m_desktopResolution = _resolution;
    }

    // Starts the render engine, makes the window, then attaches input to it. Each value taken from
    // the game has a fallback, so a window is also made without one. Returns false after showing a
    // box if the engine or the window fails.
    bool Application::createRenderWindow( void * _window )
    {
        const Resolution contentResolution = m_game != nullptr ? m_game->getResourceResolution() : Resolution();

        // A missing render engine and one that fails to start are reported alike; the null test
        // comes first so that initialize is not called on null.
        if( m_renderEngine == nullptr || m_renderEngine->initialize() == false )
        {
            this->showMessageBox( "Failed to initialize Render System", "Crititcal Error", 0 );

            return false;
        }

        m_renderEngine->setContentResolution( contentResolution );

        const bool fullscreen = m_renderEngine->getFullscreenMode();

        // Full screen takes the desktop's size, a window the game's. With a 1920x1080 desktop and
        // a 1024x768 game, full screen gives 1920x1080 and windowed 1024x768, while the content
        // resolution set above is the same in both.
        m_currentResolution = fullscreen ? m_desktopResolution : this->getResolution();

        const int bits = m_game != nullptr ? m_game->getBits() : 0;
        const int fsaaType = m_game != nullptr ? m_game->getFSAAType() : 0;
        const int fsaaQuality = m_game != nullptr ? m_game->getFSAAQuality() : 0;

        if( m_renderEngine->createRenderWindow( m_currentResolution, bits, fullscreen, _window, fsaaType, fsaaQuality ) == false )
        {
            this->showMessageBox( "Failed to create render window", "Critical Error", 0 );

            return false;
        }

        m_renderEngine->setTextureFiltering( m_game != nullptr ? m_game->getTextureFiltering() : true );

        if( m_inputEngine != nullptr )
        {
            // Input starts only once the render window exists. The inputWindow function, when set,
            // translates the given handle into the one the input engine needs; otherwise the
            // handle is passed unchanged.
            m_inputEngine->initialize( m_subsystems.inputWindow ? m_subsystems.inputWindow( _window ) : _window );
        }

        if( fullscreen )
        {
            // The window lets go of the mouse before the input system takes it.
            m_platform->setHandleMouse( false );

            if( m_inputEngine != nullptr )
            {
                // Needs the initialised input engine, so it follows the initialize call above.
                m_inputEngine->setMouseBounded( true );
            }
        }

        return true;
    }

    // Last start-up step, after the window is made. False means the game's own init refused.
    bool Application::initGame()
    {
        if( m_game == nullptr )
        {
            // Nothing to start: the frames run without a game.
            return true;
        }

        if( m_game->init() == false )
        {
            return false;
        }

        // onUpdate draws before it updates; this step of zero time lets the game settle its state
        // before the first frame is drawn.
        m_game->update( 0.f );

        return true;
    }

    // Takes everything down from the users to what they use: plugins, game, resources, codecs,
    // managers, facades, then the platform systems. Pointers are nulled and the library list
    // emptied on the way, so a second run, such as the destructor's after an explicit call, finds
    // nothing left to delete.
    void Application::finalize()
    {
        // Last loaded, first shut down: after loading A and then B, B is shut down and unloaded
        // before A. A plugin can therefore still use those loaded before it.
        for( auto it = m_libraries.rbegin(); it != m_libraries.rend(); ++it )
        {
            DynamicLibraryInterface * library = *it;

            typedef void ( *TShutdownPlugin )();
            if( TShutdownPlugin shutdown = reinterpret_cast<TShutdownPlugin>( library->getSymbol( "dllShutdownPlugin" ) ) )
            {
                // Runs before unload, because the function's code is inside the library.
                shutdown();
            }

            m_platform->unload( library );
        }

        // The pointers are stale once unloaded; clearing keeps a second finalize from touching
        // them.
        m_libraries.clear();

        // The game was made by the createGame function, so its counterpart disposes of it rather
        // than a delete here. The pointer is nulled so that events arriving later skip the game.
        s_call( m_subsystems.destroyGame );
        m_game = nullptr;

        // The resource manager itself goes after the codec registries, but
        // what its resources give back on release needs them.
        s_call( m_subsystems.releaseResources );

        // A null local only serves to select the type; s_deleteHeld takes the instance from the
        // slot.
        DecoderManager * decoders = nullptr;
        s_deleteHeld( decoders );
        EncoderManager * encoders = nullptr;
        s_deleteHeld( encoders );

        s_call( m_subsystems.textManager.destroy );
        s_call( m_subsystems.sceneManager.destroy );
        s_call( m_subsystems.resourceManager.destroy );
        s_call( m_subsystems.scriptEngine.destroy );

        // The facades were built on the platform systems, so they are deleted before
        // releaseSystems_ releases those.
        s_deleteHeld( m_physicEngine );
        s_deleteHeld( m_physicEngine2D );
        s_deleteHeld( m_particleEngine );
        s_deleteHeld( m_renderEngine );
        s_deleteHeld( m_fileEngine );
        s_deleteHeld( m_inputEngine );
        s_deleteHeld( m_soundEngine );
        s_deleteHeld( m_xmlEngine );
        // The log engine goes last of the facades, so it is still in its slot while the others are
        // being deleted.
        s_deleteHeld( m_logEngine );

        this->releaseSystems_();

        // The input system was given this handler in initialize, so it is deleted only after that
        // system has been released.
        delete m_inputHandler;
        m_inputHandler = nullptr;
    }

    // Exactly the reverse of the order in which the systems were started, ending with the file
    // system and then the log system, which the file system was given at its start.
    void Application::releaseSystems_()
    {
        s_releaseSystem( m_subsystems.soundSystem, m_soundSystem );
        s_releaseSystem( m_subsystems.renderSystem, m_renderSystem );
        s_releaseSystem( m_subsystems.physicSystem2D, m_physicSystem2D );
        s_releaseSystem( m_subsystems.particleSystem, m_particleSystem );
        s_releaseSystem( m_subsystems.inputSystem, m_inputSystem );

        // The ini reader reaches files through this slot; it must not outlive
        // the system.
        if( Holder<FileSystemInterface>::get() == m_fileSystem )
        {
            // Compared and cleared before the release, because s_releaseSystem sets m_fileSystem
            // to null and the comparison would no longer recognise the system.
            Holder<FileSystemInterface>::clear();
        }

        s_releaseSystem( m_subsystems.fileSystem, m_fileSystem );
        s_releaseSystem( m_subsystems.logSystem, m_logSystem );
    }

    // Like the other set functions, makes the facade and publishes it but does not record the
    // system in its own member. releaseSystems_ therefore releases only the systems that start-up
    // made itself, not one passed in from outside.
    void Application::setLogSystem( LogSystemInterface * _system )
    {
        m_logEngine = new LogEngine( _system );
        Holder<LogEngine>::set( m_logEngine );
    }

    void Application::setFileSystem( FileSystemInterface * _system )
    {
        m_fileEngine = new FileEngine( _system );
        Holder<FileEngine>::set( m_fileEngine );
        // foundation's ini reader cannot reach the file engine above it.
        Holder<FileSystemInterface>::set( _system );
    }

    void Application::setInputSystem( InputSystemInterface * _system )
    {
        m_inputEngine = new InputEngine( _system );
        // The host is set before the engine enters its slot, so whoever finds the engine there can
        // rely on it having one. The render engine is set up in the same order.
        m_inputEngine->setHost( &m_engineHost );
        Holder<InputEngine>::set( m_inputEngine );
    }

    void Application::setRenderSystem( RenderSystemInterface * _system )
    {
        m_renderEngine = new RenderEngine( _system );
        m_renderEngine->setHost( &m_engineHost );
        Holder<RenderEngine>::set( m_renderEngine );
    }

    void Application::setSoundSystem( SoundSystemInterface * _system )
    {
        m_soundEngine = new SoundEngine( _system );
        Holder<SoundEngine>::set( m_soundEngine );
    }

    void Application::setParticleSystem( ParticleSystemInterface * _system )
    {
        m_particleEngine = new ParticleEngine( _system );
        Holder<ParticleEngine>::set( m_particleEngine );
    }

    void Application::setPhysicSystem2D( PhysicSystem2DInterface * _system )
    {
        m_physicEngine2D = new PhysicEngine2D( _system );
        Holder<PhysicEngine2D>::set( m_physicEngine2D );
    }

    // initialize starts only the 2D physics; this engine exists, and usePhysic returns true, only
    // after a call to this function.
    void Application::setPhysicSystem( PhysicSystemInterface * _system )
    {
        m_physicEngine = new PhysicEngine( _system );
        Holder<PhysicEngine>::set( m_physicEngine );
    }

    void Application::loadPlugin_( const std::string & _name )
    {
        DynamicLibraryInterface * library = m_platform->load( _name );

        // Recorded before the plugin starts, so the list keeps the load order that finalize walks
        // backwards.
        m_libraries.push_back( library );

        typedef void ( *TStartPlugin )();
        // The start function is optional: a library without it stays loaded and is simply not
        // called.
        if( TStartPlugin start = reinterpret_cast<TStartPlugin>( library->getSymbol( "dllStartPlugin" ) ) )
        {
            start();
        }
    }

    void Application::loadPlugins_( const std::string & _path )
    {
        (void)_path;
    }

    // onUpdate draws the console after the game, so it lies on top, and onKeyEvent offers it each
    // key before the game sees it.
    void Application::registerConsole( ConsoleInterface * _console )
    {
        m_console = _console;
    }

    void Application::showMessageBox( const std::string & _message, const std::string & _header, unsigned int _style )
    {
        m_platform->showMessageBox( _message, _header, _style );
    }

    std::string Application::getProjectTitle() const
    {
        return m_game != nullptr ? m_game->getTitle() : std::string();
    }

    // Asks the render engine, not the game: the game's setting is only the starting value, and
    // Alt+Enter or a script may have changed the mode since.
    bool Application::getFullscreenMode() const
    {
        return m_renderEngine != nullptr && m_renderEngine->getFullscreenMode();
    }

    // The size the game asks for in windowed mode, not necessarily the one in use;
    // getCurrentResolution holds the size chosen for the window.
    const Resolution & Application::getResolution() const
    {
        return m_game != nullptr ? m_game->getResolution() : s_noResolution;
    }

    bool Application::getHasWindowPanel() const
    {
        return m_game != nullptr ? m_game->getHasWindowPanel() : true;
    }

    const char * Application::getVersionInfo()
    {
        return s_versionInfo;
    }

    const std::string & Application::getBaseDir() const
    {
        return m_baseDir;
    }

    const std::string & Application::getPathGameFile() const
    {
        return m_gameFile;
    }

    ApplicationGame * Application::getGame() const
    {
        return m_game;
    }
}
