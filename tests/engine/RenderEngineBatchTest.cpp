/*
 * Checks how the render engine turns queued objects into buffer writes, state calls and draws,
 * read back through a recording render system. A test queues objects and state changes between
 * beginScene() and endScene(), and the frame is then replayed to the system. Vertices and indices
 * go into two buffer pairs, one for 2-D and one for 3-D, which are unlocked before the first draw.
 * Neighbouring objects with equal state may merge into one draw, and device state is cached across
 * draws and frames. Further tests cover full buffers, changes of render target or layer, and
 * objects released midway.
 */
#include "tests/engine/RenderEngineFixture.h"

#include <functional>

namespace
{
    using namespace Tovik;
    using TovikTest::FrameImageResource;
    using TovikTest::RecordingRenderSystem;

    typedef std::vector<std::string> Names;

    // Writes the offset into row 3, where this matrix type keeps it, so the product of two such
    // matrices adds their offsets.
    mt::mat4f translation( float _x, float _y, float _z )
    {
        mt::mat4f m = mt::mat4f::identity();
        m[3][0] = _x;
        m[3][1] = _y;
        m[3][2] = _z;
        return m;
    }

    // Draws keep their matrices as floats, while a recorded call keeps its arguments as doubles;
    // hence this function and its twin below.
    std::vector<float> floats( const mt::mat4f & _m )
    {
        return std::vector<float>( _m.buff(), _m.buff() + 16 );
    }

    std::vector<double> doubles( const mt::mat4f & _m )
    {
        return std::vector<double>( _m.buff(), _m.buff() + 16 );
    }

    // The first argument of every call whose name starts with the prefix.
    std::vector<double> firstArguments( const RecordingRenderSystem & _system, const std::string & _prefix )
    {
        std::vector<double> arguments;
        for( const RecordingRenderSystem::Call & call : _system.calls() )
        {
            // Matches from the first character, so the prefix lock does not pick up
            // unlockVertexBuffer. Calls without arguments have nothing to give and are passed
            // over.
            if( call.name.compare( 0, _prefix.size(), _prefix ) == 0 && call.args.empty() == false )
            {
                arguments.push_back( call.args[0] );
            }
        }
        return arguments;
    }

    struct RenderBatching
        : TovikTest::RenderEngineFixture
    {
        void SetUp() override
        {
            RenderEngineFixture::SetUp();
            // Creating the window sets the 2-D projection and the clamped addressing of stage 0,
            // which later tests take as their starting state.
            this->createWindow();

            imageA = this->makeImage( "A" );
            imageB = this->makeImage( "B" );
            // Frame 0 shows image A and frame 1 image B. Sprites start on frame 0, so a test that
            // changes nothing draws with A.
            resource.reset( new FrameImageResource( { imageA, imageB } ) );
        }

        RenderImageInterface * imageA = nullptr;
        RenderImageInterface * imageB = nullptr;
        std::unique_ptr<FrameImageResource> resource;
    };

    TEST_F( RenderBatching, EmptyFrameLocksBuffersAndDrawsNothing )
    {
        // The set-up has already made calls; without this they would stand at the head of the list
        // compared below.
        system.clearCalls();
        this->renderFrame( {} );

        EXPECT_EQ( system.callNames(), ( Names{
            "lockVertexBuffer", "lockIndexBuffer", "lockVertexBuffer", "lockIndexBuffer",
            "unlockVertexBuffer", "unlockIndexBuffer", "unlockVertexBuffer", "unlockIndexBuffer",
            "beginScene", "setRenderArea", "endScene" } ) ) << system.dump();

        // The 2-D pair is 1, 2 and the 3-D pair 3, 4; the 3-D pair is unlocked first.
        EXPECT_EQ( firstArguments( system, "lock" ), ( std::vector<double>{ 1, 2, 3, 4 } ) );
        EXPECT_EQ( firstArguments( system, "unlock" ), ( std::vector<double>{ 3, 4, 1, 2 } ) );

        EXPECT_EQ( system.lastCall( "setRenderArea" ).args, ( std::vector<double>{ 0, 0, 1024, 768 } ) );
        EXPECT_EQ( engine->getNumDIP(), 0u );
    }

