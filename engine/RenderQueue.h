#pragma once

#include "engine/RenderObject.h"

#include <vector>

namespace Tovik
{
    class RenderSystemInterface;

    // The render engine's frame queue: every render object the engine has
    // made, the objects queued this frame in call order, the pooled
    // temporary objects that carry the engine's own state changes, and the
    // batching that merges each queued object into the one before it when
    // they draw alike. At the end of the frame it copies the queued vertices
    // and indices into the render system's buffers.
    class RenderQueue
    {
    public:
        // At most this many entries of each buffer are filled a frame.
        static constexpr unsigned int MAX_BUFFER_USE = 49999;

    public:
        RenderQueue();
        ~RenderQueue();

        RenderQueue( const RenderQueue & ) = delete;
        RenderQueue & operator = ( const RenderQueue & ) = delete;

    public:
        // Room for this many objects in the lists, made up front.
        void reserve( size_t _count );

        RenderObject * createRenderObject();

        // Removes the object from the lists and deletes it; null does nothing.
        void releaseRenderObject( RenderObject * _object );

        // A temporary object for one state change, reset, valid until the
        // next frame starts.
        RenderObject * getTempRenderObject();

        // A new frame: the queue is emptied and the temporary objects return
        // to the pool.
        void beginFrame();

        // Queues the object, its buffer handles already assigned, merging it
        // into the batch before it when they draw alike. An object queued
        // already this frame is queued as a temporary copy of it as it is now.
        void push( RenderObject * _object );

        // Copies the queued data into the 2-D and 3-D buffer pairs, up to
        // MAX_BUFFER_USE entries each, and settles each batch's start and
        // counts to what was actually copied.
        void fillBuffers( RenderSystemInterface * _interface
            , unsigned int _vertexBuffer2D, unsigned int _indexBuffer2D
            , unsigned int _vertexBuffer3D, unsigned int _indexBuffer3D );

        // This frame's objects in call order.
        const std::vector<RenderObject *> & getFrame() const;

    private:
        bool checkForBatch_( const RenderObject * _prev, const RenderObject * _current ) const;
        // Copies the indices of an object of any number of passes, as many
        // passes as fit, and settles its counts (or its batch head's); false,
        // copying nothing, when its vertices, ending at _vertexEnd, do not fit.
        bool fillPasses_( RenderObject * _object, RenderObject * _head, uint16_t * _indices, unsigned int & _indexCount, unsigned int _vertexEnd );

    private:
        std::vector<RenderObject *> m_renderObjects;
        std::vector<RenderObject *> m_frameQueue;
        std::vector<RenderObject *> m_tempFree;
        std::vector<RenderObject *> m_tempUsed;

        // The last queued object that was not merged into another.
        RenderObject * m_batchHead;
        // Counts the frames from 1, so that no object made since counts as
        // queued in this one.
        unsigned int m_frame;
    };
}
