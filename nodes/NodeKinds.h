#pragma once

namespace Tovik
{
    class SceneManager;

    // Registers every node kind of this layer with the node factory under
    // its class name, makes the resource manager the nodes' image source
    // (Holder<NodeImageSourceInterface>) and the script engine the game's
    // arrow factory (Holder<ArrowFactoryInterface>), and publishes the maker
    // of the game's light system (Holder<LightSystemFactoryInterface>). The
    // shell calls it once, after the scene graph's own registerNodeTypes.
    void registerNodeKinds( SceneManager & _manager );
}
