#include "engine/RenderQueue.h"

#include "foundation/LoggerOperator.h"
#include "interfaces/RenderSystemInterface.h"

#include <algorithm>
#include <cstring>

namespace Tovik
{
    // One pair's locked memory and fill counts while the frame is copied.
    struct BufferFill
    {
        _tVertex * vertices = nullptr;
        uint16_t * indices = nullptr;
        unsigned int vertexCount = 0;
        unsigned int indexCount = 0;
    };

    RenderQueue::RenderQueue()
        : m_batchHead( nullptr )
        , m_frame( 1 )
    {
    }

    RenderQueue::~RenderQueue()
    {
        // Only the temporary objects are the queue's own; nodes release theirs.
        std::vector<RenderObject *> temps = m_tempFree;
        temps.insert( temps.end(), m_tempUsed.begin(), m_tempUsed.end() );
        m_tempFree.clear();
        m_tempUsed.clear();

        for( RenderObject * object : temps )
        {
            this->releaseRenderObject( object );
        }
    }

    void RenderQueue::reserve( size_t _count )
    {
        m_renderObjects.reserve( _count );
        m_frameQueue.reserve( _count );
    }

    RenderObject * RenderQueue::createRenderObject()
    {
        RenderObject * object = new RenderObject();

        m_renderObjects.push_back( object );

        return object;
    }

    void RenderQueue::releaseRenderObject( RenderObject * _object )
    {
        if( _object == nullptr )
        {
            return;
        }

        auto listed = std::find( m_renderObjects.begin(), m_renderObjects.end(), _object );
        if( listed != m_renderObjects.end() )
        {
            m_renderObjects.erase( listed );
        }

        // An object drawn more than once in the frame is queued once a draw:
        // every place goes, or the frame would keep a pointer to it.
        for( auto queued = std::find( m_frameQueue.begin(), m_frameQueue.end(), _object )
            ; queued != m_frameQueue.end()
            ; queued = std::find( m_frameQueue.begin(), m_frameQueue.end(), _object ) )
        {
            // The objects merged after it count their indices from its
            // vertices, so they cannot be drawn without it; and the batch
            // being built no longer matches the queue.
            auto end = queued + 1;
            while( end != m_frameQueue.end() && *end != _object && ( *end )->batched == true )
            {
                ++end;
            }

            m_frameQueue.erase( queued, end );
            m_batchHead = nullptr;
        }

        if( m_batchHead == _object )
        {
            m_batchHead = nullptr;
        }

        delete _object;
    }

    RenderObject * RenderQueue::getTempRenderObject()
    {
        RenderObject * object = nullptr;

        if( m_tempFree.empty() == true )
        {
            object = this->createRenderObject();
        }
        else
        {
            object = m_tempFree.back();
            m_tempFree.pop_back();

            object->setWorldTransform = false;
            object->setViewTransform = false;
            object->setProjTransform = false;
            object->setRenderArea = false;
            object->setRenderTarget = false;
            object->renderTargetClear = false;
            object->vertices.clear();
            object->passes.clear();
            object->vbHandle = 0;
            object->ibHandle = 0;
        }

        m_tempUsed.push_back( object );

        return object;
    }

    static bool s_hasStateChange( const RenderObject * _object )
    {
        return _object->setWorldTransform || _object->setViewTransform || _object->setProjTransform
            || _object->setRenderArea || _object->setRenderTarget;
    }

