#pragma once

#include "pyshim/pyshim.h"

#include <string>
#include <vector>

class XmlElementListener;

namespace Tovik
{
    class Arrow;
    class Entity;
    class Scene;

    // What the script engine needs of the layer that holds the engine
    // module's bindings, which knows every node kind: it fills the module
    // "Tovik" and takes over the nodes that the game's script classes make.
    // That layer lies above the node kinds, the script engine below the
    // scene graph, so the engine reaches it only through here
    // (ScriptEngine::setModule).
    class ScriptModuleInterface
    {
    public:
        // Binds the whole script interface into the current module, which is
        // "Tovik"; run once, by ScriptEngine::init.
        virtual void registerModule() = 0;

        // Where an entity type's description lies: the folder declared for
        // it, "/", the type and ".xml".
        virtual std::string getEntityFile( const std::string & _type ) = 0;

        // The node that a new instance of a script class stands for, when it
        // is one of the kind: named as the script engine names that kind and
        // with the instance as its script object, which takes over the
        // caller's reference. Null when the instance leads to no node of the
        // kind: then the reference is released, and a node that the
        // instance's constructor made, which nothing else holds, is
        // destroyed with it.
        virtual Entity * adoptEntity( PyObject * _instance, const std::string & _type ) = 0;
        virtual Arrow * adoptArrow( PyObject * _instance ) = 0;
        virtual Scene * adoptScene( PyObject * _instance ) = 0;

        // A new listener that hands a description's elements to the entity's
        // loader; the XML parser owns it.
        virtual XmlElementListener * makeEntityLoader( Entity * _entity ) = 0;

    protected:
        ~ScriptModuleInterface() = default;
    };
}
