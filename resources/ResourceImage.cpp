/*
 * Makes the render images behind the frames of the image kinds and gives them back. The three
 * making methods ask the render engine from the Holder for an image, either read from a file,
 * newly made and filled white, or made as a render target. On success they fill in the frame's
 * size; on failure they log a warning and answer a frame whose image is null. Callers therefore
 * test frame.image before using the rest, and later pass the frame to releaseImageFrame.
 */
#include "resources/ResourceImage.h"

#include "engine/RenderEngine.h"

#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "interfaces/RenderImageInterface.h"

#include <algorithm>
#include <cstring>

namespace Tovik
{
    ResourceImage::ImageFrame ResourceImage::loadImageFrame( const std::string & _path )
    {
        ImageFrame frame;

        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        // With no render engine registered the image is null too, so both failures share the
        // branch below.
        frame.image = renderEngine != nullptr ? renderEngine->loadImage( _path ) : nullptr;

        if( frame.image == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: resource \"%s\" can't load image file \"%s\""
                , this->getName().c_str(), _path.c_str() );

            return frame;
        }

        frame.size = mt::vec2f( static_cast<float>( frame.image->getWidth() ), static_cast<float>( frame.image->getHeight() ) );

        return frame;
    }

    ResourceImage::ImageFrame ResourceImage::createImageFrame( const std::string & _name, const mt::vec2f & _size )
    {
        ImageFrame frame;

        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        frame.image = renderEngine != nullptr ? renderEngine->createImage( _name, _size.x, _size.y, PF_A8R8G8B8 ) : nullptr;

        if( frame.image == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: resource \"%s\" can't create image file \"%s\""
                , this->getName().c_str(), _name.c_str() );

            return frame;
        }

        int pitch = 0;
        unsigned char * pixels = frame.image->lock( &pitch, false );

        if( pixels != nullptr )
        {
            // The rows asked for, never more than the image was made with
            // (its height is the size rounded, never below the truncation).
            unsigned int rows = _size.y > 0.f ? static_cast<unsigned int>( _size.y ) : 0;
            rows = std::min( rows, frame.image->getHeight() );

            // Setting all four bytes of a pixel to 255 gives opaque white. The length is pitch
            // times rows, since a locked row may be wider than its pixels; a pitch of zero or less
            // writes nothing.
            std::memset( pixels, 255, static_cast<size_t>( pitch > 0 ? pitch : 0 ) * rows );

            frame.image->unlock();
        }

        frame.size = _size;

        return frame;
    }

    ResourceImage::ImageFrame ResourceImage::createRenderTargetFrame( const std::string & _name, const mt::vec2f & _size )
    {
        ImageFrame frame;

        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        frame.image = renderEngine != nullptr ? renderEngine->createRenderTargetImage( _name, _size ) : nullptr;

        if( frame.image == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: resource \"%s\" can't create image file \"%s\""
                , this->getName().c_str(), _name.c_str() );

            return frame;
        }

        frame.size = _size;

        return frame;
    }

    // The frame is const, so its pointer stays set after the call: the caller clears or drops it
    // to keep from giving the same image back twice.
    void ResourceImage::releaseImageFrame( const ImageFrame & _frame )
    {
        RenderEngine * renderEngine = Holder<RenderEngine>::get();

        if( renderEngine != nullptr && _frame.image != nullptr )
        {
            renderEngine->releaseImage( _frame.image );
        }
    }
}
