#pragma once

#include <string>
#include <vector>

namespace TovikTest
{
    // Ogg Theora clips made in memory by make-theora-clip's encoder library:
    // every frame one flat colour, so that a decoded frame shows exactly
    // which one it is and converts to known pixels.
    struct FlatColour
    {
        unsigned char y;
        unsigned char u;
        unsigned char v;
    };

    struct FlatClip
    {
        unsigned int width = 16;
        unsigned int height = 16;
        unsigned int fps = 25;
        std::vector<FlatColour> frames;
        // One page a frame, or pages as full as libogg makes them.
        bool pagePerFrame = true;
        unsigned int serial = 1;
    };

    // Colours that the encoder keeps exact and that differ in each plane,
    // as many as asked (they repeat after a dozen).
    std::vector<FlatColour> distinctColours( unsigned int _count );

    // The clip alone.
    std::string makeTheoraClip( const FlatClip & _clip );

    // The clip after a Vorbis stream (its beginning page first).
    std::string makeVorbisThenTheora( const FlatClip & _clip );

    // The clip with a sound after it, as make-theora-clip lays them out.
    std::string makeTheoraThenVorbis( const FlatClip & _clip, unsigned int _frequency, unsigned long _soundFrames );

    // Two Theora streams, the first one's beginning page first.
    std::string makeTwoTheoraStreams( const FlatClip & _first, const FlatClip & _second );

    // The byte offsets where each Ogg page of the file starts.
    std::vector<std::size_t> pageOffsets( const std::string & _file );
}
