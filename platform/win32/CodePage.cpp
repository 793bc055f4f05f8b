/*
 * Converts text between UTF-8 and one process-wide code page by way of iconv. The code page name
 * is shared state behind a mutex; both conversions take a copy of it first, so a change from
 * another thread does not affect one already running. When the code page is itself UTF-8 the text
 * is returned as it is, otherwise convert does the work.
 */
#include "platform/win32/CodePage.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <mutex>

namespace win32
{
    namespace
    {
        std::mutex s_settingMutex;
        std::string s_ansiCodePage = "UTF-8";

        // Compares letters and digits alone, in upper case, so "utf-8", "UTF8" and "Utf_8" all
        // count.
        bool isUtf8(const std::string& name)
        {
            std::string letters;
            for (char c : name)
                if (std::isalnum(static_cast<unsigned char>(c)))
                    letters += char(std::toupper(static_cast<unsigned char>(c)));
            return letters == "UTF8";
        }

        // Bytes of the UTF-8 sequence that begins with this byte (1 for a stray
        // continuation or invalid lead byte, so the walk always advances).
        std::size_t utf8SequenceLength(unsigned char lead)
        {
            // 0xC0, 0xC1 and 0xF5 upwards cannot begin valid UTF-8. 0xF5 fails the first test,
            // reaches the second and gets 1 there.
            if (lead >= 0xF0 && lead <= 0xF4) return 4;
            if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
            if (lead >= 0xC2) return 2;
            return 1;
        }

        // Gives an empty string when iconv has no converter for the pair.
        std::string convert(const std::string& text, const std::string& from, const std::string& to,
                            const std::string& replacement, bool fromUtf8)
        {
            iconv_t converter = iconv_open(to.c_str(), from.c_str());
            if (converter == reinterpret_cast<iconv_t>(-1))
                return std::string();

            std::string result;
            char buffer[1024];
            char* input = const_cast<char*>(text.data());
            std::size_t inputLeft = text.size();
            while (inputLeft > 0)
            {
                char* output = buffer;
                std::size_t outputLeft = sizeof buffer;
                const std::size_t status = iconv(converter, &input, &inputLeft, &output, &outputLeft);
                // Saved at once, because the append below may change errno.
                const int error = errno;
                result.append(buffer, sizeof buffer - outputLeft);
                // E2BIG just means the buffer is full: its contents are already appended, and the
                // next round continues with an empty one.
                if (status != std::size_t(-1) || error == E2BIG)
                    continue;
                // An invalid, unmappable or cut-off character: replace it and
                // go on after it.
                result += replacement;
                // EINVAL means the input ends inside a character, so one replacement stands for
                // the rest.
                if (error == EINVAL)
                    break;
                std::size_t skip = 1;
                if (fromUtf8)
                {
                    const std::size_t length = utf8SequenceLength(static_cast<unsigned char>(*input));
                    // Skips the whole character so that it yields one replacement: for E2 82 AC,
                    // skip goes from 1 to 3. It stops early at a byte that is no continuation,
                    // which may begin the next character.
                    while (skip < length && skip < inputLeft &&
                           (static_cast<unsigned char>(input[skip]) & 0xC0) == 0x80)
                        ++skip;
                }
                input += skip;
                inputLeft -= skip;
            }
            iconv_close(converter);
            return result;
        }
    }

    bool setAnsiCodePage(const std::string& name)
    {
        // Tried before the setting is touched, so an unknown name leaves the old code page in
        // force.
        iconv_t probe = iconv_open("UTF-8", name.c_str());
        if (probe == reinterpret_cast<iconv_t>(-1))
            return false;
        iconv_close(probe);
        std::lock_guard<std::mutex> lock(s_settingMutex);
        s_ansiCodePage = name;
        return true;
    }

    std::string ansiCodePage()
    {
        std::lock_guard<std::mutex> lock(s_settingMutex);
        return s_ansiCodePage;
    }

    std::string utf8ToAnsi(const std::string& text)
    {
        const std::string codePage = ansiCodePage();
        if (isUtf8(codePage))
            return text;
        return convert(text, "UTF-8", codePage, "?", true);
    }

    std::string ansiToUtf8(const std::string& text)
    {
        const std::string codePage = ansiCodePage();
        if (isUtf8(codePage))
            return text;
        // The replacement is U+FFFD in UTF-8. A bad byte is skipped singly here, as the length of
        // a character in the code page is not known.
        return convert(text, codePage, "UTF-8", "\xEF\xBF\xBD", false);
    }
}
