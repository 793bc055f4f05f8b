#pragma once

// X events to Win32 window messages. A pure function over the event and the
// window's translation state, so the whole table is testable without a
// display; the message queue feeds it and the window procedure receives what
// it produces.

#include "platform/win32/Win32Types.h"

#include <X11/Xlib.h>

#include <vector>

namespace win32
{
    // What translation knows of one window; the message queue keeps one per
    // window and translation updates it.
    struct TranslationState
    {
        ::Window window = 0;          // the window the events are for
        ::Window root = 0;            // its root window (screen size changes)
        Atom wmProtocols = 0;         // the atoms of the close request
        Atom wmDeleteWindow = 0;
        bool forwardMouse = true;     // false while the input system owns the mouse
        bool forwardKeys = true;      // false while the input system owns the keyboard
        bool active = false;          // last activation reported
        int clientX = 0;              // last client origin reported, screen pixels
        int clientY = 0;
        int clientWidth = 0;          // last client size reported, pixels
        int clientHeight = 0;
        int screenWidth = 0;          // last screen size reported, pixels
        int screenHeight = 0;
        int screenDepth = 24;         // bits per pixel reported with a display change
    };

    // The key symbols of a key event, looked up by the caller (the lookup needs
    // the display's keyboard map): `key` without modifiers chooses the virtual
    // key, `character` with them chooses the system character.
    struct KeyLookup
    {
        KeySym key = NoSymbol;
        KeySym character = NoSymbol;
    };

    struct Message
    {
        UINT message = WM_NULL;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
    };

    // The messages one event turns into, in order (often none). A
    // ConfigureNotify must carry the client origin in root coordinates.
    std::vector<Message> translateEvent(const XEvent& event, const KeyLookup& keys, TranslationState& state);

    // The virtual key of a key symbol; 0 for keys this program has no use for.
    UINT virtualKeyFromKeySym(KeySym key);

    // The MK_ flags of an X modifier and button state.
    WPARAM mouseKeyFlags(unsigned int xState);
}