    TEST_F( RenderBatching, CompatibleSpritesMergeIntoOneDrawWithShiftedIndices )
    {
        RenderObject * first = this->makeSprite( resource.get() );
        RenderObject * second = this->makeSprite( resource.get() );

        this->renderFrame( { first, second } );

        ASSERT_EQ( system.draws().size(), 1u ) << system.dump();
        const RecordingRenderSystem::Draw & draw = system.draws().front();
        EXPECT_EQ( draw.type, PT_TRIANGLELIST );
        EXPECT_EQ( draw.baseVertex, 0u );
        EXPECT_EQ( draw.startIndex, 0u );
        EXPECT_EQ( draw.verticesNum, 8u );
        EXPECT_EQ( draw.indexCount, 12u );
        EXPECT_EQ( draw.textures[0], imageA );
        EXPECT_EQ( engine->getNumDIP(), 1u );

        EXPECT_FALSE( first->batched );
        EXPECT_TRUE( second->batched );
        // The second quad's own indices 0, 1, 2, 2, 1, 3 are raised by the 4 vertices ahead of it,
        // giving 4, 5, 6, 6, 5, 7. A single base vertex of 0 then serves both quads.
        EXPECT_EQ( second->passes[0].batchIndices, ( std::vector<uint16_t>{ 4, 5, 6, 6, 5, 7 } ) );

        // Handle 2 is the 2-D index buffer; the objects' indices lie there back to back in the
        // order they were queued.
        const std::vector<uint16_t> & indices = system.indexBuffer( 2 );
        EXPECT_EQ( std::vector<uint16_t>( indices.begin(), indices.begin() + 12 )
            , ( std::vector<uint16_t>{ 0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7 } ) );
    }

    TEST_F( RenderBatching, EveryDifferenceThatPreventsMerging )
    {
        struct Case
        {
            const char * name;
            std::function<void( RenderObject *, RenderObject * )> change;
            size_t draws;
        };

        RenderImageInterface * otherImage = imageB;
        FrameImageResource otherResource( { otherImage } );

        // Each row alters a pair of sprites that would merge otherwise. Two passes on the first
        // and one on the second give 3 draws; a second object without passes gives 1, as it has
        // nothing to draw. Strips and fans stay apart even when both objects agree, because their
        // indices form one running shape and joining them would connect the two. The state flags
        // count by themselves, even with an identity matrix.
        const Case cases[] = {
            { "first has two passes", []( RenderObject * a, RenderObject * ) { a->passes.push_back( a->passes[0] ); }, 3 },
            { "pass counts differ", []( RenderObject *, RenderObject * b ) { b->passes.clear(); }, 1 },
            { "primitive", []( RenderObject *, RenderObject * b ) { b->passes[0].primitiveType = PT_LINELIST; }, 2 },
            { "blend source", []( RenderObject *, RenderObject * b ) { b->passes[0].blendSrc = BF_ONE; }, 2 },
            { "blend destination", []( RenderObject *, RenderObject * b ) { b->passes[0].blendDst = BF_ONE; }, 2 },
            { "stage count", []( RenderObject *, RenderObject * b ) { b->passes[0].textureStages = 0; }, 2 },
            { "colour channel", []( RenderObject *, RenderObject * b ) { b->passes[0].color.setA( 0.5f ); }, 2 },
            { "stage image", [&otherResource]( RenderObject *, RenderObject * b ) { b->passes[0].textureStage[0].image = &otherResource; }, 2 },
            { "stage frame", []( RenderObject *, RenderObject * b ) { b->passes[0].textureStage[0].frame = 1; }, 2 },
            { "addressing u", []( RenderObject *, RenderObject * b ) { b->passes[0].textureStage[0].addressU = TAM_WRAP; }, 2 },
            { "addressing v", []( RenderObject *, RenderObject * b ) { b->passes[0].textureStage[0].addressV = TAM_MIRROR; }, 2 },
            { "state flag on the first", []( RenderObject * a, RenderObject * ) { a->setViewTransform = true; a->viewTransform = mt::mat4f::identity(); }, 2 },
            { "state flag on the second", []( RenderObject *, RenderObject * b ) { b->setWorldTransform = true; b->worldTransform = mt::mat4f::identity(); }, 2 },
            { "line strip head", []( RenderObject * a, RenderObject * b ) { a->passes[0].primitiveType = PT_LINESTRIP; b->passes[0].primitiveType = PT_LINESTRIP; }, 2 },
            { "triangle strip head", []( RenderObject * a, RenderObject * b ) { a->passes[0].primitiveType = PT_TRIANGLESTRIP; b->passes[0].primitiveType = PT_TRIANGLESTRIP; }, 2 },
            { "triangle fan head", []( RenderObject * a, RenderObject * b ) { a->passes[0].primitiveType = PT_TRIANGLEFAN; b->passes[0].primitiveType = PT_TRIANGLEFAN; }, 2 },
        };

        for( const Case & c : cases )
        {
            // A change stays on the objects, so each row gets a new pair and gives it back at the
            // end.
            RenderObject * a = this->makeSprite( resource.get() );
            RenderObject * b = this->makeSprite( resource.get() );
            c.change( a, b );

            system.clearCalls();
            this->renderFrame( { a, b } );

            EXPECT_EQ( system.draws().size(), c.draws ) << c.name << "\n" << system.dump();
            // The draw count alone would not do: the row without passes has one draw, just as a
            // merged pair would.
            EXPECT_FALSE( b->batched ) << c.name;

            this->releaseObject( a );
            this->releaseObject( b );
        }
    }

