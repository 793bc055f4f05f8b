#pragma once

#include "resources/ResourceReference.h"

#include <map>
#include <string>

namespace Tovik
{
    class EmitterContainerInterface;
    class ResourceImageDefault;

    // One particle file, loaded into the particle system as a container of
    // emitters while the resource is compiled, and the folder of its
    // textures. The emitter nodes take their texture images from it: each
    // is registered by its path the first time it is asked for, taken once
    // and given back at the container's release.
    class ResourceEmitterContainer
        : public ResourceReference
    {
    public:
        explicit ResourceEmitterContainer( const ResourceFactoryParam & _params );
        ~ResourceEmitterContainer() override;

    public:
        static void * genObject( void * _data );

    public:
        void accept( ResourceVisitor * _visitor ) override;
        // File Path (the particle file) and Folder Path (the textures'
        // folder, joined to their names without a separator).
        void loader( XmlElement * _element ) override;

    public:
        // Null before the first compile, after a failed one and after release.
        EmitterContainerInterface * getContainer() const;

        // The image of the texture file (relative to the texture folder),
        // taken once and kept, null too, until the release; null when it
        // cannot be made.
        ResourceImageDefault * getRenderImage( const std::string & _name );

        const std::string & getFilePath() const;
        const std::string & getFolderPath() const;
        void setFilePath( const std::string & _path );
        void setFolderPath( const std::string & _path );

    protected:
        // Fails, with a line, when the particle engine makes no container.
        bool _compile() override;
        // Gives back every texture image taken, then the container.
        void _release() override;

    private:
        std::string m_filePath;
        std::string m_folderPath;
        EmitterContainerInterface * m_container;
        // By the full name: category, folder and texture file.
        std::map<std::string, ResourceImageDefault *> m_imageCache;
    };
}
