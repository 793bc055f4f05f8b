/*
 * Checks how the render engine handles its window: the order of calls it sends to the render
 * system, the fit of the content into the window, the 2-D projection, the render area and the
 * fullscreen switch. The fixture supplies an engine bound to a recording render system and a log.
 * A test drives the engine and then reads back the recorded calls by name, index or argument.
 * Since calls are addressed by index, clearing the record before the step under test matters.
 * FakeHost stands in for the shell and supplies the desktop and window sizes.
 */
#include "tests/engine/RenderEngineFixture.h"

#include "engine/RenderEngineHost.h"

namespace
{
    using namespace Tovik;
    using TovikTest::RecordingRenderSystem;

    typedef std::vector<std::string> Names;

    // The shell as the render engine sees it.
    struct FakeHost final
        : RenderEngineHost
    {
        Resolution getDesktopResolution() const override { return desktop; }
        Resolution getWindowResolution() const override { return window; }

        void notifyWindowModeChanged( unsigned int _width, unsigned int _height, bool _fullscreen ) override
        {
            // The flag is stored as 0 or 1 beside the sizes, so a whole notification compares with
            // one vector, such as { 1920, 1080, 1 }.
            notified.push_back( { double( _width ), double( _height ), double( _fullscreen ) } );
        }

        Resolution desktop = Resolution( 1920, 1080 );
        Resolution window = Resolution( 1024, 768 );
        std::vector<std::vector<double>> notified;
    };

    // Sends a point through a recorded matrix as a row vector with z 0.5 and w 1. The result is
    // not divided by w, so comparing x and y with clip edges holds for matrices that leave w at 1.
    // The matrix must have at least 16 elements.
    mt::vec4f project( const std::vector<double> & _matrix, float _x, float _y )
    {
        mt::mat4f m;
        for( int i = 0; i != 16; ++i )
        {
            m.buff()[i] = static_cast<float>( _matrix[i] );
        }
        return mt::mul_v4_m4( mt::vec4f( _x, _y, 0.5f, 1.f ), m );
    }

    // Gives the shared fixture a second name, so these tests are grouped and reported as
    // RenderWindow.
    typedef TovikTest::RenderEngineFixture RenderWindow;

    TEST_F( RenderWindow, StartUpCallsTheRenderSystemInOrder )
    {
        ASSERT_TRUE( engine->initialize() );
        EXPECT_EQ( system.logSystem(), &log );

        engine->setContentResolution( Resolution( 1024, 768 ) );
        ASSERT_TRUE( engine->createRenderWindow( Resolution( 800, 600 ), 32, false, nullptr, 2, 1 ) );
        engine->setTextureFiltering( false );

        // Compares the complete list, so an extra, missing or swapped call fails. Both buffer
        // pairs are created before the texel offsets are read, and the offsets before the
        // projection is set.
        EXPECT_EQ( system.callNames(), ( Names{
            "initialize", "setContentResolution", "createRenderWindow",
            "createVertexBuffer", "createIndexBuffer", "createVertexBuffer", "createIndexBuffer",
            "getTexelOffsetX", "getTexelOffsetY",
            "setVertexBuffer", "setIndexBuffer", "setProjectionMatrix", "setCullMode", "setTextureAddressing",
            "setTextureFiltering" } ) ) << system.dump();

        EXPECT_EQ( system.calls()[1].args, ( std::vector<double>{ 1024, 768 } ) );
        // The null handle passed to createRenderWindow is not among the recorded arguments: the
        // fullscreen flag, 0, is followed directly by 2 and 1.
        EXPECT_EQ( system.calls()[2].args, ( std::vector<double>{ 800, 600, 32, 0, 2, 1 } ) );
        EXPECT_EQ( system.calls()[3].args[0], 50000 );
        EXPECT_EQ( system.lastCall( "setVertexBuffer" ).args[0], 0 );
        EXPECT_EQ( system.lastCall( "setCullMode" ).args[0], CM_CULL_CW );
        EXPECT_EQ( system.lastCall( "setTextureAddressing" ).args, ( std::vector<double>{ 0, TAM_CLAMP, TAM_CLAMP } ) );

        EXPECT_TRUE( engine->isWindowCreated() );
        EXPECT_FALSE( engine->getFullscreenMode() );
    }

