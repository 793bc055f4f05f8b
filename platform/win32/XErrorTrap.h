#pragma once

// Xlib reports protocol errors asynchronously and its default handler ends
// the process. The connection installs a handler that ignores errors, and a
// trap records the first error raised while it is alive, so a call that may
// legitimately fail (selecting buttons another client owns, attaching shared
// memory on a remote server) can be checked.

struct _XDisplay;

namespace win32
{
    class XErrorTrap
    {
    public:
        explicit XErrorTrap(_XDisplay* display);
        ~XErrorTrap();

        XErrorTrap(const XErrorTrap&) = delete;
        XErrorTrap& operator=(const XErrorTrap&) = delete;

        // Waits until the server has handled every request sent so far and
        // returns the first error code they raised (0 for none).
        int sync();

        // Makes Xlib's errors go to the recording handler; done when the
        // connection opens, and again by whoever replaced the handler.
        static void installHandler();

    private:
        _XDisplay* display_;
        int previousCode_;
        bool previousActive_;
    };
}
