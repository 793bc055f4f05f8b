#pragma once

#include "tests/support/FakeFileSystem.h"

#include <string>
#include <utility>
#include <vector>

namespace TovikTest
{
    // A playlist file and its content inside the root element Playlist.
    typedef std::pair<std::string, std::string> PlaylistFile;

    // Writes each playlist as _folder + name + ".xml" and the pack
    // _folder + "Music.resource" that declares each under its name as a
    // "ResourcePlaylist", followed by the other resource entries of _extra;
    // answers the pack's name. Header-only, like the file system it writes.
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
}
