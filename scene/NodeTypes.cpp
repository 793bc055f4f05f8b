/*
 * Gives the scene manager a creation function for the 2D camera and for each layer kind, keyed by
 * a type name. Player::init relies on the "Camera2D" entry when it asks the manager for its own
 * camera.
 */
#include "scene/NodeTypes.h"

#include "scene/Camera2D.h"
#include "scene/Layer2D.h"
#include "scene/Layer2DAccumulator.h"
#include "scene/Layer2DLoop.h"
#include "scene/LayerScene.h"
#include "scene/Layer3D.h"
#include "scene/SceneManager.h"

namespace Tovik
{
    void registerNodeTypes( SceneManager & _manager )
    {
        _manager.registrationType( "Camera2D", &Camera2D::genObject );
        _manager.registrationType( "Layer2D", &Layer2D::genObject );
        _manager.registrationType( "Layer3D", &Layer3D::genObject );
        _manager.registrationType( "Layer2DLoop", &Layer2DLoop::genObject );
        _manager.registrationType( "Layer2DAccumulator", &Layer2DAccumulator::genObject );
        _manager.registrationType( "LayerScene", &LayerScene::genObject );
    }
}
