/*
 * Runs a particle effect made from a named container resource and draws its particles as textured
 * quads. Compiling acquires the resource, the emitter and, for each particle type, one render
 * object and one image; releaseParticles_ gives back whatever was acquired. Updating places and
 * advances the emitter, and rendering and the bounding box then walk its particles between
 * lockEmitter and unlockEmitter, one type at a time. Particles are placed either by the emitter
 * itself in world coordinates or, when relative, by placeCorners_ through the node's world matrix.
 * Events raised on the way may destroy the node, so code after them checks first.
 */
#include "nodes/Emitter.h"

#include "engine/HeldRenderObject.h"

#include "resources/HeldResource.h"

#include "nodes/ParticleSettingsInterface.h"

#include "scene/XmlAttributeValue.h"

#include "resources/ResourceEmitterContainer.h"
#include "resources/ResourceImageDefault.h"
#include "resources/ResourceManager.h"

#include "engine/ParticleEngine.h"
#include "engine/RenderEngine.h"
#include "engine/RenderObject.h"

#include "interfaces/EmitterInterface.h"
#include "interfaces/RenderParticle.h"

#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlElement.h"
#include "mt/box2f.h"

#include <algorithm>
#include <cmath>

namespace Tovik
{
    namespace
    {
        // A type's render object holds at most this many vertices before
        // the drawing of its particles stops: 500 particles a frame.
        const std::size_t s_mostVertices = 1999;

        // Without a settings object particles count as enabled.
        bool s_particlesEnabled()
        {
            const ParticleSettingsInterface * settings = Holder<ParticleSettingsInterface>::get();
            return settings == nullptr || settings->getParticlesEnabled() == true;
        }
    }

    Emitter::Emitter()
        : m_resource( nullptr )
        , m_emitter( nullptr )
        , m_autoPlay( false )
        , m_looped( false )
        , m_emitterRelative( false )
        , m_emitterEndEvent( false )
        , m_emitterStopEvent( false )
        , m_startPosition( 0.f )
        , m_blendSrc( BF_SOURCE_ALPHA )
        , m_blendDst( BF_ONE_MINUS_SOURCE_ALPHA )
    {
    }

    Emitter::~Emitter()
    {
        // Needed for a node destroyed while still compiled; after _release it finds the lists
        // empty and the emitter null.
        this->releaseParticles_();
    }

    void * Emitter::genObject( void * _data )
    {
        (void)_data;
        Emitter * emitter = new Emitter();
        emitter->setType( "Emitter" );
        return static_cast<Node *>( emitter );
    }

    void Emitter::play()
    {
        if( this->isActivate() == false )
        {
            return;
        }
        m_emitter->play();
        // Goes through the node's own _update, so the emitter is placed before it advances, and
        // the node's timed changes advance by the start position too. It stays the last step
        // because its events may destroy the node.
        this->_update( m_startPosition );
    }

    void Emitter::playFromPosition( float _ms )
    {
        if( this->isActivate() == false )
        {
            return;
        }
        // Restarting first makes _ms count from the beginning of the effect instead of from where
        // it stood. The update comes last, since the effect may end within it and run a script.
        m_emitter->restart();
        m_emitter->play();
        m_emitter->update( _ms );
    }

    void Emitter::stop()
    {
        if( this->isActivate() == false )
        {
            return;
        }
        m_emitter->stop();
        // Raised last because the script may destroy the node. It is raised at each call on an
        // active node, whether or not the effect was playing.
        if( m_emitterStopEvent == true )
        {
            this->raiseNodeEvent_( EVENT_EMITTER_STOP );
        }
    }

    void Emitter::pause()
    {
        if( this->isActivate() == true )
        {
            m_emitter->pause();
        }
    }

    void Emitter::restart()
    {
        if( this->isActivate() == true )
        {
            m_emitter->restart();
        }
    }

