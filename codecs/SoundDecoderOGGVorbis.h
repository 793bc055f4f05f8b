#pragma once

#include "interfaces/SoundDecoderInterface.h"

#include <string>

struct OggVorbis_File;

namespace Tovik
{
    // Decodes an Ogg Vorbis file from an engine stream into 16-bit signed
    // little-endian PCM, channels interleaved in vorbisfile's order. The
    // stream is read through vorbisfile's callbacks and treated as seekable,
    // so the whole length is known when the decoder is made. A refill thread
    // may decode while the main thread asks for the time; the caller keeps
    // those calls apart.
    class SoundDecoderOGGVorbis final
        : public SoundDecoderInterface
    {
    public:
        // Opens the file at once when _stream is not null; the decoder is
        // valid only when vorbisfile accepted it. Nothing is logged: the
        // registry refuses an invalid decoder and the caller says why.
        SoundDecoderOGGVorbis( DataStreamInterface * _stream, const std::string & _key );
        ~SoundDecoderOGGVorbis();

        SoundDecoderOGGVorbis( const SoundDecoderOGGVorbis & ) = delete;
        SoundDecoderOGGVorbis & operator = ( const SoundDecoderOGGVorbis & ) = delete;

    public:
        // The creator the decoder registry takes: _data is a
        // CodecFactoryParam*; answers a DecoderInterface* as void*.
        static void * genObject( void * _data );

    public:
        void destructor() override;
        void release() override;
        const std::string & getType() const override;
        DataStreamInterface * getStream() override;
        const CodecDataInfo * getCodecDataInfo() const override;

        // Up to _size bytes from the current position; fewer only at the end
        // of the file or where the data is broken; 0 at the end.
        unsigned int decode( unsigned char * _buffer, unsigned int _size ) override;

        // Seconds from the start; false for a time outside the file.
        bool seek( float _seconds ) override;
        // Seconds; 0 while not valid, and after a seek that failed in a
        // damaged file until a later seek succeeds.
        float timeTell() override;

    private:
        bool open_();
        void clear_();

    private:
        std::string m_key;
        DataStreamInterface * m_stream;

        bool m_valid;
        SoundCodecDataInfo m_info;

        // Owned while vorbisfile holds the stream open.
        OggVorbis_File * m_vorbisFile;
    };
}
