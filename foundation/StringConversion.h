#pragma once

#include <string>

// Conversions between the engine's UTF-8 strings, wide text and the "ANSI"
// code page, which is a setting here (any iconv name) and UTF-8 unless set.
// Every conversion reads its input up to the first zero character; a
// character the target lacks becomes "?" (U+FFFD in wide text) rather than
// failing the whole string.
class StringConversion
{
public:
    static std::string s_utf8ToAnsi( const std::string & _utf8 );
    static std::string s_ansiToUtf8( const std::string & _ansi );

    // Wide text is wchar_t, which holds UTF-32 on Linux.
    static std::wstring s_UTF8ToWChar( const std::string & _utf8 );
    static std::string s_WCharToUTF8( const wchar_t * _wide );

    // Chooses the "ANSI" code page by its iconv name ("CP1251", "CP1252",
    // "UTF-8"). False, and the previous choice stays, when iconv does not
    // know the name.
    static bool s_setAnsiCodePage( const std::string & _name );
    static const std::string & s_getAnsiCodePage();
};
