// The device side: start-up, the render window, the fixed state, resets,
// frames with the frame-queue limiter, the full-screen switch, screenshots
// and the shut-down.

#include "systems/render_d3d8/DX8RenderSystem.h"

#include "systems/render_d3d8/DX8Mappings.h"
#include "systems/render_d3d8/DX8RenderTexture.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <thread>

using namespace d3d8;

namespace Tovik
{
    namespace
    {
        const DWORD s_engineFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;   // 0x112, 32 bytes
        // Three floats of position (12 bytes), three of normal (12) and one pair of texture
        // coordinates (8). It must follow any change to s_engineFVF.
        const UINT s_vertexStride = 32;

        D3DMATRIX s_identity()
        {
            D3DMATRIX m = {};
            m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
            return m;
        }

        // Reads exactly 16 floats, row by row: _values[6] lands in m[1][2]. The caller must supply
        // all of them.
        D3DMATRIX s_matrix( const float * _values )
        {
            D3DMATRIX m;
            for( int i = 0; i != 16; ++i )
            {
                m.m[i / 4][i % 4] = _values[i];
            }
            return m;
        }
    }

    // Makes no Direct3D calls. The null pointers let gfx_done_ run on an object that was never
    // initialized, and m_parameters points into this same object, so it is usable before a window
    // mode has been chosen.
    DX8RenderSystem::DX8RenderSystem()
        : m_logSystem( nullptr )
        , m_contentResolution{ 0, 0 }
        , m_windowWidth( 0 )
        , m_windowHeight( 0 )
        , m_fullscreen( false )
        , m_d3d( nullptr )
        , m_device( nullptr )
        , m_screenSurface( nullptr )
        , m_screenDepth( nullptr )
        , m_parameters( &m_windowedParameters )
        , m_syncTargets{ nullptr, nullptr }
        , m_syncTexture( nullptr )
        , m_syncSurface( nullptr )
        , m_frames( 0 )
        , m_supportNPOT( false )
        , m_maxTextureWidth( 0 )
        , m_maxTextureHeight( 0 )
        , m_inRender( false )
        , m_clearColour( 0 )
        , m_textureFiltering( true )
        , m_depthDrawing( false )
        , m_currentTarget( nullptr )
        , m_vertexBufferCounter( 0 )
        , m_indexBufferCounter( 0 )
        , m_currentIndexBuffer( 0 )
    {
    }

    DX8RenderSystem::~DX8RenderSystem()
    {
        gfx_done_();
    }

    // Drops the line when no log system is set. Text longer than 1023 characters is cut by
    // vsnprintf, which still terminates the buffer; the newline is added afterwards and so
    // survives the cut. The argument list is used up here, and the callers only end it.
    void DX8RenderSystem::logLine_( EMessageLevel _level, const char * _format, va_list _args )
    {
        if( m_logSystem == nullptr )
        {
            return;
        }
        char buffer[1024];
        std::vsnprintf( buffer, sizeof( buffer ), _format, _args );
        m_logSystem->logMessage( std::string( buffer ) + "\n", _level );
    }

    void DX8RenderSystem::log_( const char * _format, ... )
    {
        va_list args;
        va_start( args, _format );
        logLine_( 2, _format, args );
        va_end( args );
    }

    void DX8RenderSystem::log_error_( const char * _format, ... )
    {
        va_list args;
        va_start( args, _format );
        logLine_( 0, _format, args );
        va_end( args );
    }