    void Emitter::setLooped( int _looped )
    {
        if( this->isActivate() == true )
        {
            // Changes only the live emitter, not m_looped: a node loaded as looped is set looping
            // again at its next activation.
            m_emitter->setLooped( _looped );
        }
    }

    int Emitter::getLooped()
    {
        return this->isActivate() == true ? m_emitter->getLooped() : 0;
    }

    void Emitter::setLeftBorder( float _border )
    {
        if( this->isActivate() == true )
        {
            m_emitter->setLeftBorder( _border );
        }
    }

    void Emitter::setEmitterRelative( bool _relative )
    {
        if( m_emitter != nullptr )
        {
            // A relative emitter must stay at the origin, as placeCorners_ adds the node's
            // transform later; otherwise the place would count twice. For one that is not
            // relative, the next _update sets the world position again.
            m_emitter->setPosition( 0.f, 0.f );
        }
        m_emitterRelative = _relative;
    }

    void Emitter::setResource( const std::string & _name )
    {
        // The same name returns early, which spares a running effect from being rebuilt and
        // started over.
        if( _name == m_resourceName )
        {
            return;
        }
        m_resourceName = _name;
        if( this->isCompile() == true )
        {
            // A node not compiled yet just keeps the name, and _compile reads it later.
            this->recompile();
        }
    }

    void Emitter::setEmitter( const std::string & _name )
    {
        if( _name == m_emitterName )
        {
            return;
        }
        m_emitterName = _name;
        if( this->isCompile() == true )
        {
            this->recompile();
        }
    }

    // Can be reached from inside m_emitter->update, which is why _update and _activate hold a
    // DeathWatch around that call.
    void Emitter::onStopped()
    {
        if( m_emitterEndEvent == true )
        {
            this->raiseNodeEvent_( EVENT_EMITTER_END );
        }
    }

    void Emitter::loader( XmlElement * _element )
    {
        Node::loader( _element );
        if( _element == nullptr )
        {
            return;
        }

        if( _element->compareTitle( "Resource" ) == true )
        {
            readAttributeValue( _element, "Name", m_resourceName );
        }
        else if( _element->compareTitle( "Emitter" ) == true )
        {
            readAttributeValue( _element, "Name", m_emitterName );
        }
        else if( _element->compareTitle( "AutoPlay" ) == true )
        {
            readAttributeValue( _element, "Value", m_autoPlay );
        }
        else if( _element->compareTitle( "Looped" ) == true )
        {
            // Only stored here; _activate applies it, as there may be no emitter yet while
            // loading.
            readAttributeValue( _element, "Value", m_looped );
        }
        else if( _element->compareTitle( "StartPosition" ) == true )
        {
            readAttributeValue( _element, "Value", m_startPosition );
        }
        else if( _element->compareTitle( "EmitterRelative" ) == true )
        {
            readAttributeValue( _element, "Value", m_emitterRelative );
        }
    }

