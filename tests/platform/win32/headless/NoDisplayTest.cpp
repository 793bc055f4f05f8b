/*
 * Puts the windowing wrapper in a process that cannot reach an X server and checks what its calls
 * answer there. Metrics, monitors, window creation, presenting, messages and cursor position are
 * expected to give zero, empty, null or false. Class registration and the cursor display count
 * still behave as usual.
 */
#include "platform/win32/Cursor.h"
#include "platform/win32/FrameSink.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Monitors.h"
#include "platform/win32/Window.h"
#include "platform/win32/XConnection.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace win32;

namespace
{
    LRESULT s_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return defWindowProc(window, message, wParam, lParam);
    }
}

// With no X server every window call has its "nothing there" answer.
TEST(NoDisplay, EverythingAnswersEmpty)
{
    // The order matters: a connection that is already open would not notice the change of
    // environment, so it is closed before DISPLAY goes away.
    closeDisplay();
    unsetenv("DISPLAY");

    EXPECT_EQ(getSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_EQ(getSystemMetrics(SM_CYSCREEN), 0);
    EXPECT_TRUE(enumDisplayMonitors().empty());
    const POINT size = primaryMonitorSize();
    EXPECT_EQ(size.x, 0);
    EXPECT_EQ(size.y, 0);

    WNDCLASS windowClass;
    windowClass.lpfnWndProc = s_procedure;
    windowClass.lpszClassName = "NoDisplayWnd";
    EXPECT_TRUE(registerClass(windowClass));
    EXPECT_FALSE(registerClass(windowClass));   // the name is taken
    const HWND window = createWindow("NoDisplayWnd", "Game", WS_VISIBLE | WS_CAPTION, 0, 0, 640, 480, nullptr);
    EXPECT_EQ(window, nullptr);
    // window is null from here on, so these lines also fix the answers for a null handle.
    EXPECT_FALSE(isWindow(window));
    EXPECT_FALSE(postMessage(window, WM_CLOSE, 0, 0));
    EXPECT_FALSE(presentFrame(window, "\0\0\0\0", 1, 1, 4));

    MSG message;
    EXPECT_FALSE(peekMessage(message));
    POINT cursor;
    EXPECT_FALSE(getCursorPos(cursor));

    // The display count is kept even without a display, so pairs balance.
    EXPECT_EQ(showCursor(false), -1);
    EXPECT_EQ(showCursor(false), -2);
    EXPECT_EQ(showCursor(true), -1);
    EXPECT_EQ(showCursor(true), 0);
}
