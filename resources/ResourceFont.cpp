/*
 * Turns a font definition file and a texture into a table of glyph rectangles and width-to-height
 * ratios, looked up by character code. Loading the pack records the paths; compiling takes the
 * texture, works out its aspect, takes the optional outline texture and then parses the
 * definition, whose elements arrive in loaderFontdef_ and end in setGlyph. The order matters,
 * because each glyph is measured with the texture size, the aspect and the font height known at
 * that moment. Releasing returns the textures but keeps the glyph table.
 */
#include "resources/ResourceFont.h"

#include "resources/GlyphCode.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceImageDefault.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceVisitor.h"

#include "engine/XmlEngine.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlElementListenerMethod.h"
#include "foundation/XmlParserCast.h"
#include "foundation/XmlParserElement.h"

#include <climits>
#include <cstdlib>

namespace Tovik
{
    namespace
    {
        // The letter A, whose glyph gives the ratio of keys the font lacks.
        const unsigned int s_codeA = 0x41;

        // A glyph no higher than this (2^-11 of the texture) has no ratio.
        const float s_minGlyphHeight = 0.00048828125f;

        // Reads up to _count decimal integers separated by blanks, as "%d %d"
        // would, into _values; answers how many were read. A number outside
        // the int range is clamped instead of overflowing.
        int s_readIntegers( const std::string & _text, int * _values, int _count )
        {
            const char * cursor = _text.c_str();
            int read = 0;

            while( read != _count )
            {
                char * end = nullptr;
                long clamped = std::strtol( cursor, &end, 10 );
                // No number starts here: the text has ended or something else follows, so "12 x 5"
                // yields one number. Slots not reached keep what the caller put in them.
                if( end == cursor )
                {
                    break;
                }

                // This matters where long is wider than int; where both have the same size, strtol
                // has already clamped to these limits.
                if( clamped > INT_MAX )
                {
                    clamped = INT_MAX;
                }
                else if( clamped < INT_MIN )
                {
                    clamped = INT_MIN;
                }

                _values[read++] = static_cast<int>( clamped );
                cursor = end;
            }

            return read;
        }
    }

    ResourceFont::ResourceFont( const ResourceFactoryParam & _params )
        : ResourceReference( _params )
        , m_defaultRatio( 3.f )
        , m_initSize( 0.f )
        , m_imageAspect( 1.f )
        , m_image( nullptr )
        , m_outlineImage( nullptr )
    {
    }

    ResourceFont::~ResourceFont()
    {
    }

    // The data must point to a ResourceFactoryParam, and the result must be cast back to
    // ResourceReference, the type it had before it became void.
    void * ResourceFont::genObject( void * _data )
    {
        ResourceReference * resource = new ResourceFont( *static_cast<ResourceFactoryParam *>( _data ) );
        return resource;
    }

    void ResourceFont::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    void ResourceFont::loader( XmlElement * _element )
    {
        ResourceReference::loader( _element );

        typedef void ( ResourceFont::*TSetter )( const std::string & );
        // Each row pairs an element title with the setter for its Path attribute, so another path
        // element needs only a row here and a setter of this signature.
        const struct
        {
            const char * element;
            TSetter setter;
        } paths[] = {
            { "Fontdef", &ResourceFont::setFontdefPath_ },
            { "Image", &ResourceFont::setImagePath_ },
            { "OutlineImage", &ResourceFont::setOutlineImagePath_ },
        };

        for( const auto & path : paths )
        {
            if( XmlParserElement::element_compare_title( _element, path.element ) == false )
            {
                continue;
            }

            for( XmlParserElement::element_begin_attributes( _element )
                ; XmlParserElement::element_valid_attributes( _element )
                ; XmlParserElement::element_next_attributes( _element ) )
            {
                if( XmlParserElement::element_compare_attribute_key( _element, "Path" ) )
                {
                    std::string value;
                    XmlParserCast::attribute_value_cast( value, XmlParserElement::element_get_attribute_value( _element ) );
                    ( this->*path.setter )( value );
                }
            }
        }
    }

    ResourceImage * ResourceFont::getImage() const
    {
        return m_image;
    }

    ResourceImage * ResourceFont::getOutlineImage() const
    {
        return m_outlineImage;
    }

    float ResourceFont::getInitSize() const
    {
        return m_initSize;
    }

    // Answers glyph width divided by height. The fallback is 3 until a compile finds the letter A
    // in the table, and that letter's ratio from then on.
    float ResourceFont::getCharRatio( unsigned int _code ) const
    {
        TMapGlyph::const_iterator found = m_glyphs.find( _code );
        if( found == m_glyphs.end() )
        {
            return m_defaultRatio;
        }

        return found->second.ratio;
    }

