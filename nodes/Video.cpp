/*
 * Plays a video on a textured quad, with optional sound from a child node. _compile() takes the
 * video, a render object and a texture; _update() advances the clock and syncs the decoder to it;
 * _render() uploads a frame that sync() reported as new, then queues the quad. m_frameChanged
 * carries that news from update to render, and m_playing decides whether the clock runs. play(),
 * pause() and stop() steer the sound child alongside, but only once it is compiled. Whatever
 * _compile() took goes back through releaseTaken_(), while the sound child stays.
 */
#include "nodes/Video.h"

#include "resources/HeldResource.h"

#include "engine/HeldRenderObject.h"

#include "nodes/SoundEmitter.h"

#include "scene/SceneManager.h"
#include "scene/XmlAttributeValue.h"

#include "resources/ResourceImage.h"
#include "resources/ResourceImageDefault.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceVideo.h"

#include "engine/RenderEngine.h"
#include "interfaces/RenderImageInterface.h"

#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlElement.h"
#include "mt/box2f.h"

namespace Tovik
{
    Video::Video()
        : m_resourceVideo( nullptr )
        , m_texture( nullptr )
        , m_soundEmitter( nullptr )
        , m_renderObject( nullptr )
        , m_frameSize( 0.f, 0.f )
        , m_autoStart( false )
        , m_playing( false )
        , m_looping( false )
        , m_timing( 0.f )
        , m_frameChanged( false )
    {
    }

    Video::~Video()
    {
        // A virtual call from Node's destructor would no longer reach Video::_release(), so the
        // resources and the render object are given back here.
        this->releaseTaken_();
    }

    void * Video::genObject( void * _data )
    {
        (void)_data;
        Video * video = new Video();
        video->setType( "Video" );
        // Cast before the pointer becomes void *: whoever casts it back has to name Node, not
        // Video.
        return static_cast<Node *>( video );
    }

    void Video::play()
    {
        if( this->isActivate() == false )
        {
            return;
        }

        m_playing = true;

        if( m_soundEmitter != nullptr && m_soundEmitter->isCompile() == true )
        {
            m_soundEmitter->play();
        }
    }

    void Video::stop()
    {
        if( m_playing == false )
        {
            return;
        }

        m_playing = false;

        if( m_resourceVideo != nullptr )
        {
            // sync() is given the total time, not the frame's share, so the decoder and m_timing
            // have to go back to zero together.
            m_resourceVideo->seek( 0.f );
        }

        m_timing = 0.f;
        // The restarted decoder has no frame to give before its next sync.
        m_frameChanged = false;

        if( m_soundEmitter != nullptr && m_soundEmitter->isCompile() == true )
        {
            m_soundEmitter->stop();
        }

        // Comes last because a script handling the event may destroy the node; by then the video
        // is already stopped and rewound.
        this->raiseNodeEvent_( EVENT_VIDEO_END );
    }

    void Video::pause()
    {
        // m_timing and the decoder's place are left alone: paused at 2500 ms, the video syncs to
        // 2516 ms on the first 16 ms update after play(). A frame still waiting for upload is
        // uploaded at the next draw.
        m_playing = false;

        if( m_soundEmitter != nullptr && m_soundEmitter->isCompile() == true )
        {
            m_soundEmitter->pause();
        }
    }

    void Video::setLooped( bool _looped )
    {
        m_looping = _looped;
    }

    bool Video::getLooped() const
    {
        return m_looping;
    }

    void Video::setAnimationResource( const std::string & _name )
    {
        m_resourceVideoName = _name;
        this->recompile();
    }

    bool Video::isPlaying() const
    {
        return m_playing;
    }

    float Video::getTiming() const
    {
        return m_timing;
    }

    SoundEmitter * Video::getSoundEmitter() const
    {
        return m_soundEmitter;
    }

    void Video::loader( XmlElement * _element )
    {
        Node::loader( _element );

        if( _element == nullptr )
        {
            return;
        }

        if( _element->compareTitle( "ResourceVideo" ) == true )
        {
            readAttributeValue( _element, "Name", m_resourceVideoName );
        }
        else if( _element->compareTitle( "ResourceSound" ) == true )
        {
            readAttributeValue( _element, "Name", m_resourceSoundName );
        }
        else if( _element->compareTitle( "AutoStart" ) == true )
        {
            readAttributeValue( _element, "Value", m_autoStart );
        }
        else if( _element->compareTitle( "Looping" ) == true )
        {
            readAttributeValue( _element, "Value", m_looping );
        }
    }

