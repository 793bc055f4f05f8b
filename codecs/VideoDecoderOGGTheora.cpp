/*
 * Pulls Ogg pages and Theora packets out of an engine stream and turns the latest decoded picture
 * into pixels on request. The constructor reads the headers and makes the decoder state; after
 * that sync drives the work, calling frameStep_ until the frame time reaches the play time, and
 * each step takes one packet through nextPacket_ and readBlock_. decode moves nothing forward: it
 * converts the picture sync left behind, so sync has to come first. Four init flags record which
 * library states are live, which lets clear_ run after a failure at any stage and more than once.
 */
#include "codecs/VideoDecoderOGGTheora.h"

#include "codecs/CodecFactoryParam.h"
#include "codecs/YCbCrConversion.h"

#include "foundation/LoggerOperator.h"

#include <cstring>

namespace Tovik
{
    namespace
    {
        // Bytes handed to the Ogg sync layer per read.
        const int s_blockSize = 8192;

        // Set once the tables hold their values: until then the conversion
        // reads them as they stand.
        bool s_tablesFilled = false;
    }

    int VideoDecoderOGGTheora::ms_YTable[256];
    int VideoDecoderOGGTheora::ms_RVTable[256];
    int VideoDecoderOGGTheora::ms_GUTable[256];
    int VideoDecoderOGGTheora::ms_GVTable[256];
    int VideoDecoderOGGTheora::ms_BUTable[256];

    void VideoDecoderOGGTheora::createCoefTables_()
    {
        // The flag goes up only after the fill. From then on decode goes through
        // YCbCrConversion::convert, which does not read these five arrays, so a later change to
        // them no longer alters what decode writes.
        YCbCrConversion::fillTables( ms_YTable, ms_RVTable, ms_GUTable, ms_GVTable, ms_BUTable );
        s_tablesFilled = true;
    }

    YCbCrTables VideoDecoderOGGTheora::coefTables()
    {
        return YCbCrTables( ms_YTable, ms_RVTable, ms_GUTable, ms_GVTable, ms_BUTable );
    }

    VideoDecoderOGGTheora::VideoDecoderOGGTheora( DataStreamInterface * _stream, const std::string & _key )
        : m_key( _key )
        , m_stream( _stream )
        , m_valid( false )
        , m_syncInit( false )
        , m_streamInit( false )
        , m_infoInit( false )
        , m_decoderInit( false )
        , m_bytesRead( 0 )
        , m_frameDecoded( false )
        , m_ended( true )
    {
        std::memset( &m_oggSyncState, 0, sizeof( m_oggSyncState ) );
        std::memset( &m_oggStreamState, 0, sizeof( m_oggStreamState ) );
        std::memset( &m_oggPage, 0, sizeof( m_oggPage ) );
        std::memset( &m_oggPacket, 0, sizeof( m_oggPacket ) );
        std::memset( &m_theoraInfo, 0, sizeof( m_theoraInfo ) );
        std::memset( &m_theoraComment, 0, sizeof( m_theoraComment ) );
        std::memset( &m_theoraState, 0, sizeof( m_theoraState ) );
        std::memset( &m_yuvBuffer, 0, sizeof( m_yuvBuffer ) );

        if( m_stream != nullptr )
        {
            m_valid = this->readHeaders_();
            // Lowered even when the headers were refused: m_valid then keeps eof true and stops
            // sync before it reaches frameStep_.
            m_ended = false;
        }
    }

    VideoDecoderOGGTheora::~VideoDecoderOGGTheora()
    {
        this->clear_();
    }

    void * VideoDecoderOGGTheora::genObject( void * _data )
    {
        CodecFactoryParam * param = static_cast<CodecFactoryParam *>( _data );

        // A decoder comes back even when its headers were refused; getCodecDataInfo then answers
        // null. The pointer becomes a DecoderInterface * before it turns into void *, so the
        // receiver must cast it back to exactly that type.
        DecoderInterface * decoder = new VideoDecoderOGGTheora( static_cast<DataStreamInterface *>( param->stream ), param->key );

        return decoder;
    }

