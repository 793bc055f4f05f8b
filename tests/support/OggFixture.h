#pragma once

#include <string>
#include <vector>

namespace TovikTest
{
    // Ogg files made in memory by the Debian encoders, for the decoders and
    // everything that plays sound. Nothing is read from disk.

    // The sample frames of a test tone: a sine of a different pitch in each
    // channel, interleaved, at half of full scale.
    std::vector<float> toneFrames( unsigned int _channels, unsigned long _frames );

    // An Ogg Vorbis file of the interleaved samples (-1 to 1), encoded by
    // libvorbisenc at quality 0.1 with one audio packet a page; the file
    // holds exactly that many frames.
    std::string makeOggVorbis( unsigned int _frequency, unsigned int _channels, const std::vector<float> & _interleaved );

    // A tone of that many frames, as makeOggVorbis encodes it.
    std::string makeOggVorbisTone( unsigned int _frequency, unsigned int _channels, unsigned long _frames );

    // An Ogg file with only a Theora video stream: its three header packets
    // from libtheoraenc for a 16 x 16 picture, and no frame.
    std::string makeOggTheoraOnly();
}
