#include "engine/RenderQueue.h"

#include <gtest/gtest.h>

namespace
{
    // One pass of two triangles over four vertices, as a sprite has.
    void s_makeQuad( Tovik::RenderObject * _object )
    {
        _object->vertices.resize( 4 );
        Tovik::RenderPass pass;
        pass.primitiveType = Tovik::PT_TRIANGLELIST;
        pass.indices = { 0, 1, 2, 2, 1, 3 };
        _object->passes.push_back( pass );
    }

    TEST( RenderQueue, AnObjectQueuedTwiceAndReleasedLeavesEveryPlaceInTheFrame )
    {
        Tovik::RenderQueue queue;
        Tovik::RenderObject * twice = queue.createRenderObject();
        Tovik::RenderObject * other = queue.createRenderObject();
        s_makeQuad( twice );
        s_makeQuad( other );
        // A line list does not merge with a triangle list, so each
        // place of the object heads a batch of its own.
        other->passes.front().primitiveType = Tovik::PT_LINELIST;

        queue.beginFrame();
        queue.push( twice );
        queue.push( other );
        queue.push( twice );
        queue.releaseRenderObject( twice );

        EXPECT_EQ( queue.getFrame(), std::vector<Tovik::RenderObject *>{ other } );
        queue.releaseRenderObject( other );
        EXPECT_TRUE( queue.getFrame().empty() );
    }
}
