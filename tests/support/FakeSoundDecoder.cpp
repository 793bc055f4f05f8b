/*
 * Serves computed samples for a sound whose length is fixed at construction as a whole number of
 * frames. The frame position ties the calls together: decode reads it and stores it back advanced,
 * seek replaces it, and timeTell turns it into seconds. Counters and flags are updated along the
 * way, so a test can check how the decoder was driven.
 */
#include "tests/support/FakeSoundDecoder.h"

#include <cmath>

namespace TovikTest
{
    FakeSoundDecoder::FakeSoundDecoder( unsigned int _frequency, unsigned int _channels, float _seconds )
        : m_type( "fakeSound" )
        , m_frames( static_cast<unsigned long>( std::lround( _seconds * static_cast<float>( _frequency ) ) ) )
    {
        m_info.frequency = _frequency;
        m_info.channels = _channels;
        m_info.timeTotal = _seconds;
        // Two bytes a sample: half a second at 44100 Hz in stereo is 22050 frames, so 88200 bytes.
        m_info.size = static_cast<unsigned int>( m_frames * _channels * 2 );
    }

    void FakeSoundDecoder::claimSize( unsigned int _bytes )
    {
        // Only the description changes; decode still stops at m_frames.
        m_info.size = _bytes;
    }

    short FakeSoundDecoder::sampleAt( unsigned long _frame )
    {
        return static_cast<short>( 1 + _frame % 20000 );
    }

    void FakeSoundDecoder::destructor()
    {
    }

    void FakeSoundDecoder::release()
    {
        ++releaseCount;
    }

    const std::string & FakeSoundDecoder::getType() const
    {
        return m_type;
    }

    Tovik::DataStreamInterface * FakeSoundDecoder::getStream()
    {
        return nullptr;
    }

    const Tovik::CodecDataInfo * FakeSoundDecoder::getCodecDataInfo() const
    {
        return &m_info;
    }

    unsigned int FakeSoundDecoder::decode( unsigned char * _buffer, unsigned int _size )
    {
        decoding = true;
        ++decodeCount;
        if( _size > largestRequest )
        {
            largestRequest = _size;
        }
        // The hook runs with decoding already set and before position is read, so a seek made
        // inside it decides where this decode starts.
        if( onDecode )
        {
            onDecode();
        }

        const unsigned int frameBytes = m_info.channels * 2;
        unsigned long frame = position;
        unsigned int written = 0;
        // Only whole frames are written: a 10-byte request in stereo gets two 4-byte frames, 8
        // bytes. At the end of the sound the result is 0.
        while( written + frameBytes <= _size && frame < m_frames )
        {
            const short value = sampleAt( frame );
            for( unsigned int channel = 0; channel != m_info.channels; ++channel )
            {
                _buffer[written++] = static_cast<unsigned char>( value & 0xff );
                _buffer[written++] = static_cast<unsigned char>( ( value >> 8 ) & 0xff );
            }
            ++frame;
        }
        position = frame;

        decoding = false;
        return written;
    }

    bool FakeSoundDecoder::seek( float _seconds )
    {
        seeks.push_back( _seconds );
        // A refused seek is still recorded but leaves position alone. The exact end is accepted,
        // and the next decode then returns 0.
        if( _seconds < 0.f || _seconds > m_info.timeTotal )
        {
            return false;
        }
        position = static_cast<unsigned long>( std::lround( _seconds * static_cast<float>( m_info.frequency ) ) );
        return true;
    }

    float FakeSoundDecoder::timeTell()
    {
        ++timeTellCount;
        if( decoding == true )
        {
            toldWhileDecoding = true;
        }
        return static_cast<float>( position ) / static_cast<float>( m_info.frequency );
    }
}