    TEST_F( RenderBatching, QueuedStateChangeSplitsTheBatch )
    {
        RenderObject * first = this->makeSprite( resource.get() );
        RenderObject * second = this->makeSprite( resource.get() );

        engine->beginScene();
        engine->renderObject( first );
        // The view change enters the queue between two sprites that are otherwise equal, so the
        // second cannot join the first one's batch.
        engine->setViewMatrix( translation( 10.f, 0.f, 0.f ) );
        engine->renderObject( second );
        engine->endScene();

        ASSERT_EQ( system.draws().size(), 2u );
        // The second sprite starts after the first one's 4 vertices and 6 indices. Its view
        // arrives inside the world matrix, as the system is sent the product of both.
        EXPECT_EQ( system.draws()[1].baseVertex, 4u );
        EXPECT_EQ( system.draws()[1].startIndex, 6u );
        EXPECT_EQ( system.draws()[1].worldMatrix, floats( translation( 10.f, 0.f, 0.f ) ) );
    }

    TEST_F( RenderBatching, ColoursEqualByChannelMergeWhateverTheirPackedCache )
    {
        RenderObject * first = this->makeSprite( resource.get() );
        RenderObject * second = this->makeSprite( resource.get() );

        first->passes[0].color = ColourValue( 1.f, 0.5f, 0.25f, 1.f );
        // Called for its side effect: the first colour now has its packed value worked out while
        // the second has not. The comparison has to look at the channels, or equal colours would
        // be kept apart.
        first->passes[0].color.getAsARGB();
        second->passes[0].color = ColourValue( 1.f, 0.5f, 0.25f, 1.f );

        this->renderFrame( { first, second } );

        EXPECT_EQ( system.draws().size(), 1u );
        EXPECT_TRUE( second->batched );
    }

    TEST_F( RenderBatching, ObjectsWithoutPassesMergeTheirVertices )
    {
        RenderObject * head = this->newObject();
        head->vertices.resize( 3 );
        RenderObject * tail = this->newObject();
        tail->vertices.resize( 2 );

        this->renderFrame( { head, tail } );

        EXPECT_TRUE( tail->batched );
        // The head's count grows by that of the merged object, 3 + 2 = 5. Neither has a pass, so
        // no draw follows.
        EXPECT_EQ( head->verticesNum, 5u );
        EXPECT_EQ( system.draws().size(), 0u );
    }

    TEST_F( RenderBatching, DepthStepsFromOneForEvery2DObjectAndKeeps3DDepths )
    {
        RenderObject * first = this->makeSprite( resource.get() );
        RenderObject * second = this->makeSprite( resource.get() );
        RenderObject * third = this->makeSprite( resource.get() );
        RenderObject * solid = this->makeObject( 3 );
        for( _tVertex & vertex : solid->vertices )
        {
            vertex.pos[2] = 5.f;
        }

        engine->beginScene();
        engine->renderObject( first );
        engine->renderObject( second );
        engine->setViewMatrix( mt::mat4f::identity() );
        engine->renderObject( third );
        engine->beginLayer3D();
        engine->renderObject( solid );
        engine->endScene();

        float depth = 1.f;
        // The expected depth is stepped down by repeated float subtraction, since the values are
        // compared exactly and 1 - 3 * 0.0001 may round differently. The sprites get 1, 0.9999 and
        // 0.9997; 0.9998 is used up by the queued view change.
        EXPECT_EQ( first->vertices[0].pos[2], depth );
        depth -= 0.0001f;
        EXPECT_EQ( second->vertices[3].pos[2], depth );
        EXPECT_EQ( depth, 0.9999f );
        depth -= 0.0001f;    // the view change
        depth -= 0.0001f;
        EXPECT_EQ( third->vertices[0].pos[2], depth );

        EXPECT_EQ( solid->vertices[0].pos[2], 5.f );
        EXPECT_EQ( solid->vbHandle, 3u );
        EXPECT_EQ( solid->ibHandle, 4u );
        EXPECT_EQ( first->vbHandle, 1u );

        // The depths reached the 2-D vertex buffer, the 3-D object its own.
        EXPECT_EQ( system.vertexBuffer( 1 )[8].pos[2], depth );
        EXPECT_EQ( system.vertexBuffer( 3 )[0].pos[2], 5.f );
    }

