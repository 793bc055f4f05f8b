/*
 * Hands out the frames that a derived kind's compile puts into m_frames, and gives their images
 * back on release. The frame getters index the list directly, so a caller must keep the index
 * below getCount, which is 0 again after a release.
 */
#include "resources/ResourceImageFrames.h"

namespace Tovik
{
    ResourceImageFrames::ResourceImageFrames( const ResourceFactoryParam & _params )
        : ResourceImage( _params )
    {
    }

    void ResourceImageFrames::_release()
    {
        this->releaseFrames();
    }

    void ResourceImageFrames::releaseFrames()
    {
        for( const ImageFrame & frame : m_frames )
        {
            this->releaseImageFrame( frame );
        }

        // Cleared only after the loop has given the images back; a second call then finds no
        // frames and cannot give an image back twice.
        m_frames.clear();
    }

    unsigned int ResourceImageFrames::getCount() const
    {
        return static_cast<unsigned int>( m_frames.size() );
    }

    const mt::vec2f & ResourceImageFrames::getMaxSize( unsigned int _frame ) const
    {
        return m_frames[_frame].maxSize;
    }

    const mt::vec2f & ResourceImageFrames::getSize( unsigned int _frame ) const
    {
        return m_frames[_frame].size;
    }

    const mt::vec2f & ResourceImageFrames::getOffset( unsigned int _frame ) const
    {
        return m_frames[_frame].offset;
    }

    const mt::vec4f & ResourceImageFrames::getUV( unsigned int _frame ) const
    {
        return m_frames[_frame].uv;
    }

    bool ResourceImageFrames::isAlpha( unsigned int _frame ) const
    {
        return m_frames[_frame].isAlpha;
    }

    RenderImageInterface * ResourceImageFrames::getImage( unsigned int _frame ) const
    {
        return m_frames[_frame].image;
    }
}
