// The device side of the back-end: mode choice, creation fallbacks, fixed
// state, lost-device recovery, the frame-queue limiter, the full-screen
// switch and screenshots.

#include "tests/systems/render_d3d8/RenderSystemFixture.h"

#include "systems/render_d3d8/DX8Texture.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace TovikTest;
using namespace d3d8;

namespace
{
    // Runs the Direct3D 8 back-end against a software device whose abilities and failures are set
    // through adapterConfig(), and judges it by what it logs, what the device then holds and the
    // pixels it drew. A test changes the adapter first, then calls start(), or initialize and
    // createRenderWindow itself, because the modes, formats and creation failures are consumed on
    // that path. Later steps drive m_system as a game would and read the result back through
    // device() and texel(). Many calls return nothing, so m_log is cleared just before a step
    // whose lines matter, or an older line could satisfy or spoil the check.
    class DX8RenderSystemTest
        : public RenderSystemFixture
    {
    };
}

// Each case offers a set of formats at the desktop size of 640 x 480 and expects either the format
// named in the mode line or a failed initialize. The order of listing does not decide: with R5G6B5
// listed before X8R8G8B8 the 32-bit format still wins, and A8R8G8B8 wins over both.
TEST_F( DX8RenderSystemTest, InitializeLogsTheAdapterAndPicksTheBestFullScreenFormat )
{
    struct Case
    {
        std::vector<D3DFORMAT> formats;   // offered at the desktop size
        bool ok;
        // Null where ok is false, so it may be read only after the check that skips those cases;
        // building a string from it would be undefined.
        const char * expectedName;
    };
    const Case cases[] = {
        { { D3DFMT_R5G6B5, D3DFMT_X8R8G8B8 }, true, "X8R8G8B8" },
        { { D3DFMT_R5G6B5, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8 }, true, "A8R8G8B8" },
        { { D3DFMT_X1R5G5B5, D3DFMT_R5G6B5 }, true, "X1R5G5B5" },
        { { D3DFMT_L8 }, false, nullptr },
        { {}, false, nullptr },
    };
    for( const Case & c : cases )
    {
        // The system is made anew for each case so that no mode or device of the previous one
        // remains. Clearing the log also makes its front line the first line of this case.
        releaseInterfaceSystem( m_system );
        initInterfaceSystem( &m_system );
        m_log.clear();
        resetAdapterConfig();
        AdapterConfig & config = adapterConfig();
        config.desktop = { 640, 480, 60, D3DFMT_X8R8G8B8 };
        config.modes.clear();
        // It has the best format of all, so the first case would report A8R8G8B8 and the last two
        // would start if sizes were not compared.
        config.modes.push_back( { 800, 600, 60, D3DFMT_A8R8G8B8 } );   // another size never counts
        for( D3DFORMAT f : c.formats )
        {
            config.modes.push_back( { 640, 480, 60, f } );
        }
        // The adapter's lines are expected whatever the outcome, so they must be logged before the
        // search for a mode gives up.
        ASSERT_EQ( c.ok, m_system->initialize( &m_log ) );
        EXPECT_EQ( "Initializing DX8RenderSystem...\n", m_log.received().front().text );
        EXPECT_TRUE( logged( "D3D Driver: tovik_d3d8_soft\n" ) );
        EXPECT_TRUE( logged( "Version: 8.1.0.220\n" ) );
        if( c.ok == false )
        {
            EXPECT_TRUE( logged( "Can't find appropriate full screen video mode\n" ) );
            continue;
        }
        ASSERT_TRUE( m_system->createRenderWindow( 640, 480, 32, true, nullptr, 0, 0 ) );
        EXPECT_TRUE( logged( std::string( "Mode: 640 x 480 x " ) + c.expectedName + "\n\n" ) );
        EXPECT_FALSE( device()->presentParameters().Windowed );
    }
}

