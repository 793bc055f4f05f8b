#include "bindings/ScriptModule.h"

#include "bindings/ScriptMethod.h"
#include "bindings/ScriptWrapper.h"

#include "foundation/Holder.h"
#include "foundation/XmlElementListenerMethod.h"
#include "nodes/Arrow.h"
#include "nodes/Entity.h"
#include "pyshim/type_cast.h"
#include "scene/Game.h"
#include "scene/Scene.h"

namespace Tovik
{
    namespace
    {
        // The node of the kind behind a script object, or null.
        template<class T>
        T * s_extractNode( PyObject * _instance )
        {
            try
            {
                return pyshim::extract<T *>( _instance );
            }
            catch( const pyshim::bad_extract & )
            {
            }
            return nullptr;
        }

        // The node of the kind behind a new instance, named as the script
        // engine names the kind, with the instance as its script object; or
        // null, with nothing changed.
        template<class T>
        T * s_adoptNode( PyObject * _instance, const char * _type )
        {
            T * node = s_extractNode<T>( _instance );
            if( node == nullptr )
            {
                return nullptr;
            }
            node->setType( _type );
            // The node already holds an instance its constructor made its
            // own: then only the caller's reference goes.
            node->setEmbedding( _instance );
            return node;
        }
    }

    ScriptModule::ScriptModule()
    {
        Holder<EntityFactoryInterface>::set( &m_entityFactory );
    }

    ScriptModule::~ScriptModule()
    {
        ScriptMethod::releaseBlowCallback();
        if( Holder<EntityFactoryInterface>::get() == &m_entityFactory )
        {
            Holder<EntityFactoryInterface>::clear();
        }
    }

    void ScriptModule::registerModule()
    {
        ScriptWrapper::nodeWrap();
        ScriptWrapper::helperWrap();
        ScriptWrapper::soundWrap();
        ScriptWrapper::entityWrap();
    }

    std::string ScriptModule::getEntityFile( const std::string & _type )
    {
        Game * game = Holder<Game>::get();
        if( game == nullptr )
        {
            return std::string();
        }
        return game->getPathEntity( _type ) + ".xml";
    }

    Entity * ScriptModule::adoptEntity( PyObject * _instance, const std::string & _type )
    {
        Entity * entity = s_adoptNode<Entity>( _instance, "Entity" );
        if( entity == nullptr )
        {
            releaseInstance_( _instance );
            return nullptr;
        }
        entity->setName( _type );
        return entity;
    }

    Arrow * ScriptModule::adoptArrow( PyObject * _instance )
    {
        Arrow * arrow = s_adoptNode<Arrow>( _instance, "Arrow" );
        if( arrow == nullptr )
        {
            releaseInstance_( _instance );
        }
        return arrow;
    }

    Scene * ScriptModule::adoptScene( PyObject * _instance )
    {
        Scene * scene = s_adoptNode<Scene>( _instance, "Scene" );
        if( scene == nullptr )
        {
            releaseInstance_( _instance );
        }
        return scene;
    }

    XmlElementListener * ScriptModule::makeEntityLoader( Entity * _entity )
    {
        return makeXmlElementListener( _entity, &Entity::loader );
    }

    ResourceScriptBridge * ScriptModule::getResourceBridge()
    {
        return &m_resourceBridge;
    }

    void ScriptModule::releaseInstance_( PyObject * _instance )
    {
        // Only a node that nothing else has: no parent, and its script
        // object this instance, which only the node and the caller hold. A
        // node that a class handed back from elsewhere, or whose instance a
        // script keeps, is left alone.
        Node * node = s_extractNode<Node>( _instance );
        if( node != nullptr && node->getParent() == nullptr && node->isEmbedding( _instance ) == true
            && pyshim::refcount( _instance ) == 2 )
        {
            node->destroy();
        }
        pyshim::decref( _instance );
    }
}
