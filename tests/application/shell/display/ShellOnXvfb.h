#pragma once

// What every test of the shell on a real X server shares: a private Xvfb,
// a folder of its own as the working folder (with a valid application file),
// a second client for the test's own requests and XTest, and the shell over
// the fakes' world, gone again before the server is.

#include "../unit/ShellFakes.h"

#include "tests/platform/win32/display/XvfbServer.h"

#include "application/WinApplication.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

struct _XDisplay;

namespace ShellTest
{
    class ShellOnXvfb
        : public ::testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        XvfbServer server;
        _XDisplay * peer = nullptr;
        std::string folder;
        std::string previousFolder;
        FakeWorld world;
        std::unique_ptr<Tovik::WinApplication> shell;
    };
}
