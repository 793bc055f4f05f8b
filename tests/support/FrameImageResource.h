#pragma once

#include "foundation/Utils.h"
#include "resources/ResourceImage.h"

#include <vector>

namespace TovikTest
{
    // An image resource whose frames are render images a test hands it; the
    // test can swap a frame's image behind the same resource, as a recompile
    // does.
    class FrameImageResource final
        : public Tovik::ResourceImage
    {
    public:
        explicit FrameImageResource( std::vector<Tovik::RenderImageInterface *> _frames )
            : Tovik::ResourceImage( ResourceFactoryParam() )
            , frames( std::move( _frames ) )
        {
        }

        Tovik::RenderImageInterface * getImage( unsigned int _frame ) const override
        {
            return _frame < frames.size() ? frames[_frame] : nullptr;
        }

        // The render engine asks only for images; the rest answers nothing.
        void accept( Tovik::ResourceVisitor * ) override {}
        unsigned int getCount() const override { return static_cast<unsigned int>( frames.size() ); }
        const mt::vec2f & getMaxSize( unsigned int ) const override { return mt::vec2f::zero_v2; }
        const mt::vec2f & getSize( unsigned int ) const override { return mt::vec2f::zero_v2; }
        const mt::vec2f & getOffset( unsigned int ) const override { return mt::vec2f::zero_v2; }
        const mt::vec4f & getUV( unsigned int ) const override { return mt::vec4f::zero_v4; }
        bool isAlpha( unsigned int ) const override { return true; }
        const std::string & getFilename( unsigned int ) const override { return Tovik::Utils::emptyString(); }
        unsigned int getFilenameCount() const override { return 0; }

        std::vector<Tovik::RenderImageInterface *> frames;
    };
}