    // Creates the Direct3D object and prepares both sets of presentation parameters, but no
    // device; createRenderWindow does that once a window exists. After a failure m_d3d may still
    // be held, and gfx_done_ releases it.
    bool DX8RenderSystem::initialize( LogSystemInterface * _logSystem )
    {
        m_frames = 0;
        m_logSystem = _logSystem;
        log_( "Initializing DX8RenderSystem..." );

        m_d3d = Direct3DCreate8( D3D_SDK_VERSION );
        if( m_d3d == nullptr )
        {
            log_error_( "Can't create D3D interface" );
            return false;
        }

        // Only a filled identifier is printed: on failure its strings are
        // whatever the stack held.
        D3DADAPTER_IDENTIFIER8 id;
        if( m_d3d->GetAdapterIdentifier( D3DADAPTER_DEFAULT, D3DENUM_NO_WHQL_LEVEL, &id ) == D3D_OK )
        {
            // Forces an end to both strings before they go to %s, even if the driver filled the
            // whole array.
            id.Driver[sizeof( id.Driver ) - 1] = '\0';
            id.Description[sizeof( id.Description ) - 1] = '\0';
            log_( "D3D Driver: %s", id.Driver );
            log_( "Description: %s", id.Description );
            // Made unsigned before shifting so that a set top bit does not spread into the result.
            // Each half holds two 16-bit numbers: a high part of 0x0006000E prints as 6.14.
            const std::uint32_t high = static_cast<std::uint32_t>( id.DriverVersion.HighPart );
            const std::uint32_t low = id.DriverVersion.LowPart;
            log_( "Version: %d.%d.%d.%d", static_cast<int>( high >> 16 ), static_cast<int>( high & 0xFFFF ),
                  static_cast<int>( low >> 16 ), static_cast<int>( low & 0xFFFF ) );
        }
        else
        {
            log_error_( "Can't get D3D adapter identifier" );
        }

        D3DDISPLAYMODE desktop;
        if( m_d3d->GetAdapterDisplayMode( D3DADAPTER_DEFAULT, &desktop ) != D3D_OK || desktop.Format == D3DFMT_UNKNOWN )
        {
            log_error_( "Can't determine desktop video mode" );
            return false;
        }

        m_windowedParameters = D3DPRESENT_PARAMETERS();
        // A windowed Direct3D 8 device needs a back buffer in the desktop's format, which is why
        // begin_scene_ reads the format again before it resets a windowed device.
        m_windowedParameters.BackBufferFormat = desktop.Format;
        m_windowedParameters.BackBufferCount = 1;
        m_windowedParameters.MultiSampleType = D3DMULTISAMPLE_NONE;
        m_windowedParameters.Windowed = TRUE_;
        // Lets the CPU lock the back buffer; Direct3D 8 refuses LockRect on it without this flag.
        m_windowedParameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;

        // The best format at the desktop's size: highest rank, first enumerated.
        D3DFORMAT best = D3DFMT_UNKNOWN;
        const UINT modes = m_d3d->GetAdapterModeCount( D3DADAPTER_DEFAULT );
        for( UINT i = 0; i != modes; ++i )
        {
            D3DDISPLAYMODE mode;
            if( m_d3d->EnumAdapterModes( D3DADAPTER_DEFAULT, i, &mode ) != D3D_OK )
            {
                continue;
            }
            if( mode.Width != desktop.Width || mode.Height != desktop.Height )
            {
                continue;
            }
            // The strict comparison keeps the first of equally ranked modes. D3DFMT_UNKNOWN ranks
            // 0, the same as formats outside the table, so those are never chosen; R5G6B5 (1)
            // would be taken first and then replaced by X8R8G8B8 (4).
            if( DX8Mappings::formatRank( mode.Format ) > DX8Mappings::formatRank( best ) )
            {
                best = mode.Format;
            }
        }
        // The window mode is not known yet, so a windowed start also needs a ranked mode at the
        // desktop's size.
        if( best == D3DFMT_UNKNOWN )
        {
            log_error_( "Can't find appropriate full screen video mode" );
            return false;
        }

        m_fullscreenParameters = D3DPRESENT_PARAMETERS();
        m_fullscreenParameters.BackBufferFormat = best;
        m_fullscreenParameters.BackBufferCount = 1;
        m_fullscreenParameters.MultiSampleType = D3DMULTISAMPLE_NONE;
        m_fullscreenParameters.SwapEffect = D3DSWAPEFFECT_FLIP;
        m_fullscreenParameters.Windowed = FALSE_;
        m_fullscreenParameters.FullScreen_RefreshRateInHz = 0;
        m_fullscreenParameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;

        D3DCAPS8 caps;
        // A failed query does not fail start-up: non-power-of-two support stays off and the
        // maximum texture sizes stay 0.
        if( m_d3d->GetDeviceCaps( D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps ) == D3D_OK )
        {
            // The capability bit states a restriction, so a clear bit means that sizes need not be
            // powers of two.
            if( ( caps.TextureCaps & D3DPTEXTURECAPS_POW2 ) == 0 )
            {
                m_supportNPOT = true;
            }
            m_maxTextureWidth = caps.MaxTextureWidth;
            m_maxTextureHeight = caps.MaxTextureHeight;
        }
        return true;
    }

