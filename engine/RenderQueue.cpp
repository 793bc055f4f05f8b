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

    // A quad's, the bulk of most frames.
    static constexpr size_t s_quadVertices = 4;
    static constexpr size_t s_quadIndices = 6;

    // 16-bit arithmetic, as the index buffer holds them.
    static inline void s_shiftIndices( uint16_t * _to, const uint16_t * _from, size_t _count, uint16_t _shift )
    {
        for( size_t i = 0; i != _count; ++i )
        {
            _to[i] = static_cast<uint16_t>( _from[i] + _shift );
        }
    }

    static bool s_hasStateChange( const RenderObject * _object )
    {
        // Bitwise: the flags lie side by side, and are read together.
        return ( _object->setWorldTransform | _object->setViewTransform | _object->setProjTransform
            | _object->setRenderArea | _object->setRenderTarget ) != 0;
    }

    static bool s_sameColour( const ColourValue & _a, const ColourValue & _b )
    {
        return _a.getR() == _b.getR() && _a.getG() == _b.getG() && _a.getB() == _b.getB() && _a.getA() == _b.getA();
    }

    static bool s_sameStage( const TextureStage & _a, const TextureStage & _b )
    {
        return _a.image == _b.image && _a.frame == _b.frame && _a.addressU == _b.addressU && _a.addressV == _b.addressV;
    }

    // Inline into push, its one caller, which runs for every object.
    [[gnu::always_inline]] inline bool RenderQueue::checkForBatch_( const RenderObject * _prev, const RenderObject * _current ) const
    {
        if( _prev == nullptr || _current == nullptr )
        {
            return false;
        }

        // What lies in the objects themselves first; the passes lie apart.
        if( _prev->vbHandle != _current->vbHandle || _prev->ibHandle != _current->ibHandle )
        {
            return false;
        }

        if( s_hasStateChange( _prev ) == true || s_hasStateChange( _current ) == true )
        {
            return false;
        }

        const size_t count = _current->passes.size();
        if( _prev->passes.size() != count )
        {
            return false;
        }

        if( count == 0 )
        {
            return true;
        }

        if( count > 1 )
        {
            return false;
        }

        const RenderPass & a = _prev->passes.front();
        const RenderPass & b = _current->passes.front();

        // Another object's primitives would join the strip or fan.
        if( a.primitiveType == PT_LINESTRIP || a.primitiveType == PT_TRIANGLESTRIP || a.primitiveType == PT_TRIANGLEFAN )
        {
            return false;
        }

        if( a.primitiveType != b.primitiveType || a.blendSrc != b.blendSrc || a.blendDst != b.blendDst
            || a.textureStages != b.textureStages || s_sameColour( a.color, b.color ) == false )
        {
            return false;
        }

        if( a.textureStages == 1 )
        {
            // Most passes: one texture.
            return s_sameStage( a.textureStage[0], b.textureStage[0] );
        }

        unsigned int stages = std::min( a.textureStages, RenderPass::MAX_TEXTURE_STAGES );
        for( unsigned int s = 0; s != stages; ++s )
        {
            if( s_sameStage( a.textureStage[s], b.textureStage[s] ) == false )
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

                const uint16_t shift = static_cast<uint16_t>( m_batchHead->verticesNum );

                const size_t count = pass.indices.size();
                if( pass.batchIndices.size() != count )
                {
                    pass.batchIndices.resize( count );
                }
                const uint16_t * from = pass.indices.data();
                uint16_t * to = pass.batchIndices.data();
                if( count == s_quadIndices )
                {
                    // A quad's: a fixed count, which the compiler writes out.
                    s_shiftIndices( to, from, s_quadIndices, shift );
                }
                else
                {
                    s_shiftIndices( to, from, count, shift );
                }

                m_batchHead->passes.front().indexCount += static_cast<unsigned int>( count );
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
    // Forced inline: as a call of its own, the compiler finds it has no
    // effect and drops it, prefetches and all.
    [[gnu::always_inline]] static inline void s_prefetchAhead( const std::vector<RenderObject *> & _queue, size_t _n )
    {
        if( _n + 16 < _queue.size() )
        {
            const char * object = reinterpret_cast<const char *>( _queue[_n + 16] );
            __builtin_prefetch( object );
            __builtin_prefetch( object + 64 );
        }
        if( _n + 10 < _queue.size() )
        {
            const RenderObject * object = _queue[_n + 10];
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
        if( _n + 4 < _queue.size() )
        {
            const RenderObject * object = _queue[_n + 4];
            if( object->passes.empty() == false )
            {
                const RenderPass & pass = object->passes.front();
                __builtin_prefetch( object->batched ? pass.batchIndices.data() : pass.indices.data() );
            }
        }
    }

    // The common count copies as a fixed size, which the compiler writes
    // out inline; any other goes through the library's copy.
    template<size_t Common, class T>
    static void s_copy( T * _to, const T * _from, size_t _count )
    {
        if( _count == Common )
        {
            std::memcpy( _to, _from, Common * sizeof( T ) );
        }
        else
        {
            std::memcpy( _to, _from, _count * sizeof( T ) );
        }
    }

    // Copies the first _length of the pass's list after the _indexCount
    // indices copied so far, and settles the pass's count, or its batch
    // head's for a merged object.
    static inline void s_copyPass( const RenderObject * _object, RenderObject * _head, RenderPass & _pass
        , const std::vector<uint16_t> & _list, unsigned int _length, uint16_t * _indices, unsigned int & _indexCount )
    {
        if( _length != 0 )
        {
            s_copy<s_quadIndices>( _indices + _indexCount, _list.data(), _length );
            _indexCount += _length;
        }

        if( _object->batched == true )
        {
            _head->passes.front().indexCount += _length;
        }
        else
        {
            _pass.indexCount = _length;
        }
    }

    bool RenderQueue::fillPasses_( RenderObject * _object, RenderObject * _head, uint16_t * _indices, unsigned int & _indexCount, unsigned int _vertexEnd )
    {
        if( _object->passes.size() == 1 )
        {
            // Most objects: the loops below for one pass, written out.
            RenderPass & pass = _object->passes.front();
            pass.startIndex = _indexCount;

            const std::vector<uint16_t> & list = _object->batched ? pass.batchIndices : pass.indices;
            unsigned int length = pass.indices.empty() ? 0 : static_cast<unsigned int>( list.size() );

            if( _indexCount + length > MAX_BUFFER_USE )
            {
                LoggerOperator( __FILE__, 0 )( "Warning: IndexBuffer overflow" );
                length = 0;
            }

            if( _object->vertices.empty() == false && _vertexEnd > MAX_BUFFER_USE )
            {
                LoggerOperator( __FILE__, 0 )( "Warning: VertexBuffer overflow" );
                return false;
            }

            s_copyPass( _object, _head, pass, list, length, _indices, _indexCount );
            return true;
        }

        // Which passes' indices fit.
        size_t fitted = 0;
        unsigned int indexCount = _indexCount;

        for( RenderPass & pass : _object->passes )
        {
            pass.startIndex = indexCount;

            const std::vector<uint16_t> & list = _object->batched ? pass.batchIndices : pass.indices;
            unsigned int length = pass.indices.empty() ? 0 : static_cast<unsigned int>( list.size() );

            if( indexCount + length > MAX_BUFFER_USE )
            {
                LoggerOperator( __FILE__, 0 )( "Warning: IndexBuffer overflow" );
                break;
            }

            indexCount += length;
            ++fitted;
        }

        if( _object->vertices.empty() == false && _vertexEnd > MAX_BUFFER_USE )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: VertexBuffer overflow" );
            return false;
        }

        for( size_t i = 0; i != _object->passes.size(); ++i )
        {
            RenderPass & pass = _object->passes[i];
            const std::vector<uint16_t> & list = _object->batched ? pass.batchIndices : pass.indices;
            unsigned int length = ( i < fitted && pass.indices.empty() == false ) ? static_cast<unsigned int>( list.size() ) : 0;

            s_copyPass( _object, _head, pass, list, length, _indices, _indexCount );
        }
        return true;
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

            const unsigned int vertexNum = static_cast<unsigned int>( object->vertices.size() );

            if( fillPasses_( object, head, fill.indices, fill.indexCount, fill.vertexCount + vertexNum ) == false )
            {
                stopped = true;
                s_dropFromFrame( object );
                continue;
            }

            if( vertexNum != 0 )
            {
                s_copy<s_quadVertices>( fill.vertices + fill.vertexCount, object->vertices.data(), vertexNum );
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
