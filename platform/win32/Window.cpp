/*
 * Carries out the Win32 window calls on Xlib, from class registration to destruction. createWindow
 * looks up a registered class, makes the X window, puts a WindowRecord in the registry and sends
 * the creation messages; later calls find the record again by its handle. Window procedures run in
 * the middle of these functions and may destroy the window, so a record pointer must not be kept
 * across sendMessage. Callers speak of outer rectangles and X of client sizes; the frame widths in
 * s_frame convert between them.
 */
#include "platform/win32/Window.h"

#include "platform/win32/WindowRegistry.h"
#include "platform/win32/XConnection.h"
#include "platform/win32/XErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

namespace win32
{
    namespace
    {
        // What a class name stands for when a window is created: the procedure is copied into the
        // window's record, the colour becomes the X background.
        struct ClassRecord
        {
            WNDPROC procedure = nullptr;
            // Packed as 0xRRGGBB, unlike a Win32 COLORREF, which has red in the low byte.
            unsigned rgbBackground = 0;
        };

        // The keys are copies, so a caller's name string need not outlive registerClass.
        std::map<std::string, ClassRecord> s_classes;
        // The frame widths last given to noteFrameExtents, shared by all decorated windows because
        // a new window has no frame to measure yet.
        FrameExtents s_frame;

        // The Motif hints record that window managers read for decorations and
        // the functions they offer (move, minimise, close...).
        struct MotifHints
        {
            // Xlib takes 32-bit property items as an array of long, even where long has 64 bits,
            // so the fields must keep this width and order.
            unsigned long flags;
            unsigned long functions;
            unsigned long decorations;
            long inputMode;
            unsigned long status;
        };
        // Bits of the three fields above. In functions and decorations Motif reads the value 1 as
        // "all except the others named"; it is not used here, so each bit set grants something.
        constexpr unsigned long MOTIF_HINT_FUNCTIONS = 1;
        constexpr unsigned long MOTIF_HINT_DECORATIONS = 2;
        constexpr unsigned long MOTIF_FUNCTION_RESIZE = 2;
        constexpr unsigned long MOTIF_FUNCTION_MOVE = 4;
        constexpr unsigned long MOTIF_FUNCTION_MINIMIZE = 8;
        constexpr unsigned long MOTIF_FUNCTION_MAXIMIZE = 16;
        constexpr unsigned long MOTIF_FUNCTION_CLOSE = 32;
        constexpr unsigned long MOTIF_DECORATION_BORDER = 2;
        constexpr unsigned long MOTIF_DECORATION_RESIZE = 4;
        constexpr unsigned long MOTIF_DECORATION_TITLE = 8;
        constexpr unsigned long MOTIF_DECORATION_MENU = 16;
        constexpr unsigned long MOTIF_DECORATION_MINIMIZE = 32;
        constexpr unsigned long MOTIF_DECORATION_MAXIMIZE = 64;

        // Builds the hints bit by bit from the style. A caption with system menu and minimise box
        // gives functions 4+8+32 = 44 and decorations 2+8+16+32 = 58; a bare WS_POPUP gives
        // functions 4 and decorations 0, a window without a frame.
        MotifHints motifHintsFor(UINT style)
        {
            MotifHints hints{MOTIF_HINT_FUNCTIONS | MOTIF_HINT_DECORATIONS, MOTIF_FUNCTION_MOVE, 0, 0, 0};
            if (style & WS_THICKFRAME) hints.functions |= MOTIF_FUNCTION_RESIZE;
            if (style & WS_MINIMIZEBOX) hints.functions |= MOTIF_FUNCTION_MINIMIZE;
            if (style & WS_MAXIMIZEBOX) hints.functions |= MOTIF_FUNCTION_MAXIMIZE;
            if (style & WS_SYSMENU) hints.functions |= MOTIF_FUNCTION_CLOSE;
            // The menu and the buttons sit in the title bar, so their style bits ask for no
            // decoration unless there is a caption.
            if (style & WS_CAPTION)
            {
                hints.decorations = MOTIF_DECORATION_BORDER | MOTIF_DECORATION_TITLE;
                if (style & WS_SYSMENU) hints.decorations |= MOTIF_DECORATION_MENU;
                if (style & WS_MINIMIZEBOX) hints.decorations |= MOTIF_DECORATION_MINIMIZE;
                if (style & WS_MAXIMIZEBOX) hints.decorations |= MOTIF_DECORATION_MAXIMIZE;
            }
            // Must follow the caption branch, which assigns the decorations instead of adding to
            // them and would wipe out the resize border.
            if (style & WS_THICKFRAME) hints.decorations |= MOTIF_DECORATION_BORDER | MOTIF_DECORATION_RESIZE;
            return hints;
        }

