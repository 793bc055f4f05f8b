#pragma once

#include "script/ScriptModuleInterface.h"
#include "bindings/ScriptEntityFactory.h"
#include "bindings/ScriptResourceBridge.h"

namespace Tovik
{
    class Node;

    // The engine module's layer as the script engine and the resource
    // manager meet it: it fills "Tovik" (ScriptWrapper), takes over the
    // nodes that script classes make, and stands between script resource
    // listeners and the script engine. The shell makes one, hands it to the
    // script engine (setModule) and its resource bridge to the resource
    // manager, and deletes it after the script engine. While it lives, the
    // node factory makes the script engine's entity types through it
    // (Holder<EntityFactoryInterface>).
    class ScriptModule final
        : public ScriptModuleInterface
    {
    public:
        ScriptModule();
        // The interpreter is gone by now: the blow callable that a script
        // left in the sound engine goes too.
        ~ScriptModule();

        ScriptModule( const ScriptModule & ) = delete;
        ScriptModule & operator = ( const ScriptModule & ) = delete;

    public:
        void registerModule() override;
        std::string getEntityFile( const std::string & _type ) override;

        // An instance of another kind is released.
        Entity * adoptEntity( PyObject * _instance, const std::string & _type ) override;
        Arrow * adoptArrow( PyObject * _instance ) override;
        Scene * adoptScene( PyObject * _instance ) override;
        XmlElementListener * makeEntityLoader( Entity * _entity ) override;

        ResourceScriptBridge * getResourceBridge();

    private:
        // The caller's reference goes; a node that the instance's constructor
        // made, which nothing else holds, goes with it.
        static void releaseInstance_( PyObject * _instance );

    private:
        ScriptResourceBridge m_resourceBridge;
        ScriptEntityFactory m_entityFactory;
    };
}
