/*
 * Checks both routes a message box can take: to an installed sink, which gets the text, caption
 * and style, or to stderr as one "caption: text" line when no sink is set. The sink is
 * process-wide state, so each test sets the one it needs.
 */
#include "platform/win32/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

using namespace win32;

namespace
{
    // Runs `action` with stderr going into a pipe and returns what it wrote.
    template <typename Action>
    std::string captureStderr(Action action)
    {
        // Flushes text buffered earlier, so that it goes to the real stderr and not into the pipe.
        std::fflush(stderr);
        int channel[2];
        if (pipe(channel) != 0)
            return "pipe failed";
        const int saved = dup(STDERR_FILENO);
        dup2(channel[1], STDERR_FILENO);
        // With this copy closed, descriptor 2 is the last write end here; restoring stderr closes
        // it, and the read loop can then reach end of file.
        close(channel[1]);
        action();
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        std::string text;
        char buffer[256];
        ssize_t got = 0;
        while ((got = read(channel[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, std::size_t(got));
        close(channel[0]);
        return text;
    }
}

TEST(MessageBox, SinkReceivesTextCaptionAndStyle)
{
    struct Box
    {
        std::string text, caption;
        UINT style;
    };
    std::vector<Box> boxes;
    setMessageBoxSink([&](const std::string& text, const std::string& caption, UINT style) {
        boxes.push_back({text, caption, style});
    });
    EXPECT_EQ(messageBox("Another instance of Game is already running", "Game", MB_ICONWARNING), IDOK);
    EXPECT_EQ(messageBox("Failed to initialize Render System", "Crititcal Error", MB_ICONERROR), IDOK);
    // The sink holds a reference to the local boxes, so it has to be removed before this test
    // returns.
    const MessageBoxSink previous = setMessageBoxSink(nullptr);
    EXPECT_TRUE(bool(previous));

    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Another instance of Game is already running");
    EXPECT_EQ(boxes[0].caption, "Game");
    EXPECT_EQ(boxes[0].style, MB_ICONWARNING);
    EXPECT_EQ(boxes[1].caption, "Crititcal Error");
}

TEST(MessageBox, WithoutASinkTheBoxGoesToStderr)
{
    setMessageBoxSink(nullptr);
    const std::string written =
        captureStderr([] { messageBox("Application files missing or corrupt", "Critical Error", MB_ICONERROR); });
    EXPECT_EQ(written, "Critical Error: Application files missing or corrupt\n");
}
