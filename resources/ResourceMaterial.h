#pragma once

#include "resources/ResourceReference.h"

#include "foundation/ColourValue.h"

#include <cstdint>
#include <string>

namespace Tovik
{
    class RenderImageInterface;
    class ResourceImage;

    // What a material offers: the render image of frame 0 of its texture, or
    // none, and its colour packed as 0xAARRGGBB.
    struct Material
    {
        RenderImageInterface * texture = nullptr;
        uint32_t color = 0xFFFFFFFFu;
    };

    // A material described by a small XML file: one texture, an image
    // resource taken by name, and one colour. A file that cannot be parsed,
    // or a texture that cannot be had, fails the compile; the material then
    // holds nothing.
    class ResourceMaterial
        : public ResourceReference
    {
    public:
        explicit ResourceMaterial( const ResourceFactoryParam & _params );
        ~ResourceMaterial() override;

    public:
        static void * genObject( void * _data );

    public:
        void accept( ResourceVisitor * _visitor ) override;
        // File Path; the last one wins.
        void loader( XmlElement * _element ) override;

    public:
        const std::string & getFilename() const;
        const Material & getMaterial() const;
        Material getMaterial();

        // From the material file; empty for none.
        const std::string & getTextureName() const;
        const ColourValue & getColour() const;

    protected:
        bool _compile() override;
        void _release() override;

    private:
        // Every element of the material file, at any depth.
        void loaderMaterial_( XmlElement * _element );
        void releaseTexture_();

    private:
        std::string m_filename;
        std::string m_textureName;
        ResourceImage * m_textureResource;
        Material m_material;
        ColourValue m_colour;
    };
}
