#pragma once

#include <string>
#include <vector>

namespace TovikTools
{
    // One picture of a Theora clip in 4:2:0 Y'CbCr: the luma plane of the
    // clip's coded size and two chroma planes of half that size each way,
    // rows packed without padding.
    struct ClipPicture
    {
        std::vector<unsigned char> y;
        std::vector<unsigned char> u;
        std::vector<unsigned char> v;

        // A picture of one colour everywhere.
        static ClipPicture flat( unsigned int _width, unsigned int _height, unsigned char _y, unsigned char _u, unsigned char _v );
    };

    // A Theora stream to encode. Width and height are the picture's, and the
    // coded frame is that rounded up to a multiple of 16 each way; the
    // pictures are given at the coded size.
    struct TheoraTrack
    {
        unsigned int serial = 1;
        unsigned int width = 16;
        unsigned int height = 16;
        unsigned int fpsNumerator = 25;
        unsigned int fpsDenominator = 1;
        // 0 to 63; the highest keeps flat colours exact.
        int quality = 63;
        // Frames between key frames, the first always one (1: every frame).
        unsigned int keyframeInterval = 64;
        // One Ogg page a frame, or the pages libogg fills by itself.
        bool pagePerFrame = true;
        std::vector<ClipPicture> pictures;

        unsigned int codedWidth() const;
        unsigned int codedHeight() const;
    };

    // A Vorbis stream to encode: interleaved samples from -1 to 1.
    struct VorbisTrack
    {
        unsigned int serial = 2;
        unsigned int frequency = 22050;
        unsigned int channels = 1;
        float quality = 0.1f;
        // One Ogg page an audio packet, or the pages libogg fills by itself.
        bool pagePerPacket = false;
        std::vector<float> samples;
    };

    // Encodes tracks with libtheoraenc and libvorbisenc and lays them out as
    // one Ogg file: the beginning page of every track first, in the order
    // they were added, then their other header pages, then the data pages of
    // all tracks in time order.
    class OggClipWriter
    {
    public:
        void addTheora( const TheoraTrack & _track );
        void addVorbis( const VorbisTrack & _track );

        // The file; empty when an encoder refused its settings.
        std::string write() const;

    private:
        struct Track
        {
            bool theora;
            TheoraTrack video;
            VorbisTrack audio;
        };

        std::vector<Track> m_tracks;
    };
}
