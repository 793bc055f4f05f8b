#pragma once

// The windows that exist, shared by the window functions, the message queue,
// the cursor and the frame presenter. Not for use outside this folder.

#include "platform/win32/FramePresenter.h"
#include "platform/win32/MessageTranslation.h"
#include "platform/win32/Win32Types.h"
#include "platform/win32/WindowGeometry.h"

#include <X11/Xlib.h>

#include <memory>
#include <vector>

namespace win32
{
    struct WindowRecord
    {
        HWND handle = nullptr;
        ::Window xWindow = 0;
        WNDPROC procedure = nullptr;
        void* userData = nullptr;
        UINT style = 0;
        bool visible = false;
        bool destroying = false;
        POINT minTrackSize{1, 1};   // outer size the window procedure allows at least
        TranslationState translation;
        FramePresenter presenter;
    };

    namespace registry
    {
        // The record of a live window; null for none. A window procedure may
        // destroy its window, so no record is kept across a call into one.
        WindowRecord* find(HWND window);
        WindowRecord* findByXWindow(::Window xWindow);
        WindowRecord& add(std::unique_ptr<WindowRecord> record);
        void remove(HWND window);
        std::vector<HWND> handles();
        HWND newHandle();

        // The X event mask a window selects.
        long eventMask(bool forwardMouse, bool forwardKeys);
    }

    namespace detail
    {
        // Hooks between the parts of the window system.
        void dropQueuedMessages(HWND window, bool mouseOnly);
        void dropAllQueuedMessages();
        void applyCursor(Display* display, ::Window xWindow);
        void releaseCursors(Display* display);
        void noteFrameExtents(const FrameExtents& frame);
    }
}
