// GoogleTest first: Xlib's None and Bool macros would clash with its names.
#include <gtest/gtest.h>

#include "platform/win32/MessageTranslation.h"

#include <X11/keysym.h>

#include <string>
#include <vector>

using namespace win32;

namespace
{
    // The ids are arbitrary but must differ: baseState() knows kWindow and kRoot, while kOther
    // matches neither and stands for a window whose events are to be ignored.
    constexpr ::Window kWindow = 0x400001;
    constexpr ::Window kOther = 0x400002;
    constexpr ::Window kRoot = 0x100;
    constexpr Atom kProtocols = 301;
    constexpr Atom kDelete = 302;
    // Not part of the state from baseState(), so it serves both as a protocol the translation does
    // not handle and as a foreign message type.
    constexpr Atom kTakeFocus = 303;
    // keyFlags() subtracts 8 from these, so they appear in the expected flags as 56 and 30.
    constexpr unsigned kAltKeycode = 64;
    constexpr unsigned kLetterKeycode = 38;

    // The starting point of the tests that translate events. The expectations depend on these
    // numbers: a configure event at 100,50 with 640 by 480 changes nothing, and one of the root
    // window with 1024 by 768 is no display change. The active and forwardMouse members are left
    // for the caller to set.
    TranslationState baseState()
    {
        TranslationState state;
        state.window = kWindow;
        state.root = kRoot;
        state.wmProtocols = kProtocols;
        state.wmDeleteWindow = kDelete;
        state.clientX = 100;
        state.clientY = 50;
        state.clientWidth = 640;
        state.clientHeight = 480;
        state.screenWidth = 1024;
        state.screenHeight = 768;
        return state;
    }

    // Serves for the client window and for the root window alike; a root event stands for a change
    // of the screen size.
    XEvent configure(::Window window, int x, int y, int width, int height)
    {
        XEvent event{};
        event.xconfigure.type = ConfigureNotify;
        event.xconfigure.window = window;
        event.xconfigure.event = window;
        event.xconfigure.x = x;
        event.xconfigure.y = y;
        event.xconfigure.width = width;
        event.xconfigure.height = height;
        return event;
    }

    // The mode tells an ordinary focus change from one caused by a keyboard grab, and the detail
    // tells where the focus went relative to the window. The table varies both, because only some
    // combinations count as activation.
    XEvent focus(int type, int mode, int detail, ::Window window = kWindow)
    {
        XEvent event{};
        event.xfocus.type = type;
        event.xfocus.window = window;
        event.xfocus.mode = mode;
        event.xfocus.detail = detail;
        return event;
    }

    // In X, count is the number of Expose events still to follow, so zero marks the last of a
    // series, the one expected to give WM_PAINT.
    XEvent expose(int count)
    {
        XEvent event{};
        event.xexpose.type = Expose;
        event.xexpose.window = kWindow;
        event.xexpose.count = count;
        return event;
    }

