/*
 * Holds the game's player, amplifier, accounts, scenes and arrows, and passes the application's
 * frames and events on to them. loader reads the settings, loadPersonality imports the script
 * module they name, and init fetches the default arrow, readies the player and calls the module's
 * init function, so the three must run in that order. Key, button and move events go to the
 * personality's handlers first and reach the player only when those do not claim them. The
 * destructor runs release, which lets the scripts finish and deactivates arrows and scenes, before
 * it destroys anything.
 */
#include "scene/Game.h"

#include "resources/HeldResource.h"

#include "scene/Account.h"
#include "scene/Amplifier.h"
#include "scene/ArrowInterface.h"
#include "scene/LightSystemFactoryInterface.h"
#include "scene/Player.h"
#include "scene/Scene.h"

#include "foundation/ConfigFile.h"
#include "foundation/Holder.h"
#include "resources/ResourceFactoryParam.h"
#include "resources/ResourceImageDefault.h"
#include "resources/ResourceManager.h"
#include "resources/TextManager.h"
#include "script/ScriptEngine.h"

namespace Tovik
{
    namespace
    {
        const char * const s_gameSection = "GAME";
        const char * const s_whitePixel = "WhitePixel";

        // The names of a registry's entries, for walks whose scripts may
        // change it: each name is looked up again.
        template<class M>
        std::vector<std::string> s_namesOf( const M & _registry )
        {
            std::vector<std::string> names;
            names.reserve( _registry.size() );
            for( const auto & entry : _registry )
            {
                names.push_back( entry.first );
            }
            return names;
        }
    }

    Game::Game()
        : m_player( nullptr )
        , m_amplifier( nullptr )
        , m_title( "Game" )
        , m_fixedContentResolution( false )
        , m_personality( nullptr )
        , m_defaultArrow( nullptr )
        , m_loadingScene( nullptr )
        , m_bits( 0 )
        , m_fullscreen( true )
        , m_vsync( false )
        , m_textureFiltering( true )
        , m_FSAAType( 0 )
        , m_FSAAQuality( 0 )
        , m_hasWindowPanel( true )
        , m_physicSystemName( "None" )
        , m_lightSystemFactory( nullptr )
        , m_loadingAccounts( false )
        , m_currentAccount( nullptr )
        , m_whitePixel( nullptr )
    {
        // The player and the amplifier are owned here; the Holder only makes them reachable from
        // elsewhere. The destructor therefore has to both clear the Holder and delete them.
        m_player = new Player();
        Holder<Player>::set( m_player );

        m_amplifier = new Amplifier();
        Holder<Amplifier>::set( m_amplifier );
    }

    Game::~Game()
    {
        // Comes first because the finalize function and the deactivation handlers are scripts that
        // may still use the player, the scenes and the arrows.
        this->release();

        // Cleared before the accounts are deleted, so that nothing reaches a deleted account
        // through it; onFullscreen, for one, tests this pointer.
        m_currentAccount = nullptr;
        for( TMapAccounts::value_type & entry : m_accounts )
        {
            delete entry.second;
        }
        m_accounts.clear();

        // A scene's scripts may give scenes back while it goes, its own
        // included: each is looked up again, and leaves the map before it is
        // destroyed.
        for( const std::string & name : s_namesOf( m_scenes ) )
        {
            TMapScenes::iterator it = m_scenes.find( name );
            // A name may have gone since the list was made, because destroying an earlier scene
            // can remove others. Sub scenes are not destroyed by this walk; their entries stay
            // until the map is cleared further down.
            if( it == m_scenes.end() || it->second->isSubScene() == true )
            {
                continue;
            }
            Scene * scene = it->second;
            m_scenes.erase( it );
            scene->release();
            scene->destroy();
        }

        // Whatever an arrow's scripts do meanwhile, each goes once.
        for( const std::string & name : s_namesOf( m_arrows ) )
        {
            TMapArrows::iterator it = m_arrows.find( name );
            if( it == m_arrows.end() )
            {
                continue;
            }
            // The node is fetched while the entry still exists, since erasing it makes the
            // iterator invalid. Destruction goes through the node because ArrowInterface has a
            // protected destructor and cannot be deleted directly.
            Node * arrow = it->second->getArrowNode();
            m_arrows.erase( it );
            arrow->release();
            arrow->destroy();
        }
        // The arrow it pointed to may have been destroyed by the walk above.
        m_defaultArrow = nullptr;

        // Another Game made in the meantime has put its own amplifier in the Holder, and that one
        // must stay. The amplifier and the player go after the scenes and arrows, whose scripts
        // may still ask for them while they are being destroyed.
        if( Holder<Amplifier>::get() == m_amplifier )
        {
            Holder<Amplifier>::clear();
        }
        delete m_amplifier;
        m_amplifier = nullptr;

        if( Holder<Player>::get() == m_player )
        {
            Holder<Player>::clear();
        }
        delete m_player;
        m_player = nullptr;

        if( m_lightSystemFactory != nullptr )
        {
            // The factory is not owned: it is asked to destroy the light system, and then only the
            // pointer is dropped.
            m_lightSystemFactory->destroyLightSystem();
            m_lightSystemFactory = nullptr;
        }

        // Drops what the walks left behind: the entries of sub scenes, and any that scripts added
        // after the names were listed.
        m_scenes.clear();
        m_arrows.clear();

        // The script engine's import cache owns the module.
        m_personality = nullptr;
    }

