/*
 * Checks the window placement arithmetic on plain numbers, so no display is needed. A table feeds
 * windowRectFor with style, sizes, frame and clamp flag. Further tests check that clientRectFor
 * reverses adjustWindowRect for a decorated style and that containsInclusive counts the edges.
 * Rectangles are compared through sameRect, which prints both sides on a mismatch.
 */
#include "platform/win32/WindowGeometry.h"

#include <gtest/gtest.h>

#include <string>

using namespace win32;

namespace
{
    constexpr UINT kFullScreen = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    constexpr UINT kPanel = WS_VISIBLE | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    constexpr UINT kNoPanel = WS_VISIBLE | WS_CLIPCHILDREN | WS_CAPTION;
    // The 26 is the top edge: adjusting {0, 0, 100, 50} moves the top to -26 and the other three
    // edges outward by 3.
    const FrameExtents kFrame{3, 3, 26, 3};
    const FrameExtents kNoFrame{};

    ::testing::AssertionResult sameRect(const RECT& got, const RECT& expected)
    {
        if (got.left == expected.left && got.top == expected.top && got.right == expected.right &&
            got.bottom == expected.bottom)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "got {" << got.left << ", " << got.top << ", " << got.right << ", " << got.bottom << "}, expected {"
               << expected.left << ", " << expected.top << ", " << expected.right << ", " << expected.bottom << "}";
    }
}

TEST(WindowGeometry, PlacementTable)
{
    struct Case
    {
        std::string name;
        UINT style;
        int clientWidth, clientHeight, screenWidth, screenHeight;
        FrameExtents frame;
        // When set, a window larger than the screen is cut to it and starts at 0; when clear, it
        // keeps its size and hangs over both edges.
        bool clamp;
        RECT expected;
    };
    const Case cases[] = {
        // 646 x 509 outer, centred: (1024 - 646) / 2 = 189, (768 - 509) / 2 = 129.
        {"windowed, centred", kPanel, 640, 480, 1024, 768, kFrame, true, {189, 129, 835, 638}},
        {"windowed without panel, same frame", kNoPanel, 640, 480, 1024, 768, kFrame, true, {189, 129, 835, 638}},
        {"no window manager, no frame", kPanel, 800, 600, 1024, 768, kNoFrame, true, {112, 84, 912, 684}},
        {"odd free space rounds toward zero", kPanel, 800, 600, 1025, 769, kNoFrame, true, {112, 84, 912, 684}},
        // 1106 x 729 outer: the width is cut to the screen and starts at 0.
        {"wider than the screen, clamped", kPanel, 1100, 700, 1024, 768, kFrame, true, {0, 19, 1024, 748}},
        {"taller than the screen, clamped", kPanel, 640, 800, 1024, 768, kFrame, true, {189, 0, 835, 768}},
        // (1024 - 1106) / 2 = -41; (1024 - 1107) / 2 = -41 as well (toward zero, not -42).
        {"wider than the screen, not clamped", kPanel, 1100, 700, 1024, 768, kFrame, false, {-41, 19, 1065, 748}},
        {"odd overflow truncates toward zero", kPanel, 1101, 700, 1024, 768, kFrame, false, {-41, 19, 1066, 748}},
        {"full screen at the origin", kFullScreen, 1024, 768, 1024, 768, kFrame, true, {0, 0, 1024, 768}},
        {"full screen smaller than the screen", kFullScreen, 800, 600, 1024, 768, kFrame, false, {0, 0, 800, 600}},
        {"no screen (no display)", kPanel, 640, 480, 0, 0, kNoFrame, false, {-320, -240, 320, 240}},
    };
    for (const Case& c : cases)
    {
        // The loop goes on after a failed EXPECT, so the row's name has to be part of the failure
        // output.
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(sameRect(windowRectFor(c.style, c.clientWidth, c.clientHeight, c.screenWidth, c.screenHeight,
                                           c.frame, c.clamp),
                             c.expected));
    }
}

TEST(WindowGeometry, AdjustGrowsOnlyDecoratedStyles)
{
    const RECT client{0, 0, 100, 50};
    EXPECT_TRUE(sameRect(adjustWindowRect(client, kPanel, kFrame), RECT{-3, -26, 103, 53}));
    // A sizing border alone counts as decorated, even without a caption.
    EXPECT_TRUE(sameRect(adjustWindowRect(client, WS_THICKFRAME, kFrame), RECT{-3, -26, 103, 53}));
    EXPECT_TRUE(sameRect(adjustWindowRect(client, kFullScreen, kFrame), client));

    // clientRectFor undoes it, and never yields a negative size.
    EXPECT_TRUE(sameRect(clientRectFor(RECT{-3, -26, 103, 53}, kPanel, kFrame), client));
    // The frame does not fit into this 4 x 10 rectangle. Left becomes 10 + 3 = 13 and top 10 + 26
    // = 36, but right would be 14 - 3 = 11 and bottom 20 - 3 = 17, so both are raised to 13 and
    // 36, a size of 0 x 0.
    EXPECT_TRUE(sameRect(clientRectFor(RECT{10, 10, 14, 20}, kPanel, kFrame), RECT{13, 36, 13, 36}));
}

// Unlike Win32's PtInRect, which leaves out the right and bottom edges, containsInclusive takes
// them in: x = 420 is inside, 421 is not.
TEST(WindowGeometry, EdgesCountAsInside)
{
    const RECT client{100, 50, 420, 250};
    struct Case
    {
        POINT point;
        bool inside;
    };
    const Case cases[] = {
        {{100, 50}, true}, {{420, 250}, true}, {{420, 50}, true}, {{260, 150}, true},
        {{99, 150}, false}, {{421, 150}, false}, {{260, 49}, false}, {{260, 251}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(containsInclusive(client, c.point), c.inside) << c.point.x << ", " << c.point.y;
}