    bool Video::_compile()
    {
        if( Node::_compile() == false )
        {
            return false;
        }

        ResourceManager * resources = Holder<ResourceManager>::get();
        m_resourceVideo = resources != nullptr ? resources->getResourceT<ResourceVideo>( m_resourceVideoName ) : nullptr;
        if( m_resourceVideo == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: Video Resource not found \"%s\"", m_resourceVideoName.c_str() );
            return false;
        }

        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        // Without an engine the compile can still succeed; _render() then finds no render object
        // and draws nothing.
        if( renderEngine != nullptr )
        {
            m_renderObject = renderEngine->createRenderObject();

            // A fresh pass: source one, destination zero.
            RenderPass pass;
            pass.primitiveType = PT_TRIANGLELIST;
            // Corners are numbered as in m_vertices, so the triangles are origin, along y, along x
            // and then along x, along y, opposite. Both turn the same way and share the diagonal
            // from 1 to 3.
            pass.indices = { 0, 3, 1, 1, 3, 2 };
            pass.textureStages = 1;
            m_renderObject->passes.push_back( pass );

            m_renderObject->vertices.resize( 4 );
            const float uv[4][2] = { { 0.f, 0.f }, { 1.f, 0.f }, { 1.f, 1.f }, { 0.f, 1.f } };
            for( int i = 0; i != 4; ++i )
            {
                m_renderObject->vertices[i].uv[0] = uv[i][0];
                m_renderObject->vertices[i].uv[1] = uv[i][1];
            }
        }

        // Needed before takeTexture_(), which makes the texture this size, and before
        // placeQuad_(), which scales the quad by it.
        m_frameSize = m_resourceVideo->getFrameSize();

        m_texture = this->takeTexture_();
        if( m_texture == nullptr )
        {
            // Nothing to upload the frames into: not compiled, rather than
            // a texture missing at the first frame.
            this->releaseTaken_();
            return false;
        }

        if( m_renderObject != nullptr )
        {
            m_renderObject->passes[0].textureStage[0].image = m_texture;
        }

        if( m_resourceSoundName.empty() == false )
        {
            // Trouble with the sound only logs a warning, so the video still compiles and can play
            // silently.
            this->compileSound_();
        }

        this->placeQuad_();