    TEST_F( RenderWindow, FailedWindowKeepsOnlyTheFullscreenFlag )
    {
        system.setCreateWindowResult( false );
        engine->setContentResolution( Resolution( 1024, 768 ) );
        system.clearCalls();

        EXPECT_FALSE( engine->createRenderWindow( Resolution( 1024, 768 ), 32, true, nullptr, 0, 0 ) );

        EXPECT_FALSE( engine->isWindowCreated() );
        // The requested mode is kept although creation failed, while the created flag stays false
        // and the area stays zero.
        EXPECT_TRUE( engine->getFullscreenMode() );
        // Nothing may follow the failed call: no buffers are created and no render state is set.
        EXPECT_EQ( system.callNames(), ( Names{ "createRenderWindow" } ) );
        EXPECT_EQ( engine->getRenderArea(), mt::vec4f( 0.f, 0.f, 0.f, 0.f ) );

        engine->onWindowClose();
        // Without a window the close is not passed on; ForwardedOperations shows that it is once a
        // window exists.
        EXPECT_EQ( system.count( "onWindowClose" ), 0u );
    }

    TEST_F( RenderWindow, RenderAreaFitsTheContentAndGrowsIntoTheBars )
    {
        struct Case
        {
            unsigned int width;
            unsigned int height;
            mt::vec4f area;
            float scaleX;
            float scaleY;
            bool clampWarning;
        };

        // The area holds left, top, right and bottom, not a size. For 1920 x 1080 the content's
        // 4:3 gives 1080 * 4 / 3 = 1440 pixels of width, which leaves bars of 240 and an area from
        // 240 to 1680. For 1280 x 1024 a plain fit would be 960 high with bars of 32; the expected
        // area is 972 high with bars of 26, so the y scale, 972 / 768 = 1.265625, exceeds the x
        // scale of 1.25.
        const Case cases[] = {
            { 1024, 768, mt::vec4f( 0.f, 0.f, 1024.f, 768.f ), 1.f, 1.f, false },
            { 1920, 1080, mt::vec4f( 240.f, 0.f, 1680.f, 1080.f ), 1.40625f, 1.40625f, true },
            { 800, 600, mt::vec4f( 0.f, 0.f, 800.f, 600.f ), 0.78125f, 0.78125f, false },
            { 1280, 720, mt::vec4f( 160.f, 0.f, 1120.f, 720.f ), 0.9375f, 0.9375f, false },
            { 1280, 1024, mt::vec4f( 0.f, 26.f, 1280.f, 998.f ), 1.25f, 1.265625f, false },
        };

        for( const Case & c : cases )
        {
            // A new engine for each case keeps the area and factor of one window size out of the
            // next. The render system is shared.
            engine.reset( new RenderEngine( &system ) );
            engine->setContentResolution( Resolution( 1024, 768 ) );
            // Cleared after the content resolution is set, so that the count below covers
            // createRenderWindow alone.
            log.clear();
            ASSERT_TRUE( engine->createRenderWindow( Resolution( c.width, c.height ), 32, false, nullptr, 0, 0 ) );

            const mt::vec4f & area = engine->getRenderArea();
            EXPECT_EQ( area, c.area ) << c.width << "x" << c.height << ": " << area.x << ", " << area.y << ", " << area.z << ", " << area.w;
            // The diagonal holds the scale and row 3 the offset of the area. At 1920 x 1080 the
            // content's right edge lands on 1024 * 1.40625 + 240 = 1680, the right edge of the
            // area.
            EXPECT_EQ( engine->getViewTransform()[0][0], c.scaleX ) << c.width << "x" << c.height;
            EXPECT_EQ( engine->getViewTransform()[1][1], c.scaleY ) << c.width << "x" << c.height;
            EXPECT_EQ( engine->getViewTransform()[3][0], c.area.x );
            EXPECT_EQ( engine->getViewTransform()[3][1], c.area.y );

            EXPECT_EQ( log.received().size(), c.clampWarning ? 1u : 0u ) << c.width << "x" << c.height;
            // A failed EXPECT does not end the test, so the log is checked for an entry before its
            // first one is read.
            if( c.clampWarning == true && log.received().empty() == false )
            {
                EXPECT_EQ( log.received()[0].text, "Warning: RenderFactor Value > 1. Setting to 1\n" );
                EXPECT_EQ( log.received()[0].level, 2 );
            }
        }
    }

