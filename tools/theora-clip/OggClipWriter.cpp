/*
 * Encodes each added track into Ogg pages held in memory, then joins the pages into one file.
 * Every track gets its own libogg stream: the encoder's packets go in, finished pages come out,
 * and each data page is stored with a time in seconds. The Theora and Vorbis paths fill the same
 * EncodedTrack, so the final step needs only bytes and times to interleave them. A track that
 * fails leaves its ok flag false, and the whole result is then an empty string.
 */
#include "tools/theora-clip/OggClipWriter.h"

#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>

namespace TovikTools
{
    namespace
    {
        struct TimedPage
        {
            // Seconds at the end of the page's last packet.
            double time;
            unsigned int track;
            std::string bytes;
        };

        // What one track gives: its beginning page, its other header pages
        // and its data pages.
        struct EncodedTrack
        {
            std::string first;
            std::string headers;
            std::vector<TimedPage> pages;
            // Set only at the very end of an encode, so every early return reports failure, even
            // when header pages were already collected.
            bool ok = false;
        };

        // Copies the page, because an ogg_page only points into memory of the stream, which later
        // calls on that stream may reuse.
        std::string s_pageBytes( const ogg_page & _page )
        {
            std::string bytes( reinterpret_cast<const char *>( _page.header ), static_cast<std::size_t>( _page.header_len ) );
            bytes.append( reinterpret_cast<const char *>( _page.body ), static_cast<std::size_t>( _page.body_len ) );
            return bytes;
        }

        // Forces everything waiting in the stream out as pages, even partly filled ones. The next
        // packet therefore starts a new page, which is how headers are kept apart from each other
        // and from the data.
        std::string s_flush( ogg_stream_state & _stream )
        {
            std::string bytes;
            ogg_page page;
            while( ogg_stream_flush( &_stream, &page ) != 0 )
            {
                bytes += s_pageBytes( page );
            }
            return bytes;
        }

        // With _flush the waiting packets leave at once; without it libogg hands out a page only
        // when it has gathered enough. All pages taken in one call get the same _time, so a packet
        // spread over several pages yields equal times.
        void s_takePages( ogg_stream_state & _stream, bool _flush, double _time, unsigned int _track, std::vector<TimedPage> & _pages )
        {
            ogg_page page;
            while( ( _flush == true ? ogg_stream_flush( &_stream, &page ) : ogg_stream_pageout( &_stream, &page ) ) != 0 )
            {
                _pages.push_back( TimedPage{ _time, _track, s_pageBytes( page ) } );
            }
        }