    bool Emitter::_compile()
    {
        if( Node::_compile() == false )
        {
            return false;
        }

        // A resource of another kind under the name is given back at once.
        ResourceManager * resources = Holder<ResourceManager>::get();
        m_resource = resources != nullptr ? resources->getResourceT<ResourceEmitterContainer>( m_resourceName ) : nullptr;
        if( m_resource == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Emitter can't open resource file \"%s\"", m_resourceName.c_str() );
            // Nothing has been acquired at this point, so there is nothing to give back; the later
            // failures go through releaseParticles_.
            return false;
        }

        EmitterContainerInterface * container = m_resource->getContainer();
        if( container == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Emitter can't open container file \"%s\"", m_resourceName.c_str() );
            this->releaseParticles_();
            return false;
        }

        ParticleEngine * particles = Holder<ParticleEngine>::get();
        m_emitter = particles != nullptr ? particles->createEmitterFromContainer( m_emitterName, container ) : nullptr;
        if( m_emitter == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Emitter can't create emitter source \"%s\"", m_resourceName.c_str() );
            this->releaseParticles_();
            return false;
        }

        m_emitter->setListener( this );
        m_emitter->setPosition( 0.f, 0.f );

        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        const int types = m_emitter->getNumTypes();
        for( int t = 0; t != types; ++t )
        {
            // The lock chooses the type that getTextureName then reports on, so each pass of the
            // loop must unlock before the next one locks.
            particles->lockEmitter( m_emitter, t );
            // Kept at once, so that a failure below gives it back too.
            m_renderObjects.push_back( renderEngine != nullptr ? renderEngine->createRenderObject() : nullptr );

            const std::string texture = particles->getTextureName();
            ResourceImageDefault * image = m_resource->getRenderImage( texture );
            if( image == nullptr )
            {
                LoggerOperator( __FILE__, 0 )( "Image can't loaded \"%s\"", texture.c_str() );
                // Unlocking has to come before releaseParticles_, which gives the emitter back and
                // clears the pointer.
                particles->unlockEmitter( m_emitter );
                this->releaseParticles_();
                return false;
            }

            // Images and render objects share the type's index. That is why a null render object
            // is still pushed when there is no render engine: _render skips it and the other
            // entries stay aligned.
            m_images.push_back( image );
            // One pair serves every type: the last type's decides.
            m_blendSrc = BF_SOURCE_ALPHA;
            // An intensive emitter adds its light to the full background; otherwise the background
            // fades by the particle's alpha. At alpha 0.25 the background keeps all of its colour
            // in the first case and 0.75 of it in the second.
            m_blendDst = m_emitter->isIntensive() == true ? BF_ONE : BF_ONE_MINUS_SOURCE_ALPHA;

            particles->unlockEmitter( m_emitter );
        }

        return true;
    }

    void Emitter::_release()
    {
        Node::_release();
        this->releaseParticles_();
    }

    // Serves _release, the destructor and a _compile that failed halfway, so it must cope with
    // lists partly filled and with a null emitter.
    void Emitter::releaseParticles_()
    {
        for( RenderObject *& object : m_renderObjects )
        {
            releaseHeldRenderObject( object );
        }
        m_renderObjects.clear();
        // The images came from m_resource and are only pointed at, so they are dropped without a
        // release of their own, before the resource goes.
        m_images.clear();

        if( m_emitter != nullptr )
        {
            if( ParticleEngine * particles = Holder<ParticleEngine>::get() )
            {
                // The emitter was made from the resource's container, so it is given back before
                // the resource.
                particles->releaseEmitter( m_emitter );
            }
            m_emitter = nullptr;
        }

        releaseHeldResource( m_resource );
    }

    bool Emitter::_activate()
    {
        if( Node::_activate() == false )
        {
            return false;
        }

        if( m_autoPlay == true )
        {
            // An effect that ends within its start raises "onEmitterEnd",
            // whose script may destroy the node.
            DeathWatch watch( this );
            m_emitter->play();
            m_emitter->update( m_startPosition );
            if( watch.dead() == true )
            {
                // The node no longer exists here, so no member may be touched, not even m_looped
                // below.
                return false;
            }
        }
        // False leaves the looping the emitter was made with.
        if( m_looped == true )
        {
            m_emitter->setLooped( 1 );
        }
        return true;
    }

    void Emitter::_deactivate()
    {
        Node::_deactivate();
    }

    void Emitter::_setListener()
    {
        Node::_setListener();

        PyObject * listener = this->getListener();
        // The flags remember whether a handler was registered, so stop and onStopped raise an
        // event only when one is wanted.
        m_emitterEndEvent = this->registerEvent( EVENT_EMITTER_END, "onEmitterEnd", listener );
        m_emitterStopEvent = this->registerEvent( EVENT_EMITTER_STOP, "onEmitterStop", listener );
    }