    // Needs a successful initialize first, since it completes the parameter sets prepared there.
    // It then creates the device, builds the device's resources through init_lost_ and clears the
    // new window. If init_lost_ fails the device stays in m_device until gfx_done_ releases it.
    bool DX8RenderSystem::createRenderWindow( unsigned int _width, unsigned int _height, int, bool _fullscreen,
                                              void * _window, int, int )
    {
        if( m_d3d == nullptr )
        {
            return false;
        }
        m_currentRenderTarget = "Window";
        m_fullscreen = _fullscreen;
        m_windowWidth = _width;
        m_windowHeight = _height;
        // Both sets are filled, whichever mode starts, so that setFullscreenMode only has to
        // choose one and update its size.
        for( D3DPRESENT_PARAMETERS * p : { &m_windowedParameters, &m_fullscreenParameters } )
        {
            p->BackBufferWidth = _width;
            p->BackBufferHeight = _height;
            p->hDeviceWindow = _window;
            p->EnableAutoDepthStencil = TRUE_;
            p->AutoDepthStencilFormat = D3DFMT_D16;
        }
        m_windowedParameters.SwapEffect = D3DSWAPEFFECT_COPY;
        // Direct3D 8 accepts only the default interval, 0, for a windowed device. The full-screen
        // set can ask for immediate presentation, which does not wait for the vertical retrace.
        m_windowedParameters.FullScreen_PresentationInterval = 0;
        m_fullscreenParameters.SwapEffect = D3DSWAPEFFECT_FLIP;
        m_fullscreenParameters.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        m_parameters = _fullscreen ? &m_fullscreenParameters : &m_windowedParameters;

        // Hardware vertex processing is tried twice before falling back to mixed and then
        // software. With a 100 ms pause before each retry, complete failure takes at least 300 ms.
        const DWORD behaviours[4] = { D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                      D3DCREATE_MIXED_VERTEXPROCESSING, D3DCREATE_SOFTWARE_VERTEXPROCESSING };
        HRESULT hr = D3DERR_NOTAVAILABLE;
        for( int attempt = 0; attempt != 4; ++attempt )
        {
            if( attempt != 0 )
            {
                std::this_thread::sleep_for( std::chrono::milliseconds( 100 ) );
            }
            hr = m_d3d->CreateDevice( D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, _window, behaviours[attempt], m_parameters,
                                      &m_device );
            if( hr == D3D_OK )
            {
                break;
            }
        }
        if( hr != D3D_OK )
        {
            // The other methods test m_device for null to tell whether there is a device, so a
            // failed creation must leave it null.
            m_device = nullptr;
            log_error_( "Can't create D3D device (hr:%d, hwnd:%d)", static_cast<int>( hr ),
                        static_cast<int>( reinterpret_cast<std::intptr_t>( _window ) ) );
            return false;
        }

        log_( "Mode: %d x %d x %s\n", static_cast<int>( _width ), static_cast<int>( _height ),
              DX8Mappings::formatName( DX8Mappings::formatRank( m_parameters->BackBufferFormat ) ) );

        // The window is listed among the render targets with a null texture, so every loop over
        // m_renderTargets has to allow for a null entry.
        m_renderTargets.insert( std::make_pair( std::string( "Window" ), static_cast<DX8RenderTexture *>( nullptr ) ) );

        if( init_lost_() == false )
        {
            return false;
        }
        clearTarget_( 0 );
        return true;
    }

    // Clears the current target within the current viewport, so set the viewport first when the
    // whole target is meant. Depth is reset to 1.0, the far end of the range.
    void DX8RenderSystem::clearTarget_( D3DCOLOR _colour )
    {
        DWORD flags = D3DCLEAR_TARGET;
        // A null m_currentTarget means the window, which has an automatic depth buffer. Asking for
        // a depth clear on a texture target without one would make the whole Clear call fail.
        if( m_currentTarget == nullptr || m_currentTarget->getDepthInterface() != nullptr )
        {
            flags |= D3DCLEAR_ZBUFFER;
        }
        m_device->Clear( 0, nullptr, flags, _colour, 1.0f, 0 );
    }