        EncodedTrack s_encodeTheora( const TheoraTrack & _track, unsigned int _index )
        {
            EncodedTrack out;

            th_info info;
            th_info_init( &info );
            // The frame is the size really coded and the picture is the part to show, placed at
            // offset 0, 0. A picture of 100 by 50 is coded as 112 by 64.
            info.frame_width = _track.codedWidth();
            info.frame_height = _track.codedHeight();
            info.pic_width = _track.width;
            info.pic_height = _track.height;
            info.pic_x = 0;
            info.pic_y = 0;
            info.fps_numerator = _track.fpsNumerator;
            info.fps_denominator = _track.fpsDenominator;
            info.aspect_numerator = 1;
            info.aspect_denominator = 1;
            info.colorspace = TH_CS_UNSPECIFIED;
            info.pixel_fmt = TH_PF_420;
            info.quality = _track.quality;
            // A target bitrate of 0 makes the quality value steer the encoder.
            info.target_bitrate = 0;

            th_enc_ctx * encoder = th_encode_alloc( &info );
            // The encoder keeps its own copy of the settings, so they can be cleared before the
            // result is checked.
            th_info_clear( &info );
            if( encoder == nullptr )
            {
                return out;
            }

            // An interval of 0 is raised to 1, which makes every frame a key frame. The local copy
            // is needed because the encoder may write the value it settles on back through the
            // pointer.
            ogg_uint32_t interval = _track.keyframeInterval == 0 ? 1 : _track.keyframeInterval;
            th_encode_ctl( encoder, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &interval, sizeof( interval ) );

            ogg_stream_state stream;
            ogg_stream_init( &stream, static_cast<int>( _track.serial ) );

            th_comment comment;
            th_comment_init( &comment );
            ogg_packet packet;
            bool first = true;
            // The header packets must all be drained before the first picture goes in. Those after
            // the first are gathered and flushed together once the loop ends.
            while( th_encode_flushheader( encoder, &comment, &packet ) > 0 )
            {
                ogg_stream_packetin( &stream, &packet );
                if( first == true )
                {
                    // The beginning page holds the first header alone.
                    out.first = s_flush( stream );
                    first = false;
                }
            }
            out.headers = s_flush( stream );
            th_comment_clear( &comment );

            const unsigned int width = _track.codedWidth();
            const unsigned int height = _track.codedHeight();
            // Seconds per frame: 25 / 1 frames per second gives 0.04.
            const double frameTime = static_cast<double>( _track.fpsDenominator ) / static_cast<double>( _track.fpsNumerator );

            for( std::size_t i = 0; i != _track.pictures.size(); ++i )
            {
                const ClipPicture & picture = _track.pictures[i];

                // The planes point straight into the picture's vectors without copying, so these
                // must hold the full coded size. The casts only satisfy the struct's type; the
                // encoder reads the data.
                th_ycbcr_buffer planes;
                planes[0].width = static_cast<int>( width );
                planes[0].height = static_cast<int>( height );
                planes[0].stride = static_cast<int>( width );
                planes[0].data = const_cast<unsigned char *>( picture.y.data() );
                for( int p = 1; p != 3; ++p )
                {
                    planes[p].width = static_cast<int>( width / 2 );
                    planes[p].height = static_cast<int>( height / 2 );
                    planes[p].stride = static_cast<int>( width / 2 );
                }
                planes[1].data = const_cast<unsigned char *>( picture.u.data() );
                planes[2].data = const_cast<unsigned char *>( picture.v.data() );

                // A refused picture ends the track; the stream and the encoder are released here
                // because the normal cleanup is not reached.
                if( th_encode_ycbcr_in( encoder, planes ) != 0 )
                {
                    ogg_stream_clear( &stream );
                    th_encode_free( encoder );
                    return out;
                }

                // The encoder has to know which picture is the last, so that it can mark the final
                // packet as the end of the stream.
                const bool last = i + 1 == _track.pictures.size();
                while( th_encode_packetout( encoder, last == true ? 1 : 0, &packet ) > 0 )
                {
                    ogg_stream_packetin( &stream, &packet );
                }

                // A page is timed by the end of its frame: at 25 frames per second picture 0 gives
                // 0.04 and picture 24 gives 1.0.
                s_takePages( stream, _track.pagePerFrame, static_cast<double>( i + 1 ) * frameTime, _index, out.pages );
            }
            // Picks up packets still waiting when libogg chooses the page sizes; when every frame
            // was flushed there is nothing left to add.
            s_takePages( stream, true, static_cast<double>( _track.pictures.size() ) * frameTime, _index, out.pages );

            ogg_stream_clear( &stream );
            th_encode_free( encoder );
            out.ok = true;
            return out;
        }

        EncodedTrack s_encodeVorbis( const VorbisTrack & _track, unsigned int _index )
        {
            EncodedTrack out;

            vorbis_info info;
            vorbis_info_init( &info );
            // Zero channels are refused before the encoder sees them, and also because the frame
            // count below divides by this number. The info is cleared on failure too, as it was
            // already initialised.
            if( _track.channels == 0 || vorbis_encode_init_vbr( &info, static_cast<long>( _track.channels ), static_cast<long>( _track.frequency ), _track.quality ) != 0 )
            {
                vorbis_info_clear( &info );
                return out;
            }

            vorbis_comment comment;
            vorbis_comment_init( &comment );
            vorbis_dsp_state dsp;
            // The analysis state is built on the info and the block on the state, so they are
            // cleared in the opposite order at the end.
            vorbis_analysis_init( &dsp, &info );
            vorbis_block block;
            vorbis_block_init( &dsp, &block );
            ogg_stream_state stream;
            ogg_stream_init( &stream, static_cast<int>( _track.serial ) );

            ogg_packet header;
            ogg_packet headerComment;
            ogg_packet headerCode;
            vorbis_analysis_headerout( &dsp, &comment, &header, &headerComment, &headerCode );
            ogg_stream_packetin( &stream, &header );
            out.first = s_flush( stream );
            ogg_stream_packetin( &stream, &headerComment );
            ogg_stream_packetin( &stream, &headerCode );
            out.headers = s_flush( stream );

            // A frame is one sample for each channel. An incomplete last frame is dropped: 2001
            // samples in 2 channels make 1000 frames.
            const unsigned long frames = _track.samples.size() / _track.channels;
            unsigned long written = 0;
            bool ended = false;
            while( ended == false )
            {
                // Feeds up to 1024 frames at a time: 2500 frames go in as 1024, 1024 and 452, and
                // the next pass finds 0 left and ends the input.
                const unsigned long count = std::min<unsigned long>( frames - written, 1024 );
                if( count > 0 )
                {
                    float ** buffer = vorbis_analysis_buffer( &dsp, static_cast<int>( count ) );
                    for( unsigned long frame = 0; frame != count; ++frame )
                    {
                        for( unsigned int channel = 0; channel != _track.channels; ++channel )
                        {
                            // The track is interleaved while the encoder wants one array per
                            // channel. In stereo, frame 1 of channel 1 comes from sample 1 * 2 + 1
                            // = 3.
                            buffer[channel][frame] = _track.samples[( written + frame ) * _track.channels + channel];
                        }
                    }
                    vorbis_analysis_wrote( &dsp, static_cast<int>( count ) );
                    written += count;
                }
                else
                {
                    // Writing 0 frames tells the encoder that the input is over. The loop below
                    // still runs after it, to drain the blocks this releases.
                    vorbis_analysis_wrote( &dsp, 0 );
                    ended = true;
                }

                // One write may complete no block or several, so blocks are taken until none is
                // ready.
                while( vorbis_analysis_blockout( &dsp, &block ) == 1 )
                {
                    // No packet is asked for here, because the block goes through the bitrate
                    // manager, which hands the packets out below.
                    vorbis_analysis( &block, nullptr );
                    vorbis_bitrate_addblock( &block );

                    ogg_packet packet;
                    while( vorbis_bitrate_flushpacket( &dsp, &packet ) != 0 )
                    {
                        ogg_stream_packetin( &stream, &packet );
                        // The granule position counts the sample frames up to the end of the
                        // packet, so 22050 at 22050 Hz is 1 second. A negative position carries no
                        // time and counts as 0.
                        const double time = packet.granulepos >= 0 ? static_cast<double>( packet.granulepos ) / _track.frequency : 0.0;
                        s_takePages( stream, _track.pagePerPacket, time, _index, out.pages );
                    }
                }
            }
            s_takePages( stream, true, static_cast<double>( frames ) / _track.frequency, _index, out.pages );

            ogg_stream_clear( &stream );
            vorbis_block_clear( &block );
            vorbis_dsp_clear( &dsp );
            vorbis_comment_clear( &comment );
            vorbis_info_clear( &info );
            out.ok = true;
            return out;
        }
    }

