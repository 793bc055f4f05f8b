#include "nodes/NodeKinds.h"

#include "nodes/Animation.h"
#include "nodes/Arrow.h"
#include "nodes/ArrowFactory.h"
#include "nodes/Emitter.h"
#include "nodes/Entity.h"
#include "nodes/HotSpot.h"
#include "nodes/NodeImageSource.h"
#include "nodes/Point.h"
#include "nodes/RigidBody2D.h"
#include "nodes/SoundEmitter.h"
#include "nodes/Sprite.h"
#include "nodes/TextField.h"

#include "scene/SceneManager.h"

#include "foundation/Holder.h"

namespace Tovik
{
    void registerNodeKinds( SceneManager & _manager )
    {
        _manager.registrationType( "Sprite", &Sprite::genObject );
        _manager.registrationType( "TextField", &TextField::genObject );
        _manager.registrationType( "Animation", &Animation::genObject );
        _manager.registrationType( "HotSpot", &HotSpot::genObject );
        _manager.registrationType( "Arrow", &Arrow::genObject );
        _manager.registrationType( "Point", &Point::genObject );
        _manager.registrationType( "SoundEmitter", &SoundEmitter::genObject );
        _manager.registrationType( "Emitter", &Emitter::genObject );
        _manager.registrationType( "Entity", &Entity::genObject );
        _manager.registrationType( "RigidBody2D", &RigidBody2D::genObject );

        // It holds nothing, so it may outlive every service it reaches.
        static NodeImageSource s_imageSource;
        Holder<NodeImageSourceInterface>::set( &s_imageSource );
        static ArrowFactory s_arrowFactory;
        Holder<ArrowFactoryInterface>::set( &s_arrowFactory );
    }
}
