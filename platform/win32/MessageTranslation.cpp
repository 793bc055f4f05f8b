/*
 * Turns one X event into zero or more Win32-style messages without calling the X server.
 * translateEvent picks the case by event type and checks that the event is for the state's window;
 * the helpers append to a shared output list. The state remembers the last reported size,
 * position, screen size and activation, so repeated events that change nothing give no message. It
 * must therefore be kept per window and see the events in order.
 */
#include "platform/win32/MessageTranslation.h"

#include <X11/keysym.h>

namespace win32
{
    namespace
    {
        // Win32 button messages from X buttons 1 (left), 2 (middle), 3 (right).
        struct ButtonMessages
        {
            UINT down;
            UINT up;
            unsigned int xMask;
        };

        // Fills out only when it returns true. X numbers the middle button 2 and the right one 3,
        // so the order differs from the left, right, middle order of the Win32 messages.
        bool buttonMessages(unsigned int button, ButtonMessages& out)
        {
            switch (button)
            {
            case Button1: out = {WM_LBUTTONDOWN, WM_LBUTTONUP, Button1Mask}; return true;
            case Button2: out = {WM_MBUTTONDOWN, WM_MBUTTONUP, Button2Mask}; return true;
            case Button3: out = {WM_RBUTTONDOWN, WM_RBUTTONUP, Button3Mask}; return true;
            default: return false;   // wheel and extra buttons: no window message
            }
        }

        // In these two ranges a keysym equals its Latin-1 character code, so it can be sent as the
        // character unchanged. The gap from 0x7F to 0x9F holds control codes, and keysyms of
        // function keys lie far above 0xFF.
        bool isPrintableLatin1(KeySym sym)
        {
            return (sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF);
        }

        // Focus changes caused by grabs (the input system grabbing the keyboard)
        // or by focus moving inside the window are not activations.
        bool isActivationChange(const XFocusChangeEvent& focus)
        {
            if (focus.mode == NotifyGrab || focus.mode == NotifyUngrab)
                return false;
            // NotifyInferior marks focus moving between the window and one of its children, which
            // leaves the program active.
            return focus.detail != NotifyInferior;
        }

        void translateConfigure(const XConfigureEvent& configure, TranslationState& state, std::vector<Message>& out)
        {
            // A root event describes the screen, so it must not reach the client size and position
            // below.
            if (configure.window == state.root)
            {
                if (configure.width != state.screenWidth || configure.height != state.screenHeight)
                {
                    state.screenWidth = configure.width;
                    state.screenHeight = configure.height;
                    out.push_back({WM_DISPLAYCHANGE, WPARAM(state.screenDepth),
                                   makeLParam(configure.width, configure.height)});
                }
                return;
            }
            if (configure.window != state.window)
                return;
            // Size and position are compared separately: a plain move gives only WM_MOVE, a resize
            // from the top-left corner gives WM_SIZE and then WM_MOVE, and a repeated event gives
            // nothing.
            if (configure.width != state.clientWidth || configure.height != state.clientHeight)
            {
                state.clientWidth = configure.width;
                state.clientHeight = configure.height;
                out.push_back({WM_SIZE, SIZE_RESTORED, makeLParam(configure.width, configure.height)});
            }
            if (configure.x != state.clientX || configure.y != state.clientY)
            {
                state.clientX = configure.x;
                state.clientY = configure.y;
                out.push_back({WM_MOVE, 0, makeLParam(configure.x, configure.y)});
            }
        }

        void translateButton(const XButtonEvent& button, bool pressed, const TranslationState& state,
                             std::vector<Message>& out)
        {
            ButtonMessages messages{};
            if (!state.forwardMouse || !buttonMessages(button.button, messages))
                return;
            // X reports the state before the event, Win32 the state after it.
            unsigned int held = pressed ? (button.state | messages.xMask) : (button.state & ~messages.xMask);
            // A left press arrives with no button bit in the X state and is sent with MK_LBUTTON;
            // its release arrives with the bit set and is sent without it. Other held buttons and
            // modifiers pass through in both cases.
            out.push_back({pressed ? messages.down : messages.up, mouseKeyFlags(held), makeLParam(button.x, button.y)});
        }

        // Only the system keys become messages: F10, the Alt key itself and any
        // key pressed while Alt is held (without Control, which makes AltGr
        // combinations). Other keys reach the program through the input system.
        void translateKey(const XKeyEvent& key, bool pressed, const KeyLookup& keys, std::vector<Message>& out)
        {
            const UINT virtualKey = virtualKeyFromKeySym(keys.key);
            // A key without a virtual-key code produces nothing at all, not even WM_SYSCHAR.
            if (virtualKey == 0)
                return;
            const bool altHeld = (key.state & Mod1Mask) != 0;
            const bool controlHeld = (key.state & ControlMask) != 0;
            const bool altKey = virtualKey == VK_MENU;
            // Alt is tested by its key as well as by the modifier bit, because X reports the
            // modifiers from before the event: on the press of Alt itself the bit is still clear.
            const bool system = (altHeld && !controlHeld) || altKey || virtualKey == VK_F10;
            if (!system)
                return;

            // The low 16 bits hold a repeat count of 1 and bits 16 to 23 the scan code, which is
            // the X keycode minus 8. For keycode 76 that is 68, or 0x44, so the flags start as
            // 0x440001.
            LPARAM flags = 1 | (LPARAM((key.keycode - 8) & 0xFF) << 16);
            if (altHeld || altKey)
                flags |= KEY_ALTDOWN;
            if (!pressed)
                flags |= KEY_WASDOWN | KEY_UP;
            out.push_back({pressed ? WM_SYSKEYDOWN : WM_SYSKEYUP, WPARAM(virtualKey), flags});

            // Only a press yields a character, and it follows its WM_SYSKEYDOWN. F10 without Alt
            // and the Alt key itself are system keys but give no character.
            if (pressed && altHeld && !controlHeld && !altKey && isPrintableLatin1(keys.character))
                out.push_back({WM_SYSCHAR, WPARAM(keys.character), flags});
        }
    }