    // The chroma planes are halved each way: 16 by 16 gives 256 luma bytes and 64 bytes in each
    // chroma plane. For use in a track, the sizes passed must be the coded ones.
    ClipPicture ClipPicture::flat( unsigned int _width, unsigned int _height, unsigned char _y, unsigned char _u, unsigned char _v )
    {
        ClipPicture picture;
        picture.y.assign( static_cast<std::size_t>( _width ) * _height, _y );
        picture.u.assign( static_cast<std::size_t>( _width / 2 ) * ( _height / 2 ), _u );
        picture.v.assign( static_cast<std::size_t>( _width / 2 ) * ( _height / 2 ), _v );
        return picture;
    }

    // Adding 15 and clearing the low four bits rounds up to a multiple of 16: 16 stays 16 and 17
    // becomes 32.
    unsigned int TheoraTrack::codedWidth() const
    {
        return ( width + 15u ) & ~15u;
    }

    unsigned int TheoraTrack::codedHeight() const
    {
        return ( height + 15u ) & ~15u;
    }

    // The track is copied with its pictures, so later changes to the caller's object have no
    // effect on the file.
    void OggClipWriter::addTheora( const TheoraTrack & _track )
    {
        Track track;
        track.theora = true;
        track.video = _track;
        m_tracks.push_back( track );
    }

    void OggClipWriter::addVorbis( const VorbisTrack & _track )
    {
        Track track;
        track.theora = false;
        track.audio = _track;
        m_tracks.push_back( track );
    }

    // Encodes all tracks afresh on each call and stops at the first that fails. With no tracks
    // added the result is empty as well.
    std::string OggClipWriter::write() const
    {
        std::vector<EncodedTrack> encoded;
        for( unsigned int i = 0; i != m_tracks.size(); ++i )
        {
            const Track & track = m_tracks[i];
            encoded.push_back( track.theora == true ? s_encodeTheora( track.video, i ) : s_encodeVorbis( track.audio, i ) );
            if( encoded.back().ok == false )
            {
                return std::string();
            }
        }

        std::string file;
        std::vector<TimedPage> pages;
        // Ogg wants the beginning pages of all streams before any other page, hence a separate
        // pass ahead of the remaining headers.
        for( const EncodedTrack & track : encoded )
        {
            file += track.first;
        }
        for( const EncodedTrack & track : encoded )
        {
            file += track.headers;
            pages.insert( pages.end(), track.pages.begin(), track.pages.end() );
        }

        // The sort must be stable: pages of one track with equal times, such as a large frame
        // split over several, have to keep their order. Between tracks, the one added first wins a
        // tie.
        std::stable_sort( pages.begin(), pages.end(), []( const TimedPage & _a, const TimedPage & _b ) { return _a.time < _b.time; } );
        for( const TimedPage & page : pages )
        {
            file += page.bytes;
        }

        return file;
    }
}
