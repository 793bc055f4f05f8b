#pragma once

#include "application/ApplicationEngineHost.h"
#include "application/ApplicationSubsystems.h"

#include "foundation/Resolution.h"

#include <string>
#include <vector>

class XmlElement;

namespace Tovik
{
    class ApplicationGame;
    class ApplicationInputHandlerProxy;
    class ApplicationInterface;
    class ConsoleInterface;
    class DynamicLibraryInterface;
    class FileEngine;
    class InputEngine;
    class LogEngine;
    class ParticleEngine;
    class PhysicEngine;
    class PhysicEngine2D;
    class PhysicSystemInterface;
    class RenderEngine;
    class SoundEngine;
    class XmlEngine;

    // The engine's bootstrap: creates every platform system, facade and
    // manager in a fixed order, reads "application.xml", loads the game and
    // makes the render window; then runs the frames and routes the window's
    // and the input system's events to the game; at the end deletes all of
    // it in a fixed order. Made and deleted by the shell; reached through
    // Holder<Application>. Everything runs on the main thread.
    class Application
    {
    public:
        // Fills Holder<Application>. The platform is not owned; the user
        // path (UTF-8) is empty unless "-dev" gave one, which is absolute.
        Application( ApplicationInterface * _platform, const std::string & _userPath, bool _developer,
                     const ApplicationSubsystems & _subsystems = engineSubsystems() );
        // Runs finalize.
        ~Application();

        Application( const Application & ) = delete;
        Application & operator = ( const Application & ) = delete;

    public:
        // Start-up, called by the shell in this order.
        LogSystemInterface * initializeLogSystem();
        void enableDebug( bool _enable );
        bool initialize( const std::string & _applicationFile, const std::string & _commandLine, bool _loadPersonality );
        bool loadGame( bool _loadPersonality );
        void setDesktopResolution( const Resolution & _resolution );
        bool createRenderWindow( void * _window );
        bool initGame();

        // Deletes and releases whatever exists, in the fixed order; safe to
        // call again.
        void finalize();

    public:
        // Installing a platform system made elsewhere: each makes the facade.
        void setLogSystem( LogSystemInterface * _system );
        void setFileSystem( FileSystemInterface * _system );
        void setInputSystem( InputSystemInterface * _system );
        void setRenderSystem( RenderSystemInterface * _system );
        void setSoundSystem( SoundSystemInterface * _system );
        void setParticleSystem( ParticleSystemInterface * _system );
        void setPhysicSystem2D( PhysicSystem2DInterface * _system );
        void setPhysicSystem( PhysicSystemInterface * _system );

        // Loads the library through the platform, keeps it until finalize
        // and calls its "dllStartPlugin" when it has one.
        void loadPlugin_( const std::string & _name );
        // Loads nothing: there is no plugin folder.
        void loadPlugins_( const std::string & _path );

        // Not owned; null removes it.
        void registerConsole( ConsoleInterface * _console );

    public:
        // Frame and window events, from the shell and its window procedure.
        // Timing in milliseconds.
        void onUpdate( float _timing );
        void onPaint();
        void onFocus( bool _focus );
        void onClose();
        void onWindowMovedOrResized();
        bool onMouseButtonEvent( int _button, bool _isDown );
        // Window client coordinates while the mouse is free, movements while
        // it is bound; the game always receives movements.
        bool onMouseMove( float _x, float _y, int _whell );
        void onMouseLeave();
        void onMouseEnter();

        // Keys, from the input system: the console, Alt+Enter, the debug
        // keys, then the game.
        bool onKeyEvent( unsigned int _key, unsigned int _char, bool _isDown );

    public:
        void quit();
        void setFullscreenMode( bool _fullscreen );
        void setMouseBounded( bool _bounded );
        void minimizeWindow();
        void notifyWindowModeChanged( unsigned int _width, unsigned int _height, bool _fullscreen );

        const Resolution & getCurrentResolution() const;
        const Resolution & getDesktopResolution() const;
        unsigned int getDebugMask() const;
        void setParticlesEnabled( bool _enabled );
        bool getParticlesEnabled() const;
        void setSoundEnabled( bool _enabled );
        bool getSoundEnabled() const;
        bool usePhysic() const;

        std::string utf8ToAnsi( const std::string & _text );
        std::string ansiToUtf8( const std::string & _text );

        void showMessageBox( const std::string & _message, const std::string & _header, unsigned int _style );

    public:
        // The game's settings; neutral values while there is no game.
        std::string getProjectTitle() const;
        bool getFullscreenMode() const;
        const Resolution & getResolution() const;
        bool getHasWindowPanel() const;

        static const char * getVersionInfo();
        const std::string & getBaseDir() const;
        const std::string & getPathGameFile() const;

        // The loaded game; null before loadGame or without a game subsystem.
        ApplicationGame * getGame() const;

    private:
        // "application.xml": the root, then its children.
        void loader( XmlElement * _element );
        void loaderApplication( XmlElement * _element );

        void createCodecs_();
        void releaseSystems_();

    private:
        ConsoleInterface * m_console;
        std::vector<DynamicLibraryInterface *> m_libraries;
        ApplicationGame * m_game;
        ApplicationInterface * m_platform;
        std::string m_gameFile;
        ApplicationInputHandlerProxy * m_inputHandler;
        Resolution m_currentResolution;
        Resolution m_desktopResolution;
        bool m_particles;
        bool m_sound;
        bool m_mouseBounded;
        bool m_focus;
        bool m_frameAfterFocus;
        unsigned int m_debugMask;
        float m_maxTiming;

        LogEngine * m_logEngine;
        FileEngine * m_fileEngine;
        InputEngine * m_inputEngine;
        RenderEngine * m_renderEngine;
        SoundEngine * m_soundEngine;
        ParticleEngine * m_particleEngine;
        PhysicEngine * m_physicEngine;
        PhysicEngine2D * m_physicEngine2D;
        XmlEngine * m_xmlEngine;

        LogSystemInterface * m_logSystem;
        FileSystemInterface * m_fileSystem;
        InputSystemInterface * m_inputSystem;
        ParticleSystemInterface * m_particleSystem;
        PhysicSystem2DInterface * m_physicSystem2D;
        RenderSystemInterface * m_renderSystem;
        SoundSystemInterface * m_soundSystem;

        std::string m_baseDir;
        bool m_debugInfo;
        bool m_developer;
        std::string m_userPath;
        int m_altDown;
        // The window's last mouse position, client coordinates, for when
        // there is no input engine to keep it; (-1, -1) as the engine's.
        float m_mouseX;
        float m_mouseY;
        // Whether a free mouse has reported a position yet: the first one is
        // measured from the origin, where the cursor starts, not from the
        // (-1, -1) that stands for "no position".
        bool m_mousePositioned;

        ApplicationSubsystems m_subsystems;
        // What the input and render engines ask of this object.
        ApplicationEngineHost m_engineHost;
    };
}
