/*
 * Loads the textures for every combination of four corner states and finds them again by corner
 * code. Loading the XML sets the file prefix and the number of states. _compile then counts
 * through the combinations, and tileCode turns each number into the code that serves both as the
 * end of the file name and as the key in the map. getImageBlock answers from that map, so it has
 * textures to give only between a successful compile and the release.
 */
#include "resources/ResourceTileSet.h"

#include "resources/ResourceVisitor.h"

#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/Utils.h"
#include "foundation/XmlParserCast.h"
#include "foundation/XmlParserElement.h"
#include "interfaces/RenderImageInterface.h"

namespace Tovik
{
    ResourceTileSet::ResourceTileSet( const ResourceFactoryParam & _params )
        : ResourceReference( _params )
        , m_tileStates( 0 )
        , m_tileSize( 0.f )
    {
    }

    ResourceTileSet::~ResourceTileSet()
    {
    }

    // _data must point to a ResourceFactoryParam. The returned void pointer holds the
    // ResourceReference address and must be cast back to that type.
    void * ResourceTileSet::genObject( void * _data )
    {
        ResourceReference * resource = new ResourceTileSet( *static_cast<ResourceFactoryParam *>( _data ) );
        return resource;
    }

    void ResourceTileSet::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    void ResourceTileSet::loader( XmlElement * _element )
    {
        ResourceReference::loader( _element );

        const bool tileSet = XmlParserElement::element_compare_title( _element, "TileSet" );
        const bool tiles = tileSet == false && XmlParserElement::element_compare_title( _element, "Tiles" );
        if( tileSet == false && tiles == false )
        {
            return;
        }

        for( XmlParserElement::element_begin_attributes( _element )
            ; XmlParserElement::element_valid_attributes( _element )
            ; XmlParserElement::element_next_attributes( _element ) )
        {
            const char * value = XmlParserElement::element_get_attribute_value( _element );

            if( tileSet == true && XmlParserElement::element_compare_attribute_key( _element, "File" ) )
            {
                std::string file;
                XmlParserCast::attribute_value_cast( file, value );
                // File is the beginning of a path, not a whole file name: _compile appends the
                // code and the extension to it.
                this->setFilePath( m_factoryParams.category + file );
            }
            else if( tiles == true && XmlParserElement::element_compare_attribute_key( _element, "Value" ) )
            {
                // The number is stored unchecked here; its upper limit is tested in _compile.
                XmlParserCast::attribute_value_cast( m_tileStates, value );
            }
        }
    }

    float ResourceTileSet::getTileSize() const
    {
        return m_tileSize;
    }

    // Uses find because a lookup with the index operator would insert a null entry for an unknown
    // code. Leading zeros do not count, so corners 0, 0, 1, 2 are asked for as code 12.
    ImageBlock ResourceTileSet::getImageBlock( int _code ) const
    {
        ImageBlock block;

        TMapTileImages::const_iterator found = m_tileImages.find( _code );
        if( found != m_tileImages.end() )
        {
            block.image = found->second;
        }

        return block;
    }

    // Takes the lowest base-N digit each pass and puts it one decimal place higher. For index 5
    // with 3 states the digits are 2, then 1, which gives 2 + 10 = 12. The test for more than one
    // state also prevents a division by 0, and an endless loop with 1. _compile passes only
    // indices below N^4, so a code has at most four digits.
    int ResourceTileSet::tileCode( unsigned int _index, unsigned int _states )
    {
        int code = 0;
        int factor = 1;

        // With fewer than two states every tile is tile 0.
        for( unsigned int rest = _index; rest != 0 && _states > 1; rest /= _states )
        {
            code += static_cast<int>( rest % _states ) * factor;
            factor *= 10;
        }

        return code;
    }

    void ResourceTileSet::setFilePath( const std::string & _path )
    {
        m_filePath = _path;
    }

    const std::string & ResourceTileSet::getFilePath() const
    {
        return m_filePath;
    }

    unsigned int ResourceTileSet::getTileStates() const
    {
        return m_tileStates;
    }

    bool ResourceTileSet::_compile()
    {
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( renderEngine == nullptr )
        {
            return false;
        }

        // Checked before the multiplication below: with at most 10 states the count stays within
        // 10000, and each corner fits one digit.
        if( m_tileStates > MAX_TILE_STATES )
        {
            LoggerOperator( __FILE__, 0 )( "ResourceTileSet::_compile -> %u tile states in \"%s\" are more than a corner digit holds"
                , m_tileStates, m_filePath.c_str() );
            return false;
        }

        // N to the fourth power, one tile for each combination of corners: 3 states give 81 tiles,
        // with codes from 0 to 2222. With 0 states the loop does not run and the compile succeeds
        // with an empty set.
        const unsigned int count = ( m_tileStates * m_tileStates ) * ( m_tileStates * m_tileStates );

        for( unsigned int i = 0; i != count; ++i )
        {
            const int code = tileCode( i, m_tileStates );
            const std::string fileName = m_filePath + Utils::toString( code ) + ".png";

            // The render engine has logged why it gave no texture.
            RenderImageInterface * image = renderEngine->loadImage( fileName );
            if( image == nullptr )
            {
                LoggerOperator( __FILE__, 0 )( "ResourceTileSet::_compile -> can't load tile \"%s\"", fileName.c_str() );
                // Gives back the textures of the earlier passes; the one that failed never entered
                // the map.
                this->releaseImages_();
                return false;
            }

            // Written on each pass, so the width of the last tile loaded is the one that stays.
            // The tiles are expected to share one size, which is not checked.
            m_tileSize = static_cast<float>( image->getWidth() );
            // Different indices give different codes, so no entry is overwritten and no loaded
            // texture is lost.
            m_tileImages[code] = image;
        }

        return true;
    }

    void ResourceTileSet::_release()
    {
        this->releaseImages_();
    }

    void ResourceTileSet::releaseImages_()
    {
        RenderEngine * renderEngine = Holder<RenderEngine>::get();

        for( const TMapTileImages::value_type & tile : m_tileImages )
        {
            if( renderEngine != nullptr )
            {
                renderEngine->releaseImage( tile.second );
            }
        }

        // Emptied even when the render engine is gone, so no old pointer can be found by code. The
        // tile size is left as it was.
        m_tileImages.clear();
    }
}