    void VideoDecoderOGGTheora::destructor()
    {
        this->clear_();
        m_valid = false;
        m_ended = true;

        // Swapping with a temporary gives the key's memory back now, which clear() need not do.
        // m_stream is neither closed nor deleted.
        std::string().swap( m_key );
    }

    void VideoDecoderOGGTheora::release()
    {
        this->destructor();

        // The C++ destructor calls clear_ a second time; the init flags are already down, so
        // nothing is freed twice. The object must have come from new, as in genObject.
        delete this;
    }

    const std::string & VideoDecoderOGGTheora::getType() const
    {
        return m_key;
    }

    DataStreamInterface * VideoDecoderOGGTheora::getStream()
    {
        return m_stream;
    }

    const CodecDataInfo * VideoDecoderOGGTheora::getCodecDataInfo() const
    {
        if( m_valid == false )
        {
            return nullptr;
        }

        return &m_info;
    }

    unsigned int VideoDecoderOGGTheora::decode( unsigned char * _buffer, unsigned int _pitch )
    {
        if( m_valid == false )
        {
            return 0;
        }

        if( m_frameDecoded == false )
        {
            // libtheora has no picture yet: its planes point nowhere.
            return m_bytesRead;
        }

        // A local takes the planes first, so a failed call leaves the previous ones in m_yuvBuffer
        // and those are converted again. The pointers lead into libtheora's own memory and are not
        // freed here.
        yuv_buffer planes;
        if( theora_decode_YUVout( &m_theoraState, &planes ) != 0 )
        {
            LoggerOperator( __FILE__, 0 )( "error during theora_decode_YUVout..." );
        }
        else
        {
            m_yuvBuffer = planes;
        }

        // Still null when no call has delivered planes so far; _buffer is then left unwritten.
        if( m_yuvBuffer.y == nullptr )
        {
            return m_bytesRead;
        }

        YCbCrFrame frame;
        frame.width = m_yuvBuffer.y_width;
        frame.height = m_yuvBuffer.y_height;
        frame.stride = m_yuvBuffer.y_stride;
        frame.chromaWidth = m_yuvBuffer.uv_width;
        frame.chromaHeight = m_yuvBuffer.uv_height;
        frame.chromaStride = m_yuvBuffer.uv_stride;
        frame.y = m_yuvBuffer.y;
        frame.u = m_yuvBuffer.u;
        frame.v = m_yuvBuffer.v;

        if( s_tablesFilled == true )
        {
            YCbCrConversion::convert( frame, _buffer, _pitch );
        }
        else
        {
            // Untouched static tables are all zero, so every sum is 0 and each pixel comes out as
            // 0, 0, 0, 255.
            YCbCrConversion::convertWithTables( frame, coefTables(), _buffer, _pitch );
        }

        return m_bytesRead;
    }

    int VideoDecoderOGGTheora::sync( float _milliseconds )
    {
        float time = this->frameTime_();

        if( _milliseconds > time )
        {
            if( m_valid == false )
            {
                return -1;
            }

            // Steps over late frames without converting them. With the frame time at 40 and the
            // next at 80, sync( 50 ) takes one step, stops at 80 and returns -1; sync( 60 ) then
            // returns 1 without decoding.
            while( _milliseconds > time )
            {
                this->frameStep_();

                const float next = this->frameTime_();
                // After the end frameStep_ returns at once and the time stands still, so a play
                // time past the last frame would loop for ever without this test.
                if( m_ended == true && next == time )
                {
                    // No frame is left to move the time on.
                    break;
                }

                time = next;
            }

            return -1;
        }

        if( _milliseconds == time )
        {
            return 0;
        }

        return 1;
    }

    bool VideoDecoderOGGTheora::seek( float _position )
    {
        (void)_position;

        return false;
    }

    bool VideoDecoderOGGTheora::eof()
    {
        // Only the frames: the stream reaches its end as soon as its last
        // block is in the sync layer, with that block's frames still to show.
        return m_valid == false || m_ended == true;
    }

