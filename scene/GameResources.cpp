// The resource lists of Game and the registries they fill: the folders of
// scenes, arrows, entity types, packs and scripts, the arrows made at once
// and the scenes made when first asked for.

#include "scene/Game.h"

#include "scene/ArrowFactoryInterface.h"
#include "scene/ArrowInterface.h"
#include "scene/LightSystemFactoryInterface.h"
#include "scene/Scene.h"

#include "engine/XmlEngine.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlElement.h"
#include "foundation/XmlElementListenerMethod.h"
#include "resources/ResourceManager.h"
#include "resources/TextManager.h"
#include "script/ScriptEngine.h"

#include <iterator>

namespace Tovik
{
    void Game::registerResources( const std::string & _baseDir )
    {
        // The lists are read first, since each later step works from the paths and declarations
        // they fill.
        for( const std::string & resourceList : m_listResourceLocation )
        {
            this->readResourceFile( resourceList );
        }

        m_modulePath.clear();
        // The order is scripts, entities, scenes, arrows. The base folder is joined without a
        // separator, so it has to bring its own: "Base/" and "Game/Scripts" give
        // "Base/Game/Scripts".
        for( const TListStrings * folders : { &m_pathScripts, &m_pathEntities, &m_pathScenes, &m_pathArrows } )
        {
            for( const std::string & folder : *folders )
            {
                m_modulePath.push_back( _baseDir + folder );
            }
        }

        ScriptEngine * scriptEngine = Holder<ScriptEngine>::get();
        if( scriptEngine != nullptr )
        {
            // The path is set before the entity types are registered and the arrows made, because
            // their modules are looked up by name.
            scriptEngine->setModulePath( m_modulePath );

            // A type whose module or description fails has said so.
            for( const auto & declaration : m_entitiesDeclaration )
            {
                scriptEngine->registerEntityType( declaration.first );
            }
        }

        // Without a text manager the packs are not loaded, but their paths can still be read
        // through getTextsPaths.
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
            // A pack "Gui" declared in the folder "Game/Resource" gives the file
            // "Game/Resource/Gui.resource" and the category "Game/".
            const std::string file = this->getPathResource( declaration.first );
            // The file is recorded whether or not there is a resource manager to load it.
            m_pathResourceFiles.push_back( file );

            if( resourceManager != nullptr )
            {
                resourceManager->loadResource( this->getCategoryResource( file ), declaration.first, file );
            }
        }

        for( const auto & declaration : m_arrowsDeclaration )
        {
            // The answer is ignored, so an arrow that cannot be made does not keep the others from
            // being tried.
            this->loadArrow( declaration.first );
        }

