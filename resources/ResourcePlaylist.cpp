/*
 * Reads a playlist file into a list of track names and two flags. The resource entry gives only
 * the file's path; the file itself is parsed at compile, through listeners that call back into
 * this object. The outer listener reads the flags and, at a Tracks element, pushes a second one
 * that collects the tracks. Track names are stored without the category, although their files are
 * looked up with it.
 */
#include "resources/ResourcePlaylist.h"

#include "resources/ResourceVisitor.h"

#include "engine/FileEngine.h"
#include "engine/XmlEngine.h"

#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/Utils.h"
#include "foundation/XmlElementListenerMethod.h"
#include "foundation/XmlParserCast.h"
#include "foundation/XmlParserElement.h"

namespace Tovik
{
    namespace
    {
        // Casts the element's attribute of that name; the last one wins.
        template<class T>
        void s_readAttribute( XmlElement * _element, const char * _key, T & _value )
        {
            for( XmlParserElement::element_begin_attributes( _element )
                ; XmlParserElement::element_valid_attributes( _element )
                ; XmlParserElement::element_next_attributes( _element ) )
            {
                // The value is written only on a match, so an element without the attribute leaves
                // the caller's default as it was.
                if( XmlParserElement::element_compare_attribute_key( _element, _key ) )
                {
                    XmlParserCast::attribute_value_cast( _value, XmlParserElement::element_get_attribute_value( _element ) );
                }
            }
        }
    }

    ResourcePlaylist::ResourcePlaylist( const ResourceFactoryParam & _params )
        : ResourceReference( _params )
        , m_loop( true )
        , m_shuffle( false )
    {
    }

    ResourcePlaylist::~ResourcePlaylist()
    {
    }

    void * ResourcePlaylist::genObject( void * _data )
    {
        ResourceReference * resource = new ResourcePlaylist( *static_cast<ResourceFactoryParam *>( _data ) );
        return resource;
    }

    void ResourcePlaylist::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    void ResourcePlaylist::loader( XmlElement * _element )
    {
        ResourceReference::loader( _element );

        if( XmlParserElement::element_compare_title( _element, "File" ) == false )
        {
            return;
        }

        // Starts empty, so a File element without a Path clears the path set before.
        std::string path;
        s_readAttribute( _element, "Path", path );
        this->setFilePath( path );
    }

    const ResourcePlaylist::TVectorTracks & ResourcePlaylist::getTracks() const
    {
        return m_tracks;
    }

    const std::string & ResourcePlaylist::getTrack( unsigned int _index ) const
    {
        // The index is unsigned, so a negative number passed in turns into a huge one and also
        // ends here.
        if( _index >= m_tracks.size() )
        {
            return Utils::emptyString();
        }

        return m_tracks[_index];
    }

    bool ResourcePlaylist::getLoop() const
    {
        return m_loop;
    }

    bool ResourcePlaylist::getShuffle() const
    {
        return m_shuffle;
    }

    const std::string & ResourcePlaylist::getFilePath() const
    {
        return m_filePath;
    }

    void ResourcePlaylist::setFilePath( const std::string & _path )
    {
        m_filePath = _path;
    }

    bool ResourcePlaylist::_compile()
    {
        // The listeners only append, so without this a second compile would list every track
        // twice.
        m_tracks.clear();

        XmlEngine * xmlEngine = Holder<XmlEngine>::get();

        // The parser's callbacks fill m_tracks and the flags. A file that parses but names no
        // usable track still compiles, with an empty list. A missing engine takes the same path as
        // a failed parse.
        const bool parsed = xmlEngine != nullptr
            && xmlEngine->parseXmlFile( m_factoryParams.category + m_filePath, makeXmlElementListener( this, &ResourcePlaylist::loaderTracks_ ) );

        if( parsed == false )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: resource playlist not found file \"%s\"", m_filePath.c_str() );
            return false;
        }

        return true;
    }

    void ResourcePlaylist::_release()
    {
    }

    void ResourcePlaylist::loaderTracks_( XmlElement * _element )
    {
        if( XmlParserElement::element_compare_title( _element, "Loop" ) )
        {
            // A playlist without this element keeps the flag's present value, which is true from
            // the constructor; shuffle works the same way and starts as false.
            s_readAttribute( _element, "Value", m_loop );
        }
        else if( XmlParserElement::element_compare_title( _element, "Shuffle" ) )
        {
            s_readAttribute( _element, "Value", m_shuffle );
        }
        else if( XmlParserElement::element_compare_title( _element, "Tracks" ) )
        {
            // From here the elements inside the block go to loaderTrack_, so a Track element
            // outside a Tracks block is ignored.
            XmlParserElement::element_push_listener_impl( _element, makeXmlElementListener( this, &ResourcePlaylist::loaderTrack_ ) );
        }
    }

    void ResourcePlaylist::loaderTrack_( XmlElement * _element )
    {
        if( XmlParserElement::element_compare_title( _element, "Track" ) == false )
        {
            return;
        }

        std::string file;
        s_readAttribute( _element, "File", file );

        FileEngine * fileEngine = Holder<FileEngine>::get();
        // A track whose file is missing is logged and skipped without failing the compile, so
        // positions in the list can differ from those in the file: with the second of three
        // missing, the third becomes track 1.
        if( fileEngine == nullptr || fileEngine->existFile( m_factoryParams.category + file ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "ResourcePlaylist : \"%s\" not exist", file.c_str() );
            return;
        }

        m_tracks.push_back( file );
    }
}
