/*
 * Reads the image paths of a window frame from XML and turns them into counted image resources.
 * One piece number ties it together: it indexes the element names, the paths and the image
 * pointers alike. loader fills the paths, _compile takes an image for each path that is set,
 * getImage hands out the pointers, and _release gives them back and clears them. Because the paths
 * stay, the window can be compiled again without being read again.
 */
#include "resources/ResourceWindow.h"

#include "resources/ResourceImageDefault.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceVisitor.h"

#include "foundation/Holder.h"
#include "foundation/XmlParserCast.h"
#include "foundation/XmlParserElement.h"

namespace Tovik
{
    namespace
    {
        // The element of each piece, in piece order.
        const char * const s_pieceElements[ResourceWindow::PIECE_COUNT] = {
            "Background", "LeftTop", "Top", "RightTop", "Right", "RightBottom", "Bottom", "LeftBottom", "Left" };
    }

    ResourceWindow::ResourceWindow( const ResourceFactoryParam & _params )
        : ResourceReference( _params )
    {
        // Raw pointers in an array have no value until one is assigned, while the path strings
        // start empty. _compile skips pieces without a path, so their slots would otherwise hold
        // garbage that getImage returns and _release gives back.
        for( ResourceImageDefault *& image : m_images )
        {
            image = nullptr;
        }
    }

    ResourceWindow::~ResourceWindow()
    {
    }

    void * ResourceWindow::genObject( void * _data )
    {
        // The pointer turns into void * from the base type, so whoever receives it has to cast it
        // back to ResourceReference * and not to ResourceWindow *.
        ResourceReference * resource = new ResourceWindow( *static_cast<ResourceFactoryParam *>( _data ) );
        return resource;
    }

    void ResourceWindow::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    void ResourceWindow::loader( XmlElement * _element )
    {
        ResourceReference::loader( _element );

        // The position of the matching name is the piece number, so s_pieceElements must keep the
        // order of EPiece. "Top" matches at index 2, and its path goes to m_imagePaths[2], which
        // is PIECE_TOP.
        for( int piece = 0; piece != PIECE_COUNT; ++piece )
        {
            if( XmlParserElement::element_compare_title( _element, s_pieceElements[piece] ) == false )
            {
                continue;
            }

            for( XmlParserElement::element_begin_attributes( _element )
                ; XmlParserElement::element_valid_attributes( _element )
                ; XmlParserElement::element_next_attributes( _element ) )
            {
                if( XmlParserElement::element_compare_attribute_key( _element, "Image" ) )
                {
                    XmlParserCast::attribute_value_cast( m_imagePaths[piece], XmlParserElement::element_get_attribute_value( _element ) );
                }
            }
            // An element names one piece at most, so the search ends here. Without an Image
            // attribute the piece keeps the path it had.
            return;
        }
    }

    ResourceImageDefault * ResourceWindow::getImage( int _piece ) const
    {
        return m_images[_piece];
    }

    const std::string & ResourceWindow::getBackgroundImage() const
    {
        return m_imagePaths[PIECE_BACKGROUND];
    }

    const std::string & ResourceWindow::getLeftTopImage() const
    {
        return m_imagePaths[PIECE_LEFT_TOP];
    }

    const std::string & ResourceWindow::getTopImage() const
    {
        return m_imagePaths[PIECE_TOP];
    }

    const std::string & ResourceWindow::getRightTopImage() const
    {
        return m_imagePaths[PIECE_RIGHT_TOP];
    }

    const std::string & ResourceWindow::getRightImage() const
    {
        return m_imagePaths[PIECE_RIGHT];
    }

    const std::string & ResourceWindow::getRightBottomImage() const
    {
        return m_imagePaths[PIECE_RIGHT_BOTTOM];
    }

    const std::string & ResourceWindow::getBottomImage() const
    {
        return m_imagePaths[PIECE_BOTTOM];
    }

    const std::string & ResourceWindow::getLeftBottomImage() const
    {
        return m_imagePaths[PIECE_LEFT_BOTTOM];
    }

    const std::string & ResourceWindow::getLeftImage() const
    {
        return m_imagePaths[PIECE_LEFT];
    }

    bool ResourceWindow::_compile()
    {
        ResourceManager * manager = Holder<ResourceManager>::get();
        // Without a manager the compile still succeeds and the image pointers stay as they are.
        if( manager == nullptr )
        {
            return true;
        }

        for( int piece = 0; piece != PIECE_COUNT; ++piece )
        {
            if( m_imagePaths[piece].empty() == true )
            {
                continue;
            }

            // Registering comes first because it yields the name the manager is then asked for.
            const std::string name = ResourceImageDefault::registerByPath( m_factoryParams.category, m_imagePaths[piece] );
            // A resource of another kind under that name is given back at once.
            m_images[piece] = manager->getResourceT<ResourceImageDefault>( name );
        }

        return true;
    }

    void ResourceWindow::_release()
    {
        ResourceManager * manager = Holder<ResourceManager>::get();

        for( ResourceImageDefault *& image : m_images )
        {
            // Pieces that were never taken are null and have nothing to give back. Without a
            // manager the pointer is just dropped.
            if( image != nullptr && manager != nullptr )
            {
                manager->releaseResource( image );
            }
            // Null again, so that a second release gives nothing back twice.
            image = nullptr;
        }
    }
}
