/*
 * Ties a particle file to the particle engine and hands out the texture images its emitters draw
 * with. Loading only records the two paths; compiling asks the engine for the container, and
 * images are registered with the resource manager on demand. The image cache remembers what was
 * taken, so that the release can return each image once and then the container.
 */
#include "resources/ResourceEmitterContainer.h"

#include "resources/ResourceImageDefault.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceVisitor.h"

#include "engine/ParticleEngine.h"

#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlElement.h"
#include "foundation/XmlParserCast.h"

namespace Tovik
{
    namespace
    {
        // The Path attribute of the element, when it has one; the last wins.
        void s_readPath( XmlElement * _element, std::string & _path )
        {
            for( _element->beginAttributes(); _element->validAttributes(); _element->nextAttributes() )
            {
                if( _element->compareAttributeKey( "Path" ) == true )
                {
                    XmlParserCast::attribute_value_cast( _path, _element->getAttributeValue() );
                }
            }
        }
    }

    ResourceEmitterContainer::ResourceEmitterContainer( const ResourceFactoryParam & _params )
        : ResourceReference( _params )
        , m_container( nullptr )
    {
    }

    ResourceEmitterContainer::~ResourceEmitterContainer()
    {
    }

    // The data must point to a ResourceFactoryParam, and the result must be cast back to
    // ResourceReference, the type it had before it became void.
    void * ResourceEmitterContainer::genObject( void * _data )
    {
        ResourceReference * resource = new ResourceEmitterContainer( *static_cast<ResourceFactoryParam *>( _data ) );
        return resource;
    }

    void ResourceEmitterContainer::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    void ResourceEmitterContainer::loader( XmlElement * _element )
    {
        ResourceReference::loader( _element );

        if( _element == nullptr )
        {
            return;
        }

        if( _element->compareTitle( "File" ) == true )
        {
            // Starting from the current path keeps it when the element has no Path attribute,
            // instead of clearing it.
            std::string path = m_filePath;
            s_readPath( _element, path );
            this->setFilePath( path );
        }
        else if( _element->compareTitle( "Folder" ) == true )
        {
            std::string path = m_folderPath;
            s_readPath( _element, path );
            this->setFolderPath( path );
        }
    }

    EmitterContainerInterface * ResourceEmitterContainer::getContainer() const
    {
        return m_container;
    }

    ResourceImageDefault * ResourceEmitterContainer::getRenderImage( const std::string & _name )
    {
        const std::string & category = m_factoryParams.category;
        // The parts are joined as they stand: "game/", "fx/" and "a.png" give "game/fx/a.png", but
        // a folder "fx" gives "game/fxa.png". As the folder is part of the key, the same name
        // after setFolderPath is a different entry.
        const std::string key = category + m_folderPath + _name;

        std::map<std::string, ResourceImageDefault *>::const_iterator found = m_imageCache.find( key );
        if( found != m_imageCache.end() )
        {
            return found->second;
        }

        ResourceManager * manager = Holder<ResourceManager>::get();
        if( manager == nullptr )
        {
            // This null is not cached, so the next call tries again, unlike a null that comes from
            // the lookup below.
            return nullptr;
        }

        // The image resource puts its own category, the texture folder, in
        // front of the name.
        ResourceFactoryParam params;
        params.name = key;
        params.category = category + m_folderPath;

        // This pointer is used only up to the registration. The image handed out is looked up by
        // key instead, which finds the earlier resource when the name was already taken.
        ResourceImageDefault * made = new ResourceImageDefault( params );
        made->addImagePath( _name );
        // A name taken already keeps the registered resource, and the new
        // one is deleted.
        manager->registerResource( made );

        // A failed texture is not tried again until the release.
        ResourceImageDefault * image = manager->getResourceT<ResourceImageDefault>( key );
        m_imageCache[key] = image;
        return image;
    }

    const std::string & ResourceEmitterContainer::getFilePath() const
    {
        return m_filePath;
    }

    const std::string & ResourceEmitterContainer::getFolderPath() const
    {
        return m_folderPath;
    }

    void ResourceEmitterContainer::setFilePath( const std::string & _path )
    {
        m_filePath = _path;
    }

    void ResourceEmitterContainer::setFolderPath( const std::string & _path )
    {
        m_folderPath = _path;
    }

    bool ResourceEmitterContainer::_compile()
    {
        ParticleEngine * particleEngine = Holder<ParticleEngine>::get();
        // The member is set before the check, so a failed compile leaves it null and _release has
        // no container to return.
        m_container = particleEngine != nullptr
            ? particleEngine->createEmitterContainerFromFile( m_factoryParams.category + m_filePath )
            : nullptr;

        if( m_container == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Image can't create container file \"%s\"", m_filePath.c_str() );
            return false;
        }

        return true;
    }

    void ResourceEmitterContainer::_release()
    {
        ResourceManager * manager = Holder<ResourceManager>::get();
        for( const std::pair<const std::string, ResourceImageDefault *> & entry : m_imageCache )
        {
            if( manager != nullptr && entry.second != nullptr )
            {
                manager->releaseResource( entry.second );
            }
        }
        // The cache is emptied even without a manager: an entry left here would be handed out by
        // getRenderImage after its image had been given back.
        m_imageCache.clear();

        if( m_container != nullptr )
        {
            if( ParticleEngine * particleEngine = Holder<ParticleEngine>::get() )
            {
                particleEngine->releaseEmitterContainer( m_container );
            }
            // Cleared even when the engine is gone, so getContainer never answers a container from
            // before the release.
            m_container = nullptr;
        }
    }
}