    bool Game::loader( const std::string & _path )
    {
        ConfigFile config;
        // On failure no member has been touched yet, so the constructor's values all remain.
        if( config.load( _path, "\t:=" ) == false )
        {
            return false;
        }

        m_title = config.getSetting( "Title", s_gameSection );
        m_contentResolution = Resolution(
            config.getSettingUInt( "ResourceResolutionWidth", s_gameSection ),
            config.getSettingUInt( "ResourceResolutionHeight", s_gameSection ) );
        m_fixedContentResolution = config.getSettingBool( "FixedContentResolution", s_gameSection );
        m_personalityModuleName = config.getSetting( "PersonalityModule", s_gameSection );
        m_initFunctionName = config.getSetting( "InitFunction", s_gameSection );
        m_updateFunctionName = config.getSetting( "UpdateFunction", s_gameSection );
        m_finilizeFunctionName = config.getSetting( "FinilizeFunction", s_gameSection );
        m_defaultArrowName = config.getSetting( "DefaultArrow", s_gameSection );
        // Kept apart from the content resolution above, which is the one init hands to the player.
        m_resolution = Resolution(
            config.getSettingUInt( "Width", s_gameSection ),
            config.getSettingUInt( "Height", s_gameSection ) );
        m_bits = config.getSettingInt( "Bits", s_gameSection );
        m_fullscreen = config.getSettingBool( "Fullscreen", s_gameSection );

        // The key may occur several times, and every value counts. assign replaces the list, so
        // loading again does not add to the earlier entries.
        const ConfigFile::TVectorValues resourceFiles = config.getMultiSetting( "ResourceFile", s_gameSection );
        m_listResourceLocation.assign( resourceFiles.begin(), resourceFiles.end() );

        // Unlike every other key, an absent or empty one keeps the default.
        if( config.getSetting( "WindowPanel", s_gameSection ).empty() == false )
        {
            m_hasWindowPanel = config.getSettingBool( "WindowPanel", s_gameSection );
        }

        return true;
    }

    bool Game::loadPersonality()
    {
        ScriptEngine * scriptEngine = Holder<ScriptEngine>::get();
        // Having no script engine counts as a failed import, so both cases take the same way out.
        m_personality = scriptEngine != nullptr ? scriptEngine->importModule( m_personalityModuleName ) : nullptr;
        if( m_personality == nullptr )
        {
            // The import error is in the log; the game runs without a
            // personality and without accounts.
            return false;
        }

        // A handler the module lacks is simply not registered.
        this->registerEvent( EVENT_KEY, "onHandleKeyEvent", m_personality );
        // Eventable refuses an event that is already taken, so a second loadPersonality would
        // leave the first module's handlers in place.
        this->registerEvent( EVENT_MOUSE_BUTTON, "onHandleMouseButtonEvent", m_personality );
        this->registerEvent( EVENT_MOUSE_MOVE, "onHandleMouseMove", m_personality );

        this->loadAccounts();

        return true;
    }

    void Game::createWhitePixel_()
    {
        ResourceManager * resourceManager = Holder<ResourceManager>::get();
        if( resourceManager == nullptr )
        {
            return;
        }

        ResourceFactoryParam params;
        params.name = s_whitePixel;

        // Registered before it is made: a pack's resource of that name keeps
        // the name, and the refused image (deleted by the manager) has not
        // yet taken an image from the renderer.
        ResourceImageDefault * image = new ResourceImageDefault( params );
        image->addImagePath( "CreateImage" );
        if( resourceManager->registerResource( image ) == false )
        {
            // m_whitePixel stays as it was here, so release does not give back a reference to an
            // image this game never held.
            return;
        }
        // This is the game's own reference, apart from the manager's registration; release gives
        // it back.
        image->incrementReference();
        m_whitePixel = image;
    }

