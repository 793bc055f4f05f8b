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
        // Its second place holds a copy of the queue's own.
        ASSERT_EQ( queue.getFrame().size(), 3u );
        Tovik::RenderObject * copy = queue.getFrame().back();
        EXPECT_NE( copy, twice );
        queue.releaseRenderObject( twice );

        EXPECT_EQ( queue.getFrame(), ( std::vector<Tovik::RenderObject *>{ other, copy } ) );
        queue.releaseRenderObject( other );
        EXPECT_EQ( queue.getFrame(), std::vector<Tovik::RenderObject *>{ copy } );
    }

    TEST( RenderQueue, AnObjectQueuedTwiceInARowMergesItsCopyIntoItsOwnBatch )
    {
        Tovik::RenderQueue queue;
        Tovik::RenderObject * twice = queue.createRenderObject();
        s_makeQuad( twice );

        // The same in two frames: each time one batch of both places.
        for( int frame = 0; frame != 2; ++frame )
        {
            queue.beginFrame();
            queue.push( twice );
            queue.push( twice );
            ASSERT_EQ( queue.getFrame().size(), 2u );
            EXPECT_EQ( queue.getFrame().front(), twice );
            EXPECT_FALSE( twice->batched );
            EXPECT_TRUE( queue.getFrame().back()->batched );
            EXPECT_EQ( twice->verticesNum, 8u );
            EXPECT_EQ( twice->passes.front().indexCount, 12u );
            EXPECT_EQ( queue.getFrame().back()->passes.front().batchIndices, ( std::vector<uint16_t>{ 4, 5, 6, 6, 5, 7 } ) );
        }
        queue.releaseRenderObject( twice );
    }
}
