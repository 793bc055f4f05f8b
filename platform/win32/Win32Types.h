#pragma once

// The Win32 vocabulary the shell is written in: message ids, styles and the
// small records that travel with messages. Values are the documented Win32
// ones, so a window procedure reads exactly as it would on Windows; the
// records hold only the fields this program uses.

#include <cstdint>

namespace win32
{
    using UINT = unsigned int;
    using WPARAM = std::uintptr_t;
    using LPARAM = std::intptr_t;
    using LRESULT = std::intptr_t;

    // An opaque window handle; never dereferenced, never reused.
    struct HWND__;
    using HWND = HWND__*;

    using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Window messages.
    constexpr UINT WM_NULL = 0x0000;
    constexpr UINT WM_CREATE = 0x0001;
    constexpr UINT WM_DESTROY = 0x0002;
    constexpr UINT WM_MOVE = 0x0003;
    constexpr UINT WM_SIZE = 0x0005;
    constexpr UINT WM_ACTIVATE = 0x0006;
    constexpr UINT WM_PAINT = 0x000F;
    constexpr UINT WM_CLOSE = 0x0010;
    constexpr UINT WM_GETMINMAXINFO = 0x0024;
    constexpr UINT WM_DISPLAYCHANGE = 0x007E;
    constexpr UINT WM_NCCREATE = 0x0081;
    constexpr UINT WM_SYSKEYDOWN = 0x0104;
    constexpr UINT WM_SYSKEYUP = 0x0105;
    constexpr UINT WM_SYSCHAR = 0x0106;
    constexpr UINT WM_MOUSEMOVE = 0x0200;
    constexpr UINT WM_LBUTTONDOWN = 0x0201;
    constexpr UINT WM_LBUTTONUP = 0x0202;
    constexpr UINT WM_RBUTTONDOWN = 0x0204;
    constexpr UINT WM_RBUTTONUP = 0x0205;
    constexpr UINT WM_MBUTTONDOWN = 0x0207;
    constexpr UINT WM_MBUTTONUP = 0x0208;

    // WM_ACTIVATE, low word of wParam.
    constexpr UINT WA_INACTIVE = 0;
    constexpr UINT WA_ACTIVE = 1;
    constexpr UINT WA_CLICKACTIVE = 2;

    // WM_SIZE, wParam.
    constexpr UINT SIZE_RESTORED = 0;
    constexpr UINT SIZE_MINIMIZED = 1;
    constexpr UINT SIZE_MAXIMIZED = 2;

    // Mouse messages, wParam: the buttons and modifiers held.
    constexpr UINT MK_LBUTTON = 0x0001;
    constexpr UINT MK_RBUTTON = 0x0002;
    constexpr UINT MK_SHIFT = 0x0004;
    constexpr UINT MK_CONTROL = 0x0008;
    constexpr UINT MK_MBUTTON = 0x0010;

    // Virtual keys (the wParam of the key messages). Letters and digits are
    // their upper-case ASCII codes.
    constexpr UINT VK_BACK = 0x08;
    constexpr UINT VK_TAB = 0x09;
    constexpr UINT VK_RETURN = 0x0D;
    constexpr UINT VK_SHIFT = 0x10;
    constexpr UINT VK_CONTROL = 0x11;
    constexpr UINT VK_MENU = 0x12;
    constexpr UINT VK_ESCAPE = 0x1B;
    constexpr UINT VK_SPACE = 0x20;
    constexpr UINT VK_LEFT = 0x25;
    constexpr UINT VK_UP = 0x26;
    constexpr UINT VK_RIGHT = 0x27;
    constexpr UINT VK_DOWN = 0x28;
    constexpr UINT VK_F1 = 0x70;
    constexpr UINT VK_F4 = 0x73;
    constexpr UINT VK_F10 = 0x79;
    constexpr UINT VK_F12 = 0x7B;

    // Key messages, lParam flags (bit 29: Alt held, bit 30: key was down,
    // bit 31: released); bits 16-23 hold the scan code, bits 0-15 the repeat count.
    constexpr LPARAM KEY_ALTDOWN = LPARAM(1) << 29;
    constexpr LPARAM KEY_WASDOWN = LPARAM(1) << 30;
    constexpr LPARAM KEY_UP = LPARAM(1) << 31;

