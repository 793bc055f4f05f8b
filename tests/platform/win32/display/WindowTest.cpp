// GoogleTest first: Xlib's None and Bool macros would clash with its names.
#include <gtest/gtest.h>

#include "XvfbServer.h"

#include "platform/win32/Cursor.h"
#include "platform/win32/FrameSink.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Monitors.h"
#include "platform/win32/Window.h"
#include "platform/win32/XConnection.h"
#include "platform/win32/XErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

using namespace win32;

namespace
{
    constexpr UINT kPanel = WS_VISIBLE | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    constexpr UINT kFullScreen = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;

    // Every message the window procedure saw, as a shell would get them.
    std::vector<MSG> s_log;
    // Holds the creation parameter that WM_NCCREATE brought. The log keeps just the lParam, a
    // pointer to a CREATESTRUCT that need not outlive the message.
    void* s_createParam = nullptr;

    // Logs each message and leaves the answer to defWindowProc, so the tests see the default
    // behaviour, such as WM_CLOSE destroying the window. It runs for messages sent during
    // createWindow as well as for those dispatched from the queue.
    LRESULT s_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE)
        {
            s_createParam = reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams;
            setWindowUserData(window, s_createParam);
        }
        // Logged before the default handling, because that may send further messages from inside
        // the call: WM_CLOSE has to stand in the log ahead of the WM_DESTROY it leads to.
        s_log.push_back(MSG{window, message, wParam, lParam});
        return defWindowProc(window, message, wParam, lParam);
    }

    int countOf(UINT message)
    {
        return int(std::count_if(s_log.begin(), s_log.end(), [message](const MSG& m) { return m.message == message; }));
    }

    // The pointer goes into s_log, so it is good until the next message is logged or the log is
    // cleared; use it before pumping again. Null if the message has not come.
    const MSG* find(UINT message)
    {
        for (const MSG& m : s_log)
            if (m.message == message)
                return &m;
        return nullptr;
    }

    int mouseMessages()
    {
        // Relies on the mouse messages being numbered in a row: the range takes in movement and
        // the left, right and middle buttons, but not the wheel.
        return int(std::count_if(s_log.begin(), s_log.end(),
                                 [](const MSG& m) { return m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONUP; }));
    }

    // A missing message gets the log's size, and so compares as later than any that is present.
    std::size_t indexOf(UINT message)
    {
        for (std::size_t i = 0; i < s_log.size(); ++i)
            if (s_log[i].message == message)
                return i;
        return s_log.size();
    }

    void dispatchPending()
    {
        MSG message;
        while (peekMessage(message))
            dispatchMessage(message);
    }

    // Empties the queue before asking done, so a message and what its handling caused are complete
    // when the condition is seen. Past the deadline done is asked once more, without another round
    // of dispatching.
    bool pumpUntil(const std::function<bool()>& done, int milliseconds = 3000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < deadline)
        {
            dispatchPending();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    void pumpFor(int milliseconds)
    {
        // The condition is never true, so the full time passes; the tests use this to show that
        // something does not arrive.
        pumpUntil([] { return false; }, milliseconds);
    }

    // Gives each test its own X server and up to two connections to it: that of the window layer
    // and peer_, which plays another client. Requests on different connections have no fixed
    // order, so a test must sync one before it looks through the other.
    class X11Window : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // TearDown runs after a skip too, when the server was not started and peer_ is still
            // null.
            if (!XvfbServer::isInstalled())
                GTEST_SKIP() << "Xvfb is not installed";
            ASSERT_TRUE(server_.start(1024, 768));
            s_log.clear();
            s_createParam = nullptr;
            WNDCLASS windowClass;
            windowClass.lpfnWndProc = s_procedure;
            windowClass.lpszClassName = "TovikWnd";
            registerClass(windowClass);   // false after the first test: the class stays
            // The setting outlives a test: the frame test ends with it off, so it is set back
            // here.
            setFrameSharedMemoryAllowed(true);
        }

        void TearDown() override
        {
            // Both connections go before the server does, since Xlib's default handler ends the
            // process when a connection is used after its server has gone.
            if (peer_ != nullptr)
                XCloseDisplay(peer_);
            peer_ = nullptr;
            closeDisplay();
            server_.stop();
        }

        // A window as the shell makes one: the outer rectangle for the client
        // size, centred and clamped to the screen.
        HWND makeWindow(int clientWidth, int clientHeight, UINT style = kPanel)
        {
            const RECT outer = windowRectFor(style, clientWidth, clientHeight, getSystemMetrics(SM_CXSCREEN),
                                             getSystemMetrics(SM_CYSCREEN), frameExtents(), true);
            const HWND window = createWindow("TovikWnd", "Tovik test", style, outer.left, outer.top,
                                             outer.right - outer.left, outer.bottom - outer.top, &createParam_);
            // The test's own connection, another client of the server (the
            // input system, a window manager, the user's tools).
            if (peer_ == nullptr)
                peer_ = XOpenDisplay(server_.displayName().c_str());
            return window;
        }

        RECT clientRect(HWND window)
        {
            WINDOWINFO info;
            EXPECT_TRUE(getWindowInfo(window, info));
            return info.rcClient;
        }

        void click(int x, int y)
        {
            // Screen -1 means the one the pointer is on. The coordinates are screen pixels, so the
            // tests add the corner of the client area. The final XSync waits until the server has
            // handled the events; the window layer has still to read them.
            XTestFakeMotionEvent(peer_, -1, x, y, CurrentTime);
            XTestFakeButtonEvent(peer_, 1, True, CurrentTime);
            XTestFakeButtonEvent(peer_, 1, False, CurrentTime);
            XSync(peer_, False);
        }

        XvfbServer server_;
        Display* peer_ = nullptr;
        int createParam_ = 0;
    };
}

