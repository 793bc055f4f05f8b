/*
 * Decodes an Ogg Vorbis stream to interleaved 16-bit PCM through vorbisfile, which reaches the
 * engine's stream only through the callbacks defined here. The constructor opens the file and
 * fills the info record; decode, seek and timeTell then share the one position vorbisfile keeps,
 * so a seek decides what the next decode gives. Each of them first checks m_valid, which is true
 * only after a complete open. The stream must stay usable as long as decoding goes on.
 */
#include "codecs/SoundDecoderOGGVorbis.h"

#include "codecs/CodecFactoryParam.h"
#include "codecs/VorbisDecodeLoop.h"

// The header's own static callback sets over stdio are not used.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <climits>

namespace Tovik
{
    namespace
    {
        // Stands in for fread. The answer is in bytes, which matches fread's count of items
        // because vorbisfile asks with an item size of 1. A read shorter than wanted is fine, as
        // vorbisfile asks again.
        size_t s_readOgg( void * _ptr, size_t _size, size_t _nmemb, void * _datasource )
        {
            DataStreamInterface * stream = static_cast<DataStreamInterface *>( _datasource );

            const size_t wanted = _size * _nmemb;
            const int count = wanted > static_cast<size_t>( INT_MAX ) ? INT_MAX : static_cast<int>( wanted );

            const int read = stream->read( _ptr, count );

            // A stream that fails has nothing more to give; a negative count
            // must not reach vorbisfile as a huge size.
            return read > 0 ? static_cast<size_t>( read ) : 0;
        }

        // Turns the three fseek modes into the absolute position the stream's seek is given: in a
        // stream of 1000 bytes, SEEK_END with -200 goes to 800. The answer 0 tells vorbisfile that
        // the stream can be seeked, and opening then looks for its end to learn the length.
        int s_seekOgg( void * _datasource, ogg_int64_t _offset, int _whence )
        {
            DataStreamInterface * stream = static_cast<DataStreamInterface *>( _datasource );

            switch( _whence )
            {
            case SEEK_CUR:
                stream->seek( stream->tell() + _offset );
                break;
            case SEEK_END:
                stream->seek( stream->size() + _offset );
                break;
            default:
                stream->seek( _offset );
                break;
            }

            return 0;
        }

        int s_closeOgg( void * )
        {
            // The registry closes the stream.
            return 0;
        }

        long s_tellOgg( void * _datasource )
        {
            DataStreamInterface * stream = static_cast<DataStreamInterface *>( _datasource );
            return static_cast<long>( stream->tell() );
        }

        // Adapter that decodeVorbisLoop calls, with the OggVorbis_File from decode as its context.
        // One ov_read may give far fewer bytes than asked for, 0 at the end and a negative code on
        // an error, so a single call would not do to fill a buffer.
        long s_readPcm( void * _context, char * _buffer, int _size )
        {
            int bitstream = 0;
            // Little-endian, 2-byte words, signed.
            return ov_read( static_cast<OggVorbis_File *>( _context ), _buffer, _size, 0, 2, 1, &bitstream );
        }
    }

    SoundDecoderOGGVorbis::SoundDecoderOGGVorbis( DataStreamInterface * _stream, const std::string & _key )
        : m_key( _key )
        , m_stream( _stream )
        , m_valid( false )
        , m_vorbisFile( nullptr )
    {
        if( m_stream != nullptr )
        {
            m_valid = this->open_();
        }
    }

    SoundDecoderOGGVorbis::~SoundDecoderOGGVorbis()
    {
        this->clear_();
    }

    void * SoundDecoderOGGVorbis::genObject( void * _data )
    {
        CodecFactoryParam * param = static_cast<CodecFactoryParam *>( _data );

        DecoderInterface * decoder = new SoundDecoderOGGVorbis( static_cast<DataStreamInterface *>( param->stream ), param->key );

        return decoder;
    }

    void SoundDecoderOGGVorbis::destructor()
    {
        this->clear_();
        // The vorbisfile state is gone by now; with this false, later calls of decode, seek and
        // timeTell answer 0 or false before they touch the null pointer.
        m_valid = false;

        std::string().swap( m_key );
    }

