#pragma once

#include "resources/ResourceReference.h"

#include "mt/vec4f.h"

#include <map>
#include <string>

namespace Tovik
{
    class ResourceImage;

    // A bitmap font: one glyph image with every glyph packed into it, an
    // optional outline image of the same layout, and a font definition (the
    // fontdef) that says where each character's glyph lies. Compiling takes
    // both images as default image resources named category + path (made and
    // registered here when the name is new) and reads the fontdef into a
    // table from glyph key (GlyphCode) to texture rectangle and width over
    // height. The table, the natural height and the ratios survive a release.
    class ResourceFont
        : public ResourceReference
    {
    public:
        // One character's glyph.
        struct Glyph
        {
            // The same value as its key in the table.
            unsigned int code;
            // Left, top, right, bottom in texture coordinates of the glyph image.
            mt::vec4f uv;
            // Glyph width over glyph height, in pixels.
            float ratio;
        };

    public:
        explicit ResourceFont( const ResourceFactoryParam & _params );
        // Frees the table and the paths; the images go back only through release.
        ~ResourceFont() override;

    public:
        static void * genObject( void * _data );

    public:
        void accept( ResourceVisitor * _visitor ) override;
        // Fontdef, Image and OutlineImage, each with its Path; a repeated
        // element overwrites the earlier one.
        void loader( XmlElement * _element ) override;

    public:
        // Null before the first compile and after a release.
        ResourceImage * getImage() const;
        // Null also when the font has no outline or it could not be taken.
        ResourceImage * getOutlineImage() const;
        // The fontdef's height: the natural glyph height in pixels (0 until
        // a fontdef with a height has been read).
        float getInitSize() const;
        // The glyph's ratio; for a key not in the table the ratio of the
        // letter A, or 3 when the fontdef had none.
        float getCharRatio( unsigned int _code ) const;
        // The glyph's rectangle; (0, 0, 0, 0) for a key not in the table.
        const mt::vec4f & getUV( unsigned int _code ) const;

        // As written in the pack, relative to the category.
        const std::string & getFontdefPath() const;
        const std::string & getImagePath() const;
        // Empty: the font has no outline.
        const std::string & getOutlineImagePath() const;

        // Stores the glyph (a later one of the same key replaces it); the
        // ratio is scaled by the glyph image's width over its height, and is
        // 0.5 for a glyph of (almost) no height.
        void setGlyph( unsigned int _code, float _left, float _top, float _right, float _bottom );

    protected:
        bool _compile() override;
        void _release() override;

    private:
        // The default image resource of that path with one reference; null
        // when it cannot be taken or is no image with a frame.
        ResourceImage * takeImage_( const std::string & _path );
        void releaseImages_();

        void loaderFontdef_( XmlElement * _element );
        void addGlyph_( const std::string & _code, const std::string & _rect, const std::string & _offset, int _width );

        void setFontdefPath_( const std::string & _path );
        void setImagePath_( const std::string & _path );
        void setOutlineImagePath_( const std::string & _path );

    private:
        typedef std::map<unsigned int, Glyph> TMapGlyph;
        TMapGlyph m_glyphs;

        std::string m_fontdefPath;
        std::string m_imagePath;
        std::string m_outlineImagePath;

        float m_defaultRatio;
        float m_initSize;
        // Width over height of the glyph image's first frame.
        float m_imageAspect;

        // One counted reference each while compiled.
        ResourceImage * m_image;
        ResourceImage * m_outlineImage;
    };
}
