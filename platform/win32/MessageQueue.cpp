/*
 * Holds one first-in, first-out queue fed from two sides: postMessage appends directly, and
 * peekMessage first drains the X connection, turning each event into messages for the window it
 * belongs to. Translation depends on per-window state kept in the registry record, so events are
 * handled in arrival order. A window destroyed from outside is cleaned up while its event is read,
 * which calls its window procedure from within peekMessage.
 */
#include "platform/win32/MessageQueue.h"

#include "platform/win32/Window.h"
#include "platform/win32/WindowRegistry.h"
#include "platform/win32/XConnection.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <deque>

namespace win32
{
    namespace
    {
        std::deque<MSG> s_queue;

        // Tests a range of message numbers, from movement through the left, right and middle
        // button messages; it relies on these being consecutive.
        bool isMouseMessage(UINT message)
        {
            return message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP;
        }

        void enqueue(HWND window, const Message& message)
        {
            // A repaint covers whatever was exposed before it, so one waiting WM_PAINT per window
            // is enough. The waiting one keeps its place in the queue.
            if (message.message == WM_PAINT)
            {
                const bool pending = std::any_of(s_queue.begin(), s_queue.end(), [window](const MSG& queued)
                                                 { return queued.hwnd == window && queued.message == WM_PAINT; });
                if (pending)
                    return;
            }
            s_queue.push_back(MSG{window, message.message, message.wParam, message.lParam});
        }

        void translateFor(WindowRecord& record, const XEvent& event, const KeyLookup& keys)
        {
            for (const Message& message : translateEvent(event, keys, record.translation))
                enqueue(record.handle, message);
        }

        // The window manager reparents windows, and the server then reports
        // positions inside its frame; translation wants screen coordinates.
        void toRootCoordinates(Display* display, XEvent& event)
        {
            if (event.xconfigure.send_event)
                return;   // synthetic events from the window manager already are
            int x = 0;
            int y = 0;
            ::Window child = 0;
            // Translates the window's own corner (0, 0) to the root. A window at (4, 24) inside a
            // frame at (100, 200) is reported as (4, 24) and becomes (104, 224). If the call
            // fails, the reported position stays.
            if (XTranslateCoordinates(display, event.xconfigure.window, DefaultRootWindow(display), 0, 0, &x, &y,
                                      &child))
            {
                event.xconfigure.x = x;
                event.xconfigure.y = y;
            }
        }

        void handleEvent(Display* display, XEvent& event)
        {
            // Handled before the lookup by X window, as the root is the desktop and not one of the
            // program's windows. Each window has its own translation state, so each gets its own
            // WM_DISPLAYCHANGE.
            if (event.type == ConfigureNotify && event.xconfigure.window == DefaultRootWindow(display))
            {
                for (HWND window : registry::handles())
                    if (WindowRecord* record = registry::find(window))
                        translateFor(*record, event, KeyLookup{});
                return;
            }

            WindowRecord* record = registry::findByXWindow(event.xany.window);
            if (record == nullptr || record->destroying)
                return;

            if (event.type == DestroyNotify)
            {
                // Destroyed by someone else: the window procedure still hears of it.
                const HWND window = record->handle;
                // Set before the procedure runs, so a presentFrame call made from WM_DESTROY is
                // refused.
                record->destroying = true;
                sendMessage(window, WM_DESTROY, 0, 0);
                // Done after WM_DESTROY so that messages posted during it are dropped too.
                detail::dropQueuedMessages(window, false);
                // Looked up again because the procedure may have changed the registry, leaving the
                // earlier pointer stale. The presenter is released before its record is removed,
                // while the display is at hand.
                if (WindowRecord* current = registry::find(window))
                    current->presenter.release(display);
                registry::remove(window);
                return;
            }

            KeyLookup keys;
            if (event.type == KeyPress || event.type == KeyRelease)
            {
                char text[8];
                XLookupString(&event.xkey, text, sizeof text, &keys.character, nullptr);
                // Index 0 is the key without modifiers, while the character above includes them:
                // Shift+A gives key XK_a and character XK_A.
                keys.key = XLookupKeysym(&event.xkey, 0);
            }
            if (event.type == ConfigureNotify)
                toRootCoordinates(display, event);
            translateFor(*record, event, keys);
        }

        void readXEvents()
        {
            Display* display = currentDisplay();
            if (display == nullptr)
                return;
            // XNextEvent blocks when nothing is waiting, so it is called only after XPending has
            // reported an event.
            while (XPending(display) > 0)
            {
                XEvent event;
                XNextEvent(display, &event);
                handleEvent(display, event);
            }
        }
    }

    namespace detail
    {
        // Removes a window's messages, or just its mouse messages, and keeps the order of the
        // rest.
        void dropQueuedMessages(HWND window, bool mouseOnly)
        {
            s_queue.erase(std::remove_if(s_queue.begin(), s_queue.end(),
                                         [window, mouseOnly](const MSG& queued)
                                         {
                                             return queued.hwnd == window &&
                                                    (!mouseOnly || isMouseMessage(queued.message));
                                         }),
                          s_queue.end());
        }

        void dropAllQueuedMessages()
        {
            s_queue.clear();
        }
    }

    bool postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (!isWindow(window))
            return false;
        // Bypasses enqueue, so a posted WM_PAINT is not merged with one already waiting.
        s_queue.push_back(MSG{window, message, wParam, lParam});
        return true;
    }

    bool peekMessage(MSG& message)
    {
        // Events read here line up behind messages already queued, so an earlier post comes out
        // first.
        readXEvents();
        if (s_queue.empty())
            return false;
        message = s_queue.front();
        s_queue.pop_front();
        return true;
    }

    LRESULT dispatchMessage(const MSG& message)
    {
        return sendMessage(message.hwnd, message.message, message.wParam, message.lParam);
    }
}
