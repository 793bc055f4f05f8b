#pragma once

#include "resources/ResourceImage.h"

#include <vector>

namespace Tovik
{
    // The image kinds whose compile builds one frame per description (the
    // default image and the atlas): the frame list and the frame getters
    // over it.
    class ResourceImageFrames
        : public ResourceImage
    {
    public:
        explicit ResourceImageFrames( const ResourceFactoryParam & _params );

    public:
        unsigned int getCount() const override;
        const mt::vec2f & getMaxSize( unsigned int _frame ) const override;
        const mt::vec2f & getSize( unsigned int _frame ) const override;
        const mt::vec2f & getOffset( unsigned int _frame ) const override;
        const mt::vec4f & getUV( unsigned int _frame ) const override;
        bool isAlpha( unsigned int _frame ) const override;
        RenderImageInterface * getImage( unsigned int _frame ) const override;

    protected:
        void _release() override;

        // Gives every frame's image back and forgets the frames; also what a
        // failed compile does with the frames it made, since a resource that
        // is not compiled is never released.
        void releaseFrames();

    protected:
        std::vector<ImageFrame> m_frames;
    };
}
