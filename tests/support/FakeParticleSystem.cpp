/*
 * Plays a particle back-end from memory, so a test can feed the engine emitters and particles and
 * read back what it asked for. A container image is parsed into a list of names, an emitter is
 * made by looking a name up in that list, and its types are copied from the setup stored under the
 * same name. Reading particles goes lock, texture or next, unlock, with the locked emitter, type
 * and position held by the system between calls. Releasing only sets a flag, so a test can still
 * inspect the object afterwards.
 */
#include "tests/support/FakeParticleSystem.h"

#include <cstring>

namespace TovikTest
{
    namespace
    {
        const char s_magic[] = "PTC1\n";
    }

    void FakeEmitter::play()
    {
        calls.push_back( "play" );
        playing = true;
    }

    // Leaves playing as it is and does not tell the listener; both happen in finish().
    void FakeEmitter::stop()
    {
        calls.push_back( "stop" );
    }

    void FakeEmitter::pause()
    {
        calls.push_back( "pause" );
        playing = false;
    }

    void FakeEmitter::restart()
    {
        calls.push_back( "restart" );
        playing = true;
    }

    // The call and its timing are logged before the effect may end, so a listener that looks at
    // the emitter from onStopped already sees this update.
    void FakeEmitter::update( float _timing )
    {
        calls.push_back( "update" );
        updates.push_back( _timing );
        if( finishOnUpdate == true )
        {
            finish();
        }
    }

    void FakeEmitter::setLooped( int _mode )
    {
        looped = _mode;
    }

    int FakeEmitter::getLooped()
    {
        return looped;
    }

    void FakeEmitter::getBoundingBox( int & _left, int & _top, int & _right, int & _bottom )
    {
        _left = box[0];
        _top = box[1];
        _right = box[2];
        _bottom = box[3];
    }

    void FakeEmitter::setLeftBorder( float _border )
    {
        leftBorder = _border;
    }

    // Counts the particle lists, not the textures; addType grows both together so that one index
    // serves for the two.
    int FakeEmitter::getNumTypes()
    {
        return static_cast<int>( particles.size() );
    }

    bool FakeEmitter::isIntensive()
    {
        return intensive;
    }

    void FakeEmitter::setListener( Tovik::ParticleEmitterListenerInterface * _listener )
    {
        listener = _listener;
    }

    void FakeEmitter::setPosition( float _x, float _y )
    {
        x = _x;
        y = _y;
    }

    void FakeEmitter::setAngle( float _radians )
    {
        angle = _radians;
    }

    void FakeEmitter::finish()
    {
        // Cleared before the callback, so the listener sees a stopped emitter and a play() made
        // from onStopped is not undone here.
        playing = false;
        if( listener != nullptr )
        {
            listener->onStopped();
        }
    }

    void FakeEmitter::addType( const std::string & _texture, const std::vector<Tovik::RenderParticle> & _particles )
    {
        textures.push_back( _texture );
        particles.push_back( _particles );
    }

    FakeParticleSystem::FakeParticleSystem()
    {
        // Gives the shared record a known content before the first nextParticle() fills it.
        std::memset( &m_record, 0, sizeof( m_record ) );
    }

    FakeParticleSystem::~FakeParticleSystem() = default;

    // Names "fire" and "smoke" give "PTC1\nfire\nsmoke\n\n". An empty name would read as the
    // closing empty line and cut the list short, and an empty list gives an image that the parser
    // refuses.
    std::string FakeParticleSystem::containerFile( const std::vector<std::string> & _names )
    {
        std::string bytes = s_magic;
        for( const std::string & name : _names )
        {
            bytes += name + "\n";
        }
        bytes += "\n";
        return bytes;
    }

    Tovik::EmitterContainerInterface * FakeParticleSystem::createEmitterContainerFromMemory( void * _data )
    {
        // Logged before any check, so refused images, null included, are counted too.
        containerData.push_back( _data );

        const char * text = static_cast<const char *>( _data );
        // The size without the terminating zero compares just the five magic characters, leaving
        // the names after them free.
        if( text == nullptr || std::strncmp( text, s_magic, sizeof( s_magic ) - 1 ) != 0 )
        {
            return nullptr;
        }

        // Held locally until the image proves valid; a refusal below frees it and containerCount()
        // does not change.
        std::unique_ptr<FakeEmitterContainer> container( new FakeEmitterContainer );
        const char * line = text + sizeof( s_magic ) - 1;
        // Each pass takes one name up to its line break. The data must end in a zero byte or hold
        // the closing empty line, since no length is passed in.
        while( *line != '\n' && *line != '\0' )
        {
            const char * end = std::strchr( line, '\n' );
            // A last name without its line break, as in "PTC1\nfire", means a truncated image.
            if( end == nullptr )
            {
                return nullptr;
            }
            container->names.push_back( std::string( line, end ) );
            line = end + 1;
        }

        // An image holding no emitter is refused, like the real system does.
        if( *line != '\n' || container->names.empty() )
        {
            return nullptr;
        }

        m_containers.push_back( std::move( container ) );
        return m_containers.back().get();
    }