    // Window styles.
    constexpr UINT WS_OVERLAPPED = 0x00000000;
    constexpr UINT WS_POPUP = 0x80000000;
    constexpr UINT WS_VISIBLE = 0x10000000;
    constexpr UINT WS_CLIPCHILDREN = 0x02000000;
    constexpr UINT WS_CAPTION = 0x00C00000;
    constexpr UINT WS_SYSMENU = 0x00080000;
    constexpr UINT WS_THICKFRAME = 0x00040000;
    constexpr UINT WS_MINIMIZEBOX = 0x00020000;
    constexpr UINT WS_MAXIMIZEBOX = 0x00010000;

    // showWindow commands.
    constexpr int SW_HIDE = 0;
    constexpr int SW_SHOWNORMAL = 1;
    constexpr int SW_SHOW = 5;
    constexpr int SW_MINIMIZE = 6;
    constexpr int SW_RESTORE = 9;

    // setWindowPos flags (z-order, activation and frame flags are accepted and
    // have no effect here: the window manager owns stacking and focus).
    constexpr UINT SWP_NOSIZE = 0x0001;
    constexpr UINT SWP_NOMOVE = 0x0002;
    constexpr UINT SWP_NOZORDER = 0x0004;
    constexpr UINT SWP_NOACTIVATE = 0x0010;
    constexpr UINT SWP_FRAMECHANGED = 0x0020;

    // getSystemMetrics.
    constexpr int SM_CXSCREEN = 0;
    constexpr int SM_CYSCREEN = 1;

    // messageBox styles and result.
    constexpr UINT MB_OK = 0x00000000;
    constexpr UINT MB_ICONERROR = 0x00000010;
    constexpr UINT MB_ICONWARNING = 0x00000030;
    constexpr UINT MB_ICONINFORMATION = 0x00000040;
    constexpr int IDOK = 1;

    // MONITORINFO flags.
    constexpr UINT MONITORINFOF_PRIMARY = 0x00000001;

    struct POINT
    {
        int x = 0;
        int y = 0;
    };

    // Right and bottom lie one past the last pixel, as in Win32.
    struct RECT
    {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    struct MSG
    {
        HWND hwnd = nullptr;
        UINT message = WM_NULL;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
    };

    // WM_GETMINMAXINFO's lParam points at one; the window procedure may change
    // the track sizes, which become the window manager's size hints.
    struct MINMAXINFO
    {
        POINT ptReserved;
        POINT ptMaxSize;
        POINT ptMaxPosition;
        POINT ptMinTrackSize;
        POINT ptMaxTrackSize;
    };

    // WM_NCCREATE's and WM_CREATE's lParam points at one.
    struct CREATESTRUCT
    {
        void* lpCreateParams = nullptr;
        int cy = 0;
        int cx = 0;
        int y = 0;
        int x = 0;
        UINT style = 0;
        const char* lpszName = nullptr;
        const char* lpszClass = nullptr;
    };

    // Outer and client rectangles in screen coordinates.
    struct WINDOWINFO
    {
        RECT rcWindow;
        RECT rcClient;
        UINT dwStyle = 0;
    };

    struct MONITORINFO
    {
        RECT rcMonitor;
        RECT rcWork;
        UINT dwFlags = 0;
    };

    inline unsigned loWord(std::uintptr_t value) { return unsigned(value & 0xFFFF); }
    inline unsigned hiWord(std::uintptr_t value) { return unsigned((value >> 16) & 0xFFFF); }

    // Two 16-bit halves, as MAKELPARAM packs them: negative coordinates keep
    // their two's-complement low 16 bits.
    inline LPARAM makeLParam(int low, int high)
    {
        return LPARAM(std::uint32_t((std::uint32_t(low) & 0xFFFF) | ((std::uint32_t(high) & 0xFFFF) << 16)));
    }

    // The halves read back as signed 16-bit values (GET_X_LPARAM, GET_Y_LPARAM).
    inline int signedLoWord(LPARAM value) { return int(std::int16_t(std::uint16_t(value & 0xFFFF))); }
    inline int signedHiWord(LPARAM value) { return int(std::int16_t(std::uint16_t((value >> 16) & 0xFFFF))); }

    inline WPARAM makeWParam(unsigned low, unsigned high)
    {
        return WPARAM((low & 0xFFFF) | ((high & 0xFFFF) << 16));
    }
}
