#pragma once

#include "resources/ResourceImageDefault.h"

#include <vector>

namespace Tovik
{
    // One image file and a list of rectangles on it (Frame UV), one frame per
    // rectangle. The File UV marks the part of the image the rectangles'
    // sizes are measured against.
    class ResourceImageSet
        : public ResourceImage
    {
    public:
        explicit ResourceImageSet( const ResourceFactoryParam & _params );
        ~ResourceImageSet() override;

    public:
        static void * genObject( void * _data );

    public:
        void accept( ResourceVisitor * _visitor ) override;
        void loader( XmlElement * _element ) override;

    public:
        unsigned int getCount() const override;
        const mt::vec2f & getMaxSize( unsigned int _frame ) const override;
        const mt::vec2f & getSize( unsigned int _frame ) const override;
        const mt::vec2f & getOffset( unsigned int _frame ) const override;
        const mt::vec4f & getUV( unsigned int _frame ) const override;
        bool isAlpha( unsigned int _frame ) const override;
        RenderImageInterface * getImage( unsigned int _frame ) const override;
        const std::string & getFilename( unsigned int _file ) const override;
        unsigned int getFilenameCount() const override;

    protected:
        bool _compile() override;
        void _release() override;

    private:
        ImageFrame m_frame;
        // In units of the whole image, handed out unchanged.
        std::vector<mt::vec4f> m_frameUVs;
        // Pixels, one per rectangle, computed at compile.
        std::vector<mt::vec2f> m_frameSizes;
        // The last File element (Path, UV, Offset, MaxSize are used).
        ResourceImageDefault::ImageDesc m_file;
    };
}
