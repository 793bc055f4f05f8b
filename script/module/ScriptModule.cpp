#include "script/module/ScriptModule.h"

#include "script/module/ScriptWrapper.h"

#include "foundation/Holder.h"
#include "foundation/XmlElementListenerMethod.h"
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
    }

    ScriptModule::ScriptModule()
    {
        Holder<EntityFactoryInterface>::set( &m_entityFactory );
    }

    ScriptModule::~ScriptModule()
    {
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
        Entity * entity = s_extractNode<Entity>( _instance );
        if( entity == nullptr )
        {
            releaseInstance_( _instance );
            return nullptr;
        }
        entity->setName( _type );
        entity->setType( "Entity" );
        // As for a scene: the instance its constructor made its own keeps
        // its one reference, the caller's goes.
        entity->setEmbedding( _instance );
        return entity;
    }

    Arrow * ScriptModule::adoptArrow( PyObject * _instance )
    {
        releaseInstance_( _instance );
        return nullptr;
    }

    Scene * ScriptModule::adoptScene( PyObject * _instance )
    {
        Scene * scene = s_extractNode<Scene>( _instance );
        if( scene == nullptr )
        {
            releaseInstance_( _instance );
            return nullptr;
        }
        scene->setType( "Scene" );
        // The scene already holds an instance its constructor made its own:
        // then only the caller's reference goes.
        scene->setEmbedding( _instance );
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
