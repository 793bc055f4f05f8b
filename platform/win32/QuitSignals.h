#pragma once

// SIGINT and SIGTERM as a request to quit, the way closing the window is one:
// the handler only notes the request, and the main loop closes the game on
// its next pass, so the game's shut-down (and what it saves) runs as usual.
// A second signal of the same kind ends the process at once, for a game that
// no longer reaches its loop.

namespace win32
{
    // Installs the handlers for SIGINT and SIGTERM; again is harmless.
    void installQuitSignals();

    // Whether a signal asked to quit since the last call; clears the request.
    bool takeQuitRequest();
}