        // Keeps widths measured on a framed window from being applied to a style that gets no
        // frame.
        FrameExtents frameFor(UINT style)
        {
            return isDecoratedStyle(style) ? s_frame : FrameExtents{};
        }

        void applyMotifHints(Display* display, ::Window window, UINT style)
        {
            const Atom atom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
            MotifHints hints = motifHintsFor(style);
            // The property's type is the same atom as its name, and the length counts 32-bit
            // items: the five fields of MotifHints.
            XChangeProperty(display, window, atom, atom, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&hints),
                            5);
        }

        // Win32 windows without a sizing frame cannot be resized by the user:
        // the window manager is told so by equal minimum and maximum sizes.
        void applySizeHints(Display* display, const WindowRecord& record, int clientWidth, int clientHeight)
        {
            XSizeHints* hints = XAllocSizeHints();
            if (hints == nullptr)
                return;
            // USPosition asks the window manager to keep the given place instead of choosing one;
            // north-west gravity makes that place the corner of the frame, not of the client area.
            hints->flags = PPosition | USPosition | PWinGravity | PMinSize;
            hints->win_gravity = NorthWestGravity;
            if (record.style & WS_THICKFRAME)
            {
                const FrameExtents frame = frameFor(record.style);
                // The minimum track size includes the frame while X counts the client area alone:
                // 640 with side borders of 4 each gives 632. The floor of 1 keeps a small minimum
                // from turning zero or negative.
                hints->min_width = std::max(1, record.minTrackSize.x - frame.left - frame.right);
                hints->min_height = std::max(1, record.minTrackSize.y - frame.top - frame.bottom);
            }
            else
            {
                hints->flags |= PMaxSize;
                hints->min_width = hints->max_width = std::max(1, clientWidth);
                hints->min_height = hints->max_height = std::max(1, clientHeight);
            }
            XSetWMNormalHints(display, record.xWindow, hints);
            XFree(hints);
        }

        // Sets the title twice: XStoreName writes the older WM_NAME, and _NET_WM_NAME, which
        // current window managers prefer, declares the same bytes to be UTF-8. The title must
        // therefore be UTF-8.
        void applyTitle(Display* display, ::Window window, const std::string& title)
        {
            XStoreName(display, window, title.c_str());
            XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                            XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
        }

        void applyClassHint(Display* display, ::Window window, const std::string& className)
        {
            XClassHint* hint = XAllocClassHint();
            if (hint == nullptr)
                return;
            // The hint takes pointers to writable characters, hence the local copies.
            // XSetClassHint has copied the text by the time it returns, so XFree releases the
            // structure alone and the strings clean up after themselves.
            std::string name = "tovik";
            std::string windowClass = className;
            hint->res_name = name.data();
            hint->res_class = windowClass.data();
            XSetClassHint(display, window, hint);
            XFree(hint);
        }

