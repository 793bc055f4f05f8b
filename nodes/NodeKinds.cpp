#include "nodes/NodeKinds.h"

#include "nodes/Entity.h"
#include "nodes/RigidBody2D.h"

#include "scene/SceneManager.h"

namespace Tovik
{
    void registerNodeKinds( SceneManager & _manager )
    {
        _manager.registrationType( "Entity", &Entity::genObject );
        _manager.registrationType( "RigidBody2D", &RigidBody2D::genObject );
    }
}
