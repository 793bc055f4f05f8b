/*
 * Collects a frame's draw list and plays it back in one go. Between beginScene and endScene,
 * renderObject stamps each object with a buffer pair, chosen by the layer flag that beginLayer2D
 * and beginLayer3D switch, and pushes it to the queue. endScene then has the buffers filled, walks
 * the list from front to back and hands the passes of unmerged objects to renderPass_. The
 * matrices and the current target name are members, so a value set by one object holds for those
 * after it until it is replaced.
 */
#include "engine/RenderEngine.h"

#include "interfaces/RenderImageInterface.h"
#include "interfaces/RenderSystemInterface.h"

#include <algorithm>

// The frame: render objects queued by the nodes, given their depth and
// buffers, then replayed at the end of the scene with only the state changes
// that differ from the last draw.

namespace Tovik
{
    static const char * s_windowTarget = "Window";

    // Each queued 2-D object lies this much nearer than the one before it.
    static const float s_depthStep = 0.0001f;

    static bool s_isIdentity( const mt::mat4f & _matrix )
    {
        return _matrix == mt::mat4f::identity();
    }

    RenderObject * RenderEngine::createRenderObject()
    {
        return m_queue.createRenderObject();
    }

    void RenderEngine::releaseRenderObject( RenderObject * _object )
    {
        m_queue.releaseRenderObject( _object );
    }

    void RenderEngine::renderObject( RenderObject * _object )
    {
        if( _object == nullptr )
        {
            return;
        }

        // Submission order becomes depth: the first 2-D object of a frame gets z 1, the second
        // 0.9999, the third 0.9998. 3-D objects keep their own z and leave the counter alone.
        if( m_layer3D == false )
        {
            for( _tVertex & vertex : _object->vertices )
            {
                vertex.pos[2] = m_currentDepth;
            }

            _object->vbHandle = m_pair2D.vertexBuffer;
            _object->ibHandle = m_pair2D.indexBuffer;

            m_currentDepth -= s_depthStep;
        }
        else
        {
            _object->vbHandle = m_pair3D.vertexBuffer;
            _object->ibHandle = m_pair3D.indexBuffer;
        }

        // An identity matrix does not raise the flag, so the reset object that beginLayer2D sends
        // through here does not ask for another reset.
        if( _object->setWorldTransform == true && s_isIdentity( _object->worldTransform ) == false )
        {
            m_worldMatrixQueued = true;
        }

        m_queue.push( _object );
    }

    void RenderEngine::beginScene()
    {
        m_queue.beginFrame();

        // Counting down from 1 in steps of 0.0001 gives room for about 10,000 2-D objects before
        // the depth reaches 0. Layer changes do not restart the count, so a 2-D layer after a 3-D
        // one continues nearer than the 2-D layer before it.
        m_currentDepth = 1.f;
        m_currentRenderTarget = s_windowTarget;

        // The replay starts every frame with an identity world matrix.
        m_worldMatrixQueued = false;
    }

