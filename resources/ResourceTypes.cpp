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
#include "resources/ResourcePlaylist.h"
#include "resources/ResourceSound.h"
#include "resources/ResourceTexture.h"

namespace Tovik
{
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
        _manager.registrationType( "ResourceImageCell", &ResourceImageCell::genObject );
        _manager.registrationType( "ResourceImageDefault", &ResourceImageDefault::genObject );
        _manager.registrationType( "ResourceImageDynamic", &ResourceImageDynamic::genObject );
        _manager.registrationType( "ResourceImageSet", &ResourceImageSet::genObject );
        _manager.registrationType( "ResourcePlaylist", &ResourcePlaylist::genObject );
        _manager.registrationType( "ResourceSound", &ResourceSound::genObject );
        _manager.registrationType( "ResourceTexture", &ResourceTexture::genObject );
    }
}