        LightSystemFactoryInterface * lightSystemFactory = Holder<LightSystemFactoryInterface>::get();
        // The stored factory also marks that the registry exists, so a second call does not make
        // another one.
        if( lightSystemFactory != nullptr && m_lightSystemFactory == nullptr )
        {
            lightSystemFactory->createLightSystem();
            m_lightSystemFactory = lightSystemFactory;
        }
    }

    void Game::readResourceFile( const std::string & _path )
    {
        // The folder keeps its slash: "Game/Resources.xml" gives "Game/", and a path without a
        // slash gives an empty folder. It must be set before parsing, because addBlockPath_ puts
        // it in front of each block's path while the file is read.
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
        // Only a root titled "Resources" gets a listener for its blocks; the contents of any other
        // root declare nothing.
        if( _element != nullptr && _element->compareTitle( "Resources" ) )
        {
            _element->pushListener( makeXmlElementListener( this, &Game::loaderResourceFile_ ) );
        }
    }

    // In a list from the folder "Game/", a block with the Path "Scenes" adds "Game/Scenes". The
    // path should not end in a slash, since getPath_ adds one before the name. Without the
    // attribute the list's own folder is added.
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

        // In this and the next three branches the block's path is added before the listener is
        // pushed, because declare_ takes the last path of the list as the folder of the names
        // inside the block.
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
            // Scripts and Text blocks have no listener for inner elements: the path is all they
            // declare. For Text it is the pack that registerResources passes to the text manager.
            // Blocks with other titles are ignored.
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
            // The element's title is the declared name: "Menu" inside a block whose path became
            // "Game/Scenes" maps "Menu" to "Game/Scenes". Several blocks of one kind each use
            // their own folder, as the last path is the one of the block being read. A name
            // declared again takes the later folder.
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

    // A declared name gives at least "/" and the name, so an empty answer can only mean that it is
    // undeclared.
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
        // Without this test an undeclared name would come back as ".resource" and no longer look
        // undeclared.
        if( path.empty() == true )
        {
            return path;
        }

        return path + ".resource";
    }

    std::string Game::getCategoryResource( const std::string & _path ) const
    {
        // This cuts at the first slash, unlike readResourceFile, which cuts at the last:
        // "Game/Resource/Gui.resource" gives "Game/".
        const std::string::size_type slash = _path.find( '/' );
        if( slash == std::string::npos )
        {
            return std::string();
        }

        return _path.substr( 0, slash + 1 );
    }

    // False covers both a missing XML engine and a file that cannot be parsed. The callers only
    // log a warning for it and keep the node, with whatever was read before the error.
    bool Game::parseLoader_( const std::string & _file, Node * _node )
    {
        XmlEngine * xmlEngine = Holder<XmlEngine>::get();
        return xmlEngine != nullptr
            && xmlEngine->parseXmlFile( _file, makeXmlElementListener( _node, &Node::loader ) ) == true;
    }

    bool Game::loadArrow( const std::string & _name )
    {
        ArrowFactoryInterface * arrowFactory = Holder<ArrowFactoryInterface>::get();
        // The name "Hand" asks the factory for "Hand.Arrow"; a missing factory counts as a failure
        // to make it.
        ArrowInterface * arrow = arrowFactory != nullptr ? arrowFactory->createArrow( _name + ".Arrow" ) : nullptr;
        if( arrow == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Can't create arrow \"%s\"", _name.c_str() );
            return false;
        }

        const std::string file = this->getPathArrow( _name ) + "/Arrow.xml";
        if( this->parseLoader_( file, arrow->getArrowNode() ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: invalid loader xml \"%s\" for arrow \"%s\"", file.c_str(), _name.c_str() );
        }

        // The first arrow of a name stays; a later one has no other holder.
        if( m_arrows.insert( TMapArrows::value_type( _name, arrow ) ).second == false )
        {
            // The destructor of this arrow calls forgetArrow, which searches by address and not by
            // name, so the first arrow keeps its entry.
            arrow->getArrowNode()->destroy();
        }

        // True says that an arrow could be made, not that this one was registered.
        return true;
    }

    ArrowInterface * Game::getArrow( const std::string & _name ) const
    {
        TMapArrows::const_iterator it = m_arrows.find( _name );
        return it != m_arrows.end() ? it->second : nullptr;
    }

    void Game::removeArrow( const std::string & _name )
    {
        // Only the map entry goes. If the arrow is the default one, m_defaultArrow still points to
        // it until forgetArrow clears it.
        m_arrows.erase( _name );
    }

    Scene * Game::getScene( const std::string & _name )
    {
        TMapScenes::iterator it = m_scenes.find( _name );
        // A scene already made is shared: the caller becomes one more holder and owes one
        // destroyScene. Its description is not read again.
        if( it != m_scenes.end() )
        {
            it->second->incrementReference();
            return it->second;
        }

        ScriptEngine * scriptEngine = Holder<ScriptEngine>::get();
        Scene * scene = scriptEngine != nullptr ? scriptEngine->createScene( _name + ".Scene" ) : nullptr;
        if( scene == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Can't create scene \"%s\"", _name.c_str() );
            return nullptr;
        }

        // The scene is named before its description is read, so scripts run by the loading already
        // find the name set.
        scene->setName( _name );

        // An undeclared scene has no folder: its description is not looked
        // for at the root of the file system, and counts as missing.
        const bool declared = m_scenesDeclaration.find( _name ) != m_scenesDeclaration.end();
        // For an undeclared name this becomes "/Scene.xml", which then serves only as text for the
        // warning below.
        const std::string file = this->getPathScene( _name ) + "/Scene.xml";
        // The scene's "onLoader" may destroy it; its destructor then clears
        // the watch (forgetScene).
        Scene * outerLoading = m_loadingScene;
        // The earlier watch is kept because "onLoader" may call getScene for another scene, and
        // the inner call must give the outer one its watch back.
        m_loadingScene = scene;
        // The declaration is tested first, so for an undeclared scene the parser is not called at
        // all.
        const bool parsed = declared == true && this->parseLoader_( file, scene ) == true;
        // The watch tells whether the scene is still there, as the local pointer would look the
        // same after its destruction. It must be read before the outer watch is put back.
        const bool destroyed = m_loadingScene == nullptr;
        m_loadingScene = outerLoading;
        // This comes before any further use of the scene, whose pointer is no longer valid here.
        if( destroyed == true )
        {
            LoggerOperator( __FILE__, 0 )( "Can't create scene \"%s\"", _name.c_str() );
            return nullptr;
        }
        if( parsed == false )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: invalid loader xml \"%s\" for scene \"%s\"", file.c_str(), _name.c_str() );
        }

        // The scene is registered only after it has survived its loading, so a destroyed one does
        // not enter the map. From here on forgetScene finds it in the map instead of through the
        // watch.
        m_scenes[_name] = scene;
        // This counts the caller as the first holder, to be matched by a destroyScene like any
        // later one.
        scene->incrementReference();

        return scene;
    }

    void Game::destroyScene( const std::string & _name )
    {
        TMapScenes::iterator it = m_scenes.find( _name );
        if( it == m_scenes.end() )
        {
            return;
        }

        Scene * scene = it->second;
        // Each getScene that returned a scene needs one call here: after two of them the first
        // destroyScene only lowers the count and the second goes on to destroy the scene.
        if( scene->decrementReference() > 0 )
        {
            return;
        }

        // The entry is erased before the scene is destroyed, so scripts run by the destruction
        // cannot fetch the dying scene by its name, and forgetScene finds no entry left to remove.
        // The pointer was copied out above because the iterator ends here.
        m_scenes.erase( it );
        scene->destroy();
    }

    Scene * Game::findScene( const std::string & _name ) const
    {
        TMapScenes::const_iterator it = m_scenes.find( _name );
        return it != m_scenes.end() ? it->second : nullptr;
    }

    void Game::forgetScene( Scene * _scene )
    {
        // This is how getScene learns that the scene it is loading has gone; at that time the
        // scene is not in the map yet.
        if( m_loadingScene == _scene )
        {
            m_loadingScene = nullptr;
        }
        for( TMapScenes::iterator it = m_scenes.begin(); it != m_scenes.end(); )
        {
            // The search is by address, since another scene may stand under the same name. Erasing
            // returns the next entry, so the walk goes on without using an iterator that is no
            // longer valid.
            it = it->second == _scene ? m_scenes.erase( it ) : std::next( it );
        }
    }

    void Game::forgetArrow( ArrowInterface * _arrow )
    {
        for( TMapArrows::iterator it = m_arrows.begin(); it != m_arrows.end(); )
        {
            // An arrow that loadArrow turned away is not in the map, and then nothing is erased.
            it = it->second == _arrow ? m_arrows.erase( it ) : std::next( it );
        }
        // The default arrow is a second pointer to an arrow of the map; left set, getDefaultArrow
        // would return a destroyed object.
        if( m_defaultArrow == _arrow )
        {
            m_defaultArrow = nullptr;
        }
    }

    const Game::TListStrings & Game::getResourcePaths() const
    {
        // These are the resource list files themselves, the ones registerResources reads.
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
        // These are folders, one for each Resource block read; the pack files made from them are
        // in getResourceFilePaths.
        return m_pathResources;
    }

    const Game::TListStrings & Game::getTextsPaths() const
    {
        return m_pathTexts;
    }

    const Game::TListStrings & Game::getResourceFilePaths() const
    {
        // Filled by registerResources, so it is empty before that call.
        return m_pathResourceFiles;
    }

    const Game::TMapDeclarations & Game::getSceneDeclarations() const
    {
        // Each name maps to its folder without the name itself; getPathScene joins the two.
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
        // The list itself is returned, not a copy, and registerResources clears and refills it, so
        // iterators into it must not be kept across that call.
        return m_modulePath;
    }
}
