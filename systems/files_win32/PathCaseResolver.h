#pragma once

#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace Tovik
{
    // Finds an existing entry whose path matches a name ignoring case, as
    // Windows names do: content authored there may say "scene.xml" for
    // "Scene.xml". Each component is matched exactly when it exists, else
    // against its folder's listing; listings are cached and read again when
    // the folder's modification time changes.
    class PathCaseResolver
    {
    public:
        // The matching path, or empty when some component has no match. A
        // relative path is resolved from the working folder and stays
        // relative.
        std::string resolve( const std::string & _path );

        // Lower case for ASCII, Latin-1, Greek and Cyrillic letters in UTF-8;
        // other bytes unchanged.
        static std::string foldCase( const std::string & _name );

    private:
        struct Listing
        {
            struct timespec modified;
            std::vector<std::string> names;
        };

        // The first name in _folder that folds like _name; empty when none.
        std::string findFolded_( const std::string & _folder, const std::string & _name, bool _fresh );
        // The cached listing, read again when stale or when _fresh.
        const std::vector<std::string> * listFolder_( const std::string & _folder, bool _fresh );

    private:
        std::map<std::string, Listing> m_listings;
    };
}