    void Emitter::_update( float _timing )
    {
        // The timed changes' events and the emitter's end may destroy the node.
        DeathWatch watch( this );
        Node::_update( _timing );
        // The emitter is tested as well, since a script run by the base update may have released
        // the node without destroying it.
        if( watch.dead() == true || m_emitter == nullptr )
        {
            return;
        }

        if( m_emitterRelative == false )
        {
            const mt::vec2f & position = this->getWorldPosition();
            m_emitter->setPosition( position.x, position.y );

            // Radians, counter-clockwise on the screen, whose y grows downwards.
            const mt::vec2f & direction = this->getWorldDirection();
            // The clamp keeps a component that rounding pushed slightly past 1 from turning acos
            // into NaN. The arc cosine gives only 0 to pi, so the sign comes from y: direction (0,
            // 1), down the screen, gives -pi/2, and (0, -1) gives +pi/2.
            float angle = std::acos( std::min( std::max( direction.x, -1.f ), 1.f ) );
            if( direction.y > 0.f )
            {
                angle = -angle;
            }
            m_emitter->setAngle( angle );
        }

        // Advanced after the placing, so that this step already uses the frame's position and
        // angle.
        m_emitter->update( _timing );
        if( watch.dead() == true )
        {
            return;
        }

        // The particles have moved even if the node has not, so the old box no longer fits them.
        this->invalidateBoundingBox();
    }

    void Emitter::placeCorners_( const RenderParticle & _particle, mt::vec2f ( &_corners )[4] )
    {
        // The quad's corners 1, 0, 3, 2 run left-top, right-top,
        // right-bottom, left-bottom.
        static const int s_order[4] = { 1, 0, 3, 2 };
        for( int i = 0; i != 4; ++i )
        {
            // The fixed order matters to both callers' results: _render pairs corner i with
            // texture corner i, and the edges below start at corner 0.
            _corners[i] = mt::vec2f( _particle.x[s_order[i]], _particle.y[s_order[i]] );
        }

        if( m_emitterRelative == false )
        {
            return;
        }

        // The world matrix keeps the quad a parallelogram.
        const mt::mat3f & world = this->getWorldMatrix();
        const mt::vec2f first = mt::mul_v2_m3( _corners[0], world );
        // Only corner 0 takes the full transform; the others are added as transformed edges, which
        // must not carry the translation a second time.
        const mt::vec2f second = first + mt::mul_v2_m3_r( _corners[1] - _corners[0], world );
        const mt::vec2f fourth = first + mt::mul_v2_m3_r( _corners[3] - _corners[0], world );
        _corners[0] = first;
        _corners[1] = second;
        // The third corner follows from the other three: with (10, 10), (30, 10) and (10, 20) it
        // is (30, 20). Its own input value is not read, so the quad must be a parallelogram.
        _corners[2] = second + fourth - first;
        _corners[3] = fourth;
    }