    std::vector<Message> translateEvent(const XEvent& event, const KeyLookup& keys, TranslationState& state)
    {
        std::vector<Message> out;
        switch (event.type)
        {
        case ConfigureNotify:
            translateConfigure(event.xconfigure, state, out);
            break;
        case FocusIn:
        case FocusOut:
        {
            const bool active = event.type == FocusIn;
            // Comparing with the remembered state drops a second FocusIn or FocusOut in a row, so
            // WM_ACTIVATE messages alternate between active and inactive.
            if (event.xfocus.window == state.window && isActivationChange(event.xfocus) && active != state.active)
            {
                state.active = active;
                out.push_back({WM_ACTIVATE, makeWParam(active ? WA_ACTIVE : WA_INACTIVE, 0), 0});
            }
            break;
        }
        case Expose:
            // The last of a series of exposures asks for one repaint.
            if (event.xexpose.window == state.window && event.xexpose.count == 0)
                out.push_back({WM_PAINT, 0, 0});
            break;
        case ClientMessage:
            // The close request comes from the window manager as a protocol message. Format 32
            // means the data is held as longs, so l[0] can be compared as an atom only after that
            // check. The window is not closed here; the program decides on WM_CLOSE.
            if (event.xclient.window == state.window && event.xclient.message_type == state.wmProtocols &&
                event.xclient.format == 32 && Atom(event.xclient.data.l[0]) == state.wmDeleteWindow)
                out.push_back({WM_CLOSE, 0, 0});
            break;
        case MotionNotify:
            // Movement changes no button, so the state X reports can be used as it is, unlike in
            // translateButton.
            if (state.forwardMouse && event.xmotion.window == state.window)
                out.push_back({WM_MOUSEMOVE, mouseKeyFlags(event.xmotion.state),
                               makeLParam(event.xmotion.x, event.xmotion.y)});
            break;
        case ButtonPress:
        case ButtonRelease:
            if (event.xbutton.window == state.window)
                translateButton(event.xbutton, event.type == ButtonPress, state, out);
            break;
        case KeyPress:
        case KeyRelease:
            if (event.xkey.window == state.window)
                translateKey(event.xkey, event.type == KeyPress, keys, out);
            break;
        default:
            break;
        }
        return out;
    }

    // Ranges are mapped by their distance from the first key, since both sides number them
    // consecutively: XK_F10 is 9 after XK_F1 and becomes VK_F1 + 9. Both letter cases give the
    // capital's code, because a virtual key names the key and not the character.
    UINT virtualKeyFromKeySym(KeySym key)
    {
        if (key >= XK_a && key <= XK_z)
            return UINT('A' + (key - XK_a));
        if (key >= XK_A && key <= XK_Z)
            return UINT('A' + (key - XK_A));
        if (key >= XK_0 && key <= XK_9)
            return UINT('0' + (key - XK_0));
        if (key >= XK_F1 && key <= XK_F12)
            return UINT(VK_F1 + (key - XK_F1));
        switch (key)
        {
        case XK_Shift_L: case XK_Shift_R: return VK_SHIFT;
        case XK_Control_L: case XK_Control_R: return VK_CONTROL;
        case XK_Alt_L: case XK_Alt_R: case XK_Meta_L: case XK_Meta_R: return VK_MENU;
        case XK_space: return VK_SPACE;
        case XK_Return: case XK_KP_Enter: return VK_RETURN;
        case XK_Escape: return VK_ESCAPE;
        case XK_Tab: return VK_TAB;
        case XK_BackSpace: return VK_BACK;
        case XK_Left: return VK_LEFT;
        case XK_Up: return VK_UP;
        case XK_Right: return VK_RIGHT;
        case XK_Down: return VK_DOWN;
        // Zero means no mapping, and translateKey then ignores the key. Punctuation and the keypad
        // digits end up here.
        default: return 0;
        }
    }

    // Each bit is mapped on its own, so combinations add up: Shift with the right button gives
    // MK_SHIFT | MK_RBUTTON. Alt and the lock keys have no flag here and are left out.
    WPARAM mouseKeyFlags(unsigned int xState)
    {
        WPARAM flags = 0;
        if (xState & Button1Mask) flags |= MK_LBUTTON;
        if (xState & Button3Mask) flags |= MK_RBUTTON;
        if (xState & Button2Mask) flags |= MK_MBUTTON;
        if (xState & ShiftMask) flags |= MK_SHIFT;
        if (xState & ControlMask) flags |= MK_CONTROL;
        return flags;
    }
}
