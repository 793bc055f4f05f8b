/*
 * Turns a text grid of corner characters into tile codes and a list of solid points. Each
 * character is a corner, and each tile lies between four of them, so a map has one column and one
 * row of tiles fewer than it has characters and lines. _compile first takes a reference to the
 * tile set, whose tile size scales the points, then readMap_ goes through the file two lines at a
 * time. getTile later passes a stored code to the tile set for its image. The tile set reference
 * is held from a successful compile until the release.
 */
#include "resources/ResourceTileMap.h"

#include "resources/ResourceManager.h"
#include "resources/ResourceVisitor.h"

#include "engine/FileEngine.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/Utils.h"
#include "foundation/XmlParserCast.h"
#include "foundation/XmlParserElement.h"
#include "interfaces/DataStreamInterface.h"

namespace Tovik
{
    namespace
    {
        // The character that marks a solid corner.
        const char s_solid = '1';

        // A corner's state: its character's distance from "0".
        int s_state( char _corner )
        {
            // '0' gives 0 and '1' gives 1. Another digit such as '2' also enters the tile code, as
            // 2, but adds no point, because points are made only for s_solid.
            return _corner - '0';
        }
    }

    ResourceTileMap::ResourceTileMap( const ResourceFactoryParam & _params )
        : ResourceReference( _params )
        , m_width( 0 )
        , m_height( 0 )
        , m_tileSet( nullptr )
        , m_physWidth( 0.f )
    {
    }

    ResourceTileMap::~ResourceTileMap()
    {
    }

    void * ResourceTileMap::genObject( void * _data )
    {
        ResourceReference * resource = new ResourceTileMap( *static_cast<ResourceFactoryParam *>( _data ) );
        return resource;
    }

    void ResourceTileMap::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    void ResourceTileMap::loader( XmlElement * _element )
    {
        ResourceReference::loader( _element );

        const bool tileMap = XmlParserElement::element_compare_title( _element, "TileMap" );
        const bool tileSet = tileMap == false && XmlParserElement::element_compare_title( _element, "ResourceTileSet" );
        if( tileMap == false && tileSet == false )
        {
            return;
        }

        for( XmlParserElement::element_begin_attributes( _element )
            ; XmlParserElement::element_valid_attributes( _element )
            ; XmlParserElement::element_next_attributes( _element ) )
        {
            const char * value = XmlParserElement::element_get_attribute_value( _element );

            if( tileMap == true && XmlParserElement::element_compare_attribute_key( _element, "File" ) )
            {
                std::string file;
                XmlParserCast::attribute_value_cast( file, value );
                // The category is added here, so getTileMapPath returns the full path and a direct
                // caller of setTileMapPath must include the category itself.
                this->setTileMapPath( m_factoryParams.category + file );
            }
            else if( tileSet == true && XmlParserElement::element_compare_attribute_key( _element, "Name" ) )
            {
                // Only the name is kept at this stage; the tile set is looked up at compile.
                XmlParserCast::attribute_value_cast( m_tileSetName, value );
            }
        }
    }

    unsigned int ResourceTileMap::getWidth() const
    {
        return m_width;
    }

    unsigned int ResourceTileMap::getHeight() const
    {
        return m_height;
    }

    float ResourceTileMap::getTileSize() const
    {
        return m_tileSet != nullptr ? m_tileSet->getTileSize() : 0.f;
    }

    ImageBlock ResourceTileMap::getTile( unsigned int _x, unsigned int _y ) const
    {
        // The row is checked before it is indexed. The null check also covers the time after a
        // release, when the codes are still stored but there is no tile set to give images.
        if( m_tileSet == nullptr || _y >= m_tiles.size() || _x >= m_tiles[_y].size() )
        {
            return ImageBlock();
        }

        return m_tileSet->getImageBlock( m_tiles[_y][_x] );
    }

    const std::vector<mt::vec2f> & ResourceTileMap::_getPhysPos() const
    {
        return m_physPos;
    }

    float ResourceTileMap::_getPhysWidth() const
    {
        return m_physWidth;
    }

    void ResourceTileMap::setTileMapPath( const std::string & _path )
    {
        m_tileMapPath = _path;
    }

    const std::string & ResourceTileMap::getTileMapPath() const
    {
        return m_tileMapPath;
    }

    const std::string & ResourceTileMap::getTileSetName() const
    {
        return m_tileSetName;
    }