    // Rebuilds what a device lacks when it is new or has just been reset: surface references,
    // render targets, sync objects, buffers and fixed states. Both createRenderWindow and
    // gfx_restore_ end up here, so a state that must survive a reset belongs in this method.
    bool DX8RenderSystem::init_lost_()
    {
        // Both getters add a reference, which releaseScreenSurfaces_ gives back. The surfaces are
        // kept so that begin_scene_ and syncCPU_ can return to the window after drawing elsewhere.
        m_device->GetRenderTarget( &m_screenSurface );
        m_device->GetDepthStencilSurface( &m_screenDepth );

        recreateRenderTargets_();

        // Failures are tolerated here: a missing target or surface stays null, and syncCPU_ then
        // skips the step that needs it.
        for( IDirect3DSurface8 *& target : m_syncTargets )
        {
            m_device->CreateRenderTarget( 2, 2, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, TRUE_, &target );
        }
        // In system memory so that the CPU can lock it after a sync target has been loaded into
        // it.
        if( m_device->CreateTexture( 2, 2, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &m_syncTexture ) == D3D_OK )
        {
            m_syncTexture->GetSurfaceLevel( 0, &m_syncSurface );
        }

        if( recreateBuffers_() == false )
        {
            return false;
        }

        // In Direct3D 8 a vertex format code passed here selects the fixed-function pipeline with
        // that layout.
        m_device->SetVertexShader( s_engineFVF );

        m_device->SetRenderState( D3DRS_ZENABLE, FALSE_ );
        m_device->SetRenderState( D3DRS_ZWRITEENABLE, FALSE_ );
        // Must agree with the depth states set just above, because setProjectionMatrix changes
        // them only when this flag changes.
        m_depthDrawing = false;
        m_device->SetRenderState( D3DRS_LIGHTING, FALSE_ );
        m_device->SetRenderState( D3DRS_ALPHABLENDENABLE, TRUE_ );
        m_device->SetRenderState( D3DRS_SRCBLEND, D3DBLEND_SRCALPHA );
        m_device->SetRenderState( D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA );
        m_device->SetRenderState( D3DRS_ALPHATESTENABLE, TRUE_ );
        // With GREATEREQUAL, a reference of 1 out of 255 discards only pixels whose alpha is 0;
        // they then write neither colour nor depth.
        m_device->SetRenderState( D3DRS_ALPHAREF, 1 );
        m_device->SetRenderState( D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL );

        m_device->SetTextureStageState( 0, D3DTSS_COLOROP, D3DTOP_MODULATE );
        m_device->SetTextureStageState( 0, D3DTSS_COLORARG1, D3DTA_TEXTURE );
        // The vertex format carries no colour, so the tint comes from the device's texture factor,
        // multiplied with the texture here and, for alpha, below.
        m_device->SetTextureStageState( 0, D3DTSS_COLORARG2, D3DTA_TFACTOR );
        m_device->SetTextureStageState( 0, D3DTSS_ALPHAOP, D3DTOP_MODULATE );
        m_device->SetTextureStageState( 0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE );
        m_device->SetTextureStageState( 0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR );
        m_device->SetTextureStageState( 0, D3DTSS_MIPFILTER, D3DTEXF_POINT );
        const DWORD filter = m_textureFiltering ? D3DTEXF_LINEAR : D3DTEXF_POINT;
        m_device->SetTextureStageState( 0, D3DTSS_MAGFILTER, filter );
        m_device->SetTextureStageState( 0, D3DTSS_MINFILTER, filter );
        return true;
    }

    // Clearing each pointer after its release makes a second call harmless; gfx_restore_ and
    // gfx_done_ may both come through here.
    void DX8RenderSystem::releaseSyncObjects_()
    {
        for( IDirect3DSurface8 *& target : m_syncTargets )
        {
            if( target != nullptr )
            {
                target->Release();
                target = nullptr;
            }
        }
        if( m_syncSurface != nullptr )
        {
            m_syncSurface->Release();
            m_syncSurface = nullptr;
        }
        if( m_syncTexture != nullptr )
        {
            m_syncTexture->Release();
            m_syncTexture = nullptr;
        }
    }

    // Gives back the references taken in init_lost_. Reset fails while the old back buffer or
    // depth surface is still referenced.
    void DX8RenderSystem::releaseScreenSurfaces_()
    {
        if( m_screenSurface != nullptr )
        {
            m_screenSurface->Release();
            m_screenSurface = nullptr;
        }
        if( m_screenDepth != nullptr )
        {
            m_screenDepth->Release();
            m_screenDepth = nullptr;
        }
    }