    void FakeParticleSystem::releaseEmitterContainer( Tovik::EmitterContainerInterface * _container )
    {
        if( _container == nullptr )
        {
            return;
        }
        calls.push_back( "releaseContainer" );
        static_cast<FakeEmitterContainer *>( _container )->released = true;
    }

    Tovik::EmitterInterface * FakeParticleSystem::createEmitterFromContainer( const std::string & _name, const Tovik::EmitterContainerInterface * _container )
    {
        const FakeEmitterContainer * container = static_cast<const FakeEmitterContainer *>( _container );
        if( container == nullptr )
        {
            return nullptr;
        }

        // The name must be in the container; a setup alone does not make an emitter.
        bool found = false;
        for( const std::string & name : container->names )
        {
            found = found || name == _name;
        }
        if( found == false )
        {
            return nullptr;
        }

        m_emitters.emplace_back( new FakeEmitter );
        FakeEmitter * emitter = m_emitters.back().get();
        emitter->name = _name;
        emitter->container = _container;
        // The setup is copied at creation, so later changes to setups reach only emitters made
        // afterwards. A name without a setup gives an emitter with no types.
        std::map<std::string, EmitterSetup>::const_iterator setup = setups.find( _name );
        if( setup != setups.end() )
        {
            emitter->textures = setup->second.textures;
            emitter->particles = setup->second.particles;
            emitter->intensive = setup->second.intensive;
        }
        return emitter;
    }

    void FakeParticleSystem::releaseEmitter( Tovik::EmitterInterface * _emitter )
    {
        if( _emitter == nullptr )
        {
            return;
        }
        calls.push_back( "releaseEmitter" );
        static_cast<FakeEmitter *>( _emitter )->released = true;
    }

    void FakeParticleSystem::lockEmitter( Tovik::EmitterInterface * _emitter, int _typeIndex )
    {
        calls.push_back( "lock" );
        m_locked = static_cast<FakeEmitter *>( _emitter );
        m_lockedType = _typeIndex;
        // Each lock starts again at the first particle, even for the same emitter and type.
        m_nextIndex = 0;
    }

    std::string FakeParticleSystem::getTextureName()
    {
        calls.push_back( "texture" );
        if( m_locked == nullptr || m_lockedType < 0 || static_cast<std::size_t>( m_lockedType ) >= m_locked->textures.size() )
        {
            return std::string();
        }
        return m_locked->textures[m_lockedType];
    }

    // With two live particles the first two calls return them and the third returns null, leaving
    // three "next" entries in the log. Without a lock, or with a type out of range, the answer is
    // null at once.
    Tovik::RenderParticle * FakeParticleSystem::nextParticle()
    {
        calls.push_back( "next" );
        if( m_locked == nullptr || m_lockedType < 0 || static_cast<std::size_t>( m_lockedType ) >= m_locked->particles.size() )
        {
            return nullptr;
        }

        const std::vector<Tovik::RenderParticle> & live = m_locked->particles[m_lockedType];
        if( m_nextIndex >= live.size() )
        {
            return nullptr;
        }

        // The particle is copied out, so changes the caller makes do not reach the emitter's list.
        // The same address comes back each time, and the caller must finish with it before asking
        // for the next.
        m_record = live[m_nextIndex++];
        return &m_record;
    }

    void FakeParticleSystem::unlockEmitter( Tovik::EmitterInterface * )
    {
        calls.push_back( "unlock" );
        m_locked = nullptr;
        m_nextIndex = 0;
    }

    // Counts released containers as well, so an index stays valid for the life of the system; null
    // past the end.
    FakeEmitterContainer * FakeParticleSystem::container( std::size_t _index ) const
    {
        return _index < m_containers.size() ? m_containers[_index].get() : nullptr;
    }

    std::size_t FakeParticleSystem::containerCount() const
    {
        return m_containers.size();
    }

    FakeEmitter * FakeParticleSystem::emitter( std::size_t _index ) const
    {
        return _index < m_emitters.size() ? m_emitters[_index].get() : nullptr;
    }

    std::size_t FakeParticleSystem::emitterCount() const
    {
        return m_emitters.size();
    }
}