    TEST_F( RenderBatching, ThreeDLayerUsesItsPairAndTheNext2DLayerRestoresTheProjection )
    {
        RenderObject * solid = this->makeObject( 3 );
        RenderObject * sprite = this->makeSprite( resource.get() );

        engine->beginScene();
        engine->beginLayer3D();
        engine->renderObject( solid );
        // Entering the 2-D layer queues the 2-D projection again, since the 3-D layer may have
        // replaced it. Nothing did so here, yet the call is still expected between the two draws.
        engine->beginLayer2D();
        engine->renderObject( sprite );
        engine->endLayer2D();
        engine->endScene();

        std::vector<std::string> buffers;
        for( const RecordingRenderSystem::Call & call : system.calls() )
        {
            if( call.name == "setVertexBuffer" || call.name == "setIndexBuffer" || call.name == "drawIndexedPrimitive" || call.name == "setProjectionMatrix" )
            {
                // Buffer calls carry their handle in the text, while draws and projections go by
                // name alone, so the list shows the order of the switches and which pair is bound.
                buffers.push_back( call.name + ( call.name == "drawIndexedPrimitive" || call.name == "setProjectionMatrix" ? std::string() : " " + std::to_string( int( call.args[0] ) ) ) );
            }
        }

        EXPECT_EQ( buffers, ( Names{
            "setVertexBuffer 3", "setIndexBuffer 4", "drawIndexedPrimitive",
            "setProjectionMatrix",
            "setVertexBuffer 1", "setIndexBuffer 2", "drawIndexedPrimitive" } ) ) << system.dump();

        // The restored projection is the 2-D one set at window creation.
        EXPECT_EQ( system.draws()[1].projectionMatrix, system.draws()[0].projectionMatrix );
        EXPECT_EQ( system.draws()[1].vertexBuffer, 1u );
    }

    TEST_F( RenderBatching, IndexOverflowSkipsTheObjectsIndicesButCopiesItsVertices )
    {
        // One point repeated: exactly the limit.
        RenderObject * full = this->makeObject( 1, PT_POINTLIST );
        full->passes[0].indices.assign( 49999, 0 );

        this->renderFrame( { full } );
        EXPECT_EQ( system.draws().size(), 1u );
        EXPECT_FALSE( log.hasWritten( "Warning: IndexBuffer overflow" ) );

        RenderObject * extra = this->makeObject( 3, PT_LINELIST );
        for( unsigned int i = 0; i != 3; ++i )
        {
            // The positions mark the vertices: 100, 101 and 102 must turn up in the vertex buffer
            // at places 1 to 3, behind the single point of the full object.
            extra->vertices[i].pos[0] = 100.f + i;
        }

        system.clearCalls();
        // The full object leaves no room for one more index, so those of the extra one are skipped
        // with a single warning. Its vertices still go in, as the vertex buffer has room.
        this->renderFrame( { full, extra } );

        ASSERT_EQ( log.written().size(), 1u );
        EXPECT_EQ( log.written()[0].text, "Warning: IndexBuffer overflow\n" );
        EXPECT_EQ( log.written()[0].level, 0 );

        // The extra object's draw would read indices that were not written.
        ASSERT_EQ( system.draws().size(), 1u ) << system.dump();
        EXPECT_EQ( system.draws()[0].indexCount, 49999u );
        EXPECT_EQ( system.vertexBuffer( 1 )[1].pos[0], 100.f );
        EXPECT_EQ( system.vertexBuffer( 1 )[3].pos[0], 102.f );
    }