    // Direct3D 8 refuses to reset a device while resources in its default pool or references to
    // its surfaces remain, so everything of that kind goes first. Needs a non-null m_device. When
    // Reset fails, the released objects stay released until a later call succeeds.
    bool DX8RenderSystem::gfx_restore_()
    {
        releaseSyncObjects_();
        releaseScreenSurfaces_();
        releaseRenderTargets_();
        // The device holds references to the buffers bound to it, so they are unbound before
        // releaseBuffers_ lets go of them.
        m_device->SetIndices( nullptr, 0 );
        m_device->SetStreamSource( 0, nullptr, s_vertexStride );
        releaseBuffers_();

        if( m_device->Reset( m_parameters ) != D3D_OK )
        {
            return false;
        }
        // The device's state is its default again: the window is current.
        m_currentTarget = nullptr;
        return init_lost_();
    }

    // Brings the device back if it was lost, makes _target current (null for the window) and opens
    // a scene. False means that no scene was opened.
    bool DX8RenderSystem::begin_scene_( DX8RenderTexture * _target )
    {
        const HRESULT level = m_device->TestCooperativeLevel();
        // A lost device cannot be reset yet; a later frame tries again once the level changes to
        // D3DERR_DEVICENOTRESET.
        if( level == D3DERR_DEVICELOST )
        {
            return false;
        }
        if( level == D3DERR_DEVICENOTRESET )
        {
            // The desktop's format may have changed while the device was lost, and a windowed
            // reset must match the new one. Full-screen keeps the format chosen at start-up.
            if( m_fullscreen == false )
            {
                D3DDISPLAYMODE desktop;
                if( m_d3d->GetAdapterDisplayMode( D3DADAPTER_DEFAULT, &desktop ) != D3D_OK ||
                    desktop.Format == D3DFMT_UNKNOWN )
                {
                    log_error_( "Can't determine desktop video mode" );
                    return false;
                }
                m_windowedParameters.BackBufferFormat = desktop.Format;
            }
            if( gfx_restore_() == false )
            {
                return false;
            }
        }

        // Runs after any restore, which sets m_currentTarget to null, so a texture target is bound
        // again to the reset device.
        if( _target != m_currentTarget )
        {
            if( _target != nullptr )
            {
                IDirect3DSurface8 * level0 = nullptr;
                HRESULT hr = _target->getInterface() != nullptr ? _target->getInterface()->GetSurfaceLevel( 0, &level0 )
                                                                : D3DERR_INVALIDCALL;
                if( hr == D3D_OK )
                {
                    hr = m_device->SetRenderTarget( level0, _target->getDepthInterface() );
                }
                // GetSurfaceLevel added a reference and the device takes its own in
                // SetRenderTarget, so this one is released whether or not binding worked.
                if( level0 != nullptr )
                {
                    level0->Release();
                }
                if( hr != D3D_OK )
                {
                    log_error_( "Gfx_BeginScene: Can't set render target" );
                    return false;
                }
                m_device->SetRenderState( D3DRS_ZENABLE, _target->getDepthInterface() != nullptr ? TRUE_ : FALSE_ );
            }
            else
            {
                if( m_device->SetRenderTarget( m_screenSurface, m_screenDepth ) != D3D_OK )
                {
                    log_error_( "Gfx_BeginScene: Can't set render target" );
                    return false;
                }
                m_device->SetRenderState( D3DRS_ZENABLE, TRUE_ );
            }
            m_currentTarget = _target;
        }
        return m_device->BeginScene() == D3D_OK;
    }

