#pragma once

// Conversion between UTF-8 and the "ANSI" code page, the single-byte code
// page that Windows programs exchange text in. Here the ANSI code page is a
// setting (UTF-8 unless changed), converted through iconv.

#include <string>

namespace win32
{
    // Chooses the ANSI code page by its iconv name ("CP1251", "ISO-8859-1",
    // "UTF-8"); false, with the setting kept, for a name iconv does not know.
    bool setAnsiCodePage(const std::string& name);
    std::string ansiCodePage();

    // Characters the ANSI code page lacks become '?' (as WideCharToMultiByte's
    // default character); malformed UTF-8 becomes '?' as well.
    std::string utf8ToAnsi(const std::string& text);

    // Bytes the ANSI code page leaves undefined become U+FFFD.
    std::string ansiToUtf8(const std::string& text);
}
