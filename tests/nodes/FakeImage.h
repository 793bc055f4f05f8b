/*
 * Stands in for a loaded image: the constructor takes the frames, the getters hand them back by
 * index, and a compile does nothing but add to a public counter that a test can read.
 */
#pragma once

#include "resources/ResourceImage.h"

#include <string>
#include <vector>

namespace TovikTest
{
    // An image resource of frames the test describes whole (sizes, offset,
    // texture rectangle, alpha, render image); it holds no image of its own
    // and counts its compiles.
    class FakeImage final
        : public Tovik::ResourceImage
    {
    public:
        FakeImage( const std::string & _name, std::vector<ImageFrame> _frames )
            : Tovik::ResourceImage( ResourceFactoryParam{ _name, "", "", "" } )
            , m_frames( std::move( _frames ) )
        {
        }

        void accept( Tovik::ResourceVisitor * ) override {}
        unsigned int getCount() const override { return static_cast<unsigned int>( m_frames.size() ); }
        // at() throws std::out_of_range for a frame past the end, where operator[] would read
        // stray memory. The reference points into m_frames, so it holds only as long as this
        // object does.
        const mt::vec2f & getMaxSize( unsigned int _frame ) const override { return m_frames.at( _frame ).maxSize; }
        const mt::vec2f & getSize( unsigned int _frame ) const override { return m_frames.at( _frame ).size; }
        const mt::vec2f & getOffset( unsigned int _frame ) const override { return m_frames.at( _frame ).offset; }
        const mt::vec4f & getUV( unsigned int _frame ) const override { return m_frames.at( _frame ).uv; }
        bool isAlpha( unsigned int _frame ) const override { return m_frames.at( _frame ).isAlpha; }
        Tovik::RenderImageInterface * getImage( unsigned int _frame ) const override { return m_frames.at( _frame ).image; }
        const std::string & getFilename( unsigned int ) const override { static const std::string s_none; return s_none; }
        unsigned int getFilenameCount() const override { return 0; }

        int compiles = 0;

    protected:
        // Succeeds without loading anything, so compiles goes up by one per call and shows whether
        // the resource was compiled again.
        bool _compile() override
        {
            ++compiles;
            return true;
        }

    private:
        std::vector<ImageFrame> m_frames;
    };
}