    bool RenderQueue::checkForBatch_( const RenderObject * _prev, const RenderObject * _current ) const
    {
        if( _prev == nullptr || _current == nullptr )
        {
            return false;
        }

        if( _prev->passes.size() > 1 )
        {
            return false;
        }

        if( _prev->passes.empty() == false )
        {
            // Another object's primitives would join the strip or fan.
            EPrimitiveType type = _prev->passes.front().primitiveType;
            if( type == PT_LINESTRIP || type == PT_TRIANGLESTRIP || type == PT_TRIANGLEFAN )
            {
                return false;
            }
        }

        if( _prev->passes.size() != _current->passes.size() )
        {
            return false;
        }

        if( _prev->vbHandle != _current->vbHandle || _prev->ibHandle != _current->ibHandle )
        {
            return false;
        }

        if( s_hasStateChange( _prev ) == true || s_hasStateChange( _current ) == true )
        {
            return false;
        }

        if( _current->passes.empty() == true )
        {
            return true;
        }

        const RenderPass & a = _prev->passes.front();
        const RenderPass & b = _current->passes.front();

        if( a.primitiveType != b.primitiveType || a.blendSrc != b.blendSrc || a.blendDst != b.blendDst
            || a.textureStages != b.textureStages || !( a.color == b.color ) )
        {
            return false;
        }

        unsigned int stages = std::min( a.textureStages, RenderPass::MAX_TEXTURE_STAGES );
        for( unsigned int s = 0; s != stages; ++s )
        {
            const TextureStage & sa = a.textureStage[s];
            const TextureStage & sb = b.textureStage[s];

            if( sa.image != sb.image || sa.frame != sb.frame || sa.addressU != sb.addressU || sa.addressV != sb.addressV )
            {
                return false;
            }
        }

        return true;
    }

    static void s_dropFromFrame( RenderObject * _object )
    {
        if( _object->batched == true )
        {
            return;
        }

        for( RenderPass & pass : _object->passes )
        {
            pass.indexCount = 0;
        }

        _object->verticesNum = 0;
    }

    void RenderQueue::beginFrame()
    {
        ++m_frame;
        m_frameQueue.clear();
        m_batchHead = nullptr;

        m_tempFree.insert( m_tempFree.end(), m_tempUsed.begin(), m_tempUsed.end() );
        m_tempUsed.clear();
    }

    void RenderQueue::push( RenderObject * _object )
    {
        if( _object->queuedFrame == m_frame )
        {
            // Its batching and counts serve its earlier place; merged into
            // itself, its first place would lose the batch it heads.
            RenderObject * copy = this->getTempRenderObject();
            *copy = *_object;
            _object = copy;
        }
        _object->queuedFrame = m_frame;

        _object->verticesNum = 0;
        _object->batched = false;

        if( this->checkForBatch_( m_batchHead, _object ) == true )
        {
            _object->batched = true;

            if( _object->passes.empty() == false )
            {
                RenderPass & pass = _object->passes.front();

                // 16-bit arithmetic, as the index buffer holds them.
                uint16_t shift = static_cast<uint16_t>( m_batchHead->verticesNum );

                pass.batchIndices.resize( pass.indices.size() );
                for( size_t i = 0; i != pass.indices.size(); ++i )
                {
                    pass.batchIndices[i] = static_cast<uint16_t>( pass.indices[i] + shift );
                }

                m_batchHead->passes.front().indexCount += static_cast<unsigned int>( pass.indices.size() );
            }

            m_batchHead->verticesNum += static_cast<unsigned int>( _object->vertices.size() );
        }
        else
        {
            for( RenderPass & pass : _object->passes )
            {
                pass.indexCount = static_cast<unsigned int>( pass.indices.size() );
            }

            m_batchHead = _object;
            _object->verticesNum = static_cast<unsigned int>( _object->vertices.size() );
        }

        m_frameQueue.push_back( _object );
    }

    // The objects of a frame lie apart in memory, each with its vertices and
    // indices apart again: the copy asks for each part a few objects ahead,
    // the later parts once the earlier ones, which point to them, arrived.
    static void s_prefetchAhead( const std::vector<RenderObject *> & _queue, size_t _n )
    {
        if( _n + 6 < _queue.size() )
        {
            const char * object = reinterpret_cast<const char *>( _queue[_n + 6] );
            __builtin_prefetch( object );
            __builtin_prefetch( object + 64 );
        }
        if( _n + 3 < _queue.size() )
        {
            const RenderObject * object = _queue[_n + 3];
            if( object->vertices.empty() == false )
            {
                const char * vertices = reinterpret_cast<const char *>( object->vertices.data() );
                __builtin_prefetch( vertices );
                __builtin_prefetch( vertices + object->vertices.size() * sizeof( _tVertex ) - 1 );
            }
            if( object->passes.empty() == false )
            {
                __builtin_prefetch( object->passes.data() );
            }
        }
        if( _n + 1 < _queue.size() )
        {
            const RenderObject * object = _queue[_n + 1];
            if( object->passes.empty() == false )
            {
                const RenderPass & pass = object->passes.front();
                __builtin_prefetch( object->batched ? pass.batchIndices.data() : pass.indices.data() );
            }
        }
    }