    int VideoDecoderOGGTheora::readBlock_()
    {
        // The space lies inside the sync layer, and ogg_sync_wrote releases only the bytes that
        // really arrived to ogg_sync_pageout, so a short read does no harm. The answer 0 covers
        // the end, a read error and a failed allocation alike.
        char * buffer = ogg_sync_buffer( &m_oggSyncState, s_blockSize );
        if( buffer == nullptr )
        {
            return 0;
        }

        const int count = m_stream->read( buffer, s_blockSize );
        if( count <= 0 )
        {
            return 0;
        }

        ogg_sync_wrote( &m_oggSyncState, count );

        return count;
    }

    bool VideoDecoderOGGTheora::readHeaders_()
    {
        // Each flag is raised as soon as its state exists, so that clear_ on any failing return
        // below frees what was made and nothing else. m_infoInit stands for both the comment and
        // the info.
        ogg_sync_init( &m_oggSyncState );
        m_syncInit = true;
        theora_comment_init( &m_theoraComment );
        theora_info_init( &m_theoraInfo );
        m_infoInit = true;

        int headers = 0;
        bool searching = true;

        while( searching == true )
        {
            if( this->readBlock_() == 0 )
            {
                LoggerOperator( __FILE__, 0 )( "Theora Codec Error: bad file" );
                this->clear_();
                return false;
            }

            while( ogg_sync_pageout( &m_oggSyncState, &m_oggPage ) > 0 )
            {
                if( ogg_page_bos( &m_oggPage ) == 0 )
                {
                    // The beginning pages of every stream come first: this
                    // page ends the search. It belongs to the Theora stream
                    // or is dropped there.
                    if( headers != 0 )
                    {
                        ogg_stream_pagein( &m_oggStreamState, &m_oggPage );
                    }
                    searching = false;
                    break;
                }

                // The codec of a stream is known only once its first packet has been tried, so
                // each beginning page gets a state of its own under its serial number. Every way
                // out of this block must clear the trial or hand it over.
                ogg_stream_state trial;
                if( ogg_stream_init( &trial, ogg_page_serialno( &m_oggPage ) ) != 0 )
                {
                    LoggerOperator( __FILE__, 0 )( "TheoraCodec Error: error during ogg_stream_init" );
                    this->clear_();
                    return false;
                }

                if( ogg_stream_pagein( &trial, &m_oggPage ) != 0 )
                {
                    LoggerOperator( __FILE__, 0 )( "TheoraCodec Error: error during ogg_stream_pagein" );
                    ogg_stream_clear( &trial );
                    this->clear_();
                    return false;
                }

                const int result = ogg_stream_packetout( &trial, &m_oggPacket );
                if( result == -1 )
                {
                    LoggerOperator( __FILE__, 0 )( "TheoraCodec Error: error during ogg_stream_packetout" );
                    ogg_stream_clear( &trial );
                    this->clear_();
                    return false;
                }

                // headers is tested first, so a second Theora stream never reaches
                // theora_decode_header and m_theoraInfo keeps the first stream's values.
                if( headers == 0 && result == 1 && theora_decode_header( &m_theoraInfo, &m_theoraComment, &m_oggPacket ) >= 0 )
                {
                    // The plain copy hands over the trial's heap buffers. Clearing the trial as
                    // well would leave m_oggStreamState pointing at freed memory.
                    m_oggStreamState = trial;
                    m_streamInit = true;
                    headers = 1;
                }
                else
                {
                    // Not Theora, or a later Theora stream: ignored.
                    ogg_stream_clear( &trial );
                }
            }
        }

        // Fetches the two remaining headers, trying a waiting packet first, then a held page, then
        // a new block. With no Theora stream found, pages are drained until readBlock_ answers 0
        // and the file is refused.
        while( headers < 3 )
        {
            // A stream found nowhere has nothing to give.
            const int result = m_streamInit == true ? ogg_stream_packetout( &m_oggStreamState, &m_oggPacket ) : 0;
            if( result < 0 )
            {
                LoggerOperator( __FILE__, 0 )( "TheoraCodec Error: error during ogg_stream_packetout" );
                this->clear_();
                return false;
            }

            if( result > 0 )
            {
                if( theora_decode_header( &m_theoraInfo, &m_theoraComment, &m_oggPacket ) < 0 )
                {
                    LoggerOperator( __FILE__, 0 )( "TheoraCodec Error: error during theora_decode_header (corrupt stream)" );
                    this->clear_();
                    return false;
                }

                ++headers;

                // More data only when the stream has no packet left: a file
                // already read whole has all its headers in hand.
                continue;
            }

            if( ogg_sync_pageout( &m_oggSyncState, &m_oggPage ) > 0 )
            {
                if( m_streamInit == true )
                {
                    ogg_stream_pagein( &m_oggStreamState, &m_oggPage );
                }
                continue;
            }

            if( this->readBlock_() == 0 )
            {
                LoggerOperator( __FILE__, 0 )( "TheoraCodec Error: eof searched. terminate..." );
                this->clear_();
                return false;
            }
        }

        if( theora_decode_init( &m_theoraState, &m_theoraInfo ) != 0 )
        {
            LoggerOperator( __FILE__, 0 )( "TheoraCodec Error: error during theora_decode_init" );
            this->clear_();
            return false;
        }
        m_decoderInit = true;

        // This is the encoded frame size, which Theora keeps at multiples of 16, and not the
        // visible picture's size inside it.
        m_info.width = m_theoraInfo.width;
        m_info.height = m_theoraInfo.height;

        return true;
    }

