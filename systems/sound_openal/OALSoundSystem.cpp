/*
 * Runs the OpenAL device and context and lends a fixed set of OpenAL sources to the sound objects
 * it hands out. initialize opens the default device and passes it to initializeDevice, which makes
 * the context current, places the listener and fills a mono and a stereo pool. Sound objects draw
 * on these pools through popSource and pushSource as they play and stop. Released sound objects
 * are kept for reuse, and a buffer is detached from them before it is released. Until
 * initializeDevice succeeds the pools are empty, so a play makes no sound, and the blow calls have
 * no effect.
 */
#include "systems/sound_openal/OALSoundSystem.h"

#include "systems/sound_openal/OALSoundBuffer.h"
#include "systems/sound_openal/OALSoundBufferBase.h"
#include "systems/sound_openal/OALSoundBufferStream.h"
#include "systems/sound_openal/OALSoundSource.h"
#include "systems/sound_openal/SulkSystem.h"

#include "interfaces/LogSystemInterface.h"

#include <AL/al.h>

namespace Tovik
{
    namespace
    {
        // The fixed number of OpenAL sources, split evenly between the pools.
        const unsigned int s_sourceCount = 32;
    }

    OALSoundSystem::OALSoundSystem()
        : m_logSystem( nullptr )
        , m_initialized( false )
        , m_context( nullptr )
        , m_device( nullptr )
        , m_sulk( nullptr )
    {
    }

    OALSoundSystem::~OALSoundSystem()
    {
        // These are plain pointers into the objects that m_sourceObjects owns and destroys next.
        m_recycledSources.clear();
        m_sourceObjects.clear();

        delete m_sulk;
        m_sulk = nullptr;

        if( m_context != nullptr )
        {
            // Deleting sources needs the current context, so the pools are emptied before it is
            // let go.
            for( unsigned int source : m_monoSources )
            {
                alDeleteSources( 1, &source );
            }
            for( unsigned int source : m_stereoSources )
            {
                alDeleteSources( 1, &source );
            }

            // A context should not be current when it is destroyed, and the device is closed only
            // once its context is gone.
            alcMakeContextCurrent( nullptr );
            alcDestroyContext( m_context );
            m_context = nullptr;
        }

        if( m_device != nullptr )
        {
            alcCloseDevice( m_device );
            m_device = nullptr;
        }
    }

    bool OALSoundSystem::initialize( LogSystemInterface * _logSystem )
    {
        if( m_initialized == true )
        {
            this->log_( "OALSoundSystem: system have been already initialized\n", 0 );
            return false;
        }

        m_logSystem = _logSystem;
        this->log_( "Starting OpenAL Sound System...\n", 2 );

        // A null from alcOpenDevice is not checked here; initializeDevice reports it and returns
        // false.
        return this->initializeDevice( _logSystem, alcOpenDevice( nullptr ), nullptr );
    }

    bool OALSoundSystem::initializeDevice( LogSystemInterface * _logSystem, ALCdevice * _device, const ALCint * _attributes )
    {
        if( m_initialized == true )
        {
            this->log_( "OALSoundSystem: system have been already initialized\n", 0 );
            if( _device != nullptr )
            {
                // The caller has already handed the device over, so it is closed even though it is
                // refused; the running device and context stay as they are.
                alcCloseDevice( _device );
            }
            return false;
        }

        m_logSystem = _logSystem;

        m_device = _device;
        if( m_device == nullptr )
        {
            this->log_( "OALSoundSystem: Failed to open default sound device\n", 0 );
            return false;
        }

        m_context = alcCreateContext( m_device, _attributes );
        if( m_context == nullptr )
        {
            this->log_( "OALSoundSystem: Failed to create context\n", 0 );
            alcCloseDevice( m_device );
            // Null again, so that the destructor does not close the device a second time and a
            // later initialize can try anew.
            m_device = nullptr;
            return false;
        }

        // The al calls below, from the driver report to the making of the sources, act on the
        // current context.
        alcMakeContextCurrent( m_context );

        this->reportDriver_();

        const ALfloat origin[3] = { 0.f, 0.f, 0.f };
        // Facing +z, up +y.
        const ALfloat orientation[6] = { 0.f, 0.f, 1.f, 0.f, 1.f, 0.f };
        alListenerfv( AL_POSITION, origin );
        alListenerfv( AL_VELOCITY, origin );
        alListenerfv( AL_ORIENTATION, orientation );

        this->makeSources_();

        m_sulk = new SulkSystem();
        // Set last, once context, pools and blow detector exist: from here on createSoundBuffer
        // makes OpenAL buffers and another initialize is refused.
        m_initialized = true;
        return true;
    }