    bool ResourceTileMap::_compile()
    {
        // The release leaves the points and tiles in place, so they are emptied here before
        // readMap_ appends new ones.
        m_physPos.clear();
        m_tiles.clear();

        ResourceManager * manager = Holder<ResourceManager>::get();
        // A resource of another kind under that name is given back at once.
        m_tileSet = manager != nullptr ? manager->getResourceT<ResourceTileSet>( m_tileSetName ) : nullptr;
        if( m_tileSet == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "ResourceTileMap::_compile -> compiling resource failed \"%s\"", m_tileSetName.c_str() );
            return false;
        }

        // Must be set before readMap_, since addPoint_ multiplies by it. It is a copy that
        // outlives the release, whereas getTileSize drops to 0 once the tile set is given back.
        m_physWidth = m_tileSet->getTileSize();
        m_width = 0;
        m_height = 0;

        FileEngine * fileEngine = Holder<FileEngine>::get();
        DataStreamInterface * stream = fileEngine != nullptr ? fileEngine->openFile( m_tileMapPath ) : nullptr;
        if( stream == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "ResourceTileMap::_compile -> can't open TileMap file \"%s\"", m_tileMapPath.c_str() );
            // Not compiled, so no release would give the tile set back.
            this->releaseTileSet_();
            return false;
        }

        const bool read = this->readMap_( stream );
        // Closed before the result is looked at, so a rejected map does not leave its stream open.
        fileEngine->closeStream( stream );

        if( read == false )
        {
            LoggerOperator( __FILE__, 0 )( "ResourceTileMap::_compile -> Invalid TileMap format in \"%s\"", m_tileMapPath.c_str() );
            this->releaseTileSet_();
            return false;
        }

        return true;
    }

    bool ResourceTileMap::readMap_( DataStreamInterface * _stream )
    {
        std::string upper = Utils::getLine( _stream, true );
        // A map needs a corner; an empty first line has no width.
        if( upper.empty() == true )
        {
            return false;
        }

        // One tile fewer than corners: "011" has three corners and gives a width of 2. The empty
        // check above keeps this unsigned subtraction from wrapping.
        m_width = static_cast<unsigned int>( upper.size() - 1 );
        // The first line's points are added here, because the loop below adds points only for the
        // lower line of each pair.
        for( unsigned int j = 0; j != upper.size(); ++j )
        {
            if( upper[j] == s_solid )
            {
                this->addPoint_( j, 0 );
            }
        }

        while( _stream->eof() == false )
        {
            const std::string lower = Utils::getLine( _stream, true );
            // Every line must be as long as the first. A blank line read after it has length 0 and
            // so fails the map.
            if( lower.size() != upper.size() )
            {
                // The rows read before stay in the grid.
                return false;
            }

            TRow row;
            row.reserve( m_width );
            for( unsigned int i = 0; i != m_width; ++i )
            {
                // One decimal digit per corner, clockwise from the upper left: upper left, upper
                // right, lower right, lower left. With "011" above "001", the first tile is 0, 1,
                // 0, 0, or 100, and the second is 1, 1, 1, 0, or 1110.
                row.push_back( 1000 * s_state( upper[i] ) + 100 * s_state( upper[i + 1] )
                    + 10 * s_state( lower[i + 1] ) + s_state( lower[i] ) );

                if( lower[i] == s_solid )
                {
                    this->addPoint_( i, m_height + 1 );
                }
            }

            // The loop stops at the last tile, one short of the last corner, so that corner is
            // checked separately.
            if( lower[m_width] == s_solid )
            {
                this->addPoint_( m_width, m_height + 1 );
            }

            m_tiles.push_back( row );
            ++m_height;
            // The lower line becomes the upper line of the next row, so neighbouring rows share
            // their corners.
            upper = lower;
        }

        return true;
    }

    void ResourceTileMap::addPoint_( unsigned int _column, unsigned int _line )
    {
        m_physPos.push_back( mt::vec2f( static_cast<float>( _column ) * m_physWidth, static_cast<float>( _line ) * m_physWidth ) );
    }

    void ResourceTileMap::_release()
    {
        this->releaseTileSet_();
    }

    void ResourceTileMap::releaseTileSet_()
    {
        ResourceManager * manager = Holder<ResourceManager>::get();
        if( m_tileSet != nullptr && manager != nullptr )
        {
            manager->releaseResource( m_tileSet );
        }
        // Clearing the pointer makes a second call harmless, so one compile never gives the tile
        // set back twice.
        m_tileSet = nullptr;
    }
}