    void RenderQueue::fillBuffers( RenderSystemInterface * _interface
        , unsigned int _vertexBuffer2D, unsigned int _indexBuffer2D
        , unsigned int _vertexBuffer3D, unsigned int _indexBuffer3D )
    {
        BufferFill fill2D;
        fill2D.vertices = static_cast<_tVertex *>( _interface->lockVertexBuffer( _vertexBuffer2D ) );
        fill2D.indices = static_cast<uint16_t *>( _interface->lockIndexBuffer( _indexBuffer2D ) );

        BufferFill fill3D;
        fill3D.vertices = static_cast<_tVertex *>( _interface->lockVertexBuffer( _vertexBuffer3D ) );
        fill3D.indices = static_cast<uint16_t *>( _interface->lockIndexBuffer( _indexBuffer3D ) );

        // The index counts and the vertex count that renderObject gave each
        // batch head are rebuilt here from what is actually copied, so no draw
        // reaches indices or vertices that were not written this frame.
        RenderObject * head = nullptr;
        bool stopped = false;

        const size_t queued = m_frameQueue.size();
        for( size_t n = 0; n != queued; ++n )
        {
            RenderObject * object = m_frameQueue[n];
            s_prefetchAhead( m_frameQueue, n );

            BufferFill & fill = object->vbHandle == _vertexBuffer2D ? fill2D : fill3D;

            if( object->batched == false )
            {
                head = object;
            }

            if( stopped == true || fill.vertices == nullptr || fill.indices == nullptr )
            {
                s_dropFromFrame( object );
                continue;
            }

            object->startVertex = fill.vertexCount;

            // Which passes' indices fit.
            size_t fitted = 0;
            unsigned int indexCount = fill.indexCount;

            for( RenderPass & pass : object->passes )
            {
                pass.startIndex = indexCount;

                const std::vector<uint16_t> & list = object->batched ? pass.batchIndices : pass.indices;
                unsigned int length = pass.indices.empty() ? 0 : static_cast<unsigned int>( list.size() );

                if( indexCount + length > MAX_BUFFER_USE )
                {
                    LoggerOperator( __FILE__, 0 )( "Warning: IndexBuffer overflow" );
                    break;
                }

                indexCount += length;
                ++fitted;
            }

            unsigned int vertexNum = static_cast<unsigned int>( object->vertices.size() );

            if( vertexNum != 0 && fill.vertexCount + vertexNum > MAX_BUFFER_USE )
            {
                LoggerOperator( __FILE__, 0 )( "Warning: VertexBuffer overflow" );
                stopped = true;
                s_dropFromFrame( object );
                continue;
            }

            for( size_t i = 0; i != object->passes.size(); ++i )
            {
                RenderPass & pass = object->passes[i];
                const std::vector<uint16_t> & list = object->batched ? pass.batchIndices : pass.indices;
                unsigned int length = ( i < fitted && pass.indices.empty() == false ) ? static_cast<unsigned int>( list.size() ) : 0;

                if( length != 0 )
                {
                    std::memcpy( fill.indices + fill.indexCount, list.data(), length * sizeof( uint16_t ) );
                    fill.indexCount += length;
                }

                if( object->batched == true )
                {
                    head->passes.front().indexCount += length;
                }
                else
                {
                    pass.indexCount = length;
                }
            }

            if( vertexNum != 0 )
            {
                std::memcpy( fill.vertices + fill.vertexCount, object->vertices.data(), vertexNum * sizeof( _tVertex ) );
                fill.vertexCount += vertexNum;
            }

            if( object->batched == true )
            {
                head->verticesNum += vertexNum;
            }
            else
            {
                object->verticesNum = vertexNum;
            }
        }

        _interface->unlockVertexBuffer( _vertexBuffer3D );
        _interface->unlockIndexBuffer( _indexBuffer3D );
        _interface->unlockVertexBuffer( _vertexBuffer2D );
        _interface->unlockIndexBuffer( _indexBuffer2D );
    }


    const std::vector<RenderObject *> & RenderQueue::getFrame() const
    {
        return m_frameQueue;
    }
}
