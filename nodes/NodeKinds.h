#pragma once

namespace Tovik
{
    class SceneManager;

    // Registers every node kind of this layer with the node factory under
    // its class name, and makes the resource manager the nodes' image
    // source (Holder<NodeImageSourceInterface>). The shell calls it once,
    // after the scene graph's own registerNodeTypes.
    void registerNodeKinds( SceneManager & _manager );
}
