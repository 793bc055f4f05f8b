/*
 * Builds small Ogg files in memory for decoder tests. Sound goes from generated or given samples
 * through a VorbisTrack to OggClipWriter, which returns the file. The video-only file is made here
 * directly: the Theora encoder yields header packets, an Ogg stream gathers them, and the page
 * helpers append the finished pages to a string.
 */
#include "tests/support/OggFixture.h"

#include "tools/theora-clip/OggClipWriter.h"

#include <theora/theoraenc.h>

#include <cmath>

namespace TovikTest
{
    namespace
    {
        void s_appendPage( std::string & _file, const ogg_page & _page )
        {
            // Header and body point into memory that libogg owns and reuses, so both are copied
            // before the stream is touched again.
            _file.append( reinterpret_cast<const char *>( _page.header ), static_cast<std::size_t>( _page.header_len ) );
            _file.append( reinterpret_cast<const char *>( _page.body ), static_cast<std::size_t>( _page.body_len ) );
        }

        void s_flushPages( std::string & _file, ogg_stream_state & _stream )
        {
            ogg_page page;
            // Flushing forces out pages that are not yet full, where ogg_stream_pageout could hold
            // short packets back; 0 means nothing is left.
            while( ogg_stream_flush( &_stream, &page ) != 0 )
            {
                s_appendPage( _file, page );
            }
        }
    }

    std::vector<float> toneFrames( unsigned int _channels, unsigned long _frames )
    {
        std::vector<float> samples( _frames * _channels );
        for( unsigned long frame = 0; frame != _frames; ++frame )
        {
            for( unsigned int channel = 0; channel != _channels; ++channel )
            {
                // Channel 0 advances 0.05 radians a frame, a period of about 126 frames; channel 1
                // advances 0.1, about 63 frames. The differing pitches let a test notice swapped
                // channels.
                samples[frame * _channels + channel] = 0.5f * std::sin( static_cast<float>( frame ) * 0.05f * static_cast<float>( channel + 1 ) );
            }
        }
        return samples;
    }

    std::string makeOggVorbis( unsigned int _frequency, unsigned int _channels, const std::vector<float> & _interleaved )
    {
        TovikTools::VorbisTrack track;
        track.serial = 20;
        track.frequency = _frequency;
        track.channels = _channels;
        track.quality = 0.1f;
        // A page a packet: the damage a test does to a page then costs only
        // a little of the sound.
        track.pagePerPacket = true;
        track.samples = _interleaved;
        TovikTools::OggClipWriter writer;
        writer.addVorbis( track );
        return writer.write();
    }

    std::string makeOggVorbisTone( unsigned int _frequency, unsigned int _channels, unsigned long _frames )
    {
        return makeOggVorbis( _frequency, _channels, toneFrames( _channels, _frames ) );
    }

    std::string makeOggTheoraOnly()
    {
        th_info info;
        th_info_init( &info );
        // Theora needs the coded frame size in multiples of 16; the picture fills it entirely, so
        // there is no cropping.
        info.frame_width = 16;
        info.frame_height = 16;
        info.pic_width = 16;
        info.pic_height = 16;
        info.fps_numerator = 25;
        info.fps_denominator = 1;
        info.aspect_numerator = 1;
        info.aspect_denominator = 1;
        info.pixel_fmt = TH_PF_420;
        info.quality = 32;

        th_enc_ctx * encoder = th_encode_alloc( &info );
        // The encoder keeps its own copy of the settings, so info can be cleared at once, before
        // the null check, and neither path leaks it.
        th_info_clear( &info );
        if( encoder == nullptr )
        {
            return std::string();
        }

        th_comment comment;
        th_comment_init( &comment );
        ogg_stream_state stream;
        ogg_stream_init( &stream, 21 );

        ogg_packet packet;
        // Each call yields one header packet and 0 ends the loop. The packet's memory belongs to
        // the encoder, but ogg_stream_packetin copies it, so the next call may reuse it.
        while( th_encode_flushheader( encoder, &comment, &packet ) > 0 )
        {
            ogg_stream_packetin( &stream, &packet );
        }

        std::string file;
        s_flushPages( file, stream );

        // The file string holds copies of the pages by now, so the stream, comment and encoder can
        // all be freed.
        ogg_stream_clear( &stream );
        th_comment_clear( &comment );
        th_encode_free( encoder );
        return file;
    }
}