    void OALSoundSystem::setListenerOrient( const float * _position, const float * _front, const float * _top )
    {
        if( m_initialized == false )
        {
            return;
        }

        alListenerfv( AL_POSITION, _position );

        // OpenAL takes both directions as one array of six floats, front first and then up.
        // _position, _front and _top must each point to three floats.
        const ALfloat orientation[6] = { _front[0], _front[1], _front[2], _top[0], _top[1], _top[2] };
        alListenerfv( AL_ORIENTATION, orientation );
    }

    SoundSourceInterface * OALSoundSystem::createSoundSource( bool _isHeadMode, SoundBufferInterface * _buffer )
    {
        OALSoundSource * source = nullptr;

        if( m_recycledSources.empty() == false )
        {
            source = m_recycledSources.back();
            m_recycledSources.pop_back();
        }
        else
        {
            source = new OALSoundSource( this );
            m_sourceObjects.emplace_back( source );
        }

        // reset has to come first, as it would wipe the head mode and the buffer set below. It
        // also clears the volume, position and looping left by the previous user of a recycled
        // object.
        source->reset();
        source->setHeadMode( _isHeadMode );
        source->loadBuffer( _buffer );

        return source;
    }

    SoundBufferInterface * OALSoundSystem::createSoundBuffer( SoundDecoderInterface * _decoder, bool _isStream )
    {
        OALSoundBufferBase * buffer = nullptr;

        if( m_initialized == false )
        {
            // Without a context no OpenAL buffer can be made, so the caller gets the base kind and
            // still has an object to work with.
            buffer = new OALSoundBufferBase();
        }
        else if( _isStream == true )
        {
            buffer = new OALSoundBufferStream();
        }
        else
        {
            buffer = new OALSoundBuffer();
        }

        if( buffer->load( _decoder ) == false )
        {
            this->log_( "OALSoundSystem: Failed to create sound buffer from stream\n", 0 );
            // The buffer has not been handed out yet, so no sound object can refer to it and it
            // needs no detaching.
            buffer->release();
            return nullptr;
        }

        return buffer;
    }

    void OALSoundSystem::releaseSoundBuffer( SoundBufferInterface * _buffer )
    {
        if( _buffer == nullptr )
        {
            return;
        }

        // A source still playing the buffer (its resource unloaded under an
        // emitter) would call into it at its next stop or release.
        for( const std::unique_ptr<OALSoundSource> & source : m_sourceObjects )
        {
            // Recycled objects are visited too: stop leaves m_buffer set, so they may still point
            // to this buffer. Detaching stops a playing sound, which calls the buffer, so it has
            // to happen before the release below.
            source->detachBuffer( _buffer );
        }

        _buffer->release();
    }

    void OALSoundSystem::releaseSoundNode( SoundSourceInterface * _source )
    {
        if( _source == nullptr )
        {
            return;
        }

        // Every source of this system is one of its own.
        OALSoundSource * source = static_cast<OALSoundSource *>( _source );
        // Returns a held OpenAL source to its pool now; the reset at the next reuse would only
        // forget its number.
        source->stop();

        // The object stays alive in m_sourceObjects and may be handed out by the next
        // createSoundSource, so the caller must drop its pointer and release it just once.
        m_recycledSources.push_back( source );
    }

    bool OALSoundSystem::setBlow( bool _active )
    {
        if( m_sulk == nullptr )
        {
            return false;
        }

        return m_sulk->activate( _active );
    }

    float OALSoundSystem::getBlow()
    {
        if( m_sulk == nullptr )
        {
            return 0.f;
        }

        return m_sulk->getBlow();
    }

    void OALSoundSystem::setEnoughBlow( float _threshold )
    {
        // A threshold set before the system is initialized is dropped, not kept for later; the
        // same goes for the callback.
        if( m_sulk == nullptr )
        {
            return;
        }

        m_sulk->setEnoughBlow( _threshold );
    }