    // Gives the script engine only when a personality is loaded and has the function, and null
    // otherwise. Callers use the result both as the test and as the engine to call, so a function
    // the module lacks is skipped without an error.
    ScriptEngine * Game::personalityEngine_( const std::string & _function ) const
    {
        ScriptEngine * scriptEngine = Holder<ScriptEngine>::get();
        if( m_personality == nullptr || scriptEngine == nullptr
            || scriptEngine->hasModuleFunction( m_personality, _function ) == false )
        {
            return nullptr;
        }

        return scriptEngine;
    }

    bool Game::init()
    {
        this->createWhitePixel_();

        m_defaultArrow = this->getArrow( m_defaultArrowName );

        // A failure here ends the start-up before the script's init function runs, so that
        // function can count on a player that has been initialised.
        if( m_player->init( m_contentResolution ) == false )
        {
            return false;
        }

        ScriptEngine * scriptEngine = this->personalityEngine_( m_initFunctionName );
        if( scriptEngine == nullptr )
        {
            // A game without a personality, or whose personality has no init function, still
            // starts: only a function that exists can refuse.
            return true;
        }

        // A script error (a null answer) or an answer that is not a bool
        // ends the start-up as False does, with one log line.
        PyObject * answer = scriptEngine->askModuleFunction( m_personality, m_initFunctionName, "()" );
        // Parsed before the reference is given back, because that release may destroy the answer.
        // A null answer is passed in as well, but must not be released.
        const bool result = scriptEngine->parseBool( answer );
        if( answer != nullptr )
        {
            scriptEngine->decref( answer );
        }

        return result;
    }

    void Game::release()
    {
        releaseHeldResource( m_whitePixel );

        // The finalize function runs while arrows and scenes are still active, so it finds the
        // game as the last frame left it. Deactivating them first would run their "onDeactivate"
        // handlers ahead of it.
        if( ScriptEngine * scriptEngine = this->personalityEngine_( m_finilizeFunctionName ) )
        {
            scriptEngine->callModuleFunction( m_personality, m_finilizeFunctionName, "()" );
        }

        // "onDeactivate" may destroy arrows and scenes: each is looked up
        // again.
        for( const std::string & name : s_namesOf( m_arrows ) )
        {
            TMapArrows::iterator it = m_arrows.find( name );
            if( it != m_arrows.end() )
            {
                // Only deactivated here: the arrow stays in the map, and the destructor destroys
                // it later.
                it->second->getArrowNode()->deactivate();
            }
        }

        for( const std::string & name : s_namesOf( m_scenes ) )
        {
            TMapScenes::iterator it = m_scenes.find( name );
            if( it != m_scenes.end() )
            {
                it->second->deactivate();
            }
        }
    }

    void Game::update( float _time )
    {
        // Music fades first.
        m_amplifier->update( _time );
        m_player->update( _time );

        // Runs after the player, so the script's update function sees the state that this frame
        // has already produced.
        if( ScriptEngine * scriptEngine = this->personalityEngine_( m_updateFunctionName ) )
        {
            scriptEngine->callModuleFunction( m_personality, m_updateFunctionName, "(f)", static_cast<double>( _time ) );
        }
    }

    void Game::render( unsigned int _debugMask )
    {
        m_player->render( _debugMask );
    }

