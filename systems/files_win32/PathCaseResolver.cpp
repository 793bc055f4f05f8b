/*
 * Turns a path whose letter case may be off into the spelling found on disk, one component at a
 * time. resolve builds its answer from the left, so a folder is listed under the spelling already
 * settled for it. A component that stat cannot find goes to findFolded_, which compares
 * case-folded names from listFolder_. Listings stay in m_listings between calls, keyed by folder
 * path, and are checked against the folder's current modification time at each use.
 */
#include "systems/files_win32/PathCaseResolver.h"

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

namespace Tovik
{
    namespace
    {
        unsigned int s_foldCodePoint( unsigned int _c )
        {
            // 0xD7 is the multiplication sign, not a letter: adding 0x20 would turn it into the
            // division sign 0xF7.
            if( _c >= 0xC0 && _c <= 0xDE && _c != 0xD7 )
            {
                return _c + 0x20;
            }
            // 0x3A2 is an unassigned gap among the capitals; shifted, it would become the final
            // sigma 0x3C2.
            if( _c >= 0x391 && _c <= 0x3A9 && _c != 0x3A2 )
            {
                return _c + 0x20;
            }
            if( _c >= 0x410 && _c <= 0x42F )
            {
                return _c + 0x20;
            }
            if( _c >= 0x400 && _c <= 0x40F )
            {
                return _c + 0x50;
            }

            return _c;
        }

        std::string s_joinComponent( const std::string & _folder, const std::string & _name )
        {
            if( _folder.empty() )
            {
                return _name;
            }
            // The root "/" already ends in the separator, so "/" and "usr" give "/usr" rather than
            // "//usr".
            if( _folder.back() == '/' )
            {
                return _folder + _name;
            }

            return _folder + "/" + _name;
        }

        bool s_exists( const std::string & _path )
        {
            struct stat info;
            return ::stat( _path.c_str(), &info ) == 0;
        }
    }

    std::string PathCaseResolver::foldCase( const std::string & _name )
    {
        std::string folded;
        folded.reserve( _name.size() );

        for( std::string::size_type i = 0; i != _name.size(); ++i )
        {
            unsigned char c = static_cast<unsigned char>( _name[i] );
            if( c < 0x80 )
            {
                folded.push_back( static_cast<char>( c >= 'A' && c <= 'Z' ? c + ( 'a' - 'A' ) : c ) );
                continue;
            }

            // Every letter folded here is a two-byte sequence, and so is
            // its lower case.
            unsigned char next = i + 1 < _name.size() ? static_cast<unsigned char>( _name[i + 1] ) : 0;
            // At the end of the string next is 0, which fails the continuation test, so a cut-off
            // lead byte is copied as it is. Longer sequences fail the lead test and pass through
            // byte by byte.
            if( ( c & 0xE0 ) == 0xC0 && ( next & 0xC0 ) == 0x80 )
            {
                // The lead byte can change too: D0 A0 decodes to 0x420, folds to 0x440 and is
                // written as D1 80.
                unsigned int code = ( ( c & 0x1Fu ) << 6 ) | ( next & 0x3Fu );
                unsigned int lower = s_foldCodePoint( code );
                folded.push_back( static_cast<char>( 0xC0 | ( lower >> 6 ) ) );
                folded.push_back( static_cast<char>( 0x80 | ( lower & 0x3F ) ) );
                ++i;
                continue;
            }

            folded.push_back( static_cast<char>( c ) );
        }

        return folded;
    }

    std::string PathCaseResolver::resolve( const std::string & _path )
    {
        if( _path.empty() )
        {
            return std::string();
        }

        std::string resolved = _path[0] == '/' ? "/" : "";

        std::string::size_type begin = 0;
        // The bound includes size() because begin steps past each separator: the last component
        // sets begin to size() + 1, which ends the loop. Empty components are skipped, so "a//b/"
        // is walked as "a", "b" and loses its trailing slash.
        while( begin <= _path.size() )
        {
            std::string::size_type end = _path.find( '/', begin );
            if( end == std::string::npos )
            {
                end = _path.size();
            }

            std::string component = _path.substr( begin, end - begin );
            begin = end + 1;

            if( component.empty() )
            {
                continue;
            }

            std::string exact = s_joinComponent( resolved, component );
            // The dot components are kept without a lookup, since listFolder_ leaves them out of
            // its listings and they could never match there.
            if( component == "." || component == ".." || s_exists( exact ) )
            {
                resolved = exact;
                continue;
            }

            const std::string folder = resolved.empty() ? "." : resolved;
            std::string match = findFolded_( folder, component, false );
            if( match.empty() )
            {
                // A folder's time stamp can miss a change made within the
                // same clock tick as the cached listing: read it once more.
                match = findFolded_( folder, component, true );
            }
            if( match.empty() )
            {
                return std::string();
            }

            resolved = s_joinComponent( resolved, match );
        }

        return resolved;
    }

    std::string PathCaseResolver::findFolded_( const std::string & _folder, const std::string & _name, bool _fresh )
    {
        // The pointer leads into m_listings and holds only until that entry is replaced or erased,
        // so the match is returned as a copy.
        const std::vector<std::string> * names = listFolder_( _folder, _fresh );
        if( names == nullptr )
        {
            return std::string();
        }

        const std::string folded = foldCase( _name );
        // Byte order puts ASCII capitals first: with "SCENE.xml" and "Scene.xml" both present, a
        // request for "scene.xml" gets "SCENE.xml".
        for( const std::string & name : *names )
        {
            if( foldCase( name ) == folded )
            {
                return name;
            }
        }

        return std::string();
    }

    const std::vector<std::string> * PathCaseResolver::listFolder_( const std::string & _folder, bool _fresh )
    {
        struct stat info;
        if( ::stat( _folder.c_str(), &info ) != 0 || S_ISDIR( info.st_mode ) == false )
        {
            m_listings.erase( _folder );
            return nullptr;
        }

        auto it = m_listings.find( _folder );
        if( it != m_listings.end() && _fresh == false
            && it->second.modified.tv_sec == info.st_mtim.tv_sec
            && it->second.modified.tv_nsec == info.st_mtim.tv_nsec )
        {
            return &it->second.names;
        }

        DIR * dir = ::opendir( _folder.c_str() );
        if( dir == nullptr )
        {
            return nullptr;
        }

        Listing listing;
        // This stamp was taken before the folder is read. A change during the reading gives the
        // folder a later time, so the next call sees a mismatch and lists it again.
        listing.modified = info.st_mtim;
        while( struct dirent * entry = ::readdir( dir ) )
        {
            std::string name = entry->d_name;
            if( name != "." && name != ".." )
            {
                listing.names.push_back( name );
            }
        }
        ::closedir( dir );

        // Sorted, so that of two names differing only in case the same one
        // is found every time.
        std::sort( listing.names.begin(), listing.names.end() );

        Listing & stored = m_listings[_folder];
        stored = std::move( listing );

        return &stored.names;
    }
}
