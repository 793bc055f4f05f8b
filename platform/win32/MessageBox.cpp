/*
 * Delivers message box text to a replaceable sink, or to stderr when none is set, and answers IDOK
 * at once.
 */
#include "platform/win32/MessageBox.h"

#include <cstdio>
#include <mutex>

namespace win32
{
    namespace
    {
        std::mutex s_sinkMutex;
        MessageBoxSink s_sink;

        void writeToStderr(const std::string& text, const std::string& caption)
        {
            std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
            std::fflush(stderr);
        }
    }

    int messageBox(const std::string& text, const std::string& caption, UINT style)
    {
        MessageBoxSink sink;
        {
            // The sink is copied under the lock and called outside it. std::mutex is not
            // recursive, so a sink that opens another box or replaces itself would otherwise
            // deadlock.
            std::lock_guard<std::mutex> lock(s_sinkMutex);
            sink = s_sink;
        }
        if (sink)
            sink(text, caption, style);
        else
            writeToStderr(text, caption);
        return IDOK;
    }

    MessageBoxSink setMessageBoxSink(MessageBoxSink sink)
    {
        std::lock_guard<std::mutex> lock(s_sinkMutex);
        MessageBoxSink previous = std::move(s_sink);
        s_sink = std::move(sink);
        return previous;
    }
}
