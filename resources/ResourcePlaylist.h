#pragma once

#include "resources/ResourceReference.h"

#include <string>
#include <vector>

namespace Tovik
{
    // A list of music tracks read from a playlist file, with its loop and
    // shuffle options. The music player copies the list and streams the
    // tracks itself; the track names are relative to the category.
    class ResourcePlaylist
        : public ResourceReference
    {
    public:
        typedef std::vector<std::string> TVectorTracks;

    public:
        explicit ResourcePlaylist( const ResourceFactoryParam & _params );
        ~ResourcePlaylist() override;

    public:
        static void * genObject( void * _data );

    public:
        void accept( ResourceVisitor * _visitor ) override;
        // File Path: the playlist file.
        void loader( XmlElement * _element ) override;

    public:
        // The tracks whose files exist, as written, in file order; empty
        // before the first compile.
        const TVectorTracks & getTracks() const;
        // Track _index, or the shared empty string past the end.
        const std::string & getTrack( unsigned int _index ) const;
        bool getLoop() const;
        bool getShuffle() const;
        const std::string & getFilePath() const;
        void setFilePath( const std::string & _path );

    protected:
        // Reads the playlist file into an empty list; fails (with a warning)
        // only when the file cannot be parsed.
        bool _compile() override;
        // The list and the flags stay.
        void _release() override;

    private:
        // The elements outside a Tracks block.
        void loaderTracks_( XmlElement * _element );
        // The elements inside one.
        void loaderTrack_( XmlElement * _element );

    private:
        bool m_loop;
        bool m_shuffle;
        TVectorTracks m_tracks;
        std::string m_filePath;
    };
}