// The adapter lists the desktop's own size and the usual sizes below it, so
// the back-end starts on any screen, windowed at the game's size or full
// screen at the desktop's.
TEST_F( DX8RenderSystemTest, AnyDesktopSizeStartsWindowedAndFullScreen )
{
    // One desktop size, the window a game asks for on it, and sizes the adapter must and must not
    // list.
    struct Case
    {
        UINT width, height;
        UINT window[2];             // the game's window
        std::vector<std::pair<UINT, UINT>> listed, unlisted;
    };
    // A size is left out as soon as one side exceeds the desktop: on 1366 x 768, 1280 x 800 is
    // narrow enough but 800 > 768, and on 1280 x 1024, 1366 x 768 is low enough but too wide. An
    // odd desktop such as 1000 x 700 still lists itself. On 320 x 240 the window is larger than
    // the desktop and must be created all the same.
    const Case cases[] = {
        { 1920, 1080, { 640, 480 }, { { 640, 480 }, { 1280, 720 }, { 1920, 1080 } }, { { 1920, 1200 }, { 1600, 1200 } } },
        { 1366, 768, { 800, 600 }, { { 1024, 768 }, { 1366, 768 } }, { { 1280, 800 }, { 1440, 900 } } },
        { 1280, 1024, { 1024, 768 }, { { 1280, 960 }, { 1280, 1024 } }, { { 1366, 768 } } },
        { 1000, 700, { 640, 480 }, { { 800, 600 }, { 1000, 700 } }, { { 1024, 768 } } },
        { 320, 240, { 640, 480 }, { { 320, 240 } }, { { 640, 480 } } },
    };
    for( const Case & c : cases )
    {
        SCOPED_TRACE( std::to_string( c.width ) + "x" + std::to_string( c.height ) );
        // Reads the adapter's modes afresh at each call, so it sees the list made by
        // setDesktopSize below although it is defined before it.
        auto listed = [&]( UINT _w, UINT _h, D3DFORMAT _f ) {
            for( const D3DDISPLAYMODE & m : adapterConfig().modes )
            {
                if( m.Width == _w && m.Height == _h && m.Format == _f )
                {
                    return true;
                }
            }
            return false;
        };

        resetAdapterConfig();
        adapterConfig().setDesktopSize( c.width, c.height );
        for( const auto & size : c.listed )
        {
            for( D3DFORMAT f : { D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8 } )
            {
                EXPECT_TRUE( listed( size.first, size.second, f ) ) << size.first << "x" << size.second;
            }
        }
        for( const auto & size : c.unlisted )
        {
            EXPECT_FALSE( listed( size.first, size.second, D3DFMT_X8R8G8B8 ) ) << size.first << "x" << size.second;
        }

        // Both starting modes are tried with a new system, so the switch at the end is tested from
        // windowed to full screen and back the other way.
        for( bool fullscreen : { false, true } )
        {
            releaseInterfaceSystem( m_system );
            initInterfaceSystem( &m_system );
            m_log.clear();
            ASSERT_TRUE( m_system->initialize( &m_log ) );
            const UINT width = fullscreen ? c.width : c.window[0];
            const UINT height = fullscreen ? c.height : c.window[1];
            ASSERT_TRUE( m_system->createRenderWindow( width, height, 32, fullscreen, nullptr, 0, 0 ) );
            // The windowed format is the desktop's X8R8G8B8, while full screen takes the better
            // A8R8G8B8 from the list, so the two names differ on the same adapter.
            EXPECT_TRUE( logged( "Mode: " + std::to_string( width ) + " x " + std::to_string( height ) + " x "
                + ( fullscreen ? "A8R8G8B8" : "X8R8G8B8" ) + "\n\n" ) );

            // The switch to the other mode resets the device in place.
            m_system->setFullscreenMode( fullscreen ? c.window[0] : c.width, fullscreen ? c.window[1] : c.height, !fullscreen );
            EXPECT_FALSE( logged( "Error: Graphics change mode failed\n" ) );
        }
    }
}

// Without the desktop mode there is no size or format to choose by, so initialize must fail and
// not go on with an unset mode.
TEST_F( DX8RenderSystemTest, DesktopModeFailureStopsInitialize )
{
    adapterConfig().failDisplayMode = true;
    EXPECT_FALSE( m_system->initialize( &m_log ) );
    EXPECT_TRUE( logged( "Can't determine desktop video mode\n" ) );
}

