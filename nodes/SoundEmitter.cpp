/*
 * Plays a sound resource through a source owned in the sound engine. Compiling finds the resource
 * and creates the source, and releasing gives both back; in between, the control methods pass
 * their calls on by source id. An id of 0 means there is no source, and then only the node's own
 * flags change. The playing flag follows requests and the engine's reports through listenPaused
 * and listenStopped; the engine is not asked for it.
 */
#include "nodes/SoundEmitter.h"

#include "resources/HeldResource.h"

#include "scene/XmlAttributeValue.h"

#include "resources/ResourceManager.h"
#include "resources/ResourceSound.h"

#include "engine/SoundEngine.h"

#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"

namespace Tovik
{
    SoundEmitter::SoundEmitter()
        : m_resource( nullptr )
        , m_sourceId( 0 )
        , m_headMode( false )
        , m_looped( false )
        , m_playing( false )
    {
    }

    SoundEmitter::~SoundEmitter()
    {
    }

    void * SoundEmitter::genObject( void * _data )
    {
        (void)_data;
        SoundEmitter * emitter = new SoundEmitter();
        emitter->setType( "SoundEmitter" );
        return static_cast<Node *>( emitter );
    }

    void SoundEmitter::play()
    {
        // A call on an inactive node is dropped and not remembered, so play has to be called again
        // after activation.
        if( this->isActivate() == false )
        {
            return;
        }

        m_playing = true;

        SoundEngine * soundEngine = Holder<SoundEngine>::get();
        if( m_sourceId != 0 && soundEngine != nullptr )
        {
            soundEngine->play( m_sourceId );
        }
    }

    void SoundEmitter::pause()
    {
        // Cleared here as well as in listenPaused, so isPlaying is right at once, whether or not
        // the engine reports back.
        m_playing = false;

        SoundEngine * soundEngine = Holder<SoundEngine>::get();
        if( m_sourceId != 0 && soundEngine != nullptr )
        {
            soundEngine->pause( m_sourceId );
        }
    }

    void SoundEmitter::stop()
    {
        m_playing = false;

        SoundEngine * soundEngine = Holder<SoundEngine>::get();
        if( m_sourceId != 0 && soundEngine != nullptr )
        {
            // The source is kept after a stop and its id stays valid for a later play; only
            // _release gives it up.
            soundEngine->stop( m_sourceId );
        }
    }

    bool SoundEmitter::isPlaying() const
    {
        return m_playing;
    }

    void SoundEmitter::setVolume( float _volume )
    {
        // The volume is held by the engine's source and not by the node. A call without a source
        // has no effect, and _compile passes no volume on to a new source.
        SoundEngine * soundEngine = Holder<SoundEngine>::get();
        if( m_sourceId != 0 && soundEngine != nullptr )
        {
            soundEngine->setVolume( m_sourceId, _volume );
        }
    }

    float SoundEmitter::getVolume() const
    {
        SoundEngine * soundEngine = Holder<SoundEngine>::get();
        // A result of 0 can therefore mean a silent source or no source at all.
        if( m_sourceId == 0 || soundEngine == nullptr )
        {
            return 0.f;
        }

        return soundEngine->getVolume( m_sourceId );
    }

    void SoundEmitter::setLooped( bool _looped )
    {
        // Stored even without a source, because _compile hands the flag to the source it creates.
        m_looped = _looped;

        SoundEngine * soundEngine = Holder<SoundEngine>::get();
        if( m_sourceId != 0 && soundEngine != nullptr )
        {
            soundEngine->setLooped( m_sourceId, _looped );
        }
    }

    bool SoundEmitter::isLooping() const
    {
        return m_looped;
    }

    float SoundEmitter::getLengthMs() const
    {
        SoundEngine * soundEngine = Holder<SoundEngine>::get();
        if( m_sourceId == 0 || soundEngine == nullptr )
        {
            return 0.f;
        }

        return soundEngine->getLengthMs( m_sourceId );
    }

    void SoundEmitter::setSoundResource( const std::string & _name )
    {
        // The name has to be stored before the recompile, since _compile looks the resource up by
        // it.
        m_resourceName = _name;
        this->recompile();
    }

    void SoundEmitter::listenPaused()
    {
        // Cleared before the event, so a handler that asks isPlaying gets false, and one that
        // calls play is not overruled when it returns.
        m_playing = false;
        this->raiseNodeEvent_( EVENT_SOUND_PAUSED );
    }

    void SoundEmitter::listenStopped()
    {
        m_playing = false;
        this->raiseNodeEvent_( EVENT_SOUND_STOPPED );
    }

    void SoundEmitter::loader( XmlElement * _element )
    {
        Node::loader( _element );

        if( _element == nullptr )
        {
            return;
        }

        // These elements only store values; the resource name and head mode are used in _compile,
        // so they have no effect on a source that already exists.
        if( _element->compareTitle( "Resource" ) == true )
        {
            readAttributeValue( _element, "Name", m_resourceName );
        }
        else if( _element->compareTitle( "HeadMode" ) == true )
        {
            readAttributeValue( _element, "Value", m_headMode );
        }
        else if( _element->compareTitle( "Looping" ) == true )
        {
            readAttributeValue( _element, "Value", m_looped );
        }
    }

    bool SoundEmitter::_compile()
    {
        if( Node::_compile() == false )
        {
            return false;
        }

        ResourceManager * resourceManager = Holder<ResourceManager>::get();
        m_resource = resourceManager != nullptr
            ? resourceManager->getResourceT<ResourceSound>( m_resourceName )
            : nullptr;

        if( m_resource == nullptr )
        {
            return false;
        }

        SoundEngine * soundEngine = Holder<SoundEngine>::get();
        // A sound, not music: the engine applies its sound volume factor.
        m_sourceId = soundEngine != nullptr
            ? soundEngine->createSoundSource( m_headMode, m_resource->get(), false )
            : 0;

        // Zero stands both for a missing engine and for an engine that made no source. Past this
        // check the engine pointer is known to be set, which is why the calls below use it
        // untested.
        if( m_sourceId == 0 )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: sound emitter \"%s\" not compiled", this->getName().c_str() );
            return false;
        }

        // Connects the engine's reports to listenPaused and listenStopped. The engine is given
        // this node's address, so the source should not outlive the node.
        soundEngine->setSourceListener( m_sourceId, this );
        soundEngine->setLooped( m_sourceId, m_looped );

        return true;
    }

    void SoundEmitter::_release()
    {
        SoundEngine * soundEngine = Holder<SoundEngine>::get();
        if( soundEngine != nullptr )
        {
            // The source goes before the resource, because it was created from what the resource
            // supplied.
            soundEngine->releaseSoundSource( m_sourceId );
        }

        releaseHeldResource( m_resource );

        m_playing = false;
        // With the id back at 0, later control calls skip the engine and cannot reach the released
        // source.
        m_sourceId = 0;
    }

    bool SoundEmitter::_activate()
    {
        return Node::_activate();
    }

    void SoundEmitter::_deactivate()
    {
        // The source and the playing flag are not touched here; while the node is inactive play is
        // refused, but pause and stop still reach the source.
        Node::_deactivate();
    }

    void SoundEmitter::_setListener()
    {
        Node::_setListener();

        PyObject * listener = this->getListener();
        this->registerEvent( EVENT_SOUND_STOPPED, "onStopped", listener );
        this->registerEvent( EVENT_SOUND_PAUSED, "onPaused", listener );
    }
}