TEST_F(X11Window, CreatedWithTheAskedClientSizeAndTheCreationMessages)
{
    const HWND window = makeWindow(320, 200);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(peer_, nullptr);
    EXPECT_TRUE(isWindow(window));

    // No window manager on this server: no frame, the client area is centred.
    const RECT client = clientRect(window);
    EXPECT_EQ(client.right - client.left, 320);
    EXPECT_EQ(client.bottom - client.top, 200);
    EXPECT_EQ(client.left, (1024 - 320) / 2);
    EXPECT_EQ(client.top, (768 - 200) / 2);

    // The creation messages, in Win32's order, before createWindow returned.
    ASSERT_GE(s_log.size(), 5u);
    // Nothing has been pumped yet, so these five were sent directly and not taken from the queue.
    // More may follow them, hence the lower bound on the size.
    EXPECT_EQ(s_log[0].message, WM_NCCREATE);
    EXPECT_EQ(s_log[1].message, WM_CREATE);
    EXPECT_EQ(s_log[2].message, WM_GETMINMAXINFO);
    EXPECT_EQ(s_log[3].message, WM_SIZE);
    EXPECT_EQ(s_log[3].lParam, makeLParam(320, 200));
    EXPECT_EQ(s_log[4].message, WM_MOVE);
    EXPECT_EQ(s_log[4].lParam, makeLParam(352, 284));
    EXPECT_EQ(s_createParam, &createParam_);
    EXPECT_EQ(getWindowUserData(window), &createParam_);

    XWindowAttributes attributes{};
    // Asked through the second connection, so the answer is the server's and not taken from the
    // window layer's own records.
    ASSERT_TRUE(XGetWindowAttributes(peer_, xWindowOf(window), &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.width, 320);
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(peer_, xWindowOf(window), &hint));
    EXPECT_STREQ(hint.res_class, "TovikWnd");
    XFree(hint.res_name);
    XFree(hint.res_class);

    EXPECT_EQ(getSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(getSystemMetrics(SM_CYSCREEN), 768);
    const POINT monitor = primaryMonitorSize();
    EXPECT_EQ(monitor.x, 1024);
    EXPECT_EQ(monitor.y, 768);
}

TEST_F(X11Window, WindowLargerThanTheScreenIsCutToItAtCreation)
{
    // Both sides are too long for the screen: centring alone would put the corner at (-88, -66).
    // The cut gives exactly the screen, starting at (0, 0).
    const HWND window = makeWindow(1200, 900);
    ASSERT_NE(window, nullptr);
    const RECT client = clientRect(window);
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    EXPECT_EQ(client.right, 1024);
    EXPECT_EQ(client.bottom, 768);
}

TEST_F(X11Window, FrameIsShownAndReadsBack)
{
    const HWND window = makeWindow(64, 48);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(peer_, nullptr);
    const bool serverHasShm = XShmQueryExtension(peer_);

    struct Case
    {
        bool sharedMemory;
        unsigned width, height, padding;
    };
    // The sizes stay within the 64 by 48 window, since XGetImage needs a rectangle that lies
    // inside it. Alternating the first value makes one window switch between both ways of showing.
    // The padding makes a row longer than its pixels: 64 * 4 + 16 = 272 bytes.
    const Case cases[] = {{true, 64, 48, 16}, {false, 64, 48, 0}, {true, 32, 24, 4}, {false, 40, 30, 8}};
    int round = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(round);
        setFrameSharedMemoryAllowed(c.sharedMemory);
        const unsigned pitch = c.width * 4 + c.padding;
        // The filler stays in the padding; read as pixels it would come out as a wrong colour.
        std::vector<std::uint8_t> frame(std::size_t(pitch) * c.height, 0xEE);
        auto expected = [&](unsigned x, unsigned y) {
            // round shifts the blue part, so a picture left over from the round before fails the
            // comparison. For x = 10, y = 3 in round 1 this gives blue 41, green 15 and red 9,
            // together 0x090F29.
            const unsigned blue = (x * 4 + unsigned(round)) & 0xFF, green = (y * 5) & 0xFF, red = (x ^ y) & 0xFF;
            return (red << 16) | (green << 8) | blue;
        };
        for (unsigned y = 0; y < c.height; ++y)
            for (unsigned x = 0; x < c.width; ++x)
            {
                std::uint8_t* pixel = &frame[std::size_t(y) * pitch + x * 4];
                const unsigned value = expected(x, y);
                // Bytes in memory run blue, green, red; the fourth gets a value that the
                // comparison below masks off.
                pixel[0] = std::uint8_t(value);
                pixel[1] = std::uint8_t(value >> 8);
                pixel[2] = std::uint8_t(value >> 16);
                pixel[3] = 0x80;
            }
        ASSERT_TRUE(presentFrame(window, frame.data(), c.width, c.height, pitch));
        // Shared memory needs both the permission and the server's extension. Lacking either, the
        // frame must still be shown, which the pixel comparison checks.
        EXPECT_EQ(frameUsedSharedMemory(window), c.sharedMemory && serverHasShm);

        XImage* image = XGetImage(peer_, xWindowOf(window), 0, 0, c.width, c.height, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        // Counted and checked once, so a broken frame gives one failure and not thousands.
        int wrong = 0;
        for (unsigned y = 0; y < c.height; ++y)
            for (unsigned x = 0; x < c.width; ++x)
                if ((XGetPixel(image, int(x), int(y)) & 0xFFFFFF) != expected(x, y))
                    ++wrong;
        XDestroyImage(image);
        EXPECT_EQ(wrong, 0);
        ++round;
    }

    const std::uint32_t pixel = 0;
    EXPECT_FALSE(presentFrame(window, nullptr, 1, 1, 4));
    EXPECT_FALSE(presentFrame(window, &pixel, 2, 1, 4));   // pitch shorter than a row
    ASSERT_TRUE(destroyWindow(window));
    EXPECT_FALSE(presentFrame(window, &pixel, 1, 1, 4));
}

TEST_F(X11Window, CloseRequestArrivesAsWmCloseAndDestroysTheWindow)
{
    const HWND window = makeWindow(200, 150);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(peer_, nullptr);
    // Taken while the window exists, since the id is still needed after the HWND has lost its
    // window.
    const ::Window xWindow = xWindowOf(window);

    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = xWindow;
    request.xclient.message_type = XInternAtom(peer_, "WM_PROTOCOLS", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = long(XInternAtom(peer_, "WM_DELETE_WINDOW", False));
    request.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers to the client that created the window, the way
    // a window manager asks for a close. The request sits in a buffer until XFlush.
    XSendEvent(peer_, xWindow, False, NoEventMask, &request);
    XFlush(peer_);

    ASSERT_TRUE(pumpUntil([] { return countOf(WM_CLOSE) > 0; }));
    EXPECT_EQ(countOf(WM_CLOSE), 1);
    EXPECT_LT(indexOf(WM_CLOSE), indexOf(WM_DESTROY));
    EXPECT_FALSE(isWindow(window));

    XWindowAttributes attributes{};
    // Asking about a destroyed window is an X error, and Xlib's default handler would end the
    // process. The trap takes the error and sync returns its code.
    XErrorTrap trap(peer_);
    XGetWindowAttributes(peer_, xWindow, &attributes);
    EXPECT_EQ(trap.sync(), BadWindow);
}

TEST_F(X11Window, AltF4ClosesTheWindowThroughDefaultProcessing)
{
    const HWND window = makeWindow(200, 150);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(peer_, nullptr);
    // There is no window manager to hand out the focus, and without it the fake keys would not be
    // sure to reach the window.
    XSetInputFocus(peer_, xWindowOf(window), RevertToPointerRoot, CurrentTime);
    const KeyCode alt = XKeysymToKeycode(peer_, XK_Alt_L);
    const KeyCode f4 = XKeysymToKeycode(peer_, XK_F4);
    // Alt goes down first and up last, so F4 arrives with Alt held, which makes it a system key.
    // Alt pressed by itself counts as one too, hence the two WM_SYSKEYDOWN expected below.
    XTestFakeKeyEvent(peer_, alt, True, CurrentTime);
    XTestFakeKeyEvent(peer_, f4, True, CurrentTime);
    XTestFakeKeyEvent(peer_, f4, False, CurrentTime);
    XTestFakeKeyEvent(peer_, alt, False, CurrentTime);
    XSync(peer_, False);

    ASSERT_TRUE(pumpUntil([window] { return !isWindow(window); }));
    std::vector<MSG> keys;
    for (const MSG& m : s_log)
        if (m.message == WM_SYSKEYDOWN)
            keys.push_back(m);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].wParam, VK_MENU);
    EXPECT_EQ(keys[1].wParam, VK_F4);
    EXPECT_NE(keys[1].lParam & KEY_ALTDOWN, 0);
    EXPECT_EQ(countOf(WM_CLOSE), 1);
    EXPECT_EQ(countOf(WM_DESTROY), 1);
}