        return true;
    }

    ResourceImage * Video::takeTexture_()
    {
        ResourceManager * resources = Holder<ResourceManager>::get();
        if( resources == nullptr )
        {
            return nullptr;
        }

        const std::string name = m_resourceVideoName + "Texture";

        // Made blank at the frame size, not loaded. A second compile, or a
        // second node on the same video, finds the name taken: the manager
        // refuses the new one with its warning and the first one serves.
        ResourceFactoryParam params;
        params.name = name;
        ResourceImageDefault * texture = new ResourceImageDefault( params );
        texture->createImageFrame_( "CreateImage", m_frameSize );
        resources->registerResource( texture );

        // Looked up by name rather than returned directly, because after a refusal the registered
        // texture is not the one made above.
        return resources->getResourceT<ResourceImage>( name );
    }

    void Video::compileSound_()
    {
        if( m_soundEmitter == nullptr )
        {
            SceneManager * scenes = Holder<SceneManager>::get();
            Node * node = scenes != nullptr ? scenes->createNode( "SoundEmitter" ) : nullptr;
            m_soundEmitter = dynamic_cast<SoundEmitter *>( node );
            if( m_soundEmitter == nullptr )
            {
                // The cast also gives null for a node of another type; that node has not been
                // added to a parent, so it is destroyed here.
                if( node != nullptr )
                {
                    node->destroy();
                }
                LoggerOperator( __FILE__, 0 )( "Warning: video failed to compile sound resource \"%s\"", m_resourceSoundName.c_str() );
                return;
            }

            this->addChildren( m_soundEmitter );
        }

        // Compiles it with the sound, as a recompile does.
        m_soundEmitter->setSoundResource( m_resourceSoundName );

        if( m_soundEmitter->compile() == false )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: video failed to compile sound resource \"%s\"", m_resourceSoundName.c_str() );
        }
    }

    void Video::_release()
    {
        Node::_release();
        this->releaseTaken_();
    }

    void Video::releaseTaken_()
    {
        // Shared by the destructor, _release() and a failed compile. The sound emitter is not
        // among these: it is a child node and serves the next compile.
        releaseHeldResource( m_texture );
        releaseHeldResource( m_resourceVideo );
        releaseHeldRenderObject( m_renderObject );

        m_frameChanged = false;
    }

    bool Video::_activate()
    {
        if( Node::_activate() == false )
        {
            return false;
        }

        // A child made by this node's own compile missed the activation of
        // the children, which comes first.
        if( m_soundEmitter != nullptr && m_soundEmitter->isActivate() == false )
        {
            m_soundEmitter->activate();
        }

        // play() returns early unless isActivate() is true; setting the flag and starting the
        // sound directly does not depend on that.
        if( m_autoStart == true )
        {
            m_playing = true;

            if( m_soundEmitter != nullptr && m_soundEmitter->isCompile() == true )
            {
                m_soundEmitter->play();
            }
        }

        return true;
    }

    void Video::_deactivate()
    {
        Node::_deactivate();
    }

    void Video::_update( float _timing )
    {
        // A script may destroy the node from any event.
        DeathWatch watch( this );
        Node::_update( _timing );
        if( watch.dead() == true )
        {
            return;
        }

        if( m_playing == false || m_resourceVideo == nullptr )
        {
            return;
        }

        m_timing += _timing;
        m_frameChanged = m_resourceVideo->sync( m_timing );

        if( m_resourceVideo->eof() == true )
        {
            // Must stay the last step: the event raised by stop() may destroy the node, and watch
            // is not asked again.
            this->stop();
        }
    }

    void Video::_render( unsigned int _debugMask )
    {
        Node::_render( _debugMask );

        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( m_renderObject == nullptr || m_texture == nullptr || renderEngine == nullptr )
        {
            return;
        }

        if( m_frameChanged == true && m_resourceVideo != nullptr )
        {
            // The pitch that lock() reports goes along with the pixels, since a texture row may
            // take more bytes than its visible pixels. unlock() runs only after a lock that gave
            // pixels.
            RenderImageInterface * image = m_texture->getImage( 0 );
            int pitch = 0;
            unsigned char * pixels = image != nullptr ? image->lock( &pitch, false ) : nullptr;
            if( pixels != nullptr )
            {
                m_resourceVideo->getRGBData( pixels, pitch );
                image->unlock();
            }
            // Cleared even when the lock failed: that frame is skipped and the next one sync()
            // reports is uploaded instead.
            m_frameChanged = false;
        }

        this->placeQuad_();
        m_renderObject->passes[0].color = this->getWorldColor();
        renderEngine->renderObject( m_renderObject );
    }

    void Video::_invalidateWorldMatrix()
    {
        Node::_invalidateWorldMatrix();

        if( m_renderObject != nullptr )
        {
            this->placeQuad_();
        }

        this->invalidateBoundingBox();
    }

    void Video::_updateBoundingBox( mt::box2f & _box )
    {
        if( m_renderObject == nullptr )
        {
            // Never compiled: no quad, a point at the node.
            Node::_updateBoundingBox( _box );
            return;
        }

        this->placeQuad_();
        // The box starts as the first corner and grows to take in the other three. A 100 by 50
        // frame at the origin, turned so that x runs along (0, 1) and y along (-1, 0), gives a box
        // from (-50, 0) to (0, 100).
        mt::reset_box2f( _box, m_vertices[0] );
        for( int i = 1; i != 4; ++i )
        {
            mt::add_internal_point( _box, m_vertices[i] );
        }
    }

    void Video::_setListener()
    {
        Node::_setListener();

        this->registerEvent( EVENT_VIDEO_END, "onVideoEnd", this->getListener() );
    }

    void Video::_removeChildren( Node * _node )
    {
        Node::_removeChildren( _node );

        // The sound child moved away or destroyed by a script: a later
        // compile makes another.
        if( _node == m_soundEmitter )
        {
            // play(), pause() and stop() test this pointer, so clearing it keeps them from calling
            // a child that is gone.
            m_soundEmitter = nullptr;
        }
    }

    void Video::placeQuad_()
    {
        const mt::mat3f & m = this->getWorldMatrix();
        const mt::vec2f origin( m.v2.x, m.v2.y );
        // The matrix rows v0 and v1 are the node's axes in world space and v2 its position. A 320
        // by 240 frame at scale 2 and position (10, 20) gets the corners (10, 20), (650, 20),
        // (650, 500) and (10, 500).
        const mt::vec2f width( m_frameSize.x * m.v0.x, m_frameSize.x * m.v0.y );
        const mt::vec2f height( m_frameSize.y * m.v1.x, m_frameSize.y * m.v1.y );

        m_vertices[0] = origin;
        m_vertices[1] = origin + width;
        m_vertices[2] = origin + width + height;
        m_vertices[3] = origin + height;

        if( m_renderObject != nullptr )
        {
            for( int i = 0; i != 4; ++i )
            {
                m_renderObject->vertices[i].pos[0] = m_vertices[i].x;
                m_renderObject->vertices[i].pos[1] = m_vertices[i].y;
            }
        }
    }
}
