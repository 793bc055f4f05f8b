#pragma once

#include "scene/ApplicationGame.h"
#include "application/ApplicationSubsystems.h"

#include "interfaces/ApplicationInterface.h"

#include "tests/support/FakeFileSystem.h"
#include "tests/support/FakeInputSystem.h"
#include "tests/support/FakeParticleSystem.h"
#include "tests/support/FakePhysicSystem2D.h"
#include "tests/support/FakeSoundSystem.h"
#include "tests/support/RecordingLogSystem.h"
#include "tests/support/RecordingRenderSystem.h"

#include <functional>
#include <string>
#include <vector>

namespace ShellTest
{
    // What happened, in order, across the fakes of one test.
    typedef std::vector<std::string> Journal;

    // The entries of the journal that begin with the prefix, in order.
    std::vector<std::string> entriesStartingWith( const Journal & _journal, const std::string & _prefix );

    // A game whose answers the test sets; every call is journalled as
    // "game.<operation>" (with its arguments where they matter).
    class FakeGame final
        : public Tovik::ApplicationGame
    {
    public:
        explicit FakeGame( Journal & _journal );

    public:
        bool loader( const std::string & _path ) override;
        void registerResources( const std::string & _baseDir ) override;
        bool loadPersonality() override;
        bool init() override;
        std::string getTitle() const override;
        bool getFullscreen() const override;
        const Tovik::Resolution & getResourceResolution() const override;
        const Tovik::Resolution & getResolution() const override;
        int getBits() const override;
        int getFSAAType() const override;
        int getFSAAQuality() const override;
        bool getTextureFiltering() const override;
        bool getHasWindowPanel() const override;
        void update( float _time ) override;
        void render( unsigned int _debugMask ) override;
        bool handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown ) override;
        bool handleMouseButtonEvent( unsigned int _button, bool _isDown ) override;
        bool handleMouseMove( float _x, float _y, int _whell ) override;
        void handleMouseEnter() override;
        void handleMouseLeave() override;
        void onFocus( bool _focus ) override;
        void onFullscreen( bool _fullscreen ) override;
        bool hasArrow() const override;
        void setArrowPosition( const mt::vec2f & _position ) override;

    public:
        bool loaderAnswer = true;
        bool personalityAnswer = true;
        bool initAnswer = true;
        std::string title = "Sample";
        bool fullscreen = false;
        Tovik::Resolution contentResolution{ 640, 480 };
        Tovik::Resolution resolution{ 800, 600 };
        int bits = 32;
        bool windowPanel = true;
        // Run inside render and update, to look at the other fakes then.
        std::function<void ()> onRender;
        std::function<void ( float )> onUpdate;

        // The movements handleMouseMove received.
        std::vector<mt::vec2f> moves;

    private:
        Journal & m_journal;
    };

    // Every subsystem of Application as a fake, journalling creation,
    // deletion, registrations and the systems' init and release.
    class FakeWorld
    {
    public:
        FakeWorld();
        ~FakeWorld();

    public:
        // The seams over these fakes. Without a game, createGame answers null.
        Tovik::ApplicationSubsystems subsystems();

        void addApplicationFile( const std::string & _text );
        // A valid application file naming "Game.ini" in the folder "Data".
        void addDefaultApplicationFile();

    public:
        Journal journal;
        bool makeGame = true;
        // Set when createGame runs; deleted by destroyGame.
        FakeGame * game = nullptr;
        // Applied to each game right after it is made.
        std::function<void ( FakeGame & )> setUpGame;

        TovikTest::RecordingLogSystem logSystem;
        TovikTest::FakeFileSystem fileSystem;
        TovikTest::FakeInputSystem inputSystem;
        TovikTest::FakeParticleSystem particleSystem;
        TovikTest::FakePhysicSystem2D physicSystem2D;
        TovikTest::RecordingRenderSystem renderSystem;
        TovikTest::FakeSoundSystem soundSystem;
    };

    // The shell as Application sees it, recording what it is asked.
    class RecordingPlatform final
        : public Tovik::ApplicationInterface
    {
    public:
        struct Box
        {
            std::string text;
            std::string caption;
        };

    public:
        explicit RecordingPlatform( Journal & _journal );

    public:
        void stop() override;
        unsigned int getDesktopWidth() const override;
        unsigned int getDesktopHeight() const override;
        void minimizeWindow() override;
        void notifyWindowModeChanged( unsigned int _width, unsigned int _height, bool _fullscreen ) override;
        void setHandleMouse( bool _handle ) override;
        void showMessageBox( const std::string & _message, const std::string & _header, unsigned int _style ) override;
        Tovik::TimerInterface * getTimer() const override;
        std::string ansiToUtf8( const std::string & _text ) override;
        std::string utf8ToAnsi( const std::string & _text ) override;
        Tovik::DynamicLibraryInterface * load( const std::string & _name ) override;
        void unload( Tovik::DynamicLibraryInterface * _library ) override;

    public:
        std::vector<Box> boxes;
        int stops = 0;
        bool handleMouse = true;
        // Run inside setHandleMouse, to look at the other fakes then.
        std::function<void ( bool )> onHandleMouse;

    private:
        Journal & m_journal;
    };
}