TEST_F(X11Window, MouseGoesToTheWindowOrToTheInputSystemNeverBoth)
{
    const HWND window = makeWindow(200, 150);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(peer_, nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(peer_, &eventBase, &errorBase, &major, &minor))
        GTEST_SKIP() << "the server has no XTest";
    const ::Window xWindow = xWindowOf(window);
    const RECT client = clientRect(window);

    // Forwarding: movement and buttons become window messages in client pixels.
    click(client.left + 10, client.top + 12);
    ASSERT_TRUE(pumpUntil([] { return countOf(WM_LBUTTONUP) == 1; }));
    const MSG* move = find(WM_MOUSEMOVE);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->lParam, makeLParam(10, 12));
    const MSG* down = find(WM_LBUTTONDOWN);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->lParam, makeLParam(10, 12));
    EXPECT_EQ(down->wParam, MK_LBUTTON);
    {
        // Meanwhile no other client may take the buttons.
        XErrorTrap trap(peer_);
        // X lets one client at a time select button presses on a window, so BadAccess proves that
        // the window layer holds them.
        XSelectInput(peer_, xWindow, ButtonPressMask);
        EXPECT_EQ(trap.sync(), BadAccess);
    }

    // Events already read from the server when forwarding stops are dropped.
    s_log.clear();
    click(client.left + 30, client.top + 30);
    // Reads the click into the layer's local queue without handling it; QueuedAlready then counts
    // without asking the server. This sets up the case that matters here: stopping must also drop
    // events that have already arrived.
    XSync(xDisplayOf(window), False);
    EXPECT_GT(XEventsQueued(xDisplayOf(window), QueuedAlready), 0);
    ASSERT_TRUE(setForwardMouse(window, false));
    pumpFor(100);
    EXPECT_EQ(mouseMessages(), 0);

    // Not forwarding: the input system's client selects the buttons and gets
    // the click; the window gets nothing.
    {
        XErrorTrap trap(peer_);
        XSelectInput(peer_, xWindow, ButtonPressMask | ButtonReleaseMask | PointerMotionMask);
        EXPECT_EQ(trap.sync(), 0);
    }
    click(client.left + 20, client.top + 22);
    XEvent event;
    bool inputSystemGotIt = false;
    // Polls for up to about a second, 200 times 5 ms, because XCheckTypedWindowEvent does not
    // wait.
    for (int i = 0; i < 200 && !inputSystemGotIt; ++i)
    {
        inputSystemGotIt = XCheckTypedWindowEvent(peer_, xWindow, ButtonPress, &event);
        if (!inputSystemGotIt)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(inputSystemGotIt);
    pumpFor(150);
    EXPECT_EQ(mouseMessages(), 0);

    // The buttons come back only once the other client let go of them.
    EXPECT_FALSE(setForwardMouse(window, true));
    XSelectInput(peer_, xWindow, NoEventMask);
    XSync(peer_, False);
    ASSERT_TRUE(setForwardMouse(window, true));
    click(client.left + 5, client.top + 6);
    ASSERT_TRUE(pumpUntil([] { return countOf(WM_LBUTTONDOWN) == 1; }));
    EXPECT_EQ(find(WM_LBUTTONDOWN)->lParam, makeLParam(5, 6));
}

