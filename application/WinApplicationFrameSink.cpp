/*
 * Connects the software Direct3D device to the window layer in both directions: finished frames go
 * out to the window, and the primary monitor's size comes in as the adapter's desktop.
 */
#include "application/WinApplicationFrameSink.h"

#include "platform/d3d8/AdapterConfig.h"
#include "platform/win32/FrameSink.h"
#include "platform/win32/Monitors.h"

namespace Tovik
{
    void WinApplicationFrameSink::presentFrame( void * _window, const void * _pixels, unsigned _width, unsigned _height,
                                                unsigned _pitch, d3d8::D3DFORMAT _format )
    {
        // A8R8G8B8 and X8R8G8B8 are blue, green, red, alpha bytes in memory,
        // the window layer's own layout.
        if( _format != d3d8::D3DFMT_X8R8G8B8 && _format != d3d8::D3DFMT_A8R8G8B8 )
        {
            // A frame in another format is dropped, leaving the window untouched.
            return;
        }

        win32::presentFrame( static_cast<win32::HWND>( _window ), _pixels, _width, _height, _pitch );
    }

    void WinApplicationFrameSink::install()
    {
        // Static because the configuration keeps a bare pointer to it beyond this call.
        static WinApplicationFrameSink s_sink;

        d3d8::AdapterConfig & config = d3d8::adapterConfig();
        config.frameSink = &s_sink;

        const win32::POINT desktop = win32::primaryMonitorSize();

        // Without a usable monitor size the adapter keeps the desktop it had.
        if( desktop.x > 0 && desktop.y > 0 )
        {
            config.setDesktopSize( unsigned( desktop.x ), unsigned( desktop.y ) );
        }
    }
}