    // The four values are left, top, right and bottom as fractions of the texture. The reference
    // points into the table entry, so a later setGlyph for the same code changes what it shows. An
    // unknown code gives an all-zero rectangle.
    const mt::vec4f & ResourceFont::getUV( unsigned int _code ) const
    {
        TMapGlyph::const_iterator found = m_glyphs.find( _code );
        if( found == m_glyphs.end() )
        {
            return mt::vec4f::zero_v4;
        }

        return found->second.uv;
    }

    const std::string & ResourceFont::getFontdefPath() const
    {
        return m_fontdefPath;
    }

    const std::string & ResourceFont::getImagePath() const
    {
        return m_imagePath;
    }

    const std::string & ResourceFont::getOutlineImagePath() const
    {
        return m_outlineImagePath;
    }

    void ResourceFont::setGlyph( unsigned int _code, float _left, float _top, float _right, float _bottom )
    {
        float ratio = 0.5f;
        // The edges are fractions of the texture, so the aspect is needed to get back to a ratio
        // of pixels. On a 512 by 256 texture, a glyph of 48 by 64 pixels gives 0.09375 / 0.25 * 2
        // = 0.75. A flat or upside-down rectangle fails the test and keeps 0.5, which also avoids
        // dividing by zero.
        if( _bottom - _top > s_minGlyphHeight )
        {
            ratio = ( _right - _left ) / ( _bottom - _top ) * m_imageAspect;
        }

        // Creates the entry or overwrites the one with the same code, so the last definition of a
        // character wins.
        Glyph & glyph = m_glyphs[_code];
        glyph.code = _code;
        glyph.uv = mt::vec4f( _left, _top, _right, _bottom );
        glyph.ratio = ratio;
    }

    // Registers the image under its path and takes it from the manager. A non-null result has to
    // be given back through releaseImages_; null leaves the caller nothing to return.
    ResourceImage * ResourceFont::takeImage_( const std::string & _path )
    {
        ResourceManager * manager = Holder<ResourceManager>::get();
        if( manager == nullptr )
        {
            return nullptr;
        }

        const std::string name = ResourceImageDefault::registerByPath( m_factoryParams.category, _path );
        ResourceImage * image = manager->getResourceT<ResourceImage>( name );
        // An image without frames has already been taken at this point, so it is given back before
        // null is answered.
        if( image != nullptr && image->getCount() == 0 )
        {
            // Glyph rectangles are measured against the first frame.
            manager->releaseResource( image );
            image = nullptr;
        }

        return image;
    }

    void ResourceFont::releaseImages_()
    {
        ResourceManager * manager = Holder<ResourceManager>::get();

        // Looping over the addresses of the members lets the loop clear them as well. A second
        // call then finds null and gives nothing back twice.
        for( ResourceImage ** image : { &m_image, &m_outlineImage } )
        {
            if( *image != nullptr && manager != nullptr )
            {
                manager->releaseResource( *image );
            }
            *image = nullptr;
        }
    }

    bool ResourceFont::_compile()
    {
        m_image = this->takeImage_( m_imagePath );
        if( m_image == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Error while loading font image \"%s\"", m_imagePath.c_str() );
            // Nothing is held at this point, so there is nothing to give back.
            return false;
        }

        // The aspect has to be set before the definition is parsed, because setGlyph multiplies by
        // it. A height of 0 keeps the previous aspect, 1 at first.
        const mt::vec2f & size = m_image->getSize( 0 );
        if( size.y != 0.f )
        {
            m_imageAspect = size.x / size.y;
        }

        // The outline is optional: if it fails to load, the font still compiles and
        // getOutlineImage answers null.
        if( m_outlineImagePath.empty() == false )
        {
            m_outlineImage = this->takeImage_( m_outlineImagePath );
            if( m_outlineImage == nullptr )
            {
                LoggerOperator( __FILE__, 0 )( "Image can't loaded \"%s\"", m_outlineImagePath.c_str() );
            }
        }

        // The image must be in place before this call, since addGlyph_ reads its size for every
        // Char element.
        XmlEngine * xmlEngine = Holder<XmlEngine>::get();
        if( xmlEngine == nullptr
            || xmlEngine->parseXmlFile( m_factoryParams.category + m_fontdefPath, makeXmlElementListener( this, &ResourceFont::loaderFontdef_ ) ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "Problems parsing fondef \"%s\"", m_fontdefPath.c_str() );

            // Not compiled, so no release would give the images back: a retry
            // would take them once more each time.
            this->releaseImages_();
            return false;
        }

        // Looked up only after the parse has filled the table. A font without this letter keeps
        // the earlier default.
        TMapGlyph::const_iterator letterA = m_glyphs.find( s_codeA );
        if( letterA != m_glyphs.end() )
        {
            m_defaultRatio = letterA->second.ratio;
        }