    void OALSoundSystem::setBlowCallback( SoundSulkCallbackInterface * _callback )
    {
        if( m_sulk == nullptr )
        {
            return;
        }

        m_sulk->setCallback( _callback );
    }

    void OALSoundSystem::update( float _timing )
    {
        (void)_timing;

        if( m_sulk == nullptr )
        {
            return;
        }

        m_sulk->update();
    }

    unsigned int OALSoundSystem::popSource( bool _isStereo )
    {
        std::vector<unsigned int> & pool = _isStereo == true ? m_stereoSources : m_monoSources;

        if( pool.empty() == true )
        {
            return 0;
        }

        // Last in, first out: with 4 and 6 in the pool, 6 is lent first, and once pushed back it
        // is the next to go out again.
        const unsigned int source = pool.back();
        pool.pop_back();
        return source;
    }

    void OALSoundSystem::pushSource( unsigned int _source, bool _isStereo )
    {
        if( _source == 0 )
        {
            return;
        }

        // The flag must be the one the source was popped with, or one pool grows at the cost of
        // the other. OALSoundSource asks the same buffer both times.
        std::vector<unsigned int> & pool = _isStereo == true ? m_stereoSources : m_monoSources;
        pool.push_back( _source );
    }

    bool OALSoundSystem::isInitialized() const
    {
        return m_initialized;
    }

    void OALSoundSystem::log_( const char * _message, int _level ) const
    {
        // Without a log system messages are dropped, so the other methods can log without a check.
        if( m_logSystem == nullptr )
        {
            return;
        }

        m_logSystem->logMessage( _message, _level );
    }

    void OALSoundSystem::reportDriver_()
    {
        // The lambda below uses m_logSystem directly and relies on this check.
        if( m_logSystem == nullptr )
        {
            return;
        }

        // Each label is a message of its own, without a line end, so that
        // with its value it makes one line of the log.
        const auto line = [this]( const char * _label, const ALchar * _value ) {
            m_logSystem->logMessage( _label, 2 );
            // The driver may return null for a string, which std::string must not be built from;
            // such a line shows the label alone.
            m_logSystem->logMessage( std::string( _value != nullptr ? _value : "" ) + "\n", 2 );
        };

        m_logSystem->logMessage( "OpenAL driver properties", 2 );
        m_logSystem->logMessage( "\n", 2 );
        line( "Version: ", alGetString( AL_VERSION ) );
        line( "Vendor: ", alGetString( AL_VENDOR ) );
        line( "Renderer: ", alGetString( AL_RENDERER ) );

        if( alcIsExtensionPresent( nullptr, "ALC_ENUMERATION_EXT" ) == AL_TRUE )
        {
            // Asked with the open device, this gives the name of that device; with null it would
            // give a list of devices.
            line( "Device Specifier: ", alcGetString( m_device, ALC_DEVICE_SPECIFIER ) );
        }
    }

    void OALSoundSystem::makeSources_()
    {
        // The first, third, fifth and every odd-numbered source go to the
        // mono pool, the others to the stereo pool; the first error ends it.
        for( unsigned int made = 0; made != s_sourceCount; ++made )
        {
            ALuint source = 0;
            alGenSources( 1, &source );
            // Running out of sources is no failure: initialization goes on with what was made. An
            // error at made == 5 leaves three mono sources (0, 2, 4) and two stereo ones (1, 3).
            if( alGetError() != AL_NO_ERROR )
            {
                break;
            }

            // made counts from 0, so even values are the odd-numbered sources; all 32 give 16 to
            // each pool.
            std::vector<unsigned int> & pool = made % 2 == 0 ? m_monoSources : m_stereoSources;
            pool.push_back( source );
        }
    }
}

bool initInterfaceSystem( Tovik::SoundSystemInterface ** _system )
{
    // On null nothing is created. Otherwise the caller owns the new system, must still call
    // initialize, and ends it with releaseInterfaceSystem.
    if( _system == nullptr )
    {
        return false;
    }

    *_system = new Tovik::OALSoundSystem();
    return true;
}

void releaseInterfaceSystem( Tovik::SoundSystemInterface * _system )
{
    // The cast is unchecked, so the pointer must be a system from initInterfaceSystem. Its sound
    // objects are destroyed with it and must not be used afterwards.
    delete static_cast<Tovik::OALSoundSystem *>( _system );
}
