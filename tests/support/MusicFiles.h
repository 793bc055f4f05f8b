#pragma once

#include "tests/support/FakeFileSystem.h"

#include <string>
#include <utility>
#include <vector>

// The files of the tests that play music over the in-memory file system:
// playlist packs written, and the Ogg files that playing opened.

namespace TovikTest
{
    // A playlist file and its content inside the root element Playlist.
    typedef std::pair<std::string, std::string> PlaylistFile;

    // Writes each playlist as _folder + name + ".xml" and the pack
    // _folder + "Music.resource" that declares each under its name as a
    // "ResourcePlaylist", followed by the other resource entries of _extra;
    // answers the pack's name.
    inline std::string writePlaylistPack( FakeFileSystem & _files, const std::string & _folder,
                                          const std::vector<PlaylistFile> & _playlists, const std::string & _extra )
    {
        std::string pack = "<DataBlock>";
        for( const PlaylistFile & playlist : _playlists )
        {
            _files.addFile( _folder + playlist.first + ".xml", "<Playlist>" + playlist.second + "</Playlist>" );
            pack += "<Resource Name=\"" + playlist.first + "\" Type=\"ResourcePlaylist\"><File Path=\"" + playlist.first + ".xml\"/></Resource>";
        }
        pack += _extra + "</DataBlock>";
        const std::string name = _folder + "Music.resource";
        _files.addFile( name, pack );
        return name;
    }

    // The Ogg files opened since the _seen'th file opened, in order; _seen
    // moves on past them.
    inline std::vector<std::string> takeOpenedSounds( const FakeFileSystem & _files, std::size_t & _seen )
    {
        std::vector<std::string> sounds;
        const std::vector<std::string> & opened = _files.openedNames();
        for( std::size_t index = _seen; index < opened.size(); ++index )
        {
            if( opened[index].size() > 4 && opened[index].compare( opened[index].size() - 4, 4, ".ogg" ) == 0 )
            {
                sounds.push_back( opened[index] );
            }
        }
        _seen = opened.size();
        return sounds;
    }
}