    // Turns a rectangle into a viewport on the current target, so m_currentTarget must already be
    // right. Direct3D 8 rejects viewports reaching outside the target, hence the trimming.
    void DX8RenderSystem::set_clipping_( int _x, int _y, int _width, int _height )
    {
        // In 64 bits: an area from a script may lie anywhere, and its sums
        // must not overflow.
        const long long targetWidth = m_currentTarget != nullptr ? m_currentTarget->getWidth() : m_windowWidth;
        const long long targetHeight = m_currentTarget != nullptr ? m_currentTarget->getHeight() : m_windowHeight;
        long long x = _x, y = _y, width = _width, height = _height;
        D3DVIEWPORT8 viewport;
        // A width of 0 selects the whole target, whatever the other three values are.
        if( width == 0 )
        {
            x = 0;
            y = 0;
            width = targetWidth;
            height = targetHeight;
        }
        else
        {
            // Moving the left edge to 0 shortens the width by the same amount: x = -10 with width
            // 100 becomes x = 0 with width 90. This comes before the right-edge test, which uses
            // the corrected x: at x = 600, a width of 100 on a 640-pixel target becomes 40.
            if( x < 0 )
            {
                width += x;
                x = 0;
            }
            if( y < 0 )
            {
                height += y;
                y = 0;
            }
            if( x + width > targetWidth )
            {
                width = targetWidth - x;
            }
            if( y + height > targetHeight )
            {
                height = targetHeight - y;
            }
        }
        viewport.X = static_cast<DWORD>( x );
        viewport.Y = static_cast<DWORD>( y );
        viewport.Width = static_cast<DWORD>( width );
        viewport.Height = static_cast<DWORD>( height );
        viewport.MinZ = 0.0f;
        viewport.MaxZ = 1.0f;
        if( m_device->SetViewport( &viewport ) != D3D_OK )
        {
            log_error_( "Error: D3D8 failed to SetViewport" );
        }
    }

    void DX8RenderSystem::beginScene()
    {
        if( m_device == nullptr )
        {
            return;
        }
        // Scenes cannot be nested, so one still open is closed before the next begins.
        if( m_inRender == true )
        {
            m_device->EndScene();
        }
        if( begin_scene_( nullptr ) == false )
        {
            log_error_( "Error: D3D8 Failed to BeginScene" );
        }
        // The viewport is widened to the full window before the clear, because Clear touches only
        // the viewport.
        set_clipping_( 0, 0, 0, 0 );
        clearTarget_( m_clearColour );
        m_inRender = true;
        m_currentRenderTarget = "Window";
        for( auto & entry : m_renderTargets )
        {
            // Skips the window's own entry, which has no texture.
            if( entry.second != nullptr )
            {
                entry.second->setDirty( true );
            }
        }
    }

    void DX8RenderSystem::endScene()
    {
        if( m_device == nullptr )
        {
            return;
        }
        m_device->EndScene();
        m_inRender = false;
    }

    // Call after endScene, because syncCPU_ opens and closes a scene of its own. The frame counter
    // moves on even if presenting fails, since its lowest bit chooses the sync target for the next
    // frame.
    void DX8RenderSystem::swapBuffers()
    {
        if( m_device == nullptr )
        {
            return;
        }
        syncCPU_();
        if( m_device->Present( nullptr, nullptr, nullptr, nullptr ) != D3D_OK )
        {
            log_error_( "Error: D3D8 failed to swap buffers" );
        }
        ++m_frames;
    }

    // Keeps the CPU from running far ahead of the GPU. Each frame draws a triangle into one of two
    // tiny targets, then reads back the other, drawn a frame earlier, which cannot finish until
    // the GPU has got that far. With m_frames = 6 it draws into target 0 and reads target 1, last
    // drawn in frame 5.
    void DX8RenderSystem::syncCPU_()
    {
        // Without this frame's sync target the device would keep the current
        // target, and the limiter's triangle would land in the frame.
        if( m_syncTargets[m_frames & 1] == nullptr )
        {
            return;
        }
        const D3DMATRIX identity = s_identity();
        m_device->BeginScene();
        m_device->SetRenderTarget( m_syncTargets[m_frames & 1], nullptr );
        m_device->SetTransform( D3DTS_VIEW, &identity );
        // Draws from whatever buffers are bound at the time. The resulting pixels are never
        // examined; the draw only gives the GPU work on this target.
        m_device->DrawIndexedPrimitive( D3DPT_TRIANGLELIST, 0, 3, 0, 1 );

        // Puts back the target that m_currentTarget names, because begin_scene_ skips binding when
        // its target matches that field.
        if( m_currentTarget != nullptr )
        {
            IDirect3DSurface8 * level0 = nullptr;
            if( m_currentTarget->getInterface() != nullptr &&
                m_currentTarget->getInterface()->GetSurfaceLevel( 0, &level0 ) == D3D_OK )
            {
                m_device->SetRenderTarget( level0, m_currentTarget->getDepthInterface() );
                level0->Release();
            }
        }
        else
        {
            m_device->SetRenderTarget( m_screenSurface, m_screenDepth );
        }
        // The view is left as identity, not as it was before, so the next frame must set its own
        // view matrix.
        m_device->SetTransform( D3DTS_VIEW, &identity );

        IDirect3DSurface8 * previous = m_syncTargets[( m_frames + 1 ) & 1];
        if( previous != nullptr && m_syncSurface != nullptr &&
            loadSurfaceFromSurface_( m_syncSurface, nullptr, previous, nullptr ) == D3D_OK )
        {
            D3DLOCKED_RECT locked;
            // The lock itself is the purpose: it waits for the copied data, and nothing is read
            // from it.
            if( m_syncSurface->LockRect( &locked, nullptr, D3DLOCK_READONLY ) == D3D_OK )
            {
                m_syncSurface->UnlockRect();
            }
        }
        m_device->EndScene();
    }

