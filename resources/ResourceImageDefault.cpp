/*
 * Turns File elements into image descriptions and compiles one frame from each. A File with both
 * From and To is a numbered series: its path is used as a printf pattern, checked and measured
 * before use, and expanded into one description per number. Descriptions can also be added from
 * code, by path or as an image to be made. _compile goes through the list in order, picks how to
 * get the image from the file name, and gives back what it has made if one image fails. The list
 * itself is kept, so the resource can be compiled again.
 */
#include "resources/ResourceImageDefault.h"

#include "resources/ResourceManager.h"
#include "resources/ResourceVisitor.h"

#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/Utils.h"
#include "foundation/XmlParserCastValues.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace Tovik
{
    namespace
    {
        // One content line may ask for any number of frames and any field
        // width: a series is refused past these, before anything is made.
        // No animation has this many frames, and no file name this many
        // characters (the longest path the system opens).
        const int64_t s_maxSeriesFrames = 4096;
        const int s_maxSeriesNameLength = 4096;

        // The digits at _i as a number, saturated above _cap; _i moves past
        // them.
        int s_readField( const std::string & _pattern, std::string::size_type & _i, int _cap )
        {
            // Without a digit at _i the answer is 0 and _i stays where it is, which is how a
            // missing width or precision reads.
            int value = 0;
            while( _i < _pattern.size() && _pattern[_i] >= '0' && _pattern[_i] <= '9' )
            {
                // Once above the cap the value stops growing while the digits are still skipped.
                // With a cap of 4096, "99999" stops at 9999; the largest possible result is 40969,
                // so the int can't overflow.
                value = value > _cap ? value : value * 10 + ( _pattern[_i] - '0' );
                ++_i;
            }
            return value;
        }

        // A series pattern comes from content and is handed to the printf
        // family with one int, so it may hold at most one integer conversion
        // (flags, width and precision allowed, no "*" and no length) besides
        // "%%"; anything else would read arguments that are not there.
        // _widest is the largest width or precision it names (at most just
        // above _cap), so that a huge field is refused before printf pads it.
        bool s_isSeriesPattern( const std::string & _pattern, int _cap, int & _widest )
        {
            unsigned int conversions = 0;
            _widest = 0;

            for( std::string::size_type i = 0; i < _pattern.size(); ++i )
            {
                if( _pattern[i] != '%' )
                {
                    continue;
                }

                // A "%" at the very end leaves i at the size of the pattern; the checks below all
                // allow for that, and the conversion test then refuses the pattern.
                ++i;
                if( i < _pattern.size() && _pattern[i] == '%' )
                {
                    // The loop's own step moves past the second "%".
                    continue;
                }

                // A leading zero is taken as a flag, so "%04d" goes on to read the width 4.
                while( i < _pattern.size() && std::string( "-+ #0" ).find( _pattern[i] ) != std::string::npos )
                {
                    ++i;
                }

                _widest = std::max( _widest, s_readField( _pattern, i, _cap ) );

                if( i < _pattern.size() && _pattern[i] == '.' )
                {
                    ++i;
                    _widest = std::max( _widest, s_readField( _pattern, i, _cap ) );
                }

                // The accepted letters all take one int. A "*" or a length such as "l" is still at
                // i here, is not in the set, and so refuses the pattern.
                if( i >= _pattern.size() || std::string( "diuxXo" ).find( _pattern[i] ) == std::string::npos )
                {
                    return false;
                }

                ++conversions;
            }

            // No conversion at all is accepted as well: the series then repeats the same file
            // name.
            return conversions <= 1;
        }

        void s_logLongSeriesName( const std::string & _resource, const std::string & _pattern )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: resource \"%s\" file series pattern \"%s\" makes names longer than %d characters"
                , _resource.c_str(), _pattern.c_str(), s_maxSeriesNameLength );
        }

        // The pattern formatted with n, in a buffer measured for the result;
        // false when the name would be longer than the cap.
        bool s_formatSeriesName( const std::string & _pattern, int _n, std::string & _name )
        {
            _name.clear();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
            // The first call writes nothing and answers the length the name will have; a negative
            // answer is a formatting error.
            int length = std::snprintf( nullptr, 0, _pattern.c_str(), _n );
            if( length < 0 || length > s_maxSeriesNameLength )
            {
                return false;
            }
            // An empty name is a valid result, already set by the clear above.
            if( length == 0 )
            {
                return true;
            }

            // One character more than the name, because snprintf also writes a closing zero; the
            // resize below takes it off again. "walk%03d.png" with 7 measures 11, is written into
            // 12 characters and ends as "walk007.png".
            _name.assign( static_cast<size_t>( length ) + 1, '\0' );
            std::snprintf( &_name[0], _name.size(), _pattern.c_str(), _n );
#pragma GCC diagnostic pop
            _name.resize( static_cast<size_t>( length ) );

            return true;
        }
    }

    // Answers whether the attribute belongs to the description, even when its value could not be
    // read, so that loaderFile_ can try its own keys on the rest.
    bool ResourceImageDefault::ImageDesc::readAttribute( XmlElement * _element )
    {
        const char * value = XmlParserElement::element_get_attribute_value( _element );

        if( XmlParserElement::element_compare_attribute_key( _element, "Path" ) )
        {
            XmlParserCast::attribute_value_cast( fileName, value );
        }
        else if( XmlParserElement::element_compare_attribute_key( _element, "UV" ) )
        {
            XmlParserCast::attribute_value_cast( uv, value );
        }
        else if( XmlParserElement::element_compare_attribute_key( _element, "Offset" ) )
        {
            XmlParserCast::attribute_value_cast( offset, value );
        }
        else if( XmlParserElement::element_compare_attribute_key( _element, "MaxSize" ) )
        {
            XmlParserCast::attribute_value_cast( maxSize, value );
        }
        else if( XmlParserElement::element_compare_attribute_key( _element, "Size" ) )
        {
            XmlParserCast::attribute_value_cast( size, value );
        }
        else if( XmlParserElement::element_compare_attribute_key( _element, "Alpha" ) )
        {
            XmlParserCast::attribute_value_cast( isAlpha, value );
        }
        else
        {
            return false;
        }

        return true;
    }

    void ResourceImageDefault::ImageDesc::readAttributes( XmlElement * _element )
    {
        for( XmlParserElement::element_begin_attributes( _element )
            ; XmlParserElement::element_valid_attributes( _element )
            ; XmlParserElement::element_next_attributes( _element ) )
        {
            // The answer is dropped: attributes with other keys are skipped.
            this->readAttribute( _element );
        }
    }

    ResourceImageDefault::ResourceImageDefault( const ResourceFactoryParam & _params )
        : ResourceImageFrames( _params )
    {
    }

    ResourceImageDefault::~ResourceImageDefault()
    {
    }

    void * ResourceImageDefault::genObject( void * _data )
    {
        ResourceReference * resource = new ResourceImageDefault( *static_cast<ResourceFactoryParam *>( _data ) );
        return resource;
    }

    void ResourceImageDefault::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    void ResourceImageDefault::loader( XmlElement * _element )
    {
        ResourceImage::loader( _element );

        if( XmlParserElement::element_compare_title( _element, "File" ) )
        {
            this->loaderFile_( _element );
        }
    }

    void ResourceImageDefault::loaderFile_( XmlElement * _element )
    {
        ImageDesc desc;
        // Negative means that no bound was given, so a series needs both From and To at zero or
        // above.
        int from = -1;
        int to = -1;
        int step = 1;

        for( XmlParserElement::element_begin_attributes( _element )
            ; XmlParserElement::element_valid_attributes( _element )
            ; XmlParserElement::element_next_attributes( _element ) )
        {
            // The description gets the attribute first; only keys it does not know are compared
            // with the series keys.
            if( desc.readAttribute( _element ) == true )
            {
                continue;
            }

            const char * value = XmlParserElement::element_get_attribute_value( _element );

            if( XmlParserElement::element_compare_attribute_key( _element, "From" ) )
            {
                XmlParserCast::attribute_value_cast( from, value );
            }
            else if( XmlParserElement::element_compare_attribute_key( _element, "To" ) )
            {
                XmlParserCast::attribute_value_cast( to, value );
            }
            else if( XmlParserElement::element_compare_attribute_key( _element, "Step" ) )
            {
                XmlParserCast::attribute_value_cast( step, value );
            }
        }

        if( from < 0 || to < 0 )
        {
            // A single file keeps its name exactly as written: a "%" in it is not formatted.
            m_imageDescs.push_back( desc );
            return;
        }

        this->addSeries_( desc, from, to, step );
    }

    // Adds the whole series or nothing. The pattern, the number of frames and the field widths are
    // checked first, in that order, and the names are formatted only after that.
    void ResourceImageDefault::addSeries_( const ImageDesc & _desc, int _from, int _to, int _step )
    {
        // A step of zero would divide by zero in the frame count and keep the loop below from
        // ending.
        if( _step == 0 )
        {
            return;
        }

        int widest = 0;
        if( s_isSeriesPattern( _desc.fileName, s_maxSeriesNameLength, widest ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: resource \"%s\" has an invalid file series pattern \"%s\""
                , this->getName().c_str(), _desc.fileName.c_str() );
            return;
        }

        // Counted in 64 bits so that a series ending near the int range
        // stops instead of wrapping round.
        const int64_t span = _step > 0 ? int64_t( _to ) - _from : int64_t( _from ) - _to;
        // Both ends count, hence the + 1: from 1 to 10 with step 3 the span is 9, giving 4 frames:
        // 1, 4, 7 and 10. A step that leads away from _to makes the span negative, which gives 0
        // frames and adds nothing without a warning. The step is negated in 64 bits because the
        // lowest int has no positive counterpart.
        const int64_t frames = span < 0 ? 0 : span / ( _step > 0 ? int64_t( _step ) : -int64_t( _step ) ) + 1;
        if( frames > s_maxSeriesFrames )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: resource \"%s\" file series from %d to %d step %d has more than %d frames"
                , this->getName().c_str(), _from, _to, _step, static_cast<int>( s_maxSeriesFrames ) );
            return;
        }

        // Refused before printf is asked to pad to that width; the length check in
        // s_formatSeriesName catches names that are too long for other reasons.
        if( widest > s_maxSeriesNameLength )
        {
            s_logLongSeriesName( this->getName(), _desc.fileName );
            return;
        }

        // Collected apart from m_imageDescs, so that a name failing halfway leaves the resource's
        // list as it was.
        std::vector<ImageDesc> series;
        series.reserve( static_cast<size_t>( frames ) );
        // The direction of the comparison follows the sign of the step. Inside the loop n lies
        // between _from and _to, so the cast to int below loses nothing.
        for( int64_t n = _from; _step > 0 ? n <= _to : n >= _to; n += _step )
        {
            ImageDesc desc = _desc;
            if( s_formatSeriesName( _desc.fileName, static_cast<int>( n ), desc.fileName ) == false )
            {
                s_logLongSeriesName( this->getName(), _desc.fileName );
                return;
            }

            series.push_back( desc );
        }

        m_imageDescs.insert( m_imageDescs.end(), series.begin(), series.end() );
    }

    void ResourceImageDefault::addImagePath( const std::string & _path )
    {
        ImageDesc desc;
        desc.fileName = _path;
        // A negative maximum size makes _compile use the image's own size for both the area and
        // the drawn size; the size set below is then not used.
        desc.maxSize = mt::vec2f( -1.f, -1.f );
        desc.size = mt::vec2f( 1.f, 1.f );

        m_imageDescs.push_back( desc );
    }

    // Makes a resource for one image file and registers it under category + path, then answers
    // that name. Without a manager nothing is made, but the name is still answered, so a caller
    // can't tell from it that the resource exists.
    std::string ResourceImageDefault::registerByPath( const std::string & _category, const std::string & _path )
    {
        // The image resource puts its own category in front of the path.
        ResourceFactoryParam params;
        params.name = _category + _path;
        params.category = _category;

        ResourceManager * manager = Holder<ResourceManager>::get();
        if( manager != nullptr )
        {
            ResourceImageDefault * made = new ResourceImageDefault( params );
            // The path goes in without the category, because _compile adds it: with category
            // "game/" and path "a.png" the resource is named "game/a.png" and loads the file of
            // that name.
            made->addImagePath( _path );
            manager->registerResource( made );
        }

        return params.name;
    }

    // Adds a description whose image can be made instead of loaded: _compile does so when _name is
    // "CreateImage" or "CreateTarget", and takes any other name as a file path.
    void ResourceImageDefault::createImageFrame_( const std::string & _name, const mt::vec2f & _size )
    {
        ImageDesc desc;
        desc.fileName = _name;
        desc.maxSize = _size;
        desc.size = _size;

        m_imageDescs.push_back( desc );
    }

    bool ResourceImageDefault::_compile()
    {
        // Numbers the blank images so that their names differ within the resource: one named "bg"
        // makes "bg0", "bg1" and so on. The count starts again with each compile, so the same
        // names come back.
        unsigned int blankImages = 0;

        for( const ImageDesc & desc : m_imageDescs )
        {
            ImageFrame frame;

            // Compared with the name as written, before the category is added, so a File element
            // with this path gets a blank image too.
            if( desc.fileName == "CreateImage" )
            {
                frame = this->createImageFrame( this->getName() + Utils::toString( blankImages ), desc.size );
                ++blankImages;
            }
            else if( desc.fileName == "CreateTarget" )
            {
                frame = this->createRenderTargetFrame( this->getName(), desc.size );
            }
            else
            {
                frame = this->loadImageFrame( m_factoryParams.category + desc.fileName );
            }

            if( frame.image == nullptr )
            {
                // The resource is not compiled, so no release would give these
                // back: they go now, and the next reference makes them again.
                this->releaseFrames();
                return false;
            }

            frame.uv = desc.uv;
            frame.offset = desc.offset;
            frame.isAlpha = desc.isAlpha;

            // One negative component is enough to choose the image's own size for both values.
            // Otherwise both written values apply and the measured size is replaced: a 100 x 50
            // image with MaxSize 128 x 64 and Size 100 x 50 is drawn as 100 x 50 inside a 128 x 64
            // area.
            if( desc.maxSize.x < 0.f || desc.maxSize.y < 0.f )
            {
                frame.maxSize = frame.size;
            }
            else
            {
                frame.maxSize = desc.maxSize;
                frame.size = desc.size;
            }

            m_frames.push_back( frame );
        }

        // A resource without descriptions fails to compile, so a compiled one has at least a frame
        // 0.
        return m_frames.empty() == false;
    }

    const std::string & ResourceImageDefault::getFilename( unsigned int _file ) const
    {
        // The name as written or as formatted for the series, without the category. Frames are
        // made in the order of this list, so after a compile a file index is also the index of its
        // frame.
        return m_imageDescs[_file].fileName;
    }

    unsigned int ResourceImageDefault::getFilenameCount() const
    {
        return static_cast<unsigned int>( m_imageDescs.size() );
    }
}