    void SoundDecoderOGGVorbis::release()
    {
        this->destructor();

        delete this;
    }

    const std::string & SoundDecoderOGGVorbis::getType() const
    {
        return m_key;
    }

    DataStreamInterface * SoundDecoderOGGVorbis::getStream()
    {
        return m_stream;
    }

    const CodecDataInfo * SoundDecoderOGGVorbis::getCodecDataInfo() const
    {
        if( m_valid == false )
        {
            return nullptr;
        }

        return &m_info;
    }

    unsigned int SoundDecoderOGGVorbis::decode( unsigned char * _buffer, unsigned int _size )
    {
        if( m_valid == false )
        {
            return 0;
        }

        return decodeVorbisLoop( _buffer, _size, &s_readPcm, m_vorbisFile );
    }

    bool SoundDecoderOGGVorbis::seek( float _seconds )
    {
        if( m_valid == false )
        {
            return false;
        }

        return ov_time_seek( m_vorbisFile, static_cast<double>( _seconds ) ) == 0;
    }

    float SoundDecoderOGGVorbis::timeTell()
    {
        // A seek that vorbisfile could not finish in a damaged file leaves it
        // knowing no position (an offset of -1), and ov_time_tell would then
        // read the stream list before its start.
        if( m_valid == false || ov_pcm_tell( m_vorbisFile ) < 0 )
        {
            return 0.f;
        }

        return static_cast<float>( ov_time_tell( m_vorbisFile ) );
    }

    bool SoundDecoderOGGVorbis::open_()
    {
        // The parentheses zero the whole structure before vorbisfile sees it.
        m_vorbisFile = new OggVorbis_File();

        ov_callbacks callbacks;
        callbacks.read_func = &s_readOgg;
        callbacks.seek_func = &s_seekOgg;
        callbacks.close_func = &s_closeOgg;
        callbacks.tell_func = &s_tellOgg;

        // Null and 0 say that no bytes were read ahead, so vorbisfile starts at the stream's
        // current position. It copies the callbacks, so the local record need not outlive this
        // call.
        if( ov_open_callbacks( m_stream, m_vorbisFile, nullptr, 0, callbacks ) != 0 )
        {
            // vorbisfile has cleared the state of a failed open itself.
            delete m_vorbisFile;
            m_vorbisFile = nullptr;
            return false;
        }

        vorbis_info * info = ov_info( m_vorbisFile, -1 );
        if( info == nullptr )
        {
            // The opened state stays in m_vorbisFile while the decoder remains invalid; clear_
            // frees it later.
            return false;
        }

        // Bytes of the whole file, reckoned in 64 bits; the record keeps the
        // low 32.
        const ogg_int64_t samples = ov_pcm_total( m_vorbisFile, -1 );
        // Two bytes for each sample of each channel, the word size s_readPcm asks for: 44100
        // stereo samples make 44100 x 2 x 2 = 176400. A negative error code from ov_pcm_total
        // counts as 0 samples, where the cast to unsigned would make it huge.
        const unsigned long long bytes = static_cast<unsigned long long>( samples > 0 ? samples : 0 ) * static_cast<unsigned long long>( info->channels ) * 2ull;

        m_info.size = static_cast<unsigned int>( bytes & 0xffffffffull );
        m_info.frequency = static_cast<unsigned int>( info->rate );
        m_info.channels = static_cast<unsigned int>( info->channels );
        m_info.timeTotal = static_cast<float>( ov_time_total( m_vorbisFile, -1 ) );

        return true;
    }

    // ov_clear frees what vorbisfile allocated inside the structure and delete frees the structure
    // itself, so they must run in this order. Setting the pointer to null lets release go through
    // here twice, by destructor() and by the C++ destructor.
    void SoundDecoderOGGVorbis::clear_()
    {
        if( m_vorbisFile == nullptr )
        {
            return;
        }

        ov_clear( m_vorbisFile );
        delete m_vorbisFile;
        m_vorbisFile = nullptr;
    }
}