    TEST_F( RenderWindow, RenderFactorIsClampedToZeroAndOne )
    {
        this->createWindow( 1024, 768, 1280, 1024 );

        // It grows the area it is given: with 0 the window-wide area stays.
        engine->setRenderFactor( -0.5f );
        EXPECT_TRUE( log.hasWritten( "Warning: RenderFactor Value < 0. Setting to 0" ) );
        // This is the same area that creating a 1280 x 1024 window gave in the table above.
        EXPECT_EQ( engine->getRenderArea(), mt::vec4f( 0.f, 26.f, 1280.f, 998.f ) );

        log.clear();
        engine->setRenderFactor( 2.f );
        EXPECT_TRUE( log.hasWritten( "Warning: RenderFactor Value > 1. Setting to 1" ) );

        // Level 2: a log at the default verbose level does not show them.
        log.clear();
        log.setVerboseLevel( 0 );
        engine->setRenderFactor( 2.f );
        // The log receives the message but does not write it, which is why the two lists differ
        // here.
        EXPECT_EQ( log.received().size(), 1u );
        EXPECT_TRUE( log.written().empty() );
    }

    TEST_F( RenderWindow, TwoDProjectionMapsContentPixelsWithTheTexelOffset )
    {
        this->createWindow( 1024, 768, 1024, 768 );

        std::vector<double> projection( system.projectionMatrix().begin(), system.projectionMatrix().end() );

        // The texel offset moves the content by half a pixel. For x this gives ( 0.5 - 0.5 ) /
        // 1024 * 2 - 1 = -1 on the left and ( 1024.5 - 0.5 ) / 1024 * 2 - 1 = 1 on the right. The
        // y axis is flipped, so the top is 1 and the bottom -1.
        mt::vec4f topLeft = project( projection, 0.5f, 0.5f );
        EXPECT_FLOAT_EQ( topLeft.x, -1.f );
        EXPECT_FLOAT_EQ( topLeft.y, 1.f );
        EXPECT_FLOAT_EQ( topLeft.z, 0.5f );

        mt::vec4f bottomRight = project( projection, 1024.5f, 768.5f );
        EXPECT_FLOAT_EQ( bottomRight.x, 1.f );
        EXPECT_FLOAT_EQ( bottomRight.y, -1.f );
        EXPECT_FLOAT_EQ( bottomRight.w, 1.f );
    }

    TEST_F( RenderWindow, RenderAreaOnTheWindowIsScaledToWindowPixels )
    {
        this->createWindow( 1024, 768, 1280, 1024 );
        // Kept as the reference for both halves of the test, because a render area may replace the
        // projection later.
        std::vector<double> projection2D( system.projectionMatrix().begin(), system.projectionMatrix().end() );

        // Empty: the letterboxed area and the 2-D projection unchanged.
        engine->beginScene();
        engine->setRenderArea( mt::vec4f( 0.f, 0.f, 0.f, 0.f ) );
        engine->endScene();

        std::vector<RecordingRenderSystem::Call> areas = system.callsNamed( "setRenderArea" );
        // The scene sets an area of its own before the requested one, so the requested one is at
        // index 1.
        ASSERT_EQ( areas.size(), 2u );
        EXPECT_EQ( areas[1].args, ( std::vector<double>{ 0, 26, 1280, 998 } ) );
        EXPECT_EQ( system.lastCall( "setProjectionMatrix" ).args, projection2D );

        // The whole content: the window, with window pixels mapped back to content.
        system.clearCalls();
        engine->beginScene();
        engine->setRenderArea( mt::vec4f( 0.f, 0.f, 1024.f, 768.f ) );
        engine->endScene();

        areas = system.callsNamed( "setRenderArea" );
        ASSERT_EQ( areas.size(), 2u );
        // Content is scaled by the whole window and not by the letterboxed area: 1024 * 1280 /
        // 1024 = 1280 and 768 * 1024 / 768 = 1024, without bars.
        EXPECT_EQ( areas[1].args, ( std::vector<double>{ 0, 0, 1280, 1024 } ) );

        std::vector<double> projection = system.lastCall( "setProjectionMatrix" ).args;
        // The window's middle pixel and the content's middle point must reach the same place, each
        // through its own projection.
        mt::vec4f centre = project( projection, 640.f, 512.f );
        mt::vec4f contentCentre = project( projection2D, 512.f, 384.f );
        EXPECT_FLOAT_EQ( centre.x, contentCentre.x );
        EXPECT_FLOAT_EQ( centre.y, contentCentre.y );
    }