    TEST_F( RenderBatching, IndexOverflowOfAMergedObjectIsCutFromItsBatch )
    {
        RenderObject * head = this->makeSprite( resource.get() );
        std::vector<uint16_t> quad = head->passes[0].indices;
        head->passes[0].indices.clear();
        // Whole quads are added as long as the total stays within 49998, which is 8333 times 6.
        // That leaves one free place below the limit of 49999, so the merged sprite's six indices
        // cannot fit.
        while( head->passes[0].indices.size() + 6 <= 49998 )
        {
            head->passes[0].indices.insert( head->passes[0].indices.end(), quad.begin(), quad.end() );
        }
        const unsigned int headIndices = static_cast<unsigned int>( head->passes[0].indices.size() );
        RenderObject * merged = this->makeSprite( resource.get() );

        this->renderFrame( { head, merged } );

        ASSERT_TRUE( merged->batched );
        EXPECT_TRUE( log.hasWritten( "Warning: IndexBuffer overflow" ) );
        ASSERT_EQ( system.draws().size(), 1u );
        EXPECT_EQ( system.draws()[0].indexCount, headIndices );
        // The merged sprite's vertices still count in the draw though its indices are cut: 4 + 4 =
        // 8.
        EXPECT_EQ( system.draws()[0].verticesNum, 8u );
    }

    TEST_F( RenderBatching, PassesOfOneObjectFollowEachOtherAndOnlyThoseThatFitAreDrawn )
    {
        // The second pass draws the quad's other diagonal as lines.
        RenderObject * twoPass = this->makeObject();
        RenderPass lines = twoPass->passes[0];
        lines.primitiveType = PT_LINELIST;
        lines.indices = { 0, 3, 1, 2 };
        twoPass->passes.push_back( lines );

        this->renderFrame( { twoPass } );

        ASSERT_EQ( system.draws().size(), 2u ) << system.dump();
        EXPECT_EQ( system.draws()[0].startIndex, 0u );
        EXPECT_EQ( system.draws()[0].indexCount, 6u );
        EXPECT_EQ( system.draws()[1].type, PT_LINELIST );
        // The second pass begins where the first one's 6 indices end. Its indices are not shifted,
        // as both passes use the object's own four vertices.
        EXPECT_EQ( system.draws()[1].startIndex, 6u );
        EXPECT_EQ( system.draws()[1].indexCount, 4u );
        EXPECT_EQ( std::vector<uint16_t>( system.indexBuffer( 2 ).begin() + 6, system.indexBuffer( 2 ).begin() + 10 ), ( std::vector<uint16_t>{ 0, 3, 1, 2 } ) );
        EXPECT_FALSE( log.hasWritten( "overflow" ) );

        // Behind an object that leaves room for the first pass only: the
        // second is cut with one warning, the vertices are still copied.
        RenderObject * filler = this->makeObject( 1, PT_POINTLIST );
        // 49993 indices leave room for 6, which the first pass takes to the last place. The second
        // pass's 4 then find none.
        filler->passes[0].indices.assign( 49999 - 6, 0 );
        twoPass->vertices[3].pos[0] = 7.f;

        system.clearCalls();
        this->renderFrame( { filler, twoPass } );

        ASSERT_EQ( log.written().size(), 1u );
        EXPECT_EQ( log.written()[0].text, "Warning: IndexBuffer overflow\n" );
        ASSERT_EQ( system.draws().size(), 2u ) << system.dump();
        EXPECT_EQ( system.draws()[1].type, PT_TRIANGLELIST );
        EXPECT_EQ( system.draws()[1].startIndex, 49999u - 6u );
        EXPECT_EQ( system.draws()[1].indexCount, 6u );
        // The filler's one vertex comes first, so the quad begins at 1 and its vertex 3, marked
        // with x = 7, lands at 4.
        EXPECT_EQ( system.draws()[1].baseVertex, 1u );
        EXPECT_EQ( system.vertexBuffer( 1 )[4].pos[0], 7.f );
    }