    bool Game::handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown )
    {
        bool handled = false;
        // Only a True answer stops the key here. False, None, a script error or a missing handler
        // all make askEvent return false, and the player then gets the event.
        if( this->askEvent( handled, EVENT_KEY, "(IIb)", _key, _char, _isDown ) == true )
        {
            return true;
        }

        return m_player->handleKeyEvent( _key, _char, _isDown );
    }

    bool Game::handleMouseButtonEvent( unsigned int _button, bool _isDown )
    {
        bool handled = false;
        // Same order as for keys: a button the personality claims never reaches the player.
        if( this->askEvent( handled, EVENT_MOUSE_BUTTON, "(Ib)", _button, _isDown ) == true )
        {
            return true;
        }

        return m_player->handleMouseButtonEvent( _button, _isDown );
    }

    bool Game::handleMouseMove( float _x, float _y, int _whell )
    {
        bool handled = false;
        // The casts spell out the double that "f" reads from variable arguments; the wheel value
        // travels as a signed int.
        if( this->askEvent( handled, EVENT_MOUSE_MOVE, "(ffi)", static_cast<double>( _x ), static_cast<double>( _y ), _whell ) == true )
        {
            return true;
        }

        return m_player->handleMouseMove( _x, _y, _whell );
    }

    void Game::handleMouseEnter()
    {
        // Unlike the key and mouse events, this one is looked up by name at each call and its
        // result is dropped, so the script cannot keep the event from the player.
        if( ScriptEngine * scriptEngine = this->personalityEngine_( "onMouseEnter" ) )
        {
            scriptEngine->callModuleFunction( m_personality, "onMouseEnter", "()" );
        }

        m_player->onMouseEnter();
    }

    void Game::handleMouseLeave()
    {
        // As on entering, the script is told first and the player is told whatever the script
        // does.
        if( ScriptEngine * scriptEngine = this->personalityEngine_( "onMouseLeave" ) )
        {
            scriptEngine->callModuleFunction( m_personality, "onMouseLeave", "()" );
        }

        m_player->onMouseLeave();
    }

    void Game::onFocus( bool _focus )
    {
        if( m_player != nullptr )
        {
            m_player->onFocus( _focus );
        }
    }

    void Game::onFullscreen( bool _fullscreen )
    {
        if( m_currentAccount != nullptr )
        {
            // The change is stored as text in the current account, "1" or "0", and is not stored
            // when there is none. m_fullscreen is left alone, so getFullscreen goes on giving the
            // game file's value.
            m_currentAccount->changeSetting( "FullScreen", _fullscreen == true ? "1" : "0" );
        }
    }

    bool Game::hasArrow() const
    {
        return m_player != nullptr && m_player->getArrow() != nullptr;
    }

    void Game::setArrowPosition( const mt::vec2f & _position )
    {
        if( ArrowInterface * arrow = m_player != nullptr ? m_player->getArrow() : nullptr )
        {
            // Sets the place outright instead of going through onMouseMove, so the arrow's window
            // does not limit it.
            arrow->getArrowNode()->setLocalPosition( _position );
        }
    }

    const Resolution & Game::getResourceResolution() const
    {
        // The value loader read from ResourceResolutionWidth and ResourceResolutionHeight, which
        // the rest of the class calls the content resolution.
        return m_contentResolution;
    }

    bool Game::isContentResolutionFixed() const
    {
        return m_fixedContentResolution;
    }

    const Resolution & Game::getResolution() const
    {
        return m_resolution;
    }

    int Game::getBits() const
    {
        return m_bits;
    }

    bool Game::getFullscreen() const
    {
        return m_fullscreen;
    }

    bool Game::getVSync() const
    {
        return m_vsync;
    }

    bool Game::getTextureFiltering() const
    {
        return m_textureFiltering;
    }

    int Game::getFSAAType() const
    {
        return m_FSAAType;
    }

    int Game::getFSAAQuality() const
    {
        return m_FSAAQuality;
    }

    bool Game::getHasWindowPanel() const
    {
        return m_hasWindowPanel;
    }

    const std::string & Game::getPhysicSystemName() const
    {
        return m_physicSystemName;
    }

    std::string Game::getTitle() const
    {
        TextManager * textManager = Holder<TextManager>::get();
        // Without a text manager the bare key serves as the title.
        if( textManager == nullptr )
        {
            return m_title;
        }

        // The title is a text key; a key without a text logs there.
        const std::string text = textManager->getTextEntry( m_title ).text;
        // An empty text counts as missing, and the key is shown with a marker: the default "Game"
        // becomes "Game [Localize me, please!!!!!!]".
        if( text.empty() == true )
        {
            return m_title + " [Localize me, please!!!!!!]";
        }

        return text;
    }

    Player * Game::getPlayer() const
    {
        return m_player;
    }

    PyObject * Game::getPersonality() const
    {
        // No reference is added, so a caller that keeps the module must take its own. Null until
        // loadPersonality has succeeded.
        return m_personality;
    }

    ArrowInterface * Game::getDefaultArrow() const
    {
        // Null until init has fetched it, and the game keeps ownership.
        return m_defaultArrow;
    }
}
