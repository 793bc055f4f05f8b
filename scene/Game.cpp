#include "scene/Game.h"

#include "scene/Amplifier.h"
#include "scene/Player.h"
#include "scene/Scene.h"

#include "engine/XmlEngine.h"
#include "foundation/ConfigFile.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlElement.h"
#include "foundation/XmlElementListenerMethod.h"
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
    }

    Game::Game()
        : m_player( nullptr )
        , m_amplifier( nullptr )
        , m_title( "Game" )
        , m_fixedContentResolution( false )
        , m_personality( nullptr )
        , m_bits( 0 )
        , m_fullscreen( true )
        , m_vsync( false )
        , m_textureFiltering( true )
        , m_FSAAType( 0 )
        , m_FSAAQuality( 0 )
        , m_hasWindowPanel( true )
        , m_physicSystemName( "None" )
        , m_whitePixel( nullptr )
    {
        m_player = new Player();
        Holder<Player>::set( m_player );

        m_amplifier = new Amplifier();
        Holder<Amplifier>::set( m_amplifier );
    }

    Game::~Game()
    {
        this->release();

        // A scene's scripts may give scenes back while it goes, its own
        // included: each is looked up again, and leaves the map before it is
        // destroyed.
        for( const std::string & name : this->sceneNames_() )
        {
            TMapScenes::iterator it = m_scenes.find( name );
            if( it == m_scenes.end() || it->second->isSubScene() == true )
            {
                continue;
            }
            Scene * scene = it->second;
            m_scenes.erase( it );
            scene->release();
            scene->destroy();
        }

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

        m_scenes.clear();

        // The script engine's import cache owns the module.
        m_personality = nullptr;
    }

    bool Game::loader( const std::string & _path )
    {
        ConfigFile config;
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
        m_resolution = Resolution(
            config.getSettingUInt( "Width", s_gameSection ),
            config.getSettingUInt( "Height", s_gameSection ) );
        m_bits = config.getSettingInt( "Bits", s_gameSection );
        m_fullscreen = config.getSettingBool( "Fullscreen", s_gameSection );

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
        m_personality = scriptEngine != nullptr ? scriptEngine->importModule( m_personalityModuleName ) : nullptr;
        if( m_personality == nullptr )
        {
            // The import error is in the log; the game runs without a
            // personality and without accounts.
            return false;
        }

        // A handler the module lacks is simply not registered.
        this->registerEvent( EVENT_KEY, "onHandleKeyEvent", m_personality );
        this->registerEvent( EVENT_MOUSE_BUTTON, "onHandleMouseButtonEvent", m_personality );
        this->registerEvent( EVENT_MOUSE_MOVE, "onHandleMouseMove", m_personality );

        return true;
    }

    void Game::createWhitePixel_()
    {
        ResourceFactoryParam params;
        params.name = s_whitePixel;

        ResourceImageDefault * image = new ResourceImageDefault( params );
        image->addImagePath( "CreateImage" );
        image->incrementReference();

        ResourceManager * resourceManager = Holder<ResourceManager>::get();
        if( resourceManager == nullptr )
        {
            image->decrementReference();
            delete image;
            return;
        }

        // A name already taken deletes the image passed in.
        if( resourceManager->registerResource( image ) == true )
        {
            m_whitePixel = image;
        }
    }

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

        if( m_player->init( m_contentResolution ) == false )
        {
            return false;
        }

        ScriptEngine * scriptEngine = this->personalityEngine_( m_initFunctionName );
        if( scriptEngine == nullptr )
        {
            return true;
        }

        // A script error (a null answer) or an answer that is not a bool
        // ends the start-up as False does, with one log line.
        PyObject * answer = scriptEngine->askModuleFunction( m_personality, m_initFunctionName, "()" );
        const bool result = scriptEngine->parseBool( answer );
        if( answer != nullptr )
        {
            scriptEngine->decref( answer );
        }

        return result;
    }

    void Game::release()
    {
        if( m_whitePixel != nullptr )
        {
            if( ResourceManager * resourceManager = Holder<ResourceManager>::get() )
            {
                resourceManager->releaseResource( m_whitePixel );
            }
            m_whitePixel = nullptr;
        }

        if( ScriptEngine * scriptEngine = this->personalityEngine_( m_finilizeFunctionName ) )
        {
            scriptEngine->callModuleFunction( m_personality, m_finilizeFunctionName, "()" );
        }

        // "onDeactivate" may destroy scenes: each is looked up again.
        for( const std::string & name : this->sceneNames_() )
        {
            TMapScenes::iterator it = m_scenes.find( name );
            if( it != m_scenes.end() )
            {
                it->second->deactivate();
            }
        }
    }

    std::vector<std::string> Game::sceneNames_() const
    {
        std::vector<std::string> names;
        names.reserve( m_scenes.size() );
        for( const auto & entry : m_scenes )
        {
            names.push_back( entry.first );
        }
        return names;
    }

    void Game::update( float _time )
    {
        // Music fades first.
        m_amplifier->update( _time );
        m_player->update( _time );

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
        if( this->askEvent( handled, EVENT_KEY, "(IIb)", _key, _char, _isDown ) == true )
        {
            return true;
        }

        return m_player->handleKeyEvent( _key, _char, _isDown );
    }

    bool Game::handleMouseButtonEvent( unsigned int _button, bool _isDown )
    {
        bool handled = false;
        if( this->askEvent( handled, EVENT_MOUSE_BUTTON, "(Ib)", _button, _isDown ) == true )
        {
            return true;
        }

        return m_player->handleMouseButtonEvent( _button, _isDown );
    }

    bool Game::handleMouseMove( float _x, float _y, int _whell )
    {
        bool handled = false;
        if( this->askEvent( handled, EVENT_MOUSE_MOVE, "(ffi)", static_cast<double>( _x ), static_cast<double>( _y ), _whell ) == true )
        {
            return true;
        }

        return m_player->handleMouseMove( _x, _y, _whell );
    }

    void Game::handleMouseEnter()
    {
        if( ScriptEngine * scriptEngine = this->personalityEngine_( "onMouseEnter" ) )
        {
            scriptEngine->callModuleFunction( m_personality, "onMouseEnter", "()" );
        }

        m_player->onMouseEnter();
    }

    void Game::handleMouseLeave()
    {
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
        // The setting is stored on the current account, and there are no
        // accounts yet.
        (void)_fullscreen;
    }

    bool Game::hasArrow() const
    {
        return false;
    }

    void Game::setArrowPosition( const mt::vec2f & _position )
    {
        (void)_position;
    }

    const Resolution & Game::getResourceResolution() const
    {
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
        if( textManager == nullptr )
        {
            return m_title;
        }

        // The title is a text key; a key without a text logs there.
        const std::string text = textManager->getTextEntry( m_title ).text;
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
        return m_personality;
    }

    void Game::registerResources( const std::string & _baseDir )
    {
        for( const std::string & resourceList : m_listResourceLocation )
        {
            this->readResourceFile( resourceList );
        }

        m_modulePath.clear();
        for( const TListStrings * folders : { &m_pathScripts, &m_pathEntities, &m_pathScenes, &m_pathArrows } )
        {
            for( const std::string & folder : *folders )
            {
                m_modulePath.push_back( _baseDir + folder );
            }
        }

        if( ScriptEngine * scriptEngine = Holder<ScriptEngine>::get() )
        {
            scriptEngine->setModulePath( m_modulePath );
        }

        if( TextManager * textManager = Holder<TextManager>::get() )
        {
            for( const std::string & textPack : m_pathTexts )
            {
                textManager->loadResourceFile( textPack );
            }
        }

        ResourceManager * resourceManager = Holder<ResourceManager>::get();
        for( const auto & declaration : m_resourcesDeclaration )
        {
            const std::string file = this->getPathResource( declaration.first );
            m_pathResourceFiles.push_back( file );

            if( resourceManager != nullptr )
            {
                resourceManager->loadResource( this->getCategoryResource( file ), declaration.first, file );
            }
        }

        for( const auto & declaration : m_arrowsDeclaration )
        {
            this->loadArrow( declaration.first );
        }
    }

    void Game::readResourceFile( const std::string & _path )
    {
        const std::string::size_type slash = _path.find_last_of( '/' );
        m_currentResourceFolder = slash == std::string::npos ? std::string() : _path.substr( 0, slash + 1 );

        XmlEngine * xmlEngine = Holder<XmlEngine>::get();
        if( xmlEngine == nullptr
            || xmlEngine->parseXmlFile( _path, makeXmlElementListener( this, &Game::loaderResourceFile ) ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "Invalid resource file \"%s\"", _path.c_str() );
        }
    }

    void Game::loaderResourceFile( XmlElement * _element )
    {
        if( _element != nullptr && _element->compareTitle( "Resources" ) )
        {
            _element->pushListener( makeXmlElementListener( this, &Game::loaderResourceFile_ ) );
        }
    }

    void Game::addBlockPath_( XmlElement * _element, TListStrings & _paths )
    {
        std::string path;
        for( _element->beginAttributes(); _element->validAttributes(); _element->nextAttributes() )
        {
            if( _element->compareAttributeKey( "Path" ) )
            {
                path = _element->getAttributeValue();
            }
        }

        _paths.push_back( m_currentResourceFolder + path );
    }

    void Game::loaderResourceFile_( XmlElement * _element )
    {
        if( _element == nullptr )
        {
            return;
        }

        if( _element->compareTitle( "Scenes" ) )
        {
            this->addBlockPath_( _element, m_pathScenes );
            _element->pushListener( makeXmlElementListener( this, &Game::loaderScenes_ ) );
        }
        else if( _element->compareTitle( "Arrows" ) )
        {
            this->addBlockPath_( _element, m_pathArrows );
            _element->pushListener( makeXmlElementListener( this, &Game::loaderArrows_ ) );
        }
        else if( _element->compareTitle( "Entities" ) )
        {
            this->addBlockPath_( _element, m_pathEntities );
            _element->pushListener( makeXmlElementListener( this, &Game::loaderEntities_ ) );
        }
        else if( _element->compareTitle( "Resource" ) )
        {
            this->addBlockPath_( _element, m_pathResources );
            _element->pushListener( makeXmlElementListener( this, &Game::loaderResources_ ) );
        }
        else if( _element->compareTitle( "Scripts" ) )
        {
            this->addBlockPath_( _element, m_pathScripts );
        }
        else if( _element->compareTitle( "Text" ) )
        {
            this->addBlockPath_( _element, m_pathTexts );
        }
    }

    void Game::declare_( XmlElement * _element, TMapDeclarations & _declarations, const TListStrings & _paths )
    {
        if( _element != nullptr && _paths.empty() == false )
        {
            _declarations[_element->getTitle()] = _paths.back();
        }
    }

    void Game::loaderScenes_( XmlElement * _element )
    {
        this->declare_( _element, m_scenesDeclaration, m_pathScenes );
    }

    void Game::loaderArrows_( XmlElement * _element )
    {
        this->declare_( _element, m_arrowsDeclaration, m_pathArrows );
    }

    void Game::loaderEntities_( XmlElement * _element )
    {
        this->declare_( _element, m_entitiesDeclaration, m_pathEntities );
    }

    void Game::loaderResources_( XmlElement * _element )
    {
        this->declare_( _element, m_resourcesDeclaration, m_pathResources );
    }

    std::string Game::getPath_( const TMapDeclarations & _declarations, const std::string & _name ) const
    {
        TMapDeclarations::const_iterator it = _declarations.find( _name );
        if( it == _declarations.end() )
        {
            return std::string();
        }

        return it->second + "/" + _name;
    }

    std::string Game::getPathScene( const std::string & _name ) const
    {
        return this->getPath_( m_scenesDeclaration, _name );
    }

    std::string Game::getPathArrow( const std::string & _name ) const
    {
        return this->getPath_( m_arrowsDeclaration, _name );
    }

    std::string Game::getPathEntity( const std::string & _name ) const
    {
        return this->getPath_( m_entitiesDeclaration, _name );
    }

    std::string Game::getPathResource( const std::string & _name ) const
    {
        const std::string path = this->getPath_( m_resourcesDeclaration, _name );
        if( path.empty() == true )
        {
            return path;
        }

        return path + ".resource";
    }

    std::string Game::getCategoryResource( const std::string & _path ) const
    {
        const std::string::size_type slash = _path.find( '/' );
        if( slash == std::string::npos )
        {
            return std::string();
        }

        return _path.substr( 0, slash + 1 );
    }

    bool Game::loadArrow( const std::string & _name )
    {
        // Arrows are made from their script class, which the script engine
        // cannot make yet.
        LoggerOperator( __FILE__, 0 )( "Can't create arrow \"%s\"", _name.c_str() );

        return false;
    }

    Scene * Game::getScene( const std::string & _name )
    {
        TMapScenes::iterator it = m_scenes.find( _name );
        if( it != m_scenes.end() )
        {
            it->second->incrementReference();
            return it->second;
        }

        // Scenes are made from their script class, which the script engine
        // cannot make yet.
        LoggerOperator( __FILE__, 0 )( "Can't create scene \"%s\"", _name.c_str() );

        return nullptr;
    }

    void Game::destroyScene( const std::string & _name )
    {
        TMapScenes::iterator it = m_scenes.find( _name );
        if( it == m_scenes.end() )
        {
            return;
        }

        Scene * scene = it->second;
        if( scene->decrementReference() > 0 )
        {
            return;
        }

        m_scenes.erase( it );
        scene->destroy();
    }

    const Game::TListStrings & Game::getResourcePaths() const
    {
        return m_listResourceLocation;
    }

    const Game::TListStrings & Game::getScriptsPaths() const
    {
        return m_pathScripts;
    }

    const Game::TListStrings & Game::getArrowPaths() const
    {
        return m_pathArrows;
    }

    const Game::TListStrings & Game::getEntitiesPaths() const
    {
        return m_pathEntities;
    }

    const Game::TListStrings & Game::getScenesPaths() const
    {
        return m_pathScenes;
    }

    const Game::TListStrings & Game::getResourcesPaths() const
    {
        return m_pathResources;
    }

    const Game::TListStrings & Game::getTextsPaths() const
    {
        return m_pathTexts;
    }

    const Game::TListStrings & Game::getResourceFilePaths() const
    {
        return m_pathResourceFiles;
    }

    const Game::TMapDeclarations & Game::getSceneDeclarations() const
    {
        return m_scenesDeclaration;
    }

    const Game::TMapDeclarations & Game::getArrowDeclarations() const
    {
        return m_arrowsDeclaration;
    }

    const Game::TMapDeclarations & Game::getEntityDeclarations() const
    {
        return m_entitiesDeclaration;
    }

    const Game::TMapDeclarations & Game::getResourceDeclarations() const
    {
        return m_resourcesDeclaration;
    }

    const Game::TListStrings & Game::getModulePath() const
    {
        return m_modulePath;
    }
}
