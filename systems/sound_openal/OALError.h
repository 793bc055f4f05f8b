#pragma once

namespace Tovik
{
    // OpenAL errors of the sound back-end go to standard output, never to
    // the log, and never change what the caller does next.

    // Prints the pending error, when there is one, as "Error: %s\n"; true
    // when there was one.
    bool printALError();

    // The same with "OAL Error: %s\n", the streamed buffer's stop.
    bool printALStreamError();

    // Fetches the pending error and forgets it.
    void dropALError();

    // Fetches errors until none is pending.
    void drainALErrors();
}
