/*
 * Binds Scene for scripts: the entries go straight to Scene's members, except renderSelf, which
 * passes through a local function because its debug mask comes from the module host.
 */
#include "script/module/ScriptInteractiveClasses.h"

#include "script/module/ScriptKindClass.h"
#include "script/module/ScriptModuleHost.h"

#include "foundation/Holder.h"
#include "scene/Scene.h"

namespace Tovik
{
    namespace
    {
        // Drawn at once with the application's debug bits.
        void s_renderSelf( Scene * _scene )
        {
            const ScriptModuleHost * host = Holder<ScriptModuleHost>::get();
            // With no host in the holder the mask is 0, so the scene is still drawn, just without
            // debug bits.
            _scene->renderSelf( host != nullptr ? host->getDebugMask() : 0u );
        }
    }

    void ScriptInteractiveClasses::wrapScene( const char * _name )
    {
        ScriptKindClass<Scene, pyshim::bases<Node>>( _name )
            .def( "layerAppend", &Scene::layerAppend )
            .def( "layerRemove", &Scene::layerRemove )
            .def( "layerHide", &Scene::layerHide )
            .def( "getNode", &Scene::getNode )
            .def( "getLayerSize", &Scene::getLayerSize )
            .def( "setRenderTarget", &Scene::setRenderTarget )
            .def( "renderSelf", &s_renderSelf )
            .def( "blockInput", &Scene::blockInput )
            .def( "getBlockInput", &Scene::getBlockInput );
    }
}
