#pragma once

#include "engine/RenderEngine.h"
#include "engine/RenderObject.h"
#include "foundation/Holder.h"

namespace Tovik
{
    // Gives a render object that a node holds back to the render engine and
    // forgets it; without an engine (a node released after shutdown) it is
    // only forgotten.
    inline void releaseHeldRenderObject( RenderObject *& _object )
    {
        if( _object == nullptr )
        {
            return;
        }
        if( RenderEngine * renderEngine = Holder<RenderEngine>::get() )
        {
            renderEngine->releaseRenderObject( _object );
        }
        _object = nullptr;
    }
}
