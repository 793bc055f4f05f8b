#pragma once

#include <string>

namespace Tovik
{
    // The rules of the accounts' ini files ("Accounts.ini" and each
    // account's "settings.ini") and the one way they are written. The files
    // are read back through ConfigFile, which splits a line at the first of
    // "\t:=", trims blanks and skips comment and section lines: only names
    // and values that survive that are ever written.
    class AccountFile
    {
    public:
        // "Accounts.ini", the list of the accounts in the user data folder.
        static const char * listName();

        // The file engine's output name (relative to the user data folder)
        // as a path the readers open: the same file.
        static std::string userPath( const std::string & _name );

        // Replaces the file with the text: it is written beside its place
        // under a temporary name first and then moved over the old file, so
        // a crash or a full disk leaves the old file whole. False when it
        // could not be written or moved.
        static bool write( const std::string & _name, const std::string & _text );

        // A key comes back as it is: no separator, line break, zero byte or
        // blank at either end, and no "#", "@" or "[" first.
        static bool isKeyKept( const std::string & _key );
        // A value comes back as it is but for blanks at its ends, which the
        // reader trims: no line break or zero byte.
        static bool isValueKept( const std::string & _value );

        // An account name is one folder of its own in the user data folder
        // and a value of "Accounts.ini": not empty, "." or "..", and without
        // "/", "\\", control characters or blanks at either end. Nor is it,
        // in any case, the name of the list or of the list's temporary file,
        // which its folder would take the place of.
        static bool isAccountName( const std::string & _name );
    };
}
