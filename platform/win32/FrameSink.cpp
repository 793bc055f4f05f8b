/*
 * Maps window handles to their registry records and passes frames to the presenter each record
 * owns, using the current display connection.
 */
#include "platform/win32/FrameSink.h"

#include "platform/win32/WindowRegistry.h"
#include "platform/win32/XConnection.h"

namespace win32
{
    bool presentFrame(HWND window, const void* pixels, unsigned width, unsigned height, unsigned pitch)
    {
        WindowRecord* record = registry::find(window);
        // A window being torn down takes no more frames, so its presenter does not build new X
        // resources during destruction.
        if (record == nullptr || record->destroying)
            return false;
        return record->presenter.present(currentDisplay(), record->xWindow, pixels, width, height, pitch);
    }

    bool frameUsedSharedMemory(HWND window)
    {
        const WindowRecord* record = registry::find(window);
        return record != nullptr && record->presenter.usedSharedMemory();
    }

    void setFrameSharedMemoryAllowed(bool allowed)
    {
        FramePresenter::setSharedMemoryAllowed(allowed);
    }
}
