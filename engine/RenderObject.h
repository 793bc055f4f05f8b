#pragma once

#include "engine/RenderPass.h"

#include "mt/mat4f.h"
#include "mt/vec4f.h"
#include "interfaces/_tVertex.h"

#include <string>
#include <vector>

namespace Tovik
{
    // What a drawing node hands to the render engine each frame: its vertices
    // and its passes, and optionally state changes that the replay applies
    // before the passes. Made only by RenderEngine::createRenderObject and
    // given back with releaseRenderObject; it must stay unchanged from
    // renderObject to the end of the frame's endScene.
    struct RenderObject
    {
        // Filled by the node kind. For 2-D objects z is overwritten with the
        // object's depth.
        std::vector<_tVertex> vertices;
        std::vector<RenderPass> passes;

        // The flags and the engine's own fields lie together ahead of the
        // matrices: the queue reads them for every object of the frame, and
        // one cache line then serves them all.

        // State changes, each a flag with its value (below). An object that
        // carries one is never merged with its neighbours.
        bool setWorldTransform = false;
        bool setViewTransform = false;
        bool setProjTransform = false;
        bool setRenderArea = false;
        // With the clear flag the render system clears the target at its
        // first such use in the frame.
        bool setRenderTarget = false;
        bool renderTargetClear = false;

        // Written by the engine from here on.
        // True when the object was merged into the batch before it.
        bool batched = false;
        // First vertex of the object (of its batch, for a batch head) in its
        // vertex buffer.
        unsigned int startVertex = 0;
        // Vertices drawn with the object: its own plus those merged into it.
        unsigned int verticesNum = 0;
        // The vertex and index buffer of the pair the object goes to.
        unsigned int vbHandle = 0;
        unsigned int ibHandle = 0;
        // The queue's count of the frame the object was last queued in:
        // batching and draw counts are the object's own, so one queued again
        // in the same frame is queued as a copy.
        unsigned int queuedFrame = 0;

        // The state changes' values.
        mt::mat4f worldTransform;
        mt::mat4f viewTransform;
        mt::mat4f projTransform;
        // Left, top, right, bottom in pixels of the current render target.
        mt::vec4f renderArea;
        // "Window" is the window.
        std::string renderTargetName;
    };
}
