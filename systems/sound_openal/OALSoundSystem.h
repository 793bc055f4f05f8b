#pragma once

#include "interfaces/SoundSystemInterface.h"

#include <AL/alc.h>

#include <memory>
#include <vector>

class SulkSystem;

namespace Tovik
{
    class OALSoundSource;

    // Sound over OpenAL: one output device and context, the listener, and
    // 32 OpenAL sources made at start in two pools, mono and stereo, that
    // circulate between the pools and the playing sources; nothing is
    // generated while the game runs. While OpenAL is down buffers are
    // silent and sources still work as objects. Owns the blow detector.
    // Main thread only; the refill threads of streamed buffers are the
    // buffers' own.
    class OALSoundSystem final
        : public SoundSystemInterface
    {
    public:
        OALSoundSystem();
        // Closes OpenAL; the engine has given back its sources and buffers.
        ~OALSoundSystem();

        OALSoundSystem( const OALSoundSystem & ) = delete;
        OALSoundSystem & operator = ( const OALSoundSystem & ) = delete;

    public:
        // On the default output device.
        bool initialize( LogSystemInterface * _logSystem ) override;
        void setListenerOrient( const float * _position, const float * _front, const float * _top ) override;
        // Never null.
        SoundSourceInterface * createSoundSource( bool _isHeadMode, SoundBufferInterface * _buffer ) override;
        SoundBufferInterface * createSoundBuffer( SoundDecoderInterface * _decoder, bool _isStream ) override;
        void releaseSoundBuffer( SoundBufferInterface * _buffer ) override;
        void releaseSoundNode( SoundSourceInterface * _source ) override;
        bool setBlow( bool _active ) override;
        float getBlow() override;
        void setEnoughBlow( float _threshold ) override;
        void setBlowCallback( SoundSulkCallbackInterface * _callback ) override;
        // Runs the blow detector; the time step is not used.
        void update( float _timing ) override;

    public:
        // initialize on a device the caller opened (a loopback device that a
        // test renders by hand), with the context's attributes (null for
        // none). The system owns the device from here, also when it fails.
        bool initializeDevice( LogSystemInterface * _logSystem, ALCdevice * _device, const ALCint * _attributes );

        // An OpenAL source from the stereo or the mono pool, the last one
        // pushed first; 0 when that pool is empty.
        unsigned int popSource( bool _isStereo );
        // Back onto the pool the flag chooses; 0 is ignored.
        void pushSource( unsigned int _source, bool _isStereo );

        bool isInitialized() const;

    private:
        void log_( const char * _message, int _level ) const;
        void reportDriver_();
        void makeSources_();

    private:
        LogSystemInterface * m_logSystem;
        bool m_initialized;

        std::vector<unsigned int> m_monoSources;
        std::vector<unsigned int> m_stereoSources;

        ALCcontext * m_context;
        ALCdevice * m_device;

        SulkSystem * m_sulk;

        // Every source object made, and the ones given back for reuse.
        std::vector<std::unique_ptr<OALSoundSource>> m_sourceObjects;
        std::vector<OALSoundSource *> m_recycledSources;
    };
}

// The back-end's entry pair: an uninitialised system; false for null.
bool initInterfaceSystem( Tovik::SoundSystemInterface ** _system );
// Destroys a system made by initInterfaceSystem; null does nothing.
void releaseInterfaceSystem( Tovik::SoundSystemInterface * _system );