// The identifier serves only the log. When it can't be read, one line says so, none of its fields
// is printed from an unfilled structure, and the start goes on.
TEST_F( DX8RenderSystemTest, AnAdapterWithoutAnIdentifierPrintsNoneAndStillStarts )
{
    adapterConfig().failAdapterIdentifier = true;
    ASSERT_TRUE( start() );
    EXPECT_TRUE( logged( "Can't get D3D adapter identifier\n" ) );
    EXPECT_FALSE( logged( "D3D Driver:" ) );
    EXPECT_FALSE( logged( "Description:" ) );
    EXPECT_FALSE( logged( "Version:" ) );
}

// The adapter accepts only software vertex processing, so the creation must get past the refused
// attempts and end with exactly that flag. The present parameters are checked too, since a
// fallback must still use the complete windowed record.
TEST_F( DX8RenderSystemTest, DeviceCreationFallsBackToSoftwareProcessing )
{
    adapterConfig().vertexProcessing = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    ASSERT_TRUE( start( 40, 30 ) );
    EXPECT_EQ( DWORD( D3DCREATE_SOFTWARE_VERTEXPROCESSING ), device()->behaviourFlags() );
    EXPECT_TRUE( logged( "Mode: 40 x 30 x X8R8G8B8\n\n" ) );
    const D3DPRESENT_PARAMETERS & p = device()->presentParameters();
    EXPECT_TRUE( p.Windowed );
    EXPECT_EQ( D3DSWAPEFFECT_COPY, p.SwapEffect );
    EXPECT_EQ( D3DFMT_D16, p.AutoDepthStencilFormat );
    EXPECT_EQ( DWORD( D3DPRESENTFLAG_LOCKABLE_BACKBUFFER ), p.Flags );
}

// Four refusals use up every attempt, and createRenderWindow then fails with the last result. The
// initialize before it still succeeds, because it creates no device.
TEST_F( DX8RenderSystemTest, FourFailedCreationsReportTheLastResult )
{
    adapterConfig().failCreateDevice = 4;
    ASSERT_TRUE( m_system->initialize( &m_log ) );
    EXPECT_FALSE( m_system->createRenderWindow( 32, 32, 32, false, nullptr, 0, 0 ) );
    // The expected line is formatted with the result as a signed decimal, as the log prints it,
    // and with window handle 0, since a null window was passed.
    char expected[128];
    std::snprintf( expected, sizeof( expected ), "Can't create D3D device (hr:%d, hwnd:0)\n",
                   static_cast<int>( D3DERR_NOTAVAILABLE ) );
    EXPECT_TRUE( logged( expected ) );
}

