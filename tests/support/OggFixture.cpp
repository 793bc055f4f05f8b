#include "tests/support/OggFixture.h"

#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <cmath>

namespace TovikTest
{
    namespace
    {
        void s_appendPage( std::string & _file, const ogg_page & _page )
        {
            _file.append( reinterpret_cast<const char *>( _page.header ), static_cast<std::size_t>( _page.header_len ) );
            _file.append( reinterpret_cast<const char *>( _page.body ), static_cast<std::size_t>( _page.body_len ) );
        }

        void s_flushPages( std::string & _file, ogg_stream_state & _stream )
        {
            ogg_page page;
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
                samples[frame * _channels + channel] = 0.5f * std::sin( static_cast<float>( frame ) * 0.05f * static_cast<float>( channel + 1 ) );
            }
        }
        return samples;
    }

    std::string makeOggVorbis( unsigned int _frequency, unsigned int _channels, const std::vector<float> & _interleaved )
    {
        vorbis_info info;
        vorbis_info_init( &info );
        if( vorbis_encode_init_vbr( &info, static_cast<long>( _channels ), static_cast<long>( _frequency ), 0.1f ) != 0 )
        {
            vorbis_info_clear( &info );
            return std::string();
        }

        vorbis_comment comment;
        vorbis_comment_init( &comment );
        vorbis_dsp_state dsp;
        vorbis_analysis_init( &dsp, &info );
        vorbis_block block;
        vorbis_block_init( &dsp, &block );
        ogg_stream_state stream;
        ogg_stream_init( &stream, 20 );

        ogg_packet header;
        ogg_packet headerComment;
        ogg_packet headerCode;
        vorbis_analysis_headerout( &dsp, &comment, &header, &headerComment, &headerCode );
        ogg_stream_packetin( &stream, &header );
        ogg_stream_packetin( &stream, &headerComment );
        ogg_stream_packetin( &stream, &headerCode );

        std::string file;
        s_flushPages( file, stream );

        const unsigned long frames = _interleaved.size() / _channels;
        unsigned long written = 0;
        bool ended = false;
        while( ended == false )
        {
            const unsigned long count = frames - written < 1024 ? frames - written : 1024;
            if( count > 0 )
            {
                float ** buffer = vorbis_analysis_buffer( &dsp, static_cast<int>( count ) );
                for( unsigned long frame = 0; frame != count; ++frame )
                {
                    for( unsigned int channel = 0; channel != _channels; ++channel )
                    {
                        buffer[channel][frame] = _interleaved[( written + frame ) * _channels + channel];
                    }
                }
                vorbis_analysis_wrote( &dsp, static_cast<int>( count ) );
                written += count;
            }
            else
            {
                vorbis_analysis_wrote( &dsp, 0 );
                ended = true;
            }

            while( vorbis_analysis_blockout( &dsp, &block ) == 1 )
            {
                vorbis_analysis( &block, nullptr );
                vorbis_bitrate_addblock( &block );
                ogg_packet packet;
                while( vorbis_bitrate_flushpacket( &dsp, &packet ) != 0 )
                {
                    ogg_stream_packetin( &stream, &packet );
                    // A page a packet: the damage a test does to a page
                    // then costs only a little of the sound.
                    s_flushPages( file, stream );
                }
            }
        }
        s_flushPages( file, stream );

        ogg_stream_clear( &stream );
        vorbis_block_clear( &block );
        vorbis_dsp_clear( &dsp );
        vorbis_comment_clear( &comment );
        vorbis_info_clear( &info );
        return file;
    }

    std::string makeOggVorbisTone( unsigned int _frequency, unsigned int _channels, unsigned long _frames )
    {
        return makeOggVorbis( _frequency, _channels, toneFrames( _channels, _frames ) );
    }

    std::string makeOggTheoraOnly()
    {
        th_info info;
        th_info_init( &info );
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
        while( th_encode_flushheader( encoder, &comment, &packet ) > 0 )
        {
            ogg_stream_packetin( &stream, &packet );
        }

        std::string file;
        s_flushPages( file, stream );

        ogg_stream_clear( &stream );
        th_comment_clear( &comment );
        th_encode_free( encoder );
        return file;
    }
}
