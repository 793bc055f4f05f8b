/*
 * Connects resource type names to the functions that create the objects. Each entry hands the
 * manager a string and the address of a static genObject; no resource is created by this code
 * itself. The entries do not depend on each other's results, and the manager is only borrowed for
 * the call.
 */
#include "resources/ResourceTypes.h"

#include "resources/ResourceAnimation.h"
#include "resources/ResourceEmitterContainer.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImageAtlas.h"
#include "resources/ResourceImageCell.h"
#include "resources/ResourceImageDefault.h"
#include "resources/ResourceImageDynamic.h"
#include "resources/ResourceImageSet.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceMaterial.h"
#include "resources/ResourceMesh.h"
#include "resources/ResourceMeshMS3D.h"
#include "resources/ResourceMeshNoise.h"
#include "resources/ResourcePlaylist.h"
#include "resources/ResourceSound.h"
#include "resources/ResourceTexture.h"
#include "resources/ResourceTilePolygon.h"
#include "resources/ResourceVideo.h"
#include "resources/ResourceTileMap.h"
#include "resources/ResourceTileSet.h"
#include "resources/ResourceWindow.h"

namespace Tovik
{
    // Has to run before a resource of one of these kinds is requested from the manager by type
    // name. A new kind needs its include, an entry here and a place in the order list below.
    void registerResourceTypes( ResourceManager & _manager )
    {
        // The full order: ResourceAnimation, ResourceEmitterContainer,
        // ResourceFont, ResourceImageAtlas, ResourceTilePolygon,
        // ResourceImageCell, ResourceImageDefault, ResourceImageDynamic,
        // ResourceImageSet, ResourceVideo, ResourceMesh, ResourcePlaylist,
        // ResourceSound, ResourceTileMap, ResourceTileSet, ResourceMeshMS3D,
        // ResourceMeshNoise, ResourceMaterial, ResourceWindow, ResourceTexture.
        _manager.registrationType( "ResourceAnimation", &ResourceAnimation::genObject );
        _manager.registrationType( "ResourceEmitterContainer", &ResourceEmitterContainer::genObject );
        _manager.registrationType( "ResourceFont", &ResourceFont::genObject );
        _manager.registrationType( "ResourceImageAtlas", &ResourceImageAtlas::genObject );
        // The polygon style stands between the atlas and the cell image, as in the list above, not
        // beside the other tile kinds.
        _manager.registrationType( "ResourceTilePolygon", &ResourceTilePolygon::genObject );
        _manager.registrationType( "ResourceImageCell", &ResourceImageCell::genObject );
        _manager.registrationType( "ResourceImageDefault", &ResourceImageDefault::genObject );
        _manager.registrationType( "ResourceImageDynamic", &ResourceImageDynamic::genObject );
        _manager.registrationType( "ResourceImageSet", &ResourceImageSet::genObject );
        // The string and the class are tied only by this line: the compiler does not notice a
        // misspelled name or a genObject of another class.
        _manager.registrationType( "ResourceVideo", &ResourceVideo::genObject );
        _manager.registrationType( "ResourceMesh", &ResourceMesh::genObject );
        _manager.registrationType( "ResourcePlaylist", &ResourcePlaylist::genObject );
        _manager.registrationType( "ResourceSound", &ResourceSound::genObject );
        // The map comes before the tile set it uses. This is harmless, because the map looks for
        // its set when it is compiled, not when its type is registered.
        _manager.registrationType( "ResourceTileMap", &ResourceTileMap::genObject );
        _manager.registrationType( "ResourceTileSet", &ResourceTileSet::genObject );
        _manager.registrationType( "ResourceMeshMS3D", &ResourceMeshMS3D::genObject );
        _manager.registrationType( "ResourceMeshNoise", &ResourceMeshNoise::genObject );
        _manager.registrationType( "ResourceMaterial", &ResourceMaterial::genObject );
        _manager.registrationType( "ResourceWindow", &ResourceWindow::genObject );
        // Last in the order; keep the list at the top of the function in step when an entry is
        // added or moved.
        _manager.registrationType( "ResourceTexture", &ResourceTexture::genObject );
    }
}
