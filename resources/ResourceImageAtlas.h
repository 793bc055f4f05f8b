#pragma once

#include "resources/ResourceImageDefault.h"

#include <vector>

namespace Tovik
{
    // Frames each from their own file, with the placement values exactly as
    // written: the image's own size is not used.
    class ResourceImageAtlas
        : public ResourceImageFrames
    {
    public:
        // As the default image's, but fileName holds the category in front.
        typedef ResourceImageDefault::ImageDesc ImageDesc;

    public:
        explicit ResourceImageAtlas( const ResourceFactoryParam & _params );
        ~ResourceImageAtlas() override;

    public:
        static void * genObject( void * _data );

    public:
        void accept( ResourceVisitor * _visitor ) override;
        void loader( XmlElement * _element ) override;

    public:
        // With the category in front.
        const std::string & getFilename( unsigned int _file ) const override;
        unsigned int getFilenameCount() const override;

    protected:
        bool _compile() override;

    private:
        std::vector<ImageDesc> m_imageDescs;
    };
}
