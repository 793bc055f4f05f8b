#pragma once

namespace Tovik
{
    class SceneManager;

    // Registers the node kinds of the scene graph under their class names:
    // Camera2D and the layers (Layer2D, Layer2DLoop, Layer2DAccumulator,
    // LayerScene, Layer3D). The node-kinds layer registers its own.
    void registerNodeTypes( SceneManager & _manager );
}
