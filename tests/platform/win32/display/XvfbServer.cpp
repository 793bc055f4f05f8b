/*
 * Runs Xvfb as a child process and learns from a pipe which display number it chose. start()
 * forks, the child replaces itself with the server, and the parent blocks until the number
 * arrives, then publishes it in DISPLAY. stop() ends and reaps the child, and the destructor calls
 * it, so the server does not outlive its object.
 */
#include "XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace
{
    std::string findProgram(const std::string& name)
    {
        const char* path = std::getenv("PATH");
        std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
        std::string folder;
        while (std::getline(folders, folder, ':'))
        {
            const std::string candidate = folder + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        // An empty string means no PATH folder holds an executable of that name.
        return std::string();
    }
}

XvfbServer::~XvfbServer()
{
    stop();
}

bool XvfbServer::isInstalled()
{
    return !findProgram("Xvfb").empty();
}

bool XvfbServer::start(int width, int height)
{
    const std::string program = findProgram("Xvfb");
    if (program.empty())
        return false;
    int channel[2];
    if (pipe(channel) != 0)
        return false;

    pid_ = fork();
    if (pid_ == 0)
    {
        close(channel[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0)
        {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        const std::string fd = std::to_string(channel[1]);
        // A 640 by 480 request becomes "640x480x24".
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and stdio buffers inherited
        // from the parent, and closes the pipe.
        _exit(127);
    }
    // While the parent held this end open, read() could not report end of file after the child
    // died.
    close(channel[1]);
    if (pid_ < 0)
    {
        close(channel[0]);
        return false;
    }

    // The server writes its display number once it accepts connections.
    std::string number;
    // The ten second limit applies to each byte, not to the whole number.
    pollfd ready{channel[0], POLLIN, 0};
    while (poll(&ready, 1, 10000) > 0)
    {
        char c = 0;
        if (read(channel[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(channel[0]);
    if (number.empty())
    {
        stop();
        return false;
    }
    displayName_ = ":" + number;
    setenv("DISPLAY", displayName_.c_str(), 1);
    return true;
}

void XvfbServer::stop()
{
    if (pid_ > 0)
    {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    displayName_.clear();
}
