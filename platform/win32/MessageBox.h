#pragma once

// Message boxes. There is no dialog here: a box's caption and text go to a
// sink, by default a line on stderr; tests replace the sink to read them.

#include "platform/win32/Win32Types.h"

#include <functional>
#include <string>

namespace win32
{
    // Receives each box: its text, caption and MB_ style.
    using MessageBoxSink = std::function<void(const std::string& text, const std::string& caption, UINT style)>;

    // Shows a box (the owner window is not needed without dialogs); returns IDOK.
    int messageBox(const std::string& text, const std::string& caption, UINT style);

    // Replaces the sink and returns the previous one; an empty sink restores stderr.
    MessageBoxSink setMessageBoxSink(MessageBoxSink sink);
}