        // Multiplying by 257 stretches 8 bits evenly over X's 16: 0x80 becomes 0x8080 and 0xFF
        // becomes 0xFFFF. When the colour map cannot supply the colour, black stands in.
        unsigned long pixelFor(Display* display, unsigned rgb)
        {
            XColor colour{};
            colour.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 257);
            colour.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 257);
            colour.blue = static_cast<unsigned short>((rgb & 0xFF) * 257);
            if (XAllocColor(display, DefaultColormap(display, DefaultScreen(display)), &colour))
                return colour.pixel;
            return BlackPixel(display, DefaultScreen(display));
        }

        // Leaves the caller's frame untouched unless all four widths were read, so a default set
        // beforehand survives a failure.
        bool readFrameExtents(Display* display, ::Window window, FrameExtents& frame)
        {
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long remaining = 0;
            unsigned char* data = nullptr;
            // True means look up without creating: if the name is unknown to the server, no window
            // can carry the property.
            const Atom atom = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
            if (atom == None ||
                XGetWindowProperty(display, window, atom, 0, 4, False, XA_CARDINAL, &type, &format, &count, &remaining,
                                   &data) != Success)
                return false;
            // Reading a missing property still counts as Success, with type None and no items, so
            // the contents have to be checked as well.
            const bool found = data != nullptr && type == XA_CARDINAL && format == 32 && count == 4;
            if (found)
            {
                // Xlib delivers 32-bit items as longs. The widths arrive as left, right, top,
                // bottom.
                const long* values = reinterpret_cast<const long*>(data);
                frame = FrameExtents{int(values[0]), int(values[1]), int(values[2]), int(values[3])};
            }
            // Xlib may allocate a buffer even when there are no items, so it is freed whether or
            // not the widths were found.
            if (data != nullptr)
                XFree(data);
            return found;
        }

        // The server maps asynchronously; the input system and screenshots need
        // a viewable window, so creation waits a moment for it.
        void waitForMap(Display* display, ::Window window)
        {
            using Clock = std::chrono::steady_clock;
            // The limit keeps creation from hanging if the window is never mapped, and the steady
            // clock is not moved by changes to the system time.
            const auto deadline = Clock::now() + std::chrono::seconds(2);
            XEvent event;
            while (Clock::now() < deadline)
            {
                // Removes just this window's MapNotify and leaves other events queued for the
                // message loop. When there is none, the call flushes the output buffer, which also
                // sends off the pending map request.
                if (XCheckTypedWindowEvent(display, window, MapNotify, &event))
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }

        // Offers the window procedure limits of one pixel and the full screen to change, then
        // stores the minimum for applySizeHints, which must run afterwards.
        void queryMinMaxInfo(HWND handle, int screenWidth, int screenHeight)
        {
            MINMAXINFO info{};
            info.ptMaxSize = POINT{screenWidth, screenHeight};
            info.ptMinTrackSize = POINT{1, 1};
            info.ptMaxTrackSize = POINT{screenWidth, screenHeight};
            sendMessage(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
            // Looked up after the message, since the procedure may have destroyed the window while
            // answering it.
            if (WindowRecord* record = registry::find(handle))
                record->minTrackSize = info.ptMinTrackSize;
        }

        // Tears a window down without sending it messages, for a refused creation and as the last
        // step of destroyWindow. The presenter is released while its X window still exists, and
        // the record goes last because both are reached through it.
        void abandonWindow(Display* display, HWND handle)
        {
            if (WindowRecord* record = registry::find(handle))
            {
                record->presenter.release(display);
                XDestroyWindow(display, record->xWindow);
                XFlush(display);
            }
            registry::remove(handle);
        }
    }

    namespace detail
    {
        // Affects later conversions between outer and client rectangles; windows already placed
        // are not moved.
        void noteFrameExtents(const FrameExtents& frame)
        {
            s_frame = frame;
        }
    }

    bool registerClass(const WNDCLASS& windowClass)
    {
        if (windowClass.lpszClassName == nullptr || windowClass.lpfnWndProc == nullptr)
            return false;
        // emplace does not overwrite: registering a name a second time returns false and the first
        // procedure and colour stay.
        return s_classes.emplace(windowClass.lpszClassName, ClassRecord{windowClass.lpfnWndProc,
                                                                         windowClass.rgbBackground})
            .second;
    }

    // Takes the outer rectangle. Returns null for an unknown class, without a display, when the
    // procedure refuses, or when it destroys the window during creation. The record joins the
    // registry before the first message, because sendMessage finds the procedure through it.
    HWND createWindow(const char* className, const std::string& title, UINT style, int x, int y, int width,
                      int height, void* createParam)
    {
        if (className == nullptr)
            return nullptr;
        const auto windowClass = s_classes.find(className);
        if (windowClass == s_classes.end())
            return nullptr;
        Display* display = openDisplay();
        if (display == nullptr)
            return nullptr;

        const int screen = DefaultScreen(display);
        const ::Window root = RootWindow(display, screen);
        const RECT client = clientRectFor(RECT{x, y, x + width, y + height}, style, frameFor(style));
        // X rejects a window with no width or height, and a negative value would turn huge in the
        // unsigned conversion below.
        const int clientWidth = std::max(1, client.right - client.left);
        const int clientHeight = std::max(1, client.bottom - client.top);

        XSetWindowAttributes attributes{};
        attributes.background_pixel = pixelFor(display, windowClass->second.rgbBackground);
        // Mouse and keys are both selected, matching the initial forwardMouse and forwardKeys of
        // the translation state.
        attributes.event_mask = registry::eventMask(true, true);
        // With north-west gravity the window manager puts its frame where the
        // outer rectangle begins; without one the client area starts there.
        const ::Window xWindow =
            XCreateWindow(display, root, x, y, unsigned(clientWidth), unsigned(clientHeight), 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
        if (xWindow == 0)
            return nullptr;

        auto created = std::make_unique<WindowRecord>();
        created->handle = registry::newHandle();
        created->xWindow = xWindow;
        created->procedure = windowClass->second.procedure;
        created->style = style;
        TranslationState& translation = created->translation;
        translation.window = xWindow;
        translation.root = root;
        translation.wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
        translation.wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        // Seeded with the same values that WM_SIZE and WM_MOVE report below, so the state agrees
        // with what the procedure has been told.
        translation.clientX = client.left;
        translation.clientY = client.top;
        translation.clientWidth = clientWidth;
        translation.clientHeight = clientHeight;
        translation.screenWidth = DisplayWidth(display, screen);
        translation.screenHeight = DisplayHeight(display, screen);
        const int depth = DefaultDepth(display, screen);
        // Windows counts the padding byte of a 24-bit screen and calls it 32 bits per pixel; other
        // depths, such as 16, pass unchanged.
        translation.screenDepth = depth == 24 ? 32 : depth;
        // Read now because the move on the next line leaves created empty.
        const HWND handle = created->handle;
        WindowRecord& record = registry::add(std::move(created));

        applyTitle(display, xWindow, title);
        applyClassHint(display, xWindow, className);
        // Announcing WM_DELETE_WINDOW makes the window manager send a message when the user closes
        // the window, instead of cutting the program's connection.
        XSetWMProtocols(display, xWindow, &record.translation.wmDeleteWindow, 1);
        applyMotifHints(display, xWindow, style);
        detail::applyCursor(display, xWindow);

        // Lives only until createWindow returns, so the procedure must copy what it wants to keep.
        // The size given here is the outer one the caller asked for.
        CREATESTRUCT creation;
        creation.lpCreateParams = createParam;
        creation.x = x;
        creation.y = y;
        creation.cx = width;
        creation.cy = height;
        creation.style = style;
        creation.lpszName = title.c_str();
        creation.lpszClass = className;
        // Refusal is 0 for the first message and -1 for the second, which is not sent once the
        // first is refused. A window destroyed during WM_NCCREATE ends here too, as sendMessage
        // then finds no record and returns 0.
        if (sendMessage(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&creation)) == 0 ||
            sendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&creation)) == -1)
        {
            abandonWindow(display, handle);
            return nullptr;
        }

        queryMinMaxInfo(handle, DisplayWidth(display, screen), DisplayHeight(display, screen));
        if (WindowRecord* current = registry::find(handle))
            applySizeHints(display, *current, clientWidth, clientHeight);

        // As on Windows, the window learns its size and place during creation.
        sendMessage(handle, WM_SIZE, SIZE_RESTORED, makeLParam(clientWidth, clientHeight));
        sendMessage(handle, WM_MOVE, 0, makeLParam(client.left, client.top));

        WindowRecord* current = registry::find(handle);
        if (current == nullptr)
            return nullptr;   // the window procedure destroyed it
        if (style & WS_VISIBLE)
        {
            // Mapping comes last, so the window manager finds title, hints and protocols already
            // set when it first handles the window.
            current->visible = true;
            XMapWindow(display, xWindow);
            waitForMap(display, xWindow);
        }
        XFlush(display);
        return handle;
    }

    // Sends WM_DESTROY while the record and the X window still exist, so the procedure can still
    // reach its user data, then removes both. Returns false for an unknown window or one already
    // being destroyed.
    bool destroyWindow(HWND window)
    {
        WindowRecord* record = registry::find(window);
        if (record == nullptr || record->destroying)
            return false;
        // Set before the message so that a procedure calling destroyWindow again from WM_DESTROY
        // gets false instead of recursing; isWindow says false from here on.
        record->destroying = true;
        sendMessage(window, WM_DESTROY, 0, 0);
        detail::dropQueuedMessages(window, false);
        if (Display* display = currentDisplay())
            abandonWindow(display, window);
        else
            registry::remove(window);
        return true;
    }

    bool isWindow(HWND window)
    {
        const WindowRecord* record = registry::find(window);
        return record != nullptr && !record->destroying;
    }

    void* setWindowUserData(HWND window, void* data)
    {
        WindowRecord* record = registry::find(window);
        if (record == nullptr)
            return nullptr;
        // A null result can mean an unknown window or that no data was set before.
        void* previous = record->userData;
        record->userData = data;
        return previous;
    }

    void* getWindowUserData(HWND window)
    {
        const WindowRecord* record = registry::find(window);
        return record != nullptr ? record->userData : nullptr;
    }

    // Asks the server for the present geometry instead of using the last reported values, and
    // leaves info unchanged on failure.
    bool getWindowInfo(HWND window, WINDOWINFO& info)
    {
        const WindowRecord* record = registry::find(window);
        Display* display = currentDisplay();
        if (record == nullptr || display == nullptr)
            return false;
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, record->xWindow, &attributes))
            return false;
        int x = 0;
        int y = 0;
        ::Window child = 0;
        // The position in attributes is relative to the parent, which is often the window
        // manager's frame; translating the window's own corner to the root gives screen
        // coordinates.
        XTranslateCoordinates(display, record->xWindow, attributes.root, 0, 0, &x, &y, &child);

        info.rcClient = RECT{x, y, x + attributes.width, y + attributes.height};
        FrameExtents frame;
        if (readFrameExtents(display, record->xWindow, frame))
        {
            // An undecorated window may report zero widths, which must not replace those used to
            // size decorated ones.
            if (isDecoratedStyle(record->style))
                detail::noteFrameExtents(frame);
        }
        // A client area of 100,100 to 740,580 with 4 pixels left, right and bottom and 24 on top
        // gives an outer rectangle of 96,76 to 744,584.
        info.rcWindow = RECT{info.rcClient.left - frame.left, info.rcClient.top - frame.top,
                             info.rcClient.right + frame.right, info.rcClient.bottom + frame.bottom};
        info.dwStyle = record->style;
        return true;
    }

    UINT setWindowStyle(HWND window, UINT style)
    {
        WindowRecord* record = registry::find(window);
        Display* display = currentDisplay();
        if (record == nullptr || display == nullptr)
            return 0;
        const UINT previous = record->style;
        // Stored before the hints are applied, because applySizeHints reads the style from the
        // record. The client size is kept: a window losing WS_THICKFRAME is pinned to the size
        // last reported.
        record->style = style;
        applyMotifHints(display, record->xWindow, style);
        applySizeHints(display, *record, record->translation.clientWidth, record->translation.clientHeight);
        XFlush(display);
        return previous;
    }

    UINT getWindowStyle(HWND window)
    {
        const WindowRecord* record = registry::find(window);
        return record != nullptr ? record->style : 0;
    }

    // Works on the outer rectangle. The record's client place and size are not written here; they
    // follow when the resulting event is translated.
    bool setWindowPos(HWND window, int x, int y, int width, int height, UINT flags)
    {
        WindowRecord* record = registry::find(window);
        Display* display = currentDisplay();
        if (record == nullptr || display == nullptr)
            return false;
        // The conversion below needs a complete outer rectangle, so whatever is to stay is filled
        // in from the current one. Using the client size here would shrink a framed window by its
        // frame at each call.
        if (flags & (SWP_NOMOVE | SWP_NOSIZE))
        {
            WINDOWINFO info;
            if (!getWindowInfo(window, info))
                return false;
            if (flags & SWP_NOMOVE)
            {
                x = info.rcWindow.left;
                y = info.rcWindow.top;
            }
            if (flags & SWP_NOSIZE)
            {
                width = info.rcWindow.right - info.rcWindow.left;
                height = info.rcWindow.bottom - info.rcWindow.top;
            }
        }
        const RECT client = clientRectFor(RECT{x, y, x + width, y + height}, record->style, frameFor(record->style));
        const int clientWidth = std::max(1, client.right - client.left);
        const int clientHeight = std::max(1, client.bottom - client.top);
        // The size hints must allow the new size before the window manager sees it.
        applySizeHints(display, *record, clientWidth, clientHeight);
        // The position is that of the outer corner while the size is the client's: north-west
        // gravity puts the frame at x, y.
        XMoveResizeWindow(display, record->xWindow, x, y, unsigned(clientWidth), unsigned(clientHeight));
        XFlush(display);
        return true;
    }

    // Returns whether the window was visible before the call, so false does not by itself mean
    // failure. The visible flag follows what was asked for, without waiting for the server.
    bool showWindow(HWND window, int command)
    {
        WindowRecord* record = registry::find(window);
        Display* display = currentDisplay();
        if (record == nullptr || display == nullptr)
            return false;
        const bool wasVisible = record->visible;
        switch (command)
        {
        case SW_HIDE:
            XUnmapWindow(display, record->xWindow);
            record->visible = false;
            break;
        case SW_MINIMIZE:
            // A minimised window still counts as visible, as on Windows.
            if (!record->visible)
                XMapWindow(display, record->xWindow);
            XIconifyWindow(display, record->xWindow, DefaultScreen(display));
            record->visible = true;
            break;
        case SW_SHOW:
        case SW_SHOWNORMAL:
        case SW_RESTORE:
        // Commands without a case of their own show the window.
        default:
            XMapRaised(display, record->xWindow);
            record->visible = true;
            break;
        }
        XFlush(display);
        return wasVisible;
    }

    // Calls the procedure directly, without the queue, and returns its answer; an unknown window
    // gives 0.
    LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        const WindowRecord* record = registry::find(window);
        if (record == nullptr || record->procedure == nullptr)
            return 0;
        // The procedure may destroy the window: nothing of the record is used after the call.
        const WNDPROC procedure = record->procedure;
        return procedure(window, message, wParam, lParam);
    }

    LRESULT defWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message)
        {
        case WM_NCCREATE:
            // createWindow takes 0 as a refusal, so procedures that pass this message on depend on
            // the 1.
            return 1;
        case WM_CLOSE:
            // A program that wants to ask before closing must handle WM_CLOSE itself and not pass
            // it on.
            destroyWindow(window);
            return 0;
        case WM_SYSKEYDOWN:
            // Goes through WM_CLOSE instead of destroying directly, so Alt+F4 gives the procedure
            // the same chance to object as the window manager's close button.
            if (wParam == VK_F4 && (lParam & KEY_ALTDOWN) != 0)
                sendMessage(window, WM_CLOSE, 0, 0);
            return 0;
        default:
            return 0;
        }
    }

    namespace
    {
        // Whether another client of the server selects button presses on the
        // window (X allows only one).
        bool buttonsHeldByAnotherClient(Display* display, ::Window xWindow)
        {
            // If the X window is already gone the query raises an X error, which by default ends
            // the program; trapped, it counts as not held.
            XErrorTrap trap(display);
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display, xWindow, &attributes) == 0 || trap.sync() != 0)
                return false;
            // Takes this connection's own selection out of everyone's. If only the program itself
            // selects presses, the bit cancels out and the answer is false; if another client
            // does, it remains.
            return (attributes.all_event_masks & ~attributes.your_event_mask & ButtonPressMask) != 0;
        }
    }

    // True means the request took effect. After a refusal forwardMouse is false, so the state
    // never claims mouse events the server is not sending, and the caller may try again.
    bool setForwardMouse(HWND window, bool forward)
    {
        WindowRecord* record = registry::find(window);
        if (record == nullptr)
            return false;
        Display* display = currentDisplay();
        if (display == nullptr)
        {
            record->translation.forwardMouse = forward;
            return true;
        }
        if (forward && buttonsHeldByAnotherClient(display, record->xWindow))
        {
            // Asking now would only earn a BadAccess; the caller asks again
            // once the other client has let go.
            record->translation.forwardMouse = false;
            return false;
        }
        int error = 0;
        {
            // The inner block ends the trap's life before the outcome is acted on.
            XErrorTrap trap(display);
            // XSelectInput replaces the whole mask, so the present key setting has to be passed
            // along or key events would stop.
            XSelectInput(display, record->xWindow, registry::eventMask(forward, record->translation.forwardKeys));
            // Waiting for the server also frees the buttons before the caller
            // hands them to the input system.
            error = trap.sync();
        }
        if (error != 0)
        {
            // The selection was refused as a whole: the window keeps the mask
            // without mouse events.
            record->translation.forwardMouse = false;
            detail::dropQueuedMessages(window, true);
            return false;
        }
        // Recorded only once the server has accepted the mask, so flag and selection agree.
        record->translation.forwardMouse = forward;
        if (!forward)
            detail::dropQueuedMessages(window, true);
        else
            // The input system may have set a cursor of its own on the window
            // and taken it away again when it let go.
            detail::applyCursor(display, record->xWindow);
        return true;
    }

    // Needs no check for other clients, since X lets several select key events on one window.
    // False is returned only for an unknown window.
    bool setForwardKeys(HWND window, bool forward)
    {
        WindowRecord* record = registry::find(window);
        if (record == nullptr)
            return false;
        record->translation.forwardKeys = forward;
        if (Display* display = currentDisplay())
        {
            XSelectInput(display, record->xWindow, registry::eventMask(record->translation.forwardMouse, forward));
            // The input system's keyboard may be made right after this returns.
            XSync(display, False);
        }
        return true;
    }

    FrameExtents frameExtents()
    {
        return s_frame;
    }

    int getSystemMetrics(int index)
    {
        // Opens the display if need be, so the screen size can be asked for before a window
        // exists; 0 means no display or an index not handled here.
        Display* display = openDisplay();
        if (display == nullptr)
            return 0;
        switch (index)
        {
        case SM_CXSCREEN: return DisplayWidth(display, DefaultScreen(display));
        case SM_CYSCREEN: return DisplayHeight(display, DefaultScreen(display));
        default: return 0;
        }
    }

    unsigned long xWindowOf(HWND window)
    {
        const WindowRecord* record = registry::find(window);
        // X never gives a window the id 0, so it can stand for an unknown handle.
        return record != nullptr ? record->xWindow : 0;
    }

    _XDisplay* xDisplayOf(HWND window)
    {
        // An unknown handle gives null even while the display is open.
        return registry::find(window) != nullptr ? currentDisplay() : nullptr;
    }
}