    TEST_F( RenderWindow, RenderAreaOnATargetIsInTheTargetsPixels )
    {
        this->createWindow( 1024, 768, 1280, 1024 );
        system.createRenderTargetImage( "Tile", 64, 32 );

        engine->beginScene();
        engine->setRenderTarget( "Tile", true );
        // The same kind of call as on the window, but here the numbers must arrive unscaled.
        engine->setRenderArea( mt::vec4f( 0.f, 0.f, 64.f, 32.f ) );
        engine->setRenderArea( mt::vec4f( 0.f, 0.f, 0.f, 0.f ) );
        engine->endScene();

        std::vector<RecordingRenderSystem::Call> areas = system.callsNamed( "setRenderArea" );
        ASSERT_EQ( areas.size(), 3u );
        EXPECT_EQ( areas[1].args, ( std::vector<double>{ 0, 0, 64, 32 } ) );
        // On a target an empty area is passed on as zeros, whereas on the window it turns into the
        // letterboxed area.
        EXPECT_EQ( areas[2].args, ( std::vector<double>{ 0, 0, 0, 0 } ) );

        // The area's projection scales content 1024 x 768 onto 64 x 32.
        std::vector<RecordingRenderSystem::Call> projections = system.callsNamed( "setProjectionMatrix" );
        ASSERT_EQ( projections.size(), 3u );
        std::vector<double> projection2D = projections[0].args;
        // One target pixel stands for 1024 / 64 = 16 content units across and 768 / 32 = 24 down,
        // so ( 64, 32 ) must land where content ( 1024, 768 ) does.
        mt::vec4f corner = project( projections[1].args, 64.f, 32.f );
        mt::vec4f contentCorner = project( projection2D, 1024.f, 768.f );
        EXPECT_FLOAT_EQ( corner.x, contentCorner.x );
        EXPECT_FLOAT_EQ( corner.y, contentCorner.y );
    }

    TEST_F( RenderWindow, AreaWithoutWidthOrHeightIsRefused )
    {
        this->createWindow();

        engine->beginScene();
        // Left and right are both 10, so the width is 0 while the height is 40. It is not the
        // all-zero area, which has a meaning of its own.
        engine->setRenderArea( mt::vec4f( 10.f, 10.f, 10.f, 50.f ) );
        engine->endScene();

        // The one call left is the scene's own area; the refused one reaches neither the area nor
        // the projection.
        EXPECT_EQ( system.count( "setRenderArea" ), 1u );
        EXPECT_EQ( system.count( "setProjectionMatrix" ), 0u );
        ASSERT_EQ( log.written().size(), 1u );
        EXPECT_EQ( log.written()[0].text.find( "Warning: " ), 0u );
    }

    TEST_F( RenderWindow, FullscreenSwitchCallSequence )
    {
        FakeHost host;
        // The host has to be set before the switch, since the fullscreen size is taken from its
        // desktop resolution.
        engine->setHost( &host );
        this->createWindow();

        // A frame leaves the 2-D pair set in the render system.
        RenderObject * object = this->makeObject();
        this->renderFrame( { object } );
        system.clearCalls();

        engine->setFullscreenMode( true );

        // After the mode change the engine sets its buffers and states again, in the order used at
        // window creation, but creates no new buffers.
        EXPECT_EQ( system.callNames(), ( Names{
            "setFullscreenMode", "setVertexBuffer", "setIndexBuffer", "setProjectionMatrix", "setCullMode", "setTextureAddressing" } ) ) << system.dump();
        EXPECT_EQ( system.calls()[0].args, ( std::vector<double>{ 1920, 1080, 1 } ) );
        // These are the buffers the frame left set, not vertex buffer 0 from start-up.
        EXPECT_EQ( system.calls()[1].args[0], 1 );
        EXPECT_EQ( system.calls()[2].args[0], 2 );
        ASSERT_EQ( host.notified.size(), 1u );
        EXPECT_EQ( host.notified[0], ( std::vector<double>{ 1920, 1080, 1 } ) );
        EXPECT_TRUE( engine->getFullscreenMode() );
        EXPECT_EQ( engine->getRenderArea(), mt::vec4f( 240.f, 0.f, 1680.f, 1080.f ) );

        // The same mode again changes nothing.
        system.clearCalls();
        engine->setFullscreenMode( true );
        EXPECT_TRUE( system.calls().empty() );

        engine->setFullscreenMode( false );
        EXPECT_EQ( system.calls()[0].args, ( std::vector<double>{ 1024, 768, 0 } ) );
        EXPECT_EQ( engine->getRenderArea(), mt::vec4f( 0.f, 0.f, 1024.f, 768.f ) );
        // One notification per real change: the repeated request in between added none.
        EXPECT_EQ( host.notified.size(), 2u );
    }

