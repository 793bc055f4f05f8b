#pragma once

#include "interfaces/SoundDecoderInterface.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace TovikTest
{
    // A sound decoder of a given length that makes its 16-bit samples up:
    // every sample of frame n is sampleAt( n ), so a test can tell from the
    // bytes where in the sound they come from. The test owns it: release()
    // and destructor() only count. Decoding may run on a refill thread, so
    // what a test reads while one runs is atomic; the hooks let a test stop
    // the decoder inside a call.
    class FakeSoundDecoder final
        : public Tovik::SoundDecoderInterface
    {
    public:
        FakeSoundDecoder( unsigned int _frequency, unsigned int _channels, float _seconds );

    public:
        // The value of every sample of the frame: a ramp that never reaches 0.
        static short sampleAt( unsigned long _frame );

    public:
        void destructor() override;
        void release() override;
        const std::string & getType() const override;
        Tovik::DataStreamInterface * getStream() override;
        const Tovik::CodecDataInfo * getCodecDataInfo() const override;
        unsigned int decode( unsigned char * _buffer, unsigned int _size ) override;
        bool seek( float _seconds ) override;
        float timeTell() override;

    public:
        // Makes the data description claim that many bytes of samples,
        // whatever the decoder really gives (a damaged file's header).
        void claimSize( unsigned int _bytes );

    public:
        // Called at the start of every decode, on the decoding thread.
        std::function<void()> onDecode;

        // While a decode runs.
        std::atomic<bool> decoding{ false };
        // Set when timeTell was called while a decode ran.
        std::atomic<bool> toldWhileDecoding{ false };
        std::atomic<int> decodeCount{ 0 };
        std::atomic<int> timeTellCount{ 0 };
        // The largest number of bytes one decode was asked for.
        std::atomic<unsigned int> largestRequest{ 0 };
        // The frame the next decode starts at.
        std::atomic<unsigned long> position{ 0 };

        // The seconds seek was called with, in order (main thread only).
        std::vector<float> seeks;
        int releaseCount = 0;

    private:
        std::string m_type;
        Tovik::SoundCodecDataInfo m_info;
        unsigned long m_frames;
    };
}