// A Direct3D 8 reset puts render and stage states back to their defaults, so the back-end has to
// set all of its own again. The same check therefore runs after creation and after a reset.
TEST_F( DX8RenderSystemTest, FixedStateAfterCreationAndAfterAReset )
{
    ASSERT_TRUE( start() );
    struct RenderCase
    {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    // Reference 1 with GREATEREQUAL rejects just the pixels whose alpha is 0; an alpha of 1 out of
    // 255 still passes and is blended.
    const RenderCase renderCases[] = {
        { D3DRS_ZWRITEENABLE, FALSE_ }, { D3DRS_LIGHTING, FALSE_ }, { D3DRS_ALPHABLENDENABLE, TRUE_ },
        { D3DRS_SRCBLEND, D3DBLEND_SRCALPHA }, { D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA },
        { D3DRS_ALPHATESTENABLE, TRUE_ }, { D3DRS_ALPHAREF, 1 }, { D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL },
        { D3DRS_CULLMODE, D3DCULL_CCW },
    };
    struct StageCase
    {
        D3DTEXTURESTAGESTATETYPE type;
        DWORD value;
    };
    // Takes the filter expected for magnifying and minifying, the one part that differs between
    // the two runs; the mip filter stays at point in both.
    auto check = [&]( DWORD _filter ) {
        DWORD value = 0;
        for( const RenderCase & c : renderCases )
        {
            device()->GetRenderState( c.state, &value );
            EXPECT_EQ( c.value, value ) << "render state " << c.state;
        }
        // Both colour and alpha are the texture multiplied by the texture factor, which is how a
        // draw is tinted without touching its vertices.
        const StageCase stageCases[] = {
            { D3DTSS_COLOROP, D3DTOP_MODULATE }, { D3DTSS_COLORARG1, D3DTA_TEXTURE }, { D3DTSS_COLORARG2, D3DTA_TFACTOR },
            { D3DTSS_ALPHAOP, D3DTOP_MODULATE }, { D3DTSS_ALPHAARG1, D3DTA_TEXTURE }, { D3DTSS_ALPHAARG2, D3DTA_TFACTOR },
            { D3DTSS_MIPFILTER, D3DTEXF_POINT }, { D3DTSS_MAGFILTER, _filter }, { D3DTSS_MINFILTER, _filter },
        };
        for( const StageCase & c : stageCases )
        {
            device()->GetTextureStageState( 0, c.type, &value );
            EXPECT_EQ( c.value, value ) << "stage state " << c.type;
        }
        // In Direct3D 8 this state also holds the code of a fixed vertex format, and it too has to
        // be set again after a reset.
        device()->GetVertexShader( &value );
        EXPECT_EQ( 0x112u, value );
    };
    check( D3DTEXF_LINEAR );
    // Filtering is turned off before the reset, so the second check also proves that the reset
    // keeps the chosen filter and does not return to linear.
    m_system->setTextureFiltering( false );
    m_system->setFullscreenMode( 32, 32, false );
    // Shows that a switch to the same size and mode really reset the device; otherwise the second
    // check would prove nothing about restoring states.
    EXPECT_EQ( 1u, device()->resetCount() );
    check( D3DTEXF_POINT );
    EXPECT_EQ( 0.5f, m_system->getTexelOffsetX() );
    EXPECT_EQ( 0.5f, m_system->getTexelOffsetY() );
    EXPECT_TRUE( m_system->getResolutionList().empty() );
    EXPECT_EQ( nullptr, m_system->createLight( "sun" ) );
}

// Follows a device from lost, through ready for reset, to working again. The buffer numbers and
// the image pointer obtained before the loss are used after it, so recovery must renew what lies
// behind them without changing the handles callers keep.
TEST_F( DX8RenderSystemTest, LostDeviceRecoversWithBuffersAndRenderTargets )
{
    ASSERT_TRUE( start() );
    const unsigned int vb = m_system->createVertexBuffer( 100 );
    const unsigned int ib = m_system->createIndexBuffer( 100 );
    Tovik::RenderImageInterface * target = m_system->createRenderTargetImage( "layer", 16, 8 );
    ASSERT_NE( nullptr, target );

    device()->testLoseDevice();
    m_log.clear();
    m_system->beginScene();
    EXPECT_TRUE( logged( "Error: D3D8 Failed to BeginScene\n" ) );
    m_system->endScene();
    m_system->swapBuffers();
    EXPECT_TRUE( logged( "Error: D3D8 failed to swap buffers\n" ) );
    // A device that is merely lost can't be reset yet. The frame fails with its log lines and no
    // attempt is made, which would only fail.
    EXPECT_EQ( 0u, device()->resetCount() );

    device()->testMakeResettable();
    m_log.clear();
    // The recovery takes place inside beginScene: it finds the device ready, resets it once and
    // then opens the scene in the same call, so no further frame is lost.
    m_system->beginScene();
    EXPECT_FALSE( logged( "Failed to BeginScene" ) );
    EXPECT_EQ( 1u, device()->resetCount() );
    EXPECT_EQ( D3D_OK, device()->TestCooperativeLevel() );
    EXPECT_NE( nullptr, m_system->lockVertexBuffer( vb ) );
    m_system->unlockVertexBuffer( vb );
    EXPECT_NE( nullptr, m_system->lockIndexBuffer( ib ) );
    m_system->unlockIndexBuffer( ib );

    // The render target works again: made current and cleared.
    m_system->setRenderTarget( "layer", true );
    // The clear colour read back through the old pointer shows that the image has a live texture
    // behind it again.
    EXPECT_EQ( 0xFF00FFFFu, texel( target, 3, 3 ) );
    m_system->endScene();
    m_system->swapBuffers();
    EXPECT_FALSE( logged( "failed to swap buffers" ) );
    m_system->releaseImage( target );
}

TEST_F( DX8RenderSystemTest, SwapBuffersRunsTheLimiterAndLeavesTheViewIdentity )
{
    ASSERT_TRUE( start() );
    // Scales by 2 and moves by 5, so a view left over after the swap differs from the identity in
    // several elements.
    const float view[16] = { 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 5, 5, 0, 1 };
    m_system->beginScene();
    m_system->setViewMatrix( view );
    m_system->endScene();
    m_system->swapBuffers();
    // A second swap with no scene before it still counts and presents a frame, hence the 2 in both
    // counters below.
    m_system->swapBuffers();
    D3DMATRIX m;
    device()->GetTransform( D3DTS_VIEW, &m );
    for( int r = 0; r < 4; ++r )
    {
        for( int c = 0; c < 4; ++c )
        {
            EXPECT_EQ( r == c ? 1.0f : 0.0f, m.m[r][c] );
        }
    }
    // getFrameCount is called on the concrete class; the static_cast is unchecked and relies on
    // the fixture's system being of that type.
    EXPECT_EQ( 2u, static_cast<Tovik::DX8RenderSystem *>( m_system )->getFrameCount() );
    EXPECT_EQ( 2u, device()->presentCount() );
    // Whatever scene the limiter needs for its drawing must be closed again, or the next
    // beginScene would come inside an open one.
    EXPECT_FALSE( device()->inScene() );
    // The window is current again after the limiter's own target.
    EXPECT_EQ( device()->backBuffer(), device()->currentTarget() );
}

TEST_F( DX8RenderSystemTest, WithoutItsSyncTargetsTheLimiterDrawsNothingIntoTheFrame )
{
    // Both frame-sync targets fail: the limiter's one triangle (drawn from
    // whatever buffers are bound) must not land in the back buffer.
    adapterConfig().failCreateRenderTarget = 2;
    // The two failures must be set before this call, as the frame-sync targets are created along
    // with the device.
    ASSERT_TRUE( start( 16, 16 ) );
    setPixelProjection( 16, 16 );
    for( int frame = 0; frame != 2; ++frame )
    {
        m_system->beginScene();
        m_system->setTextureFactor( 0xFFFF0000u );
        drawRect( 0, 0, 16, 16 );
        // The frame was filled in red; with the factor now green, a stray triangle from the
        // limiter would show up as pixels that are not red.
        m_system->setTextureFactor( 0xFF00FF00u );
        m_system->endScene();
        m_system->swapBuffers();
        for( unsigned int y = 0; y != 16; ++y )
        {
            for( unsigned int x = 0; x != 16; ++x )
            {
                // An assertion, not an expectation, so one wrong frame stops at its first bad
                // pixel and doesn't report up to 256 of them.
                ASSERT_EQ( 0xFFFF0000u, device()->backBuffer()->pixel( x, y ) ) << frame << ": " << x << "," << y;
            }
        }
    }
    EXPECT_EQ( 2u, device()->presentCount() );
    EXPECT_EQ( device()->backBuffer(), device()->currentTarget() );
}

// Windowed and full screen each have their own present parameters, and the switch resets the
// device with the other set. The render target made before must come through the reset with its
// own 20-pixel width, not the new screen's.
TEST_F( DX8RenderSystemTest, FullScreenSwitchResetsWithTheOtherRecord )
{
    ASSERT_TRUE( start( 32, 32 ) );
    Tovik::RenderImageInterface * target = m_system->createRenderTargetImage( "layer", 20, 10 );
    m_system->setFullscreenMode( 1024, 768, true );
    const D3DPRESENT_PARAMETERS & p = device()->presentParameters();
    EXPECT_FALSE( p.Windowed );
    EXPECT_EQ( 1024u, p.BackBufferWidth );
    EXPECT_EQ( D3DFMT_A8R8G8B8, p.BackBufferFormat );
    EXPECT_EQ( D3DSWAPEFFECT_FLIP, p.SwapEffect );
    EXPECT_EQ( D3DPRESENT_INTERVAL_IMMEDIATE, p.FullScreen_PresentationInterval );
    D3DSURFACE_DESC desc;
    static_cast<Tovik::DX8Texture *>( target )->getInterface()->GetLevelDesc( 0, &desc );
    EXPECT_EQ( 20u, desc.Width );
    EXPECT_EQ( D3DFMT_A8R8G8B8, desc.Format );

    // A size no mode offers fails the reset and says so.
    m_log.clear();
    m_system->setFullscreenMode( 1000, 700, true );
    EXPECT_TRUE( logged( "Error: Graphics change mode failed\n\n" ) );
    // A failed reset must not be final: the next switch to a valid mode has to bring the device
    // back with the windowed record.
    m_system->setFullscreenMode( 32, 32, false );
    EXPECT_TRUE( device()->presentParameters().Windowed );
    EXPECT_EQ( D3DFMT_X8R8G8B8, device()->presentParameters().BackBufferFormat );
    m_system->releaseImage( target );
}

TEST_F( DX8RenderSystemTest, RenderAreaClampsTheViewport )
{
    ASSERT_TRUE( start( 800, 600 ) );
    struct Case
    {
        // Left, top, right and bottom edges in pixels, not a width and height.
        float area[4];
        DWORD x, y, width, height;
    };
    // Edges are clamped to the target first and the size is taken from the clamped edges: 700 to
    // 900 becomes 700 to 800, so the width is 100. An area without width, such as 30 to 30,
    // selects the whole target. Sizes are cut off after subtracting: 50.7 - 10.9 = 39.8 gives 39,
    // where cutting the edges first would give 50 - 10 = 40. Clamping must come before the
    // conversion to integers, since converting 1e10 or NaN to an integer is undefined.
    const Case cases[] = {
        { { -10, 0, 100, 50 }, 0, 0, 100, 50 },   // the area's right edge stays at 100
        { { 30, 30, 30, 80 }, 0, 0, 800, 600 },
        { { 700, 500, 900, 700 }, 700, 500, 100, 100 },
        { { 10.9f, 20.2f, 50.7f, 60.1f }, 10, 20, 39, 39 },
        // Script values: whatever they are, the viewport stays in the target.
        { { nanf( "" ), nanf( "" ), nanf( "" ), nanf( "" ) }, 0, 0, 800, 600 },
        { { -1e10f, -1e10f, 1e10f, 1e10f }, 0, 0, 800, 600 },
        { { 100, 100, 1e10f, 1e30f }, 100, 100, 700, 500 },
        { { -INFINITY, 0, INFINITY, 50 }, 0, 0, 800, 50 },
    };
    for( const Case & c : cases )
    {
        m_system->setRenderArea( c.area );
        D3DVIEWPORT8 v;
        device()->GetViewport( &v );
        EXPECT_EQ( c.x, v.X );
        EXPECT_EQ( c.y, v.Y );
        EXPECT_EQ( c.width, v.Width );
        EXPECT_EQ( c.height, v.Height );
    }
}

// The left half of the back buffer is red and the right half blue, which tells scaled copies
// apart, and one green pixel at (5, 6) marks the exact offset of an unscaled copy.
TEST_F( DX8RenderSystemTest, ScreenshotCopiesAndScales )
{
    ASSERT_TRUE( start( 64, 64 ) );
    setPixelProjection( 64, 64 );
    m_system->beginScene();
    m_system->setTextureFactor( 0xFFFF0000u );
    drawRect( 0, 0, 32, 64 );
    m_system->setTextureFactor( 0xFF0000FFu );
    drawRect( 32, 0, 64, 64 );
    m_system->setTextureFactor( 0xFF00FF00u );
    drawRect( 5, 6, 6, 7 );
    m_system->endScene();

    // One to one into the top-left corner.
    Tovik::RenderImageInterface * copy = m_system->createImage( "copy", 16, 16, Tovik::PF_X8R8G8B8 );
    // The 8 x 8 source starts at (4, 4), so the green pixel lands at (5 - 4, 6 - 4) = (1, 2).
    // Texel (8, 8) is the first one diagonally beyond the copy and must keep its 0.
    const float rect[4] = { 4, 4, 12, 12 };
    m_system->screenshot( copy, rect );
    EXPECT_EQ( 0xFF00FF00u, texel( copy, 1, 2 ) );
    EXPECT_EQ( 0xFFFF0000u, texel( copy, 0, 0 ) );
    EXPECT_EQ( 0u, texel( copy, 8, 8 ) );

    // The whole back buffer scaled into 16 x 16.
    Tovik::RenderImageInterface * small = m_system->createImage( "small", 16, 16, Tovik::PF_X8R8G8B8 );
    // Each texel stands for 4 x 4 pixels: column 2 covers x = 8 to 11, inside the red half, and
    // column 13 covers 52 to 55, inside the blue one. Both lie well away from the edge at 32 and
    // from the green pixel.
    m_system->screenshot( small, nullptr );
    EXPECT_EQ( 0xFFFF0000u, texel( small, 2, 8 ) );
    EXPECT_EQ( 0xFF0000FFu, texel( small, 13, 8 ) );

    // An empty rectangle copies nothing and divides by nothing.
    Tovik::RenderImageInterface * empty = m_system->createImage( "empty", 4, 4, Tovik::PF_X8R8G8B8 );
    // The height is 20 but the width is 10 - 10 = 0; one side of zero is enough to make it empty,
    // and that is no error, so nothing is logged.
    const float none[4] = { 10, 10, 10, 30 };
    m_log.clear();
    m_system->screenshot( empty, none );
    EXPECT_EQ( 0u, texel( empty, 0, 0 ) );
    EXPECT_TRUE( m_log.received().empty() );

    // Rectangles from scripts: NaN corners are 0 (so all NaN is empty), one
    // past the back buffer fails the copy with its line; neither touches
    // the image.
    const float nan[4] = { nanf( "" ), nanf( "" ), nanf( "" ), nanf( "" ) };
    const float huge[4] = { -1e10f, -1e10f, 1e10f, 1e10f };
    m_log.clear();
    m_system->screenshot( empty, nan );
    EXPECT_TRUE( m_log.received().empty() );
    m_system->screenshot( empty, huge );
    EXPECT_TRUE( logged( "D3D Error: failed to loadSurfaceFromSurface_\n" ) );
    EXPECT_EQ( 0u, texel( empty, 0, 0 ) );

    m_system->releaseImage( copy );
    m_system->releaseImage( small );
    m_system->releaseImage( empty );
}

// A windowed back buffer takes the desktop's format, here 16 bits. The copy into a 32-bit image
// does not convert: it fails with its log line and leaves the image at 0.
TEST_F( DX8RenderSystemTest, ScreenshotOfASixteenBitBackBufferIsSkipped )
{
    // Has to be set before start(), which reads the desktop mode to choose the back buffer's
    // format.
    adapterConfig().desktop = { 1024, 768, 60, D3DFMT_R5G6B5 };
    ASSERT_TRUE( start( 32, 32 ) );
    EXPECT_EQ( D3DFMT_R5G6B5, device()->presentParameters().BackBufferFormat );
    Tovik::RenderImageInterface * image = m_system->createImage( "shot", 32, 32, Tovik::PF_A8R8G8B8 );
    m_system->beginScene();
    m_system->endScene();
    m_log.clear();
    m_system->screenshot( image, nullptr );
    EXPECT_TRUE( logged( "D3D Error: failed to loadSurfaceFromSurface_\n" ) );
    EXPECT_EQ( 0u, texel( image, 31, 31 ) );
    m_system->releaseImage( image );
}

// Neither initialize nor createRenderWindow has run, so there is no device. The calls without a
// result pass by returning at all; the creating ones must answer 0, null or false, which a caller
// can test.
TEST_F( DX8RenderSystemTest, CallsBeforeTheWindowExistsDoNothing )
{
    const float matrix[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    const float area[4] = { 0, 0, 10, 10 };
    m_system->beginScene();
    m_system->setProjectionMatrix( matrix );
    m_system->setRenderArea( area );
    m_system->setTextureFactor( 0xFFFFFFFFu );
    m_system->drawIndexedPrimitive( Tovik::PT_TRIANGLELIST, 0, 0, 4, 6 );
    m_system->setRenderTarget( "Window", true );
    m_system->endScene();
    m_system->swapBuffers();
    EXPECT_EQ( 0u, m_system->createVertexBuffer( 4 ) );
    EXPECT_EQ( nullptr, m_system->createImage( "a", 4, 4, Tovik::PF_A8R8G8B8 ) );
    EXPECT_EQ( nullptr, m_system->createRenderTargetImage( "b", 4, 4 ) );
    m_system->screenshot( nullptr, nullptr );
    EXPECT_FALSE( m_system->createRenderWindow( 32, 32, 32, false, nullptr, 0, 0 ) );   // not initialised
}

// The back-end tells the two kinds of projection apart by the matrix alone and switches depth
// testing and writing together, so 3-D and 2-D drawing can alternate without a separate call.
TEST_F( DX8RenderSystemTest, APerspectiveProjectionDrawsDepthTestedAndWrittenAnOrthographicOneNot )
{
    ASSERT_TRUE( start() );
    // Reads both states from the device as a pair of DWORDs; the expected values are cast to DWORD
    // so that the pair types match.
    auto depthStates = [this]() {
        DWORD test = 0, write = 0;
        device()->GetRenderState( D3DRS_ZENABLE, &test );
        device()->GetRenderState( D3DRS_ZWRITEENABLE, &write );
        return std::make_pair( test, write );
    };
    // The 3-D camera's kind (w from z) and the 2-D kind (w = 1).
    float perspective[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.001f, 1, 0, 0, -0.01f, 0 };
    // Maps 0 to 32 pixels onto -1 to 1 with y turned over: x = 32 gives 32 * 0.0625 - 1 = 1, and y
    // = 32 gives 1 - 2 = -1.
    float orthographic[16] = { 0.0625f, 0, 0, 0, 0, -0.0625f, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1 };
    m_system->setProjectionMatrix( orthographic );
    EXPECT_EQ( depthStates(), std::make_pair( DWORD( FALSE_ ), DWORD( FALSE_ ) ) );
    m_system->setProjectionMatrix( perspective );
    EXPECT_EQ( depthStates(), std::make_pair( DWORD( TRUE_ ), DWORD( TRUE_ ) ) );
    // Setting the same kind again must leave depth on; the call states a mode and does not toggle
    // it.
    m_system->setProjectionMatrix( perspective );
    EXPECT_EQ( depthStates(), std::make_pair( DWORD( TRUE_ ), DWORD( TRUE_ ) ) );
    m_system->setProjectionMatrix( orthographic );
    EXPECT_EQ( depthStates(), std::make_pair( DWORD( FALSE_ ), DWORD( FALSE_ ) ) );
    // A reset sets the fixed state again: no depth.
    m_system->setProjectionMatrix( perspective );
    m_system->setFullscreenMode( 32, 32, false );
    EXPECT_EQ( depthStates(), std::make_pair( DWORD( FALSE_ ), DWORD( FALSE_ ) ) );
    // The last projection before the reset was also perspective. If the back-end remembers the
    // current kind to skip repeated work, that memory must be dropped with the reset, or this call
    // would leave depth off.
    m_system->setProjectionMatrix( perspective );
    EXPECT_EQ( depthStates(), std::make_pair( DWORD( TRUE_ ), DWORD( TRUE_ ) ) );
}