    // Format 32 selects the long members of the data union, and the first of them carries the
    // protocol atom. A close request needs both the type and the value to match, which is why the
    // table also breaks each of them in turn.
    XEvent protocol(Atom type, Atom value)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = kWindow;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(value);
        return event;
    }

    // The state is the X mask of held buttons and modifiers, which the expected wParam repeats as
    // MK_ flags.
    XEvent motion(int x, int y, unsigned state, ::Window window = kWindow)
    {
        XEvent event{};
        event.xmotion.type = MotionNotify;
        event.xmotion.window = window;
        event.xmotion.x = x;
        event.xmotion.y = y;
        event.xmotion.state = state;
        return event;
    }

    // X reports the state as it was just before the event. A press of the left button therefore
    // comes with 0 and its release with Button1Mask, while the expected wParam describes the time
    // after: MK_LBUTTON for the press and 0 for the release.
    XEvent button(int type, unsigned number, unsigned state, int x = 7, int y = 9)
    {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.window = kWindow;
        event.xbutton.button = number;
        event.xbutton.state = state;
        event.xbutton.x = x;
        event.xbutton.y = y;
        return event;
    }

    // As with buttons, the state predates the event: pressing Alt itself comes with 0, releasing
    // it with Mod1Mask.
    XEvent key(int type, unsigned state, unsigned keycode = kLetterKeycode)
    {
        XEvent event{};
        event.xkey.type = type;
        event.xkey.window = kWindow;
        event.xkey.state = state;
        event.xkey.keycode = keycode;
        return event;
    }

    // Builds the expected lParam of a key message: a repeat count of 1 in the low bits and the
    // keycode less 8 from bit 16 up. Keycode 38 gives 30, so a plain press is 0x1E0001. A released
    // key was down before, hence two flags for up.
    LPARAM keyFlags(unsigned keycode, bool alt, bool up)
    {
        LPARAM flags = 1 | (LPARAM(keycode - 8) << 16);
        if (alt) flags |= KEY_ALTDOWN;
        if (up) flags |= KEY_WASDOWN | KEY_UP;
        return flags;
    }

    // One row of the table: an event, the state it meets and the messages it must give, in order.
    // An empty expected list means that the event has to be swallowed.
    struct Case
    {
        std::string name;
        XEvent event;
        // Matters for key events only; the other rows pass an empty lookup.
        KeyLookup keys;
        bool forwardMouse;
        // Whether the window already counts as active, since a focus event that changes nothing
        // must give no message.
        bool active;
        std::vector<Message> expected;
    };

    // Each row is independent of the others, as the test gives every one a fresh state. Rows
    // without messages matter as much as the rest: they pin down the events that must not be
    // reported.
    std::vector<Case> cases()
    {
        const KeyLookup none;
        // When one configure event changes both size and position, WM_SIZE comes before WM_MOVE.
        // Grab and ungrab focus events are ignored whether the window is active or not. Among the
        // keys, only system keys give messages here: those pressed with Alt, Alt itself, and F10
        // even without Alt. Plain letters give none, nor do letters with Control and Alt together,
        // which is how AltGr looks. With Alt, a letter or space adds WM_SYSCHAR on the press but
        // not on the release.
        return {
            {"size change", configure(kWindow, 100, 50, 800, 600), none, true, false,
             {{WM_SIZE, SIZE_RESTORED, makeLParam(800, 600)}}},
            {"move to negative x", configure(kWindow, -5, 60, 640, 480), none, true, false,
             {{WM_MOVE, 0, makeLParam(-5, 60)}}},
            {"size and move", configure(kWindow, 0, 0, 320, 200), none, true, false,
             {{WM_SIZE, SIZE_RESTORED, makeLParam(320, 200)}, {WM_MOVE, 0, makeLParam(0, 0)}}},
            {"configure without change", configure(kWindow, 100, 50, 640, 480), none, true, false, {}},
            {"configure of another window", configure(kOther, 1, 2, 3, 4), none, true, false, {}},
            {"screen resized", configure(kRoot, 0, 0, 1280, 1024), none, true, false,
             {{WM_DISPLAYCHANGE, 24, makeLParam(1280, 1024)}}},
            {"screen configure, same size", configure(kRoot, 0, 0, 1024, 768), none, true, false, {}},

            {"focus in", focus(FocusIn, NotifyNormal, NotifyNonlinear), none, true, false,
             {{WM_ACTIVATE, WA_ACTIVE, 0}}},
            {"focus in while active", focus(FocusIn, NotifyNormal, NotifyNonlinear), none, true, true, {}},
            {"focus out", focus(FocusOut, NotifyNormal, NotifyNonlinear), none, true, true,
             {{WM_ACTIVATE, WA_INACTIVE, 0}}},
            {"focus in through the pointer", focus(FocusIn, NotifyNormal, NotifyPointer), none, true, false,
             {{WM_ACTIVATE, WA_ACTIVE, 0}}},
            {"focus out for a keyboard grab", focus(FocusOut, NotifyGrab, NotifyNonlinear), none, true, true, {}},
            {"focus back after the grab", focus(FocusIn, NotifyUngrab, NotifyNonlinear), none, true, false, {}},
            {"focus moving inside", focus(FocusOut, NotifyNormal, NotifyInferior), none, true, true, {}},
            {"focus of another window", focus(FocusIn, NotifyNormal, NotifyNonlinear, kOther), none, true, false, {}},

            {"exposure with more to come", expose(2), none, true, false, {}},
            {"last exposure", expose(0), none, true, false, {{WM_PAINT, 0, 0}}},

            {"close request", protocol(kProtocols, kDelete), none, true, false, {{WM_CLOSE, 0, 0}}},
            {"other protocol", protocol(kProtocols, kTakeFocus), none, true, false, {}},
            {"other client message", protocol(kTakeFocus, kDelete), none, true, false, {}},

            {"motion, signed halves", motion(5, -1, 0), none, true, false, {{WM_MOUSEMOVE, 0, makeLParam(5, -1)}}},
            {"motion with left button and shift", motion(10, 20, Button1Mask | ShiftMask), none, true, false,
             {{WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, makeLParam(10, 20)}}},
            {"motion, all flags", motion(1, 2, Button1Mask | Button2Mask | Button3Mask | ShiftMask | ControlMask), none,
             true, false,
             {{WM_MOUSEMOVE, MK_LBUTTON | MK_MBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL, makeLParam(1, 2)}}},
            {"motion while not forwarding", motion(5, 5, 0), none, false, false, {}},
            {"motion of another window", motion(5, 5, 0, kOther), none, true, false, {}},

            {"left down", button(ButtonPress, Button1, 0), none, true, false,
             {{WM_LBUTTONDOWN, MK_LBUTTON, makeLParam(7, 9)}}},
            {"left up", button(ButtonRelease, Button1, Button1Mask), none, true, false,
             {{WM_LBUTTONUP, 0, makeLParam(7, 9)}}},
            {"right down", button(ButtonPress, Button3, 0), none, true, false,
             {{WM_RBUTTONDOWN, MK_RBUTTON, makeLParam(7, 9)}}},
            {"right up, left still held", button(ButtonRelease, Button3, Button3Mask | Button1Mask), none, true,
             false, {{WM_RBUTTONUP, MK_LBUTTON, makeLParam(7, 9)}}},
            {"middle down", button(ButtonPress, Button2, 0), none, true, false,
             {{WM_MBUTTONDOWN, MK_MBUTTON, makeLParam(7, 9)}}},
            {"middle up", button(ButtonRelease, Button2, Button2Mask), none, true, false,
             {{WM_MBUTTONUP, 0, makeLParam(7, 9)}}},
            {"button outside the window (grabbed)", button(ButtonRelease, Button1, Button1Mask, -3, -4), none, true,
             false, {{WM_LBUTTONUP, 0, makeLParam(-3, -4)}}},
            {"wheel", button(ButtonPress, Button4, 0), none, true, false, {}},
            {"left down while not forwarding", button(ButtonPress, Button1, 0), none, false, false, {}},

            {"alt pressed", key(KeyPress, 0, kAltKeycode), {XK_Alt_L, XK_Alt_L}, true, false,
             {{WM_SYSKEYDOWN, VK_MENU, keyFlags(kAltKeycode, true, false)}}},
            {"alt released", key(KeyRelease, Mod1Mask, kAltKeycode), {XK_Alt_L, XK_Alt_L}, true, false,
             {{WM_SYSKEYUP, VK_MENU, keyFlags(kAltKeycode, true, true)}}},
            {"shift with alt", key(KeyPress, Mod1Mask), {XK_Shift_L, XK_Shift_L}, true, false,
             {{WM_SYSKEYDOWN, VK_SHIFT, keyFlags(kLetterKeycode, true, false)}}},
            {"F10 alone", key(KeyPress, 0), {XK_F10, XK_F10}, true, false,
             {{WM_SYSKEYDOWN, VK_F10, keyFlags(kLetterKeycode, false, false)}}},
            {"F10 released", key(KeyRelease, 0), {XK_F10, XK_F10}, true, false,
             {{WM_SYSKEYUP, VK_F10, keyFlags(kLetterKeycode, false, true)}}},
            {"alt+F4", key(KeyPress, Mod1Mask), {XK_F4, XK_F4}, true, false,
             {{WM_SYSKEYDOWN, VK_F4, keyFlags(kLetterKeycode, true, false)}}},
            {"alt+a gives a system character", key(KeyPress, Mod1Mask), {XK_a, XK_a}, true, false,
             {{WM_SYSKEYDOWN, 'A', keyFlags(kLetterKeycode, true, false)},
              {WM_SYSCHAR, 'a', keyFlags(kLetterKeycode, true, false)}}},
            {"alt+space", key(KeyPress, Mod1Mask), {XK_space, XK_space}, true, false,
             {{WM_SYSKEYDOWN, VK_SPACE, keyFlags(kLetterKeycode, true, false)},
              {WM_SYSCHAR, 0x20, keyFlags(kLetterKeycode, true, false)}}},
            {"alt+a released", key(KeyRelease, Mod1Mask), {XK_a, XK_a}, true, false,
             {{WM_SYSKEYUP, 'A', keyFlags(kLetterKeycode, true, true)}}},
            {"plain letter", key(KeyPress, 0), {XK_a, XK_a}, true, false, {}},
            {"control+alt letter (AltGr)", key(KeyPress, Mod1Mask | ControlMask), {XK_a, XK_a}, true, false, {}},
            {"alt with a key of no use", key(KeyPress, Mod1Mask), {XK_Print, XK_Print}, true, false, {}},
        };
    }
}