    bool VideoDecoderOGGTheora::nextPacket_()
    {
        for( ;; )
        {
            if( ogg_stream_packetout( &m_oggStreamState, &m_oggPacket ) > 0 )
            {
                return true;
            }

            // Pages the sync layer still holds come before any new block.
            if( ogg_sync_pageout( &m_oggSyncState, &m_oggPage ) > 0 )
            {
                // ogg_stream_pagein refuses a page with another serial number, which is how the
                // pages of audio or other streams drop out.
                ogg_stream_pagein( &m_oggStreamState, &m_oggPage );
                continue;
            }

            const int count = this->readBlock_();
            if( count == 0 )
            {
                return false;
            }

            // Header blocks are not counted, because readHeaders_ calls readBlock_ itself. A
            // packet found in data already held adds nothing, so decode can answer 0 although the
            // frame is new.
            m_bytesRead += static_cast<unsigned int>( count );
        }
    }

    void VideoDecoderOGGTheora::frameStep_()
    {
        // Reset for each step: when sync takes several, only the last one's bytes remain.
        m_bytesRead = 0;

        if( m_ended == true || this->nextPacket_() == false )
        {
            // Every frame has been decoded: the last one stays.
            m_ended = true;
            return;
        }

        // A bad packet is logged and passed over. m_frameDecoded keeps its value, so a picture
        // decoded earlier can still be shown.
        const int result = theora_decode_packetin( &m_theoraState, &m_oggPacket );
        if( result == OC_BADPACKET )
        {
            LoggerOperator( __FILE__, 0 )( "error during theora_decode_packetin..." );
        }
        else if( result == 0 )
        {
            m_frameDecoded = true;
        }
    }

    float VideoDecoderOGGTheora::frameTime_()
    {
        if( m_decoderInit == false )
        {
            // Lies before any play time from 0 up, so sync on a decoder that is not valid reaches
            // its m_valid test and answers -1.
            return -1000.f;
        }

        return static_cast<float>( theora_granule_time( &m_theoraState, m_theoraState.granulepos ) * 1000.0 );
    }

    void VideoDecoderOGGTheora::clear_()
    {
        if( m_streamInit == true )
        {
            ogg_stream_clear( &m_oggStreamState );
            m_streamInit = false;
        }

        if( m_decoderInit == true )
        {
            // theora_state keeps a pointer to the theora_info it was made from, so it is cleared
            // before the info.
            theora_clear( &m_theoraState );
            m_decoderInit = false;
        }

        if( m_infoInit == true )
        {
            theora_comment_clear( &m_theoraComment );
            theora_info_clear( &m_theoraInfo );
            m_infoInit = false;
        }

        if( m_syncInit == true )
        {
            ogg_sync_clear( &m_oggSyncState );
            m_syncInit = false;
        }

        // The plane pointers led into memory that theora_clear has freed; null makes decode stop
        // before using them.
        std::memset( &m_yuvBuffer, 0, sizeof( m_yuvBuffer ) );
    }
}
