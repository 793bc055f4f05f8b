#pragma once

#include "resources/ResourceReference.h"

#include <string>

namespace Tovik
{
    class RenderImageInterface;

    // One render image from one file, without frames or placement, for
    // content and code that need a plain texture. A missing or undecodable
    // file still compiles; the texture is then null.
    class ResourceTexture
        : public ResourceReference
    {
    public:
        explicit ResourceTexture( const ResourceFactoryParam & _params );
        ~ResourceTexture() override;

    public:
        static void * genObject( void * _data );

    public:
        void accept( ResourceVisitor * _visitor ) override;
        void loader( XmlElement * _element ) override;

    public:
        // Null before the first compile, after a release, or when the file
        // could not be loaded.
        RenderImageInterface * getRenderTexture() const;

    protected:
        bool _compile() override;
        void _release() override;

    private:
        std::string m_fileName;
        RenderImageInterface * m_texture;
    };
}