    TEST_F( RenderBatching, VertexOverflowStopsTheFrameAndStillUnlocksEveryBuffer )
    {
        // 49999 vertices fit; the two of the next object do not. That object has no passes while
        // this one has one, so the two cannot merge.
        RenderObject * full = this->makeObject( 49999, PT_POINTLIST );
        RenderObject * over = this->newObject();
        over->vertices.resize( 2 );
        RenderObject * later = this->makeObject( 3 );
        later->vertices[0].pos[0] = 9.f;

        engine->beginScene();
        engine->renderObject( full );
        engine->renderObject( over );
        engine->beginLayer3D();
        engine->renderObject( later );
        engine->endScene();

        ASSERT_EQ( log.written().size(), 1u );
        EXPECT_EQ( log.written()[0].text, "Warning: VertexBuffer overflow\n" );

        // Unlocked as always, the 3-D pair first.
        EXPECT_EQ( firstArguments( system, "unlock" ), ( std::vector<double>{ 3, 4, 1, 2 } ) );
        for( unsigned int handle = 1; handle <= 4; ++handle )
        {
            EXPECT_FALSE( system.isVertexBufferLocked( handle ) || system.isIndexBufferLocked( handle ) );
        }

        // Only the object whose data was written is drawn.
        ASSERT_EQ( system.draws().size(), 1u ) << system.dump();
        EXPECT_EQ( system.draws()[0].verticesNum, 49999u );
        // Buffer 3 still holds 0 and not the 9 given to the later object: the overflow in the 2-D
        // part ended the copying before the 3-D object's turn.
        EXPECT_EQ( system.vertexBuffer( 3 )[0].pos[0], 0.f );
    }

    TEST_F( RenderBatching, RenderTargetRoundTripPassesItsClearFlagAndSetsThe2DProjection )
    {
        system.createRenderTargetImage( "Tile", 64, 64 );
        RenderObject * sprite = this->makeSprite( resource.get() );

        std::vector<float> projection2D = system.projectionMatrix();

        // The second switch names the current target: nothing is queued, so
        // the first one's flag counts.
        engine->beginScene();
        engine->setRenderTarget( "Tile", true );
        engine->setRenderTarget( "Tile", false );
        engine->renderObject( sprite );
        engine->setRenderTarget( "Window", false );
        engine->endScene();

        Names afterTargets;
        std::vector<double> clears;
        std::vector<RecordingRenderSystem::Call> calls = system.calls();
        for( size_t i = 0; i != calls.size(); ++i )
        {
            if( calls[i].name == "setRenderTarget" )
            {
                ASSERT_EQ( calls[i].args.size(), 1u ) << calls[i].describe();
                clears.push_back( calls[i].args[0] );
                // The call after a target switch is read next, so a switch at the end of the list
                // must fail here rather than be read past.
                ASSERT_LT( i + 1, calls.size() );
                EXPECT_EQ( calls[i + 1].name, "setProjectionMatrix" );
                // Both switches, into Tile and back to Window, have to be followed at once by the
                // 2-D projection. The recorded doubles are narrowed to floats to match what was
                // read before the frame.
                EXPECT_EQ( std::vector<float>( calls[i + 1].args.begin(), calls[i + 1].args.end() ), projection2D );
                afterTargets.push_back( calls[i].text );
            }
        }

        EXPECT_EQ( afterTargets, ( Names{ "Tile", "Window" } ) );
        EXPECT_EQ( clears, ( std::vector<double>{ 1, 0 } ) );
        ASSERT_EQ( system.draws().size(), 1u );
        EXPECT_EQ( system.draws()[0].renderTarget, "Tile" );
        EXPECT_EQ( system.findImage( "Tile" )->clearCount(), 1 );

        // Drawn into again in a later frame without the flag, it keeps what
        // it holds; with it, it is cleared at its first use of that frame.
        for( bool clear : { false, true } )
        {
            SCOPED_TRACE( clear );
            engine->beginScene();
            engine->setRenderTarget( "Tile", clear );
            engine->renderObject( sprite );
            engine->setRenderTarget( "Window", true );
            engine->endScene();
        }
        // The count is 1 after the first frame. The round with false leaves it there and the one
        // with true raises it to 2.
        EXPECT_EQ( system.findImage( "Tile" )->clearCount(), 2 );
    }

