/*
 * Connects this layer's classes to the rest of the engine in one call. The scene manager receives
 * a name and a creating function for each node kind, and three Holder slots receive the service
 * objects through which images, arrows and the light system are reached by interface. The service
 * objects are function statics, so they are built on the first call and a repeated call publishes
 * the same ones again.
 */
#include "nodes/NodeKinds.h"

#include "nodes/Animation.h"
#include "nodes/Arrow.h"
#include "nodes/ArrowFactory.h"
#include "nodes/Camera3D.h"
#include "nodes/Emitter.h"
#include "nodes/Entity.h"
#include "nodes/HotSpot.h"
#include "nodes/Light2D.h"
#include "nodes/LightSystemFactory.h"
#include "nodes/NodeImageSource.h"
#include "nodes/Point.h"
#include "nodes/RenderMesh.h"
#include "nodes/RigidBody2D.h"
#include "nodes/ShadowCaster2D.h"
#include "nodes/SceneNode3D.h"
#include "nodes/SoundEmitter.h"
#include "nodes/Sprite.h"
#include "nodes/TextField.h"
#include "nodes/TilePolygon.h"
#include "nodes/Video.h"
#include "nodes/TileMap.h"
#include "nodes/Track.h"
#include "nodes/Window.h"

#include "scene/SceneManager.h"

#include "foundation/Holder.h"

namespace Tovik
{
    void registerNodeKinds( SceneManager & _manager )
    {
        // Light2D and Point pass the same name to setType in their genObject and return the
        // address of their Node base; a new kind should keep to both.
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
        _manager.registrationType( "TilePolygon", &TilePolygon::genObject );
        _manager.registrationType( "Light2D", &Light2D::genObject );
        _manager.registrationType( "ShadowCaster2D", &ShadowCaster2D::genObject );
        _manager.registrationType( "RenderMesh", &RenderMesh::genObject );
        _manager.registrationType( "Camera3D", &Camera3D::genObject );
        _manager.registrationType( "SceneNode3D", &SceneNode3D::genObject );
        _manager.registrationType( "Video", &Video::genObject );
        _manager.registrationType( "TileMap", &TileMap::genObject );
        _manager.registrationType( "Track", &Track::genObject );
        _manager.registrationType( "Window", &Window::genObject );

        // It holds nothing, so it may outlive every service it reaches.
        static NodeImageSource s_imageSource;
        // Holder is given only an address, so the object needs static storage to stay valid after
        // this function returns.
        Holder<NodeImageSourceInterface>::set( &s_imageSource );
        static ArrowFactory s_arrowFactory;
        Holder<ArrowFactoryInterface>::set( &s_arrowFactory );
        // It has no destructor that deletes the light system it made; only destroyLightSystem does
        // that.
        static LightSystemFactory s_lightSystemFactory;
        Holder<LightSystemFactoryInterface>::set( &s_lightSystemFactory );
    }
}