TEST(MessageTranslation, Table)
{
    for (const Case& c : cases())
    {
        SCOPED_TRACE(c.name);
        // Made anew for each row, because translateEvent updates the state it is given and one row
        // would otherwise affect the next.
        TranslationState state = baseState();
        state.forwardMouse = c.forwardMouse;
        state.active = c.active;
        const std::vector<Message> got = translateEvent(c.event, c.keys, state);
        // Has to be an assertion that stops the test, since the loop below indexes both lists by
        // the size of one.
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_EQ(got[i].message, c.expected[i].message) << "message " << i;
            EXPECT_EQ(got[i].wParam, c.expected[i].wParam) << "message " << i;
            EXPECT_EQ(got[i].lParam, c.expected[i].lParam) << "message " << i;
        }
    }
}

// Packing 5 and -1 leaves 0x0005 in the low half and 0xFFFF in the high half. Read unsigned, the
// high half is 65535; only the signed readers give back -1, which matters for positions left of or
// above the window.
TEST(MessageTranslation, MouseHalvesReadBackSigned)
{
    TranslationState state = baseState();
    const std::vector<Message> got = translateEvent(motion(5, -1, 0), KeyLookup{}, state);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(loWord(WPARAM(got[0].lParam)), 5u);
    EXPECT_EQ(hiWord(WPARAM(got[0].lParam)), 0xFFFFu);
    EXPECT_EQ(signedLoWord(got[0].lParam), 5);
    EXPECT_EQ(signedHiWord(got[0].lParam), -1);
}