        return true;
    }

    void ResourceFont::_release()
    {
        // Only the images go back. The glyphs, the font height and the default ratio stay, and the
        // next compile overwrites glyphs code by code.
        this->releaseImages_();
    }

    // Receives the elements of the definition file. Font has to come before the Char elements,
    // because addGlyph_ uses its height for the bottom edge; a Char read earlier uses the height
    // held so far, 0 at first.
    void ResourceFont::loaderFontdef_( XmlElement * _element )
    {
        if( XmlParserElement::element_compare_title( _element, "Font" ) )
        {
            for( XmlParserElement::element_begin_attributes( _element )
                ; XmlParserElement::element_valid_attributes( _element )
                ; XmlParserElement::element_next_attributes( _element ) )
            {
                if( XmlParserElement::element_compare_attribute_key( _element, "height" ) )
                {
                    XmlParserCast::attribute_value_cast( m_initSize, XmlParserElement::element_get_attribute_value( _element ) );
                }
            }
        }
        else if( XmlParserElement::element_compare_title( _element, "Char" ) )
        {
            // Attributes may come in any order, so they are collected first and the glyph is added
            // after the loop. One that is absent leaves a width of 0 or an empty string.
            int width = 0;
            std::string code;
            std::string rect;
            std::string offset;

            for( XmlParserElement::element_begin_attributes( _element )
                ; XmlParserElement::element_valid_attributes( _element )
                ; XmlParserElement::element_next_attributes( _element ) )
            {
                const char * value = XmlParserElement::element_get_attribute_value( _element );

                if( XmlParserElement::element_compare_attribute_key( _element, "width" ) )
                {
                    XmlParserCast::attribute_value_cast( width, value );
                }
                else if( XmlParserElement::element_compare_attribute_key( _element, "code" ) )
                {
                    XmlParserCast::attribute_value_cast( code, value );
                }
                else if( XmlParserElement::element_compare_attribute_key( _element, "rect" ) )
                {
                    XmlParserCast::attribute_value_cast( rect, value );
                }
                else if( XmlParserElement::element_compare_attribute_key( _element, "offset" ) )
                {
                    XmlParserCast::attribute_value_cast( offset, value );
                }
            }

            this->addGlyph_( code, rect, offset, width );
        }
    }

    void ResourceFont::addGlyph_( const std::string & _code, const std::string & _rect, const std::string & _offset, int _width )
    {
        // A code of more than four bytes keys its first four; an empty one 0.
        const unsigned int code = GlyphCode::packText( _code );

        // Numbers a rectangle or an offset lacks count as 0.
        int rect[4] = { 0, 0, 0, 0 };
        // Only a rectangle without a single readable number is logged, and even then the glyph is
        // added, with zeros. "10 20" passes silently as 10, 20, 0, 0.
        if( s_readIntegers( _rect, rect, 4 ) == 0 )
        {
            LoggerOperator( __FILE__, 0 )( "Error parsing params: \"%s\"", _rect.c_str() );
        }

        int offset[2] = { 0, 0 };
        // An empty offset is normal and means no shift, so it is not logged.
        if( _offset.empty() == false && s_readIntegers( _offset, offset, 2 ) == 0 )
        {
            LoggerOperator( __FILE__, 0 )( "Error parsing params: \"%s\"", _offset.c_str() );
        }

        const mt::vec2f & size = m_image->getSize( 0 );
        // The offset is subtracted to find the glyph's corner in the texture. Widening to long
        // long first keeps the difference of two extreme int values from overflowing.
        const float x = static_cast<float>( static_cast<long long>( rect[0] ) - offset[0] );
        const float y = static_cast<float>( static_cast<long long>( rect[1] ) - offset[1] );
        // The size comes from this width and the font height, not from the third and fourth
        // rectangle numbers. With rectangle "10 20 8 12", offset "1 2", width 9, height 16 and a
        // 256 by 128 image, the corner is 9, 18 and the edges are 9/256, 18/128, 17/256 and
        // 34/128.
        const float width = static_cast<float>( _width );

        // The right edge is the glyph's last pixel column, the bottom edge
        // one past its last row.
        this->setGlyph( code, x / size.x, y / size.y, ( x + width - 1.f ) / size.x, ( y + m_initSize ) / size.y );
    }

    void ResourceFont::setFontdefPath_( const std::string & _path )
    {
        m_fontdefPath = _path;
    }

    void ResourceFont::setImagePath_( const std::string & _path )
    {
        m_imagePath = _path;
    }

    void ResourceFont::setOutlineImagePath_( const std::string & _path )
    {
        m_outlineImagePath = _path;
    }
}
