/*
 * Builds small Ogg files in memory as byte strings and finds where their pages start. Each maker
 * turns its clip into tracks, adds them to a fresh writer and returns the written bytes, so
 * nothing carries over between calls. The order of adding is what sets the two mixed makers apart.
 * The page scan works from the bytes alone.
 */
#include "tests/support/TheoraClips.h"

#include "tests/support/OggFixture.h"

#include "tools/theora-clip/OggClipWriter.h"

#include <algorithm>

namespace TovikTest
{
    namespace
    {
        TovikTools::TheoraTrack s_track( const FlatClip & _clip )
        {
            TovikTools::TheoraTrack track;
            track.serial = _clip.serial;
            track.width = _clip.width;
            track.height = _clip.height;
            track.fpsNumerator = _clip.fps;
            track.pagePerFrame = _clip.pagePerFrame;
            for( const FlatColour & colour : _clip.frames )
            {
                // Pictures take the track's coded size, not the clip's, so width and height must
                // be set before this loop.
                track.pictures.push_back( TovikTools::ClipPicture::flat( track.codedWidth(), track.codedHeight(), colour.y, colour.u, colour.v ) );
            }
            return track;
        }

        TovikTools::VorbisTrack s_tone( unsigned int _serial, unsigned int _frequency, unsigned long _frames )
        {
            TovikTools::VorbisTrack track;
            track.serial = _serial;
            track.frequency = _frequency;
            track.channels = 1;
            track.samples = toneFrames( 1, _frames );
            return track;
        }
    }

    std::vector<FlatColour> distinctColours( unsigned int _count )
    {
        static const FlatColour s_colours[] = {
            { 16, 128, 128 }, { 235, 128, 128 }, { 81, 90, 240 }, { 145, 54, 34 }, { 41, 240, 110 }, { 128, 128, 128 },
            { 200, 100, 160 }, { 60, 180, 70 }, { 170, 40, 200 }, { 100, 220, 20 }, { 30, 70, 150 }, { 220, 150, 90 },
        };
        const std::size_t known = sizeof( s_colours ) / sizeof( s_colours[0] );

        std::vector<FlatColour> colours;
        for( unsigned int i = 0; i != _count; ++i )
        {
            // Wraps after 12 entries: with a count of 14, i = 12 and 13 give the first two colours
            // again.
            colours.push_back( s_colours[i % known] );
        }
        return colours;
    }

    std::string makeTheoraClip( const FlatClip & _clip )
    {
        TovikTools::OggClipWriter writer;
        writer.addTheora( s_track( _clip ) );
        return writer.write();
    }

    std::string makeVorbisThenTheora( const FlatClip & _clip )
    {
        TovikTools::OggClipWriter writer;
        // Ogg tells streams apart by serial, so the sound takes the clip's plus 100; 22050 / 4 is
        // 5512 frames, about a quarter second.
        writer.addVorbis( s_tone( _clip.serial + 100, 22050, 22050 / 4 ) );
        writer.addTheora( s_track( _clip ) );
        return writer.write();
    }

    std::string makeTheoraThenVorbis( const FlatClip & _clip, unsigned int _frequency, unsigned long _soundFrames )
    {
        TovikTools::OggClipWriter writer;
        writer.addTheora( s_track( _clip ) );
        writer.addVorbis( s_tone( _clip.serial + 100, _frequency, _soundFrames ) );
        return writer.write();
    }

    std::string makeTwoTheoraStreams( const FlatClip & _first, const FlatClip & _second )
    {
        TovikTools::OggClipWriter writer;
        // Serials go in as given and default to 1, so the caller must make them differ.
        writer.addTheora( s_track( _first ) );
        writer.addTheora( s_track( _second ) );
        return writer.write();
    }

    std::vector<std::size_t> pageOffsets( const std::string & _file )
    {
        std::vector<std::size_t> offsets;
        std::size_t at = _file.find( "OggS" );
        while( at != std::string::npos )
        {
            // A tail too short for the 27-byte page header is not counted; past this check byte
            // 26, the segment count, is readable.
            if( at + 27 > _file.size() )
            {
                break;
            }
            offsets.push_back( at );
            const std::size_t segments = static_cast<unsigned char>( _file[at + 26] );
            std::size_t body = 0;
            for( std::size_t i = 0; i != segments && at + 27 + i < _file.size(); ++i )
            {
                body += static_cast<unsigned char>( _file[at + 27 + i] );
            }
            // Skipping the body keeps an "OggS" inside packet data from counting. Segments of 255
            // and 10 bytes resume the search at + 27 + 2 + 265; beyond the end, find gives npos
            // and the loop stops.
            at = _file.find( "OggS", at + 27 + segments + body );
        }
        return offsets;
    }
}