    // Only the chosen parameter set gets the new size; the other keeps its own. The mode and size
    // are stored before the reset, so if that fails, a later restore in begin_scene_ uses the new
    // values.
    void DX8RenderSystem::setFullscreenMode( unsigned int _width, unsigned int _height, bool _fullscreen )
    {
        m_fullscreen = _fullscreen;
        m_parameters = _fullscreen ? &m_fullscreenParameters : &m_windowedParameters;
        m_parameters->BackBufferWidth = _width;
        m_parameters->BackBufferHeight = _height;
        m_windowWidth = _width;
        m_windowHeight = _height;
        // The null test must come first, because gfx_restore_ uses the device without checking it.
        if( m_device == nullptr || gfx_restore_() == false )
        {
            log_error_( "Error: Graphics change mode failed\n" );
        }
    }

    // _area holds left, top, right and bottom: {10, 20, 110, 70} becomes x 10, y 20, width 100,
    // height 50. Extents are truncated from the float difference, not from the truncated corners,
    // so 0.6 to 2.4 gives x 0 and width 1. A width that truncates to 0 selects the whole target in
    // set_clipping_.
    void DX8RenderSystem::setRenderArea( const float * _area )
    {
        if( m_device == nullptr )
        {
            return;
        }
        using DX8Mappings::cornerLimit;
        using DX8Mappings::extentLimit;
        set_clipping_( DX8Mappings::toPixel( _area[0], cornerLimit ), DX8Mappings::toPixel( _area[1], cornerLimit ),
                       DX8Mappings::toPixel( _area[2] - _area[0], extentLimit ),
                       DX8Mappings::toPixel( _area[3] - _area[1], extentLimit ) );
    }

    // The list is always empty. It is static so that the returned reference stays valid after the
    // call.
    const std::vector<int> & DX8RenderSystem::getResolutionList()
    {
        static const std::vector<int> s_resolutions;
        return s_resolutions;
    }

    // Direct3D 8 puts pixel centres at whole coordinates but texel centres at halves, so a
    // half-unit shift is needed to line them up. The vertical offset is the same.
    float DX8RenderSystem::getTexelOffsetX()
    {
        return 0.5f;
    }

    float DX8RenderSystem::getTexelOffsetY()
    {
        return 0.5f;
    }

    void DX8RenderSystem::setContentResolution( const unsigned int * _resolution )
    {
        m_contentResolution[0] = _resolution[0];
        m_contentResolution[1] = _resolution[1];
    }

    void DX8RenderSystem::setProjectionMatrix( const float * _matrix )
    {
        if( m_device == nullptr )
        {
            return;
        }
        const D3DMATRIX m = s_matrix( _matrix );
        m_device->SetTransform( D3DTS_PROJECTION, &m );

        // A perspective projection is a 3-D layer's camera: what it draws is
        // depth-tested and writes depth, so a near triangle hides a far one
        // whatever their order. The 2-D projections are orthographic, and
        // 2-D objects are drawn in queue order over whatever 3-D drew.
        const bool perspective = m.m[2][3] != 0.f || m.m[3][3] != 1.f;
        // The states are touched only when the kind of projection changes, and m_depthDrawing
        // remembers the last kind. An orthographic matrix has m[2][3] = 0 and m[3][3] = 1; a
        // perspective one feeds z into w and fails that test.
        if( perspective != m_depthDrawing )
        {
            m_depthDrawing = perspective;
            // Depth testing also needs a depth surface on the current target, either the texture's
            // own or the window's.
            const bool depth = m_currentTarget != nullptr ? m_currentTarget->getDepthInterface() != nullptr : m_screenDepth != nullptr;
            m_device->SetRenderState( D3DRS_ZENABLE, perspective && depth ? TRUE_ : FALSE_ );
            m_device->SetRenderState( D3DRS_ZWRITEENABLE, perspective ? TRUE_ : FALSE_ );
        }
    }

