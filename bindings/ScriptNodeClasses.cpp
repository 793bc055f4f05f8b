/*
 * Publishes the transform and node base classes to scripts as tables of name and member pointer.
 * Each function builds one interface object and chains its methods onto it. Node lists Identity
 * and Allocator2D as its bases, so a node's script object answers to the 2-D transform methods as
 * well as its own, while Allocator3D stands apart and is not among those bases. The quoted string
 * is what a script calls, so a C++ method can be renamed freely as long as its string stays.
 */
#include "bindings/ScriptNodeClasses.h"

#include "scene/Allocator2D.h"
#include "scene/Allocator3D.h"
#include "scene/Identity.h"
#include "scene/Node.h"

#include "pyshim/class.h"

namespace Tovik
{
    void ScriptNodeClasses::wrapAllocator2D( const char * _name )
    {
        // Each method is passed as a plain member pointer, so its C++ name must stand for a single
        // function. A second overload of setScale, for instance, would make the expression
        // ambiguous until a cast picked one.
        pyshim::interface_<Allocator2D>( _name )
            .def( "getLocalPosition", &Allocator2D::getLocalPosition )
            .def( "getLocalDirection", &Allocator2D::getLocalDirection )
            .def( "getOrigin", &Allocator2D::getOrigin )
            .def( "getScale", &Allocator2D::getScale )
            .def( "getAngle", &Allocator2D::getAngle )
            .def( "getWorldDirection", &Allocator2D::getWorldDirection )
            .def( "setLocalPosition", &Allocator2D::setLocalPosition )
            .def( "setLocalDirection", &Allocator2D::setLocalDirection )
            .def( "setScale", &Allocator2D::setScale )
            .def( "setOrigin", &Allocator2D::setOrigin )
            .def( "setRotate", &Allocator2D::setRotate )
            .def( "translate", &Allocator2D::translate );
    }

    // The callback forms have script names of their own: "moveTo" and "moveToCb" are two entries,
    // and no call is sorted out by its arguments. "angleToCb" and "scaleToCb" have no plain
    // partner in this table; "angleTo" and "scaleTo" are bound only on the entity class. A new
    // timed change needs an entry for each form that scripts may use.
    void ScriptNodeClasses::wrapNode( const char * _name )
    {
        // "isCompile" is the Resource part's, which is not a script class:
        // the binding casts through Node to reach it. "setName" and
        // "getName" are the Identity part's. "getWorldDirection" replaces
        // the one inherited from "Allocator2D".
        pyshim::interface_<Node, pyshim::bases<Identity, Allocator2D>>( _name )
            .def( "activate", &Node::activate )
            .def( "deactivate", &Node::deactivate )
            .def( "isActivate", &Node::isActivate )
            .def( "compile", &Node::compile )
            .def( "release", &Node::release )
            .def( "destroy", &Node::destroy )
            .def( "isCompile", &Resource::isCompile )
            .def( "enable", &Node::enable )
            .def( "disable", &Node::disable )
            .def( "isEnable", &Node::isEnable )
            .def( "setUpdatable", &Node::setUpdatable )
            .def( "isUpdatable", &Node::isUpdatable )
            .def( "setName", &Identity::setName )
            .def( "getName", &Identity::getName )
            .def( "addChildren", &Node::addChildren )
            .def( "addChildrenFront", &Node::addChildrenFront )
            .def( "removeChildren", &Node::removeChildren )
            .def( "getChildren", &Node::getChildren )
            .def( "isChildren", &Node::isChildren )
            .def( "updatable", &Node::updatable )
            .def( "update", &Node::update )
            .def( "getParent", &Node::getParent )
            .def( "setListener", &Node::setListener )
            .def( "hide", &Node::hide )
            .def( "isHide", &Node::isHide )
            .def( "getWorldPosition", &Node::getWorldPosition )
            .def( "getWorldDirection", &Node::getWorldDirection )
            .def( "colorTo", &Node::colorTo )
            .def( "alphaTo", &Node::alphaTo )
            .def( "setAlpha", &Node::setAlpha )
            .def( "colorToStop", &Node::colorToStop )
            .def( "getScreenPosition", &Node::getScreenPosition )
            .def( "moveTo", &Node::moveTo )
            .def( "moveToStop", &Node::moveToStop )
            .def( "setLocalColor", &Node::setLocalColor )
            .def( "setLocalAlpha", &Node::setLocalAlpha )
            .def( "getWorldColor", &Node::getWorldColor )
            .def( "getLocalColor", &Node::getLocalColor )
            .def( "localColorTo", &Node::localColorTo )
            .def( "localAlphaTo", &Node::localAlphaTo )
            .def( "localColorToStop", &Node::localColorToStop )
            .def( "moveToCb", &Node::moveToCb )
            .def( "moveToStopCb", &Node::moveToStopCb )
            .def( "localColorToCb", &Node::localColorToCb )
            .def( "localColorToStopCb", &Node::localColorToStopCb )
            .def( "angleToCb", &Node::angleToCb )
            .def( "scaleToCb", &Node::scaleToCb );
    }

    void ScriptNodeClasses::wrapAllocator3D( const char * _name )
    {
        // The name "scale" does not meet "setScale" or "getScale" of the 2-D transform, so a class
        // with both bases keeps all three.
        pyshim::interface_<Allocator3D>( _name )
            .def( "scale", &Allocator3D::scale );
    }
}
