#pragma once

// A private X server for one test: Xvfb on a display number it picks itself
// (-displayfd), with DISPLAY pointing at it while it runs.

#include <string>
#include <sys/types.h>

class XvfbServer
{
public:
    XvfbServer() = default;
    ~XvfbServer();

    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Whether the Xvfb program can be found at all.
    static bool isInstalled();

    // Starts the server with one screen of the given size; false when it
    // did not come up.
    bool start(int width, int height);
    void stop();

    const std::string& displayName() const { return displayName_; }

private:
    pid_t pid_ = -1;
    std::string displayName_;
};