// Unlike the table, this test sends several events through one state, so each call sees what the
// earlier ones stored.
TEST(MessageTranslation, StateFollowsWhatWasReported)
{
    TranslationState state = baseState();
    translateEvent(configure(kWindow, 10, 20, 300, 200), KeyLookup{}, state);
    EXPECT_EQ(state.clientX, 10);
    EXPECT_EQ(state.clientY, 20);
    EXPECT_EQ(state.clientWidth, 300);
    EXPECT_EQ(state.clientHeight, 200);
    // The same geometry again is no news.
    EXPECT_TRUE(translateEvent(configure(kWindow, 10, 20, 300, 200), KeyLookup{}, state).empty());

    // The window starts inactive, so this first event must switch it on before the focus loss can
    // switch it off.
    translateEvent(focus(FocusIn, NotifyNormal, NotifyNonlinear), KeyLookup{}, state);
    EXPECT_TRUE(state.active);
    translateEvent(focus(FocusOut, NotifyNormal, NotifyNonlinear), KeyLookup{}, state);
    EXPECT_FALSE(state.active);
}

// Letters map to their upper-case code whatever the case of the keysym, the left and right
// modifiers share one virtual key, and Meta counts as Alt. Zero is the answer for a keysym without
// a virtual key, NoSymbol included.
TEST(MessageTranslation, VirtualKeys)
{
    struct KeyCase
    {
        KeySym sym;
        UINT virtualKey;
    };
    const KeyCase keyCases[] = {
        {XK_a, 'A'},          {XK_Z, 'Z'},         {XK_0, '0'},         {XK_9, '9'},
        {XK_F1, VK_F1},       {XK_F4, VK_F4},      {XK_F10, VK_F10},    {XK_F12, VK_F12},
        {XK_Alt_R, VK_MENU},  {XK_Meta_L, VK_MENU},{XK_Control_R, VK_CONTROL}, {XK_Shift_R, VK_SHIFT},
        {XK_Return, VK_RETURN}, {XK_KP_Enter, VK_RETURN}, {XK_Escape, VK_ESCAPE}, {XK_Left, VK_LEFT},
        {XK_Down, VK_DOWN},   {XK_Print, 0},       {NoSymbol, 0},
    };
    // EXPECT lets the loop go on after a mismatch, so one run lists every wrong key, with its
    // keysym in hex.
    for (const KeyCase& c : keyCases)
        EXPECT_EQ(virtualKeyFromKeySym(c.sym), c.virtualKey) << "keysym 0x" << std::hex << c.sym;
}
