#include "nodes/NodeKinds.h"

#include "nodes/SoundEmitter.h"

#include "scene/SceneManager.h"

namespace Tovik
{
    void registerNodeKinds( SceneManager & _manager )
    {
        _manager.registrationType( "SoundEmitter", &SoundEmitter::genObject );
    }
}