    TEST_F( RenderWindow, FullscreenBeforeTheWindowOnlyRecordsTheMode )
    {
        FakeHost host;
        engine->setHost( &host );
        engine->setContentResolution( Resolution( 1024, 768 ) );
        system.clearCalls();

        engine->setFullscreenMode( true );

        EXPECT_TRUE( engine->getFullscreenMode() );
        EXPECT_TRUE( system.calls().empty() );
        EXPECT_TRUE( host.notified.empty() );
        // The area is already worked out from the 1920 x 1080 desktop, although nothing was sent
        // to the render system or the host.
        EXPECT_EQ( engine->getRenderArea(), mt::vec4f( 240.f, 0.f, 1680.f, 1080.f ) );
    }

    TEST_F( RenderWindow, DeviceRestoredTellsTheHostTheWindowMode )
    {
        FakeHost host;
        // Differs from the default of 1024 x 768, so the size in the notification must have been
        // read from the host.
        host.window = Resolution( 800, 600 );
        engine->setHost( &host );

        engine->onDeviceRestored();

        ASSERT_EQ( host.notified.size(), 1u );
        EXPECT_EQ( host.notified[0], ( std::vector<double>{ 800, 600, 0 } ) );
    }

    TEST_F( RenderWindow, BestDisplayResolution )
    {
        // A flat list of width and height pairs, in no sorted order.
        system.setResolutionList( { 640, 480, 1280, 720, 800, 600, 1024, 768, 1920, 1080, 1152, 864, 1600, 1200, 1280, 1024 } );

        struct Case
        {
            Resolution asked;
            float aspect;
            Resolution best;
        };

        // Expected is the smallest listed mode of the given aspect that covers both the width and
        // the height asked for. 1024 x 770 skips 1024 x 768 because 768 is less than 770, and
        // takes 1152 x 864. When no mode is large enough, or none has the aspect, the answer is 0
        // x 0.
        const Case cases[] = {
            { Resolution( 1024, 768 ), 4.f / 3.f, Resolution( 1024, 768 ) },
            { Resolution( 1000, 700 ), 4.f / 3.f, Resolution( 1024, 768 ) },
            { Resolution( 1024, 770 ), 4.f / 3.f, Resolution( 1152, 864 ) },
            { Resolution( 1280, 700 ), 16.f / 9.f, Resolution( 1280, 720 ) },
            { Resolution( 1280, 1024 ), 5.f / 4.f, Resolution( 1280, 1024 ) },
            { Resolution( 2000, 1300 ), 4.f / 3.f, Resolution( 0, 0 ) },
            { Resolution( 640, 480 ), 2.f, Resolution( 0, 0 ) },
        };

        for( const Case & c : cases )
        {
            Resolution best = engine->getBestDisplayResolution( c.asked, c.aspect );
            EXPECT_EQ( best.getWidth(), c.best.getWidth() ) << c.asked.getWidth() << "x" << c.asked.getHeight();
            EXPECT_EQ( best.getHeight(), c.best.getHeight() ) << c.asked.getWidth() << "x" << c.asked.getHeight();
        }

        system.setResolutionList( {} );
        EXPECT_EQ( engine->getBestDisplayResolution( Resolution( 640, 480 ), 4.f / 3.f ).getWidth(), 0u );
    }

    TEST_F( RenderWindow, ForwardedOperations )
    {
        this->createWindow();
        RenderImageInterface * image = this->makeImage( "Shot" );
        system.clearCalls();

        engine->screenshot( image, mt::vec4f( 1.f, 2.f, 3.f, 4.f ) );
        engine->swapBuffers();
        engine->onWindowMovedOrResized();
        engine->onWindowClose();
        engine->render();
        engine->frameStarted();
        // createLight is the argument, so it runs and is recorded before releaseLight.
        engine->releaseLight( engine->createLight( "Sun" ) );

        // onWindowMovedOrResized adds nothing: onWindowClose directly follows swapBuffers.
        EXPECT_EQ( system.callNames(), ( Names{
            "screenshot", "swapBuffers", "onWindowClose", "render", "render", "createLight", "releaseLight" } ) );
        EXPECT_EQ( system.calls()[0].args, ( std::vector<double>{ 1, 2, 3, 4 } ) );
        EXPECT_EQ( system.calls()[0].image, image );
    }
}
