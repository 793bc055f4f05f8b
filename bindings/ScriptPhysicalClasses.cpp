/*
 * Binds the physics nodes as a small class tree: the rigid body extends Node, and the tile polygon
 * and the entity both extend the rigid body. A method added to the rigid body's table therefore
 * reaches scripts through all three classes, unless a derived table binds the same name again.
 */
#include "bindings/ScriptPhysicalClasses.h"

#include "bindings/ScriptKindClass.h"

#include "nodes/Entity.h"
#include "nodes/RigidBody2D.h"
#include "nodes/TilePolygon.h"

namespace Tovik
{
    void ScriptPhysicalClasses::wrapRigidBody2D( const char * _name )
    {
        // "getListener" hands over a reference of its own, which the
        // binding gives the script as it is.
        ScriptKindClass<RigidBody2D, pyshim::bases<Node>>( _name )
            .def( "getListener", &RigidBody2D::getListener )
            .def( "applyForce", &RigidBody2D::applyForce )
            .def( "applyImpulse", &RigidBody2D::applyImpulse )
            .def( "setAngle", &RigidBody2D::setAngle )
            .def( "setDirection", &RigidBody2D::setDirection )
            .def( "setPosition", &RigidBody2D::setPosition )
            .def( "applyConstantForce", &RigidBody2D::applyConstantForce )
            .def( "removeConstantForce", &RigidBody2D::removeConstantForce )
            .def( "setDirectionForce", &RigidBody2D::setDirectionForce )
            .def( "wakeUp", &RigidBody2D::wakeUp )
            .def( "getMass", &RigidBody2D::getMass )
            .def( "getLinearVelocity", &RigidBody2D::getLinearVelocity )
            .def( "setLinearVelocity", &RigidBody2D::setLinearVelocity )
            .def( "unsetLinearVelocity", &RigidBody2D::unsetLinearVelocity )
            .def( "freeze", &RigidBody2D::freeze )
            .def( "setCollisionMask", &RigidBody2D::setCollisionMask )
            .def( "enableStabilization", &RigidBody2D::enableStabilization );
    }

    void ScriptPhysicalClasses::wrapTilePolygon( const char * _name )
    {
        // The variable is needed: with no chained call after it, a bare ScriptKindClass<...>(
        // _name ); would be read as declaring a variable called _name, which clashes with the
        // parameter. The cast to void only keeps the compiler from warning that the variable is
        // unused.
        ScriptKindClass<TilePolygon, pyshim::bases<RigidBody2D>> tilePolygon( _name );
        (void)tilePolygon;
    }

    // Replacing "moveTo" leaves its inherited relatives in place: on an entity "moveToCb" and
    // "moveToStop" are still bound to the node's methods, while the entity's own stop is
    // "moveStop".
    void ScriptPhysicalClasses::wrapEntity( const char * _name )
    {
        // "moveTo" replaces the node's timed move of the same name;
        // "getParent" is the node's, bound again.
        ScriptKindClass<Entity, pyshim::bases<RigidBody2D>>( _name )
            .def( "moveTo", &Entity::moveTo )
            .def( "moveStop", &Entity::moveStop )
            .def( "rotateTo", &Entity::rotateTo )
            .def( "accelerateTo", &Entity::accelerateTo )
            .def( "directTo", &Entity::directTo )
            .def( "angleTo", &Entity::angleTo )
            .def( "rotateStop", &Entity::rotateStop )
            .def( "flip", &Entity::flip )
            .def( "getParent", &Node::getParent )
            .def( "scaleTo", &Entity::scaleTo )
            .def( "scaleStop", &Entity::scaleStop )
            .def( "setVelocity", &Entity::setVelocity )
            .def( "getVelocity", &Entity::getVelocity )
            .def( "getVelocitySpeed", &Entity::getVelocitySpeed );
    }
}