    void Emitter::_render( unsigned int _debugMask )
    {
        if( s_particlesEnabled() == false )
        {
            return;
        }

        Node::_render( _debugMask );

        ParticleEngine * particles = Holder<ParticleEngine>::get();
        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( m_emitter == nullptr || particles == nullptr || renderEngine == nullptr )
        {
            return;
        }

        const ColourValue & world = this->getWorldColor();
        for( int t = static_cast<int>( m_renderObjects.size() ) - 1; t >= 0; --t )
        {
            RenderObject * object = m_renderObjects[static_cast<std::size_t>( t )];
            if( object == nullptr )
            {
                continue;
            }

            particles->lockEmitter( m_emitter, t );
            // The render object is reused from frame to frame, so last frame's vertices must go
            // before the count below starts.
            object->vertices.clear();

            RenderPass pattern;
            pattern.primitiveType = PT_TRIANGLELIST;
            pattern.blendSrc = m_blendSrc;
            pattern.blendDst = m_blendDst;
            pattern.textureStages = 1;
            pattern.textureStage[0].image = m_images[static_cast<std::size_t>( t )];
            pattern.textureStage[0].frame = 0;

            // Every particle is a pass of its own; the passes of the last
            // frame are filled again in place, which keeps their index lists.
            std::size_t passes = 0;
            // The test comes before four vertices are added: at 1996 one more particle is taken,
            // making 2000, and then the loop ends. The highest index is thus 1999, well within 16
            // bits.
            while( object->vertices.size() <= s_mostVertices )
            {
                const RenderParticle * particle = particles->nextParticle();
                if( particle == nullptr )
                {
                    break;
                }

                mt::vec2f corners[4];
                this->placeCorners_( *particle, corners );

                ColourValue tint;
                tint.setAsARGB( particle->color );

                const uint16_t b = static_cast<uint16_t>( object->vertices.size() );
                if( passes == object->passes.size() )
                {
                    // Growing the list may move its passes, so the reference below is taken only
                    // afterwards.
                    object->passes.push_back( pattern );
                }
                RenderPass & pass = object->passes[passes++];
                // A reused pass still holds last frame's values, and the image or blending may
                // have changed with a recompile, so these fields are written each time.
                pass.primitiveType = pattern.primitiveType;
                pass.blendSrc = pattern.blendSrc;
                pass.blendDst = pattern.blendDst;
                pass.textureStages = pattern.textureStages;
                pass.textureStage[0] = pattern.textureStage[0];
                pass.color = multiplyColours( world, tint );
                // Two triangles share the diagonal from b + 1 to b + 3. The third particle has b =
                // 8 and gives 8, 11, 9 and 9, 11, 10.
                pass.indices.assign( { b, static_cast<uint16_t>( b + 3 ), static_cast<uint16_t>( b + 1 )
                    , static_cast<uint16_t>( b + 1 ), static_cast<uint16_t>( b + 3 ), static_cast<uint16_t>( b + 2 ) } );

                const float * uv = particle->uv;
                // The four numbers are two opposite corners, left-top and right-bottom, spread
                // here in the order placeCorners_ uses.
                const float texture[4][2] = { { uv[0], uv[1] }, { uv[2], uv[1] }, { uv[2], uv[3] }, { uv[0], uv[3] } };
                for( int i = 0; i != 4; ++i )
                {
                    _tVertex vertex;
                    vertex.pos[0] = corners[i].x;
                    vertex.pos[1] = corners[i].y;
                    vertex.uv[0] = texture[i][0];
                    vertex.uv[1] = texture[i][1];
                    object->vertices.push_back( vertex );
                }
            }
            // Cuts off passes left from a frame with more particles; their indices would point
            // past the present vertices.
            object->passes.resize( passes );

            particles->unlockEmitter( m_emitter );
            renderEngine->renderObject( object );
        }
    }

    void Emitter::_updateBoundingBox( mt::box2f & _box )
    {
        ParticleEngine * particles = Holder<ParticleEngine>::get();
        if( this->isActivate() == false || m_emitter == nullptr || particles == nullptr )
        {
            Node::_updateBoundingBox( _box );
            return;
        }

        // Without any particle the box stays as it was.
        bool first = true;
        for( int t = m_emitter->getNumTypes() - 1; t >= 0; --t )
        {
            particles->lockEmitter( m_emitter, t );
            // Walks the type to its end, without the vertex limit of _render, so the box also
            // covers particles left undrawn.
            while( const RenderParticle * particle = particles->nextParticle() )
            {
                mt::vec2f corners[4];
                this->placeCorners_( *particle, corners );
                for( const mt::vec2f & corner : corners )
                {
                    if( first == true )
                    {
                        // The first corner replaces the old box, so the box can shrink as well as
                        // grow. Corners (2, 3) and then (5, 1) give a box from (2, 1) to (5, 3).
                        mt::reset_box2f( _box, corner );
                        first = false;
                        continue;
                    }
                    mt::add_internal_point( _box, corner );
                }
            }
            particles->unlockEmitter( m_emitter );
        }
    }
}
