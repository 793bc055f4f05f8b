#pragma once

#include "codecs/YCbCrFrame.h"

#include "interfaces/VideoDecoderInterface.h"

#include <ogg/ogg.h>
#include <theora/theora.h>

#include <string>

namespace Tovik
{
    // Decodes the first Theora stream of an Ogg file read from an engine
    // stream into 32-bit frames of blue, green, red, 255. The Ogg page and
    // packet layer runs here on libogg; packets go to libtheora's decoder,
    // and the Y'CbCr planes are turned into pixels with the five static
    // fixed-point tables below (13 fraction bits), filled once at start-up.
    // Data enters in blocks of 8192 bytes. The decoder never rewinds: the
    // video resource restarts a video by making a new decoder.
    class VideoDecoderOGGTheora final
        : public VideoDecoderInterface
    {
    public:
        // Reads the three header packets at once when _stream is not null;
        // the decoder is valid only when they were read and the decoder
        // state made. A refused file has logged why.
        VideoDecoderOGGTheora( DataStreamInterface * _stream, const std::string & _key );
        ~VideoDecoderOGGTheora();

        VideoDecoderOGGTheora( const VideoDecoderOGGTheora & ) = delete;
        VideoDecoderOGGTheora & operator = ( const VideoDecoderOGGTheora & ) = delete;

    public:
        // The creator the decoder registry takes: _data is a
        // CodecFactoryParam*; answers a DecoderInterface* as void*.
        static void * genObject( void * _data );

        // Fills the five tables; the application calls it once, before any
        // video decoder is registered.
        static void createCoefTables_();

    public:
        // Entry i of each, for i from 0 to 255: (i - 16) x 9535.988,
        // (i - 128) x 13074.932, (i - 128) x 3203.572, (i - 128) x 6660.596
        // and (i - 128) x 16531.956, truncated toward zero.
        static int ms_YTable[256];
        static int ms_RVTable[256];
        static int ms_GUTable[256];
        static int ms_GVTable[256];
        static int ms_BUTable[256];

        // The five tables, for code that converts frames itself.
        static YCbCrTables coefTables();

    public:
        void destructor() override;
        void release() override;
        const std::string & getType() const override;
        DataStreamInterface * getStream() override;
        const CodecDataInfo * getCodecDataInfo() const override;

        // Writes the current frame into _buffer, rows _pitch bytes apart
        // (at least 4 x width; not checked); answers the bytes the last
        // frame step read from the stream.
        unsigned int decode( unsigned char * _buffer, unsigned int _pitch ) override;

        // Decodes up to the frame shown at the play time (milliseconds):
        // -1 when the time lay past the current frame's, 0 when it is that
        // time, 1 when it lies before it.
        int sync( float _milliseconds ) override;

        // Cannot seek: false.
        bool seek( float _position ) override;

        // True once a frame was asked for and none was left, and while the
        // decoder is not valid.
        bool eof() override;

    private:
        bool readHeaders_();
        // Pages out of the sync layer until the Theora stream has a packet,
        // reading blocks as needed; false when the file holds no more.
        bool nextPacket_();
        void frameStep_();
        float frameTime_();
        int readBlock_();
        void clear_();

    private:
        std::string m_key;
        DataStreamInterface * m_stream;

        bool m_valid;
        VideoCodecDataInfo m_info;

        ogg_sync_state m_oggSyncState;
        ogg_stream_state m_oggStreamState;
        ogg_page m_oggPage;
        ogg_packet m_oggPacket;

        theora_info m_theoraInfo;
        theora_comment m_theoraComment;
        theora_state m_theoraState;

        // The planes of the last frame libtheora handed out.
        yuv_buffer m_yuvBuffer;

        // What the library states hold: released by clear_.
        bool m_syncInit;
        bool m_streamInit;
        bool m_infoInit;
        bool m_decoderInit;

        // Bytes read from the stream by the last frame step.
        unsigned int m_bytesRead;
        // libtheora has decoded a picture, so its planes hold one.
        bool m_frameDecoded;
        bool m_ended;
    };
}
