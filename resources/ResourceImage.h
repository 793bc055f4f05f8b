#pragma once

#include "resources/ResourceReference.h"

#include "engine/RenderImageSource.h"

#include "foundation/XmlParserCast.h"
#include "foundation/XmlParserElement.h"
#include "mt/vec2f.h"
#include "mt/vec4f.h"

#include <string>

namespace Tovik
{
    class RenderImageInterface;

    // The image resource: a list of frames, each a render image with its
    // placement. Drawing code and the render engine's passes hold it without
    // knowing which image kind it is. No getter checks its index: callers keep
    // frame indices below getCount() and file indices below
    // getFilenameCount(). Answers are valid while the resource is compiled.
    //
    // The constructor and the loader stay in this header, like those of
    // ResourceReference, so that holders of images need no link to this layer;
    // the frame-making helpers, used only by the kinds, are in the .cpp.
    class ResourceImage
        : public ResourceReference
        , public RenderImageSource
    {
    public:
        // One compiled frame.
        struct ImageFrame
        {
            // The frame's full area, in pixels.
            mt::vec2f maxSize;
            // The size in pixels of the image drawn inside that area.
            mt::vec2f size;
            // Where the drawn image's top-left corner lies inside the area.
            mt::vec2f offset;
            // Left u, top v, right u, bottom v in units of the render image's
            // own size: (0, 0, 1, 1) is the whole image.
            mt::vec4f uv = mt::vec4f( 0.f, 0.f, 1.f, 1.f );
            // The frame has transparency that drawing must blend.
            bool isAlpha = true;
            // Made and given back through the render engine, never deleted here.
            RenderImageInterface * image = nullptr;
        };

    public:
        explicit ResourceImage( const ResourceFactoryParam & _params )
            : ResourceReference( _params )
            , m_filter( 1 )
        {
        }

    public:
        // Reads Filter Value; a value that is not a number leaves the filter.
        void loader( XmlElement * _element ) override
        {
            ResourceReference::loader( _element );

            if( XmlParserElement::element_compare_title( _element, "Filter" ) == false )
            {
                return;
            }

            for( XmlParserElement::element_begin_attributes( _element )
                ; XmlParserElement::element_valid_attributes( _element )
                ; XmlParserElement::element_next_attributes( _element ) )
            {
                if( XmlParserElement::element_compare_attribute_key( _element, "Value" ) )
                {
                    XmlParserCast::attribute_value_cast( m_filter, XmlParserElement::element_get_attribute_value( _element ) );
                }
            }
        }

    public:
        virtual unsigned int getCount() const = 0;
        virtual const mt::vec2f & getMaxSize( unsigned int _frame ) const = 0;
        virtual const mt::vec2f & getSize( unsigned int _frame ) const = 0;
        virtual const mt::vec2f & getOffset( unsigned int _frame ) const = 0;
        virtual const mt::vec4f & getUV( unsigned int _frame ) const = 0;
        virtual bool isAlpha( unsigned int _frame ) const = 0;

        // The render image of the frame (not a new hold); null when the
        // resource holds none.
        RenderImageInterface * getImage( unsigned int _frame ) const override = 0;

        virtual const std::string & getFilename( unsigned int _file ) const = 0;
        virtual unsigned int getFilenameCount() const = 0;

    public:
        unsigned int getFilter() const
        {
            return m_filter;
        }

    protected:
        // Each answers a frame with only image and size filled; image is null
        // (and one warning logged) when the render engine gives none.

        // The image decoded from the file (or the one already loaded under
        // that name); size is its width and height.
        ImageFrame loadImageFrame( const std::string & _path );
        // A new opaque white A8R8G8B8 image of the size.
        ImageFrame createImageFrame( const std::string & _name, const mt::vec2f & _size );
        // A new render target of the size.
        ImageFrame createRenderTargetFrame( const std::string & _name, const mt::vec2f & _size );
        // Gives the frame's image back to the render engine.
        void releaseImageFrame( const ImageFrame & _frame );

    protected:
        unsigned int m_filter;
    };
}