    void DX8RenderSystem::setViewMatrix( const float * _matrix )
    {
        if( m_device == nullptr )
        {
            return;
        }
        const D3DMATRIX m = s_matrix( _matrix );
        m_device->SetTransform( D3DTS_VIEW, &m );
    }

    void DX8RenderSystem::setWorldMatrix( const float * _matrix )
    {
        if( m_device == nullptr )
        {
            return;
        }
        const D3DMATRIX m = s_matrix( _matrix );
        m_device->SetTransform( D3DTS_WORLD, &m );
    }

    void DX8RenderSystem::render() {}
    // Layers need no device work at their borders, since the depth states follow the matrix given
    // to setProjectionMatrix.
    void DX8RenderSystem::beginLayer2D() {}
    void DX8RenderSystem::endLayer2D() {}
    void DX8RenderSystem::beginLayer3D() {}
    void DX8RenderSystem::endLayer3D() {}
    void DX8RenderSystem::onWindowMovedOrResized() {}
    void DX8RenderSystem::onWindowClose() {}

    // There are no light objects, and init_lost_ turns lighting off. Callers must accept null, and
    // releaseLight has nothing to free.
    LightInterface * DX8RenderSystem::createLight( const std::string & )
    {
        return nullptr;
    }

    void DX8RenderSystem::releaseLight( LightInterface * ) {}

    // Only stores the choice; init_lost_ reads it when it sets the stage filters, so a running
    // device is not changed by this call.
    void DX8RenderSystem::setTextureFiltering( bool _filter )
    {
        m_textureFiltering = _filter;
    }

    // Releases everything in dependency order: resources first, then the device, then the Direct3D
    // object. The null tests let it run after a start-up that stopped at any point, and the
    // cleared containers and pointers make a repeated call harmless.
    void DX8RenderSystem::gfx_done_()
    {
        releaseSyncObjects_();
        for( auto & entry : m_images )
        {
            // The Direct3D texture is released separately, before its wrapper is deleted and the
            // pointer to it is lost.
            if( entry.second->getInterface() != nullptr )
            {
                entry.second->getInterface()->Release();
            }
            delete entry.second;
        }
        m_images.clear();
        releaseScreenSurfaces_();
        releaseRenderTargets_();
        // Deleting the window's null entry does nothing, so no test is needed.
        for( auto & entry : m_renderTargets )
        {
            delete entry.second;
        }
        m_renderTargets.clear();
        m_currentTarget = nullptr;
        // Unbinds the buffers so that the device drops its references before the loops below
        // release them. There is no device if window creation never succeeded.
        if( m_device != nullptr )
        {
            m_device->SetStreamSource( 0, nullptr, s_vertexStride );
            m_device->SetIndices( nullptr, 0 );
        }
        for( auto & entry : m_vertexBuffers )
        {
            if( entry.second.buffer != nullptr )
            {
                entry.second.buffer->Release();
            }
        }
        m_vertexBuffers.clear();
        for( auto & entry : m_indexBuffers )
        {
            if( entry.second.buffer != nullptr )
            {
                entry.second.buffer->Release();
            }
        }
        m_indexBuffers.clear();
        if( m_device != nullptr )
        {
            m_device->Release();
            m_device = nullptr;
        }
        if( m_d3d != nullptr )
        {
            m_d3d->Release();
            m_d3d = nullptr;
        }
    }
}

// Hands the caller a new object to own, which must go back through releaseInterfaceSystem. The
// object still needs initialize and then createRenderWindow before it can draw.
bool initInterfaceSystem( Tovik::RenderSystemInterface ** _system )
{
    if( _system == nullptr )
    {
        return false;
    }
    *_system = new Tovik::DX8RenderSystem();
    return true;
}

void releaseInterfaceSystem( Tovik::RenderSystemInterface * _system )
{
    // The cast restores the concrete type so that its destructor, and with it gfx_done_, runs.
    // Pass only pointers obtained from initInterfaceSystem, or null, which does nothing.
    delete static_cast<Tovik::DX8RenderSystem *>( _system );
}