    TEST_F( RenderBatching, StateCacheSetsEachStateOnlyWhenItChanges )
    {
        std::vector<RenderObject *> sprites;
        engine->beginScene();
        for( int i = 0; i != 3; ++i )
        {
            RenderObject * sprite = this->makeSprite( resource.get() );
            sprite->setViewTransform = true;    // no merging
            sprite->viewTransform = mt::mat4f::identity();
            engine->renderObject( sprite );
        }
        RenderObject * red = this->makeSprite( resource.get() );
        red->passes[0].color = ColourValue( 1.f, 0.f, 0.f, 1.f );
        red->setViewTransform = true;
        red->viewTransform = mt::mat4f::identity();
        engine->renderObject( red );
        engine->endScene();

        // Four unmerged draws give the cache something to save: they share texture and blending,
        // and those are set for the first draw alone.
        EXPECT_EQ( system.draws().size(), 4u );
        EXPECT_EQ( system.count( "setTexture" ), 1u ) << system.dump();
        EXPECT_EQ( system.count( "setBlendFactor" ), 1u );
        EXPECT_EQ( system.lastCall( "setBlendFactor" ).args, ( std::vector<double>{ BF_SOURCE_ALPHA, BF_ONE_MINUS_SOURCE_ALPHA } ) );

        // White is the device's starting factor; only the red pass sets one.
        ASSERT_EQ( system.count( "setTextureFactor" ), 1u );
        // Opaque red packs to 0xFFFF0000, with alpha in the top byte.
        EXPECT_EQ( system.lastCall( "setTextureFactor" ).args[0], double( 0xFFFF0000u ) );

        // Stage 0 addressing was set to clamp at window creation.
        EXPECT_EQ( system.count( "setTextureAddressing" ), 0u );

        // The next frame repeats nothing.
        system.clearCalls();
        // The red sprite's state is what the last draw of the frame before left on the device, and
        // the cache lives on between frames, so no call is needed.
        engine->beginScene();
        engine->renderObject( red );
        engine->endScene();
        EXPECT_EQ( system.count( "setTextureFactor" ) + system.count( "setTexture" ) + system.count( "setBlendFactor" ), 0u ) << system.dump();
    }

    TEST_F( RenderBatching, UnusedStagesAreDisabledAndBoundAgainWhenUsedAgain )
    {
        FrameImageResource second( { imageB } );

        auto twoStages = [&]() {
            RenderObject * object = this->makeSprite( resource.get() );
            object->passes[0].textureStages = 2;
            object->passes[0].textureStage[1].image = &second;
            return object;
        };

        RenderObject * both = twoStages();
        RenderObject * one = this->makeSprite( resource.get() );
        RenderObject * bothAgain = twoStages();
        bothAgain->setViewTransform = true;
        bothAgain->viewTransform = mt::mat4f::identity();

        this->renderFrame( { both, one, bothAgain } );

        std::vector<std::string> textures;
        for( const RecordingRenderSystem::Call & call : system.callsNamed( "setTexture" ) )
        {
            textures.push_back( std::to_string( int( call.args[0] ) ) + ( call.image != nullptr ? " " + const_cast<RenderImageInterface *>( call.image )->getDescription() : " null" ) );
        }

        // Stage 0 keeps image A throughout and is bound once. Stage 1 goes from B to null for the
        // one-stage sprite, so that no leftover image takes part in its draw, and has to be bound
        // again for the last object.
        EXPECT_EQ( textures, ( Names{ "0 A", "1 B", "1 null", "1 B" } ) );
        ASSERT_EQ( system.draws().size(), 3u );
        EXPECT_EQ( system.draws()[2].textures[1], imageB );
    }

    TEST_F( RenderBatching, TextureCacheFollowsTheRenderImageNotTheResource )
    {
        RenderObject * sprite = this->makeSprite( resource.get() );

        // Fills the cache with image A. A cache keyed on the resource pointer would see no change
        // in the next frame and leave A bound.
        this->renderFrame( { sprite } );
        ASSERT_EQ( system.draws().size(), 1u );
        EXPECT_EQ( system.draws()[0].textures[0], imageA );

        // A recompile gives the resource a new image behind the same pointer.
        resource->frames[0] = imageB;
        system.clearCalls();
        this->renderFrame( { sprite } );

        ASSERT_EQ( system.draws().size(), 1u );
        EXPECT_EQ( system.draws()[0].textures[0], imageB );
    }

    TEST_F( RenderBatching, FullscreenSwitchForgetsTheDrawStates )
    {
        RenderObject * sprite = this->makeSprite( resource.get() );
        sprite->passes[0].color = ColourValue( 0.f, 1.f, 0.f, 1.f );

        this->renderFrame( { sprite } );
        engine->setFullscreenMode( true );
        system.clearCalls();
        // The same sprite again: without the switch the cache would hold these calls back. After
        // it, colour and blending are sent once more, and setTexture comes 8 times, 7 to disable
        // unused stages and 1 to bind stage 0.
        this->renderFrame( { sprite } );

        EXPECT_EQ( system.count( "setTextureFactor" ), 1u ) << system.dump();
        EXPECT_EQ( system.count( "setBlendFactor" ), 1u );
        // Every unused stage is disabled once, since nothing is known of them,
        // then stage 0 is bound again.
        EXPECT_EQ( system.count( "setTexture" ), 8u );
        EXPECT_EQ( system.lastCall( "setTexture" ).args, ( std::vector<double>{ 0 } ) );
        EXPECT_EQ( system.lastCall( "setTexture" ).image, imageA );
        EXPECT_EQ( system.draws()[0].textures[0], imageA );
    }

