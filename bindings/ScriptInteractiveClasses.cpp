/*
 * Binds the cursor, point, scene and hot spot kinds to script classes that all derive from Node.
 * Methods are bound directly, except that a scene's renderSelf goes through a free function which
 * supplies the debug mask, so scripts call it without arguments.
 */
#include "bindings/ScriptInteractiveClasses.h"

#include "bindings/ScriptKindClass.h"
#include "bindings/ScriptModuleHost.h"

#include "foundation/Holder.h"
#include "nodes/Arrow.h"
#include "nodes/HotSpot.h"
#include "nodes/Point.h"
#include "scene/Scene.h"

namespace Tovik
{
    namespace
    {
        // Drawn at once with the application's debug bits.
        void s_renderSelf( Scene * _scene )
        {
            // The mask is read at each call, so a change shows at the next draw; without a host
            // the mask is 0.
            const ScriptModuleHost * host = Holder<ScriptModuleHost>::get();
            _scene->renderSelf( host != nullptr ? host->getDebugMask() : 0u );
        }
    }

    void ScriptInteractiveClasses::wrapArrow( const char * _name )
    {
        ScriptKindClass<Arrow, pyshim::bases<Node>>( _name )
            .def( "setOffsetClick", &Arrow::setOffsetClick )
            .def( "getOffsetClick", &Arrow::getOffsetClick )
            .def( "addHotSpot", &Arrow::addHotSpot )
            .def( "getCurrentHotSpot", &Arrow::getCurrentHotSpot );
    }

    void ScriptInteractiveClasses::wrapPoint( const char * _name )
    {
        ScriptKindClass<Point, pyshim::bases<Node>>( _name )
            .def( "testHotSpot", &Point::testHotSpot );
    }

    // The free function s_renderSelf takes the scene as its first parameter, which lets it be
    // bound like a method. Binding Scene::renderSelf itself would make scripts pass the mask.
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

    void ScriptInteractiveClasses::wrapHotSpot( const char * _name )
    {
        ScriptKindClass<HotSpot, pyshim::bases<Node>>( _name )
            .def( "enableGlobalMouseEvent", &HotSpot::enableGlobalMouseEvent )
            .def( "enableGlobalKeyEvent", &HotSpot::enableGlobalKeyEvent )
            .def( "addPoint", &HotSpot::addPoint )
            .def( "clearPoints", &HotSpot::clearPoints )
            .def( "pick", &HotSpot::pick );
    }
}