    void RenderEngine::endScene()
    {
        m_queue.fillBuffers( m_interface, m_pair2D.vertexBuffer, m_pair2D.indexBuffer
            , m_pair3D.vertexBuffer, m_pair3D.indexBuffer );

        // The replay compares each object's target with this name, so it has to start at the
        // window; a name left over from queueing would make the first switch to that target look
        // already done.
        m_currentRenderTarget = s_windowTarget;
        m_numDIP = 0;

        m_interface->beginScene();

        float area[4] = { m_renderArea.x, m_renderArea.y, m_renderArea.z, m_renderArea.w };
        m_interface->setRenderArea( area );

        if( s_isIdentity( m_worldMatrix ) == false )
        {
            // A world matrix left by the last frame's 3-D objects must not
            // carry over into this frame's 2-D drawing.
            m_worldMatrix = mt::mat4f::identity();
            // With the world matrix at identity, world times view is just the view, so it is sent
            // unmultiplied.
            m_interface->setWorldMatrix( m_viewTransform.buff() );
        }

        const std::vector<RenderObject *> & frame = m_queue.getFrame();
        for( size_t n = 0; n != frame.size(); ++n )
        {
            RenderObject * object = frame[n];
            if( n + 8 < frame.size() )
            {
                // Most objects are merged into a batch and only looked at:
                // the flag's line is asked for ahead.
                __builtin_prefetch( frame[n + 8] );
            }
            // A merged object's geometry is drawn by the head of its batch, and objects with state
            // changes are not merged, so skipping it loses no state.
            if( object->batched == true )
            {
                continue;
            }

            // The target goes first: switching it loads the 2-D projection, which the object's own
            // projection further down may replace, and a render area is measured in pixels of the
            // target then current.
            if( object->setRenderTarget == true && object->renderTargetName != m_currentRenderTarget )
            {
                m_currentRenderTarget = object->renderTargetName;
                m_interface->setRenderTarget( m_currentRenderTarget, object->renderTargetClear );
                m_interface->setProjectionMatrix( m_projection2D.buff() );
            }

            if( object->setRenderArea == true )
            {
                float objectArea[4] = { object->renderArea.x, object->renderArea.y, object->renderArea.z, object->renderArea.w };
                m_interface->setRenderArea( objectArea );
            }

            if( object->setWorldTransform == true )
            {
                m_worldMatrix = object->worldTransform;
            }

            if( object->setViewTransform == true )
            {
                m_viewTransform = object->viewTransform;
            }

            // The render system takes one combined matrix, so a change of either half resends the
            // product with the other half as last set. An object carrying only a view matrix is
            // still drawn through an earlier object's world matrix.
            if( object->setWorldTransform == true || object->setViewTransform == true )
            {
                mt::mat4f worldView = m_worldMatrix * m_viewTransform;
                m_interface->setWorldMatrix( worldView.buff() );
            }

            if( object->setProjTransform == true )
            {
                m_currentProjection = object->projTransform;
                m_interface->setProjectionMatrix( m_currentProjection.buff() );
            }

            // Objects that carry only state, like those beginLayer2D queues, end here. The test
            // must stay below the state changes, or theirs would be lost.
            if( object->vertices.empty() == true )
            {
                continue;
            }

            if( object->vbHandle != m_currentPair.vertexBuffer )
            {
                // The index buffer changes only together with its vertex buffer.
                m_currentPair.vertexBuffer = object->vbHandle;
                m_currentPair.indexBuffer = object->ibHandle;
                m_interface->setVertexBuffer( m_currentPair.vertexBuffer );
                m_interface->setIndexBuffer( m_currentPair.indexBuffer );
            }

            // The passes share one vertex range, which for a batch head also covers the vertices
            // merged into it.
            for( RenderPass & pass : object->passes )
            {
                this->renderPass_( pass, object->startVertex, object->verticesNum );
            }
        }

        m_interface->endScene();
    }

    void RenderEngine::renderPass_( RenderPass & _pass, unsigned int _baseVertex, unsigned int _verticesNum )
    {
        // An empty pass leaves both the render state and the draw count untouched.
        if( _pass.indexCount == 0 )
        {
            return;
        }

        m_stateCache.setTextureFactor( _pass.color );

        // The clamp keeps reads inside textureStage and lets the loop below end: it counts up with
        // !=, so a start above the maximum would run past it.
        unsigned int stages = std::min( _pass.textureStages, RenderPass::MAX_TEXTURE_STAGES );

        // Unused stages are emptied so that a texture from an earlier draw does not stay bound; a
        // pass with one stage clears from stage 1 up.
        for( unsigned int s = stages; s != RenderPass::MAX_TEXTURE_STAGES; ++s )
        {
            m_stateCache.setTexture( s, nullptr );
        }

        for( unsigned int s = 0; s != stages; ++s )
        {
            const TextureStage & stage = _pass.textureStage[s];

            RenderImageInterface * image = stage.image != nullptr ? stage.image->getImage( stage.frame ) : nullptr;

            m_stateCache.setTexture( s, image );
            m_stateCache.setTextureAddressing( s, stage.addressU, stage.addressV );
        }

        m_stateCache.setBlendFactor( _pass.blendSrc, _pass.blendDst );

        m_interface->drawIndexedPrimitive( _pass.primitiveType, _baseVertex, _pass.startIndex, _verticesNum, _pass.indexCount );

        ++m_numDIP;
    }

    void RenderEngine::beginLayer2D()
    {
        // The render system hears of the layer at once, while the objects queued below take effect
        // only in endScene.
        m_interface->beginLayer2D();

        // Both are queued while the 3-D flag still holds, so they go with the
        // 3-D objects before them and take no depth step.
        if( m_layer3D == true )
        {
            RenderObject * object = m_queue.getTempRenderObject();
            object->setProjTransform = true;
            object->projTransform = m_projection2D;
            this->renderObject( object );
        }

        // The flag can also come from a 2-D object when one 2-D layer follows another; the reset
        // is then queued as 2-D and uses up a depth step.
        if( m_worldMatrixQueued == true )
        {
            RenderObject * object = m_queue.getTempRenderObject();
            object->setWorldTransform = true;
            object->worldTransform = mt::mat4f::identity();
            this->renderObject( object );

            m_worldMatrixQueued = false;
        }

        m_layer3D = false;
    }

    void RenderEngine::endLayer2D()
    {
        m_interface->endLayer2D();
    }

    void RenderEngine::beginLayer3D()
    {
        m_interface->beginLayer3D();

        // No projection is queued here, so 3-D objects are drawn through the last one set until an
        // object brings its own.
        m_layer3D = true;
    }

    unsigned int RenderEngine::getNumDIP() const
    {
        return m_numDIP;
    }
}
