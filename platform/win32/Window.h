#pragma once

// Windows with Win32's shape over Xlib: a registered class with a window
// procedure, creation messages (WM_NCCREATE with the creation parameter,
// WM_CREATE, WM_GETMINMAXINFO, WM_SIZE, WM_MOVE), per-window user data,
// styles that become window-manager hints, outer rectangles that include the
// window manager's frame, and default processing. Messages arrive through the
// message queue (MessageQueue.h). Everything runs on the thread that made the
// window.

#include "platform/win32/Win32Types.h"
#include "platform/win32/WindowGeometry.h"

#include <string>

struct _XDisplay;

namespace win32
{
    struct WNDCLASS
    {
        WNDPROC lpfnWndProc = nullptr;       // the class's window procedure
        const char* lpszClassName = nullptr; // also the X class hint
        unsigned rgbBackground = 0x000000;   // background colour, 0xRRGGBB
    };

    // Registers a window class; false when the name is taken (the class kept).
    bool registerClass(const WNDCLASS& windowClass);

    // Creates a window of a registered class with an outer rectangle (x, y,
    // width, height). The window procedure gets WM_NCCREATE and WM_CREATE with a
    // CREATESTRUCT holding `createParam`, then WM_GETMINMAXINFO, WM_SIZE and
    // WM_MOVE, all before this returns; a WS_VISIBLE window is mapped and
    // waited for. Null without a display, for an unknown class, or when
    // WM_NCCREATE answers 0 or WM_CREATE answers -1.
    HWND createWindow(const char* className, const std::string& title, UINT style, int x, int y, int width,
                      int height, void* createParam);

    // Sends WM_DESTROY and destroys the window; false for no such window.
    bool destroyWindow(HWND window);
    bool isWindow(HWND window);

    // The pointer the window carries for its owner (GWL_USERDATA).
    void* setWindowUserData(HWND window, void* data);
    void* getWindowUserData(HWND window);

    // Outer and client rectangles in screen coordinates and the style.
    bool getWindowInfo(HWND window, WINDOWINFO& info);

    // Changes the style (decoration and size hints follow); returns the old one.
    UINT setWindowStyle(HWND window, UINT style);
    UINT getWindowStyle(HWND window);

    // Moves and sizes the outer rectangle (SWP_NOMOVE, SWP_NOSIZE honoured).
    // The resulting WM_MOVE and WM_SIZE arrive through the queue.
    bool setWindowPos(HWND window, int x, int y, int width, int height, UINT flags);

    // SW_HIDE, SW_SHOW, SW_SHOWNORMAL, SW_RESTORE, SW_MINIMIZE; returns whether
    // the window was visible before. Minimising needs a window manager.
    bool showWindow(HWND window, int command);

    // Calls the window procedure at once (SendMessage).
    LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // The default processing: WM_NCCREATE accepts, WM_CLOSE destroys the
    // window, Alt+F4 (WM_SYSKEYDOWN) sends WM_CLOSE; everything else answers 0.
    LRESULT defWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // X lets only one client select button presses on a window. While off,
    // the window selects no button or motion events, so the input system can,
    // and produces no mouse messages (queued ones are dropped). Turning it
    // back on fails, without asking the server for the buttons, while another
    // client still holds them; once on, the window's cursor is set again.
    bool setForwardMouse(HWND window, bool forward);

    // Whether the window selects key events (and so produces key messages).
    // The input library reports no key press at all while the window's own
    // client selects them too, so while the input system reads the keyboard
    // the window selects none.
    bool setForwardKeys(HWND window, bool forward);

    // The window manager's frame around decorated windows, as last measured
    // (0 on every side until a window manager has reported one).
    FrameExtents frameExtents();

    // SM_CXSCREEN, SM_CYSCREEN: the screen size; 0 without a display.
    int getSystemMetrics(int index);

    // The X side, for binding the input system and for tests.
    unsigned long xWindowOf(HWND window);
    _XDisplay* xDisplayOf(HWND window);
}