TEST_F(X11Window, KeysGoToTheWindowOrToTheInputSystemOnly)
{
    const HWND window = makeWindow(200, 150);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(peer_, nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(peer_, &eventBase, &errorBase, &major, &minor))
        GTEST_SKIP() << "the server has no XTest";
    const ::Window xWindow = xWindowOf(window);
    XSetInputFocus(peer_, xWindow, RevertToParent, CurrentTime);
    // F10 is a system key: the window layer turns it into WM_SYSKEYDOWN.
    const KeyCode key = XKeysymToKeycode(peer_, XK_F10);
    auto press = [&]() {
        XTestFakeKeyEvent(peer_, key, True, CurrentTime);
        XTestFakeKeyEvent(peer_, key, False, CurrentTime);
        XSync(peer_, False);
    };
    // The input system's client, which selects the keys as well.
    auto inputSystemGotAPress = [&]() {
        XEvent event;
        for (int i = 0; i < 100; ++i)
        {
            if (XCheckTypedWindowEvent(peer_, xWindow, KeyPress, &event))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    // Unlike button presses, key presses can be selected by several clients at once, so this works
    // whether or not the layer forwards. It goes out on the same connection as the fake keys and
    // therefore takes effect before them.
    XSelectInput(peer_, xWindow, KeyPressMask | KeyReleaseMask);

    // Not forwarding: the other client gets the press, the window nothing.
    ASSERT_TRUE(setForwardKeys(window, false));
    s_log.clear();
    press();
    EXPECT_TRUE(inputSystemGotAPress());
    pumpFor(100);
    EXPECT_EQ(countOf(WM_SYSKEYDOWN), 0);

    // Forwarding: the window hears of keys again.
    ASSERT_TRUE(setForwardKeys(window, true));
    press();
    ASSERT_TRUE(pumpUntil([] { return countOf(WM_SYSKEYDOWN) == 1; }));

    // The mouse's selection is kept apart from the keys'.
    ASSERT_TRUE(setForwardKeys(window, false));
    XWindowAttributes attributes{};
    // your_event_mask holds what the asking connection selected, so the question has to go through
    // the layer's display and not through peer_.
    XGetWindowAttributes(xDisplayOf(window), xWindow, &attributes);
    EXPECT_NE(attributes.your_event_mask & ButtonPressMask, 0);
    EXPECT_EQ(attributes.your_event_mask & KeyPressMask, 0);
}

TEST_F(X11Window, ActivationFollowsTheKeyboardFocus)
{
    const HWND window = makeWindow(200, 150);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(peer_, nullptr);
    s_log.clear();
    XSetInputFocus(peer_, xWindowOf(window), RevertToNone, CurrentTime);
    XSync(peer_, False);
    ASSERT_TRUE(pumpUntil([] { return countOf(WM_ACTIVATE) == 1; }));
    EXPECT_EQ(loWord(find(WM_ACTIVATE)->wParam), WA_ACTIVE);

    s_log.clear();
    // Focus on None leaves no window with the keyboard, so the layer sees a loss of focus without
    // another window gaining it.
    XSetInputFocus(peer_, None, RevertToNone, CurrentTime);
    XSync(peer_, False);
    ASSERT_TRUE(pumpUntil([] { return countOf(WM_ACTIVATE) == 1; }));
    EXPECT_EQ(loWord(find(WM_ACTIVATE)->wParam), WA_INACTIVE);
}

TEST_F(X11Window, MoveSizeRestyleAndShow)
{
    const HWND window = makeWindow(200, 150);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(peer_, nullptr);
    const ::Window xWindow = xWindowOf(window);
    s_log.clear();

    // The mode change path: restyle, then place (possibly off-screen).
    EXPECT_EQ(setWindowStyle(window, kFullScreen), kPanel);
    EXPECT_EQ(getWindowStyle(window), kFullScreen);
    ASSERT_TRUE(setWindowPos(window, -10, 20, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED));
    ASSERT_TRUE(pumpUntil([] { return countOf(WM_SIZE) == 1 && countOf(WM_MOVE) == 1; }));
    EXPECT_EQ(find(WM_SIZE)->lParam, makeLParam(400, 300));
    // The position is packed into 16 bits: -10 is stored as 0xFFF6, which would read as 65526
    // without the sign.
    EXPECT_EQ(signedLoWord(find(WM_MOVE)->lParam), -10);
    EXPECT_EQ(signedHiWord(find(WM_MOVE)->lParam), 20);
    const RECT client = clientRect(window);
    EXPECT_EQ(client.left, -10);
    EXPECT_EQ(client.right - client.left, 400);

    // The style reaches the window manager as decoration and size hints.
    auto motifHints = [&](unsigned long& functions, unsigned long& decorations) {
        const Atom atom = XInternAtom(peer_, "_MOTIF_WM_HINTS", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        // Asks for the five items of the property. Format 32 data comes back as an array of long,
        // even where long has 64 bits, so the cast fits. A failed ASSERT leaves just the lambda,
        // and the outputs keep their old values.
        ASSERT_EQ(XGetWindowProperty(peer_, xWindow, atom, 0, 5, False, atom, &type, &format, &count, &remaining,
                                     &data),
                  Success);
        ASSERT_EQ(count, 5u);
        functions = reinterpret_cast<unsigned long*>(data)[1];
        decorations = reinterpret_cast<unsigned long*>(data)[2];
        XFree(data);
    };
    // The layer's requests must reach the server before the peer asks.
    unsigned long functions = 0, decorations = 0;
    XSync(xDisplayOf(window), False);
    motifHints(functions, decorations);
    EXPECT_EQ(decorations, 0u);
    setWindowStyle(window, kPanel);
    XSync(xDisplayOf(window), False);
    motifHints(functions, decorations);
    EXPECT_NE(decorations, 0u);
    EXPECT_NE(functions & 32u, 0u);   // close offered: the panel has a system menu
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(peer_, xWindow, &hints, &supplied));
    // kPanel has no resizing border, so both limits are the width of 400 set above.
    EXPECT_EQ(hints.min_width, 400);
    EXPECT_EQ(hints.max_width, 400);

    // Hidden and shown again: the new exposure asks for one repaint.
    EXPECT_TRUE(showWindow(window, SW_HIDE));
    XSync(xDisplayOf(window), False);
    XWindowAttributes attributes{};
    XGetWindowAttributes(peer_, xWindow, &attributes);
    EXPECT_EQ(attributes.map_state, IsUnmapped);
    s_log.clear();
    EXPECT_FALSE(showWindow(window, SW_SHOWNORMAL));
    ASSERT_TRUE(pumpUntil([] { return countOf(WM_PAINT) > 0; }));
    EXPECT_EQ(countOf(WM_PAINT), 1);
}

TEST_F(X11Window, CursorPositionAndDisplayCount)
{
    const HWND window = makeWindow(200, 150);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(peer_, nullptr);
    const RECT client = clientRect(window);

    // For this centred 200 by 150 window right is 612 and bottom 459, one past the last pixel. The
    // inclusive test accepts x = 612 and refuses 613.
    XTestFakeMotionEvent(peer_, -1, client.right, client.bottom, CurrentTime);
    XSync(peer_, False);
    POINT cursor;
    ASSERT_TRUE(getCursorPos(cursor));
    EXPECT_EQ(cursor.x, client.right);
    EXPECT_EQ(cursor.y, client.bottom);
    EXPECT_TRUE(containsInclusive(client, cursor));   // the far edge still counts as inside

    XTestFakeMotionEvent(peer_, -1, client.right + 1, client.bottom, CurrentTime);
    XSync(peer_, False);
    ASSERT_TRUE(getCursorPos(cursor));
    EXPECT_FALSE(containsInclusive(client, cursor));

    // The count starts at 0 and is returned after the change; the second call brings it back.
    EXPECT_EQ(showCursor(false), -1);
    EXPECT_EQ(showCursor(true), 0);
}

TEST_F(X11Window, WindowDestroyedByAnotherClientStillHearsOfIt)
{
    const HWND window = makeWindow(200, 150);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(peer_, nullptr);
    // destroyWindow is not called here: the layer has to learn of the loss from the server, then
    // send WM_DESTROY and give up the handle by itself.
    XDestroyWindow(peer_, xWindowOf(window));
    XSync(peer_, False);
    ASSERT_TRUE(pumpUntil([window] { return !isWindow(window); }));
    EXPECT_EQ(countOf(WM_DESTROY), 1);
    const std::uint32_t pixel = 0;
    EXPECT_FALSE(presentFrame(window, &pixel, 1, 1, 4));
}

namespace
{
    LRESULT s_refusingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        s_log.push_back(MSG{window, message, wParam, lParam});
        // Answering 0 to WM_NCCREATE refuses the window, so creation stops before WM_CREATE; the
        // log must end up with this one message.
        if (message == WM_NCCREATE)
            return 0;
        return defWindowProc(window, message, wParam, lParam);
    }
}

TEST_F(X11Window, RefusedCreationLeavesNoWindowBehind)
{
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = s_refusingProcedure;
    windowClass.lpszClassName = "RefusingWnd";
    registerClass(windowClass);
    const HWND window = createWindow("RefusingWnd", "Refused", kPanel, 0, 0, 100, 100, nullptr);
    EXPECT_EQ(window, nullptr);
    ASSERT_EQ(s_log.size(), 1u);
    EXPECT_EQ(s_log[0].message, WM_NCCREATE);
    EXPECT_EQ(createWindow("NoSuchClass", "None", kPanel, 0, 0, 100, 100, nullptr), nullptr);

    XSync(currentDisplay(), False);   // the abandoned window's destruction reached the server
    // makeWindow was not called, so peer_ is still null and the test opens a connection of its
    // own.
    Display* peer = XOpenDisplay(server_.displayName().c_str());
    ASSERT_NE(peer, nullptr);
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    // The server was started for this test and has no window manager, so a child of the root would
    // be the abandoned window.
    ASSERT_TRUE(XQueryTree(peer, DefaultRootWindow(peer), &root, &parent, &children, &count));
    if (children != nullptr)
        XFree(children);
    EXPECT_EQ(count, 0u);
    XCloseDisplay(peer);
}