    TEST_F( RenderBatching, ReplaySendsWorldTimesViewAndTheProjectionsItCarries )
    {
        mt::mat4f world = translation( 1.f, 2.f, 3.f );
        mt::mat4f view = translation( 10.f, 20.f, 30.f );
        mt::mat4f projection = translation( 0.f, 0.f, 7.f );

        RenderObject * mesh = this->makeObject( 3 );
        mesh->setWorldTransform = true;
        mesh->worldTransform = world;

        engine->beginScene();
        engine->beginLayer3D();
        engine->setViewMatrix( view );
        engine->setProjectionMatrix( projection );
        engine->renderObject( mesh );
        engine->endScene();

        ASSERT_EQ( system.draws().size(), 1u );
        // The system gets one matrix for both: the offsets (1, 2, 3) and (10, 20, 30) come out as
        // (11, 22, 33) in row 3. The view is not sent by itself, which the last check confirms.
        EXPECT_EQ( system.draws()[0].worldMatrix, floats( world * view ) );
        EXPECT_EQ( system.draws()[0].projectionMatrix, floats( projection ) );
        EXPECT_EQ( system.count( "setViewMatrix" ), 0u );
    }

    TEST_F( RenderBatching, TwoDLayerAfter3DObjectsIsNotDrawnThroughTheirWorldMatrix )
    {
        mt::mat4f view = translation( 10.f, 0.f, 0.f );

        RenderObject * mesh = this->makeObject( 3 );
        mesh->setWorldTransform = true;
        // The offset of 50 along z would show in the sprite's matrix if the 3-D object's world
        // matrix stayed in force.
        mesh->worldTransform = translation( 0.f, 0.f, 50.f );
        RenderObject * sprite = this->makeSprite( resource.get() );

        engine->beginScene();
        engine->beginLayer3D();
        engine->renderObject( mesh );
        engine->beginLayer2D();
        engine->setViewMatrix( view );
        engine->renderObject( sprite );
        engine->endLayer2D();
        engine->endScene();

        ASSERT_EQ( system.draws().size(), 2u );
        // Equal to the view alone, which means the world part was back to identity when the 2-D
        // object was drawn.
        EXPECT_EQ( system.draws()[1].worldMatrix, floats( view ) ) << system.dump();

        // A frame that ends in the 3-D layer does not leak its world matrix
        // into the next frame.
        system.clearCalls();
        engine->beginScene();
        engine->beginLayer3D();
        engine->renderObject( mesh );
        engine->endScene();

        system.clearCalls();
        // This frame goes straight to the 2-D layer, so no 3-D object comes before the sprite that
        // could account for a wrong matrix.
        engine->beginScene();
        engine->beginLayer2D();
        engine->setViewMatrix( view );
        engine->renderObject( sprite );
        engine->endScene();

        ASSERT_EQ( system.draws().size(), 1u );
        EXPECT_EQ( system.draws()[0].worldMatrix, floats( view ) ) << system.dump();
        EXPECT_EQ( system.lastCall( "setWorldMatrix" ).args, doubles( view ) );
    }

    TEST_F( RenderBatching, ReleasingObjects )
    {
        engine->releaseRenderObject( nullptr );

        // A batch head released while the frame is built takes its merged
        // followers out of the frame with it; the next object starts anew.
        RenderObject * head = this->makeSprite( resource.get() );
        RenderObject * merged = this->makeSprite( resource.get() );
        RenderObject * next = this->makeSprite( resource.get() );

        engine->beginScene();
        engine->renderObject( head );
        engine->renderObject( merged );
        // The merged sprite has no draw of its own; its indices belong to the head's batch, so it
        // cannot be drawn once the head is gone.
        this->releaseObject( head );
        engine->renderObject( next );
        engine->endScene();

        ASSERT_EQ( system.draws().size(), 1u ) << system.dump();
        EXPECT_FALSE( next->batched );
        EXPECT_EQ( system.draws()[0].indexCount, 6u );
        // Not shifted by 4 or 8: the new head's vertices come first in the buffer, as if the other
        // two had not been queued.
        EXPECT_EQ( system.drawnVertexIndices( system.draws()[0] ), ( std::vector<unsigned int>{ 0, 1, 2, 2, 1, 3 } ) );
    }
}
