/*
 * Checks the recording render system itself, since the render engine's tests draw their
 * conclusions from what it reports. Four areas are covered: reference counts of images, locking,
 * render target clears and the state captured with a draw. The expectations are the rules a test
 * can count on when it reads calls(), draws() or an image found by name.
 */
#include "tests/support/RecordingLogSystem.h"
#include "tests/support/RecordingRenderSystem.h"

#include <gtest/gtest.h>

namespace
{
    using namespace Tovik;
    using TovikTest::RecordingImage;
    using TovikTest::RecordingRenderSystem;

    TEST( RecordingRenderSystem, ImagesAreCountedByName )
    {
        RecordingRenderSystem system;

        RenderImageInterface * image = system.createImage( "A", 4, 2, PF_A8R8G8B8 );
        // A successful lookup by name adds a reference, so the image stands at 2 after one create
        // and one get, and needs two releases to go.
        EXPECT_EQ( system.getImage( "A" ), image );
        EXPECT_EQ( system.getImage( "B" ), nullptr );
        EXPECT_EQ( system.findImage( "A" )->references(), 2 );

        system.releaseImage( image );
        EXPECT_EQ( system.imageCount(), 1u );
        system.releaseImage( image );
        EXPECT_EQ( system.imageCount(), 0u );
        EXPECT_EQ( system.freedImages(), ( std::vector<std::string>{ "A" } ) );

        // The log forgets freed images rather than pointing at them.
        for( const RecordingRenderSystem::Call & call : system.calls() )
        {
            EXPECT_EQ( call.image, nullptr ) << call.describe();
        }

        system.releaseImage( nullptr );
    }

    TEST( RecordingRenderSystem, OnlyThirtyTwoBitImagesLock )
    {
        RecordingRenderSystem system;

        int pitch = 0;
        EXPECT_NE( system.createImage( "Colour", 3, 2, PF_A8R8G8B8 )->lock( &pitch, false ), nullptr );
        // Three pixels of four bytes make a row of 12 bytes. The 16-bit and 24-bit formats below
        // give no pointer.
        EXPECT_EQ( pitch, 12 );
        EXPECT_EQ( system.createImage( "Small", 3, 2, PF_R5G6B5 )->lock( &pitch, false ), nullptr );
        EXPECT_EQ( system.createImage( "Wide", 3, 2, PF_R8G8B8 )->lock( &pitch, false ), nullptr );

        RecordingImage * failing = system.findImage( "Colour" );
        failing->setLockFails( true );
        EXPECT_EQ( failing->lock( &pitch, true ), nullptr );
    }

    TEST( RecordingRenderSystem, RenderTargetsAreClearedOnceAFrameAndUnknownOnesWarn )
    {
        RecordingRenderSystem system;
        TovikTest::RecordingLogSystem log;
        system.initialize( &log );
        system.createRenderTargetImage( "Tile", 8, 8 );

        system.beginScene();
        system.setRenderTarget( "Tile", true );
        system.setRenderTarget( "Window", true );
        // Tile is used twice in this frame but cleared at the first use; the next frame clears it
        // again, which makes 2. The unknown name brings a warning and leaves Tile current.
        system.setRenderTarget( "Tile", true );
        system.setRenderTarget( "Nowhere", true );
        EXPECT_EQ( system.renderTarget(), "Tile" );
        system.endScene();
        system.beginScene();
        system.setRenderTarget( "Tile", true );

        EXPECT_EQ( system.findImage( "Tile" )->clearCount(), 2 );
        EXPECT_EQ( system.unknownTargetWarnings(), 1 );
        EXPECT_EQ( log.received().size(), 1u );
    }

    TEST( RecordingRenderSystem, DrawsRecordTheirStateAndReadTheirIndices )
    {
        RecordingRenderSystem system;
        unsigned int vb = system.createVertexBuffer( 8 );
        unsigned int ib = system.createIndexBuffer( 8 );
        // Vertex and index buffers share one row of handles that begins at 1, which leaves 0 free
        // to mean none.
        EXPECT_EQ( vb, 1u );
        EXPECT_EQ( ib, 2u );

        uint16_t * indices = static_cast<uint16_t *>( system.lockIndexBuffer( ib ) );
        EXPECT_TRUE( system.isIndexBufferLocked( ib ) );
        indices[2] = 1;
        indices[3] = 2;
        system.unlockIndexBuffer( ib );

        // Index buffer 0 draws nothing; vertex buffer 0 is ignored.
        system.drawIndexedPrimitive( PT_LINELIST, 0, 0, 2, 2 );
        system.setVertexBuffer( vb );
        system.setVertexBuffer( 0 );
        system.setIndexBuffer( ib );
        system.setTextureFactor( 0x80FF0000u );
        // Reads indices 2 and 3, which hold 1 and 2, and adds the base vertex 5: the vertices
        // drawn are 6 and 7. The earlier call without an index buffer counts as a call but not as
        // a draw.
        system.drawIndexedPrimitive( PT_LINELIST, 5, 2, 3, 2 );

        ASSERT_EQ( system.draws().size(), 1u );
        EXPECT_EQ( system.draws()[0].vertexBuffer, vb );
        EXPECT_EQ( system.draws()[0].textureFactor, 0x80FF0000u );
        EXPECT_EQ( system.drawnVertexIndices( system.draws()[0] ), ( std::vector<unsigned int>{ 6, 7 } ) );
        EXPECT_EQ( system.count( "drawIndexedPrimitive" ), 2u );
        EXPECT_EQ( system.lastCall( "drawIndexedPrimitive" ).describe(), "drawIndexedPrimitive(1, 5, 2, 3, 2)" );
    }
}
