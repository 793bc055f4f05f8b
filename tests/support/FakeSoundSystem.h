#pragma once

#include "interfaces/SoundSystemInterface.h"

#include <memory>
#include <string>
#include <vector>

namespace TovikTest
{
    // A sound buffer of the fake system; it remembers what it was made from
    // and whether it was released.
    class FakeSoundBuffer final
        : public Tovik::SoundBufferInterface
    {
    public:
        void release() override;

    public:
        Tovik::SoundDecoderInterface * decoder = nullptr;
        bool isStream = false;
        bool released = false;
    };

    // A sound source of the fake system. Every operation that changes it is
    // appended to calls ("play", "pause", "stop", "setPosMs"), so a test
    // reads what reached the source in order; the length is set by the test.
    class FakeSoundSource final
        : public Tovik::SoundSourceInterface
    {
    public:
        void play() override;
        void pause() override;
        void stop() override;
        bool isPlaying() const override;
        void setVolume( float _volume ) override;
        float getVolume() const override;
        void setPosition( float _x, float _y, float _z ) override;
        const mt::vec3f & getPosition() const override;
        void setLooped( bool _looped ) override;
        bool isLooped() const override;
        float getLengthMs() override;
        float getPosMs() override;
        void setPosMs( float _ms ) override;
        void loadBuffer( Tovik::SoundBufferInterface * _buffer ) override;

    public:
        // The calls that change the source, in order.
        std::vector<std::string> calls;

        // The calls in one string, "play,pause,stop", for compact checks.
        std::string callString() const;

        bool headMode = false;
        Tovik::SoundBufferInterface * buffer = nullptr;
        float lengthMs = 1000.f;
        float posMs = 0.f;
        float volume = 1.f;
        bool looped = false;
        bool playing = false;
        bool released = false;
        mt::vec3f position{ 0.f, 0.f, 0.f };
    };

    // A sound system that makes fake sources and buffers and records every
    // call. It owns what it makes until it is destroyed, so a test can look
    // at a source or buffer after the engine gave it back. Failures are
    // switched on by the test; driveBlow plays the microphone.
    class FakeSoundSystem final
        : public Tovik::SoundSystemInterface
    {
    public:
        FakeSoundSystem();
        ~FakeSoundSystem();

    public:
        bool initialize( Tovik::LogSystemInterface * _logSystem ) override;
        void setListenerOrient( const float * _position, const float * _front, const float * _top ) override;
        Tovik::SoundSourceInterface * createSoundSource( bool _isHeadMode, Tovik::SoundBufferInterface * _buffer ) override;
        Tovik::SoundBufferInterface * createSoundBuffer( Tovik::SoundDecoderInterface * _decoder, bool _isStream ) override;
        void releaseSoundBuffer( Tovik::SoundBufferInterface * _buffer ) override;
        void releaseSoundNode( Tovik::SoundSourceInterface * _source ) override;
        bool setBlow( bool _on ) override;
        float getBlow() override;
        void setEnoughBlow( float _threshold ) override;
        void setBlowCallback( Tovik::SoundSulkCallbackInterface * _callback ) override;
        void update( float _timing ) override;

    public:
        // Calls the registered blow callback with the strength, as the
        // back-end's update does when it hears a blow; false without one.
        bool driveBlow( float _strength );

        // The sources made so far, in creation order (released ones included).
        FakeSoundSource * source( std::size_t _index ) const;
        std::size_t sourceCount() const;

        // The buffers made so far, in creation order.
        FakeSoundBuffer * buffer( std::size_t _index ) const;
        std::size_t bufferCount() const;

    public:
        // Switches set by the test.
        bool initializeAnswer = true;
        bool failSources = false;
        bool failBuffers = false;
        bool blowAnswer = true;
        float blowStrength = 0.f;

        // What the engine passed.
        Tovik::LogSystemInterface * logSystem = nullptr;
        int initializeCount = 0;
        float listenerPosition[3] = { 0.f, 0.f, 0.f };
        float listenerFront[3] = { 0.f, 0.f, 0.f };
        float listenerTop[3] = { 0.f, 0.f, 0.f };
        std::vector<bool> blowSwitches;
        float enoughBlow = 0.f;
        Tovik::SoundSulkCallbackInterface * blowCallback = nullptr;
        std::vector<float> updates;
        std::vector<Tovik::SoundBufferInterface *> releasedBuffers;
        std::vector<Tovik::SoundSourceInterface *> releasedSources;

    private:
        std::vector<std::unique_ptr<FakeSoundSource>> m_sources;
        std::vector<std::unique_ptr<FakeSoundBuffer>> m_buffers;
    };
}
