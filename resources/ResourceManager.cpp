/*
 * Owns the resources by name, creates them from XML, counts their users and tells listeners when
 * one is loaded or unloaded. loadResource notes the current category, group and file, and
 * createResource stamps them on each new resource. While a file is parsed, control passes from
 * loaderDataBlock to loaderResource and then to the new resource's own loader. getResource and
 * releaseResource are the counted way in and out. Native listeners are called directly, script
 * modules through m_scriptBridge, which has to be set before a module can be added.
 */
#include "resources/ResourceManager.h"

#include "resources/ResourceManagerListener.h"
#include "resources/ResourceReference.h"
#include "resources/XmlResourceLoaderListener.h"

#include "engine/XmlEngine.h"

#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlElementListenerMethod.h"
#include "foundation/XmlParserCast.h"
#include "foundation/XmlParserElement.h"

#include <vector>

namespace Tovik
{
    ResourceManager::ResourceManager()
        : m_scriptBridge( nullptr )
    {
    }

    ResourceManager::~ResourceManager()
    {
        // Comes before the deletes: once a base class destructor is running, a virtual call no
        // longer reaches the derived kind's own code.
        this->releaseAll();

        for( TMapResource::value_type & entry : m_resources )
        {
            delete entry.second;
        }

        m_resources.clear();

        // The script engine is deleted after this manager, so the functions'
        // references can still be given back.
        if( m_scriptBridge != nullptr )
        {
            // Each entry holds two references, one to the function and one to its module, and both
            // are given back.
            for( const auto & entry : m_scriptListeners )
            {
                m_scriptBridge->decref( entry.second );
                m_scriptBridge->decref( entry.first );
            }
        }

        m_scriptListeners.clear();
    }

    void ResourceManager::registrationType( const std::string & _type, Factory::TGenFunc _creator )
    {
        // _type is the text that a Resource element's Type attribute must match, so a type has to
        // be registered before a file that uses it is loaded.
        m_factory.registration( _type, _creator );
    }

    void ResourceManager::loadResource( const std::string & _category, const std::string & _group, const std::string & _file )
    {
        // Set before parsing, because createResource reads them while the elements arrive. They
        // are not reset afterwards, so a resource created later by other means still gets the
        // values of the last file loaded.
        m_currentCategory = _category;
        m_currentGroup = _group;
        m_currentFile = _file;

        XmlEngine * xmlEngine = Holder<XmlEngine>::get();

        bool parsed = xmlEngine != nullptr
            && xmlEngine->parseXmlFile( _file, makeXmlElementListener( this, &ResourceManager::loaderDataBlock ) );

        if( parsed == false )
        {
            LoggerOperator( __FILE__, 0 )( "Invalid parse resource \"%s\"", _file.c_str() );
        }
    }

    void ResourceManager::loaderDataBlock( XmlElement * _element )
    {
        if( XmlParserElement::element_compare_title( _element, "DataBlock" ) )
        {
            // From here the elements inside the DataBlock go to loaderResource. Other elements at
            // this level are passed over without a message.
            XmlParserElement::element_push_listener_impl( _element, makeXmlElementListener( this, &ResourceManager::loaderResource ) );
        }
    }

    void ResourceManager::loaderResource( XmlElement * _element )
    {
        this->loadResourceElement_( _element );
    }

    ResourceReference * ResourceManager::loadResourceElement_( XmlElement * _element )
    {
        if( XmlParserElement::element_compare_title( _element, "Resource" ) == false )
        {
            return nullptr;
        }

        std::string name;
        std::string type;

        for( XmlParserElement::element_begin_attributes( _element )
            ; XmlParserElement::element_valid_attributes( _element )
            ; XmlParserElement::element_next_attributes( _element ) )
        {
            const char * value = XmlParserElement::element_get_attribute_value( _element );

            if( XmlParserElement::element_compare_attribute_key( _element, "Name" ) )
            {
                XmlParserCast::attribute_value_cast( name, value );
            }
            else if( XmlParserElement::element_compare_attribute_key( _element, "Type" ) )
            {
                XmlParserCast::attribute_value_cast( type, value );
            }
        }

        // Created only after the loop, since Name and Type may come in either order and both are
        // needed.
        ResourceReference * resource = this->createResource( name, type );

        if( resource == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Don't register resource type \"%s\"", type.c_str() );
            return nullptr;
        }

        // On false the duplicate has already been deleted, so the pointer must not be used again.
        // No listener is pushed for it either, and the resource registered first stays unchanged.
        if( this->registerResource( resource ) == false )
        {
            return nullptr;
        }

        // Passes the element's contents to the resource's own loader. Pushed only after
        // registration has succeeded, or the parser could call into a deleted object.
        XmlParserElement::element_push_listener_impl( _element, makeXmlElementListener( resource, &ResourceReference::loader ) );

        return resource;
    }

    ResourceReference * ResourceManager::createResource( const std::string & _name, const std::string & _type )
    {
        ResourceFactoryParam params;
        params.name = _name;
        params.category = m_currentCategory;
        params.group = m_currentGroup;
        params.file = m_currentFile;

        // The parameters are a local, so the pointer is good only during this call. The creator's
        // void * must have been made from a ResourceReference *, as the genObject functions do,
        // for this cast to be valid.
        return static_cast<ResourceReference *>( m_factory.generate( _type, &params ) );
    }

    ResourceReference * ResourceManager::createResourceFromXml( const std::string & _xml )
    {
        ResourceReference * result = nullptr;

        XmlEngine * xmlEngine = Holder<XmlEngine>::get();

        // The listener writes its answer through the address of the local result, which stays null
        // if no resource comes out of the text. A parse can therefore succeed and still give
        // nothing, hence the two separate checks below.
        bool parsed = xmlEngine != nullptr
            && xmlEngine->parseXmlString( _xml, new XmlResourceLoaderListener( &result, this ) );

        if( parsed == false )
        {
            LoggerOperator( __FILE__, 0 )( "Invalid parse external node \"%s\"", _xml.c_str() );
            return nullptr;
        }

        if( result == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "This xml file \"%s\" has invalid external node format", _xml.c_str() );
            return nullptr;
        }

        return result;
    }

    bool ResourceManager::registerResource( ResourceReference * _resource )
    {
        if( _resource == nullptr )
        {
            return false;
        }

        // A reference into the resource itself: the messages below must use it before the delete.
        const std::string & name = _resource->getName();

        if( m_resources.find( name ) != m_resources.end() )
        {
            LoggerOperator( __FILE__, 0 )( "Warning: Duplicate resource name \"%s\" in group \"%s\""
                , name.c_str(), _resource->getFactoryParams().group.c_str() );
            LoggerOperator( __FILE__, 0 )( "Duplicate entry will be deleted now" );

            // The manager takes ownership on this path too: after a false answer for a duplicate,
            // the caller's pointer is dead.
            delete _resource;

            return false;
        }

        m_resources.insert( std::make_pair( name, _resource ) );

        return true;
    }

    void ResourceManager::unregisterResource( ResourceReference * _resource )
    {
        if( _resource == nullptr )
        {
            return;
        }

        TMapResource::iterator found = m_resources.find( _resource->getName() );

        // The pointer is compared as well as the name, since a different resource may be
        // registered under the same name. The entry is erased but the resource is not deleted, so
        // the caller has to own it from here.
        if( found != m_resources.end() && found->second == _resource )
        {
            m_resources.erase( found );
        }
    }

    ResourceReference * ResourceManager::getResource( const std::string & _name )
    {
        TMapResource::iterator found = m_resources.find( _name );

        if( found == m_resources.end() )
        {
            LoggerOperator( __FILE__, 2 )( "Warning: resource named \"%s\" does not exist", _name.c_str() );
            return nullptr;
        }

        ResourceReference * resource = found->second;

        unsigned int count = resource->incrementReference();

        // A count of 0 straight after an increment is treated as a failure: the caller gets null,
        // and listeners are not told.
        if( count == 0 )
        {
            return nullptr;
        }

        // Only the step from 0 to 1 is announced. Three calls that give the counts 1, 2 and 3 send
        // one notice.
        if( count == 1 )
        {
            this->notifyLoaded_( _name );
        }

        return resource;
    }

    void ResourceManager::releaseResource( ResourceReference * _resource )
    {
        if( _resource == nullptr )
        {
            return;
        }

        TMapResource::iterator found = m_resources.find( _resource->getName() );

        // A resource that is not the one registered under its name is ignored, and its count is
        // left alone.
        if( found == m_resources.end() || found->second != _resource )
        {
            return;
        }

        // Only the release that brings the count to 0 goes on to tell the listeners; going from 3
        // to 2 is silent. The notice carries no name and goes to native listeners only.
        if( _resource->decrementReference() != 0 )
        {
            return;
        }

        // A copy: a listener may remove itself while it is told.
        const std::list<ResourceManagerListener *> listeners = m_listeners;

        for( ResourceManagerListener * listener : listeners )
        {
            listener->onResourceUnLoaded();
        }
    }

    void ResourceManager::releaseAll()
    {
        for( TMapResource::value_type & entry : m_resources )
        {
            // Acts on the resources directly, so listeners get no unload notice.
            entry.second->release();
        }
    }

    void ResourceManager::notifyLoaded_( const std::string & _name )
    {
        // Copies throughout: a listener, native or script, may add or remove
        // listeners while it is told.
        const std::list<ResourceManagerListener *> listeners = m_listeners;

        for( ResourceManagerListener * listener : listeners )
        {
            listener->onResourceLoaded( _name );
        }

        if( m_scriptBridge == nullptr || m_scriptListeners.empty() == true )
        {
            return;
        }

        const std::string text = m_scriptBridge->utf8ToAnsi( _name );

        std::vector<PyObject *> modules;
        // Only the keys are copied. Each module is looked up again before its call, so one removed
        // during the loop is skipped, and one added during it is not told of this resource.
        for( const auto & entry : m_scriptListeners )
        {
            modules.push_back( entry.first );
        }

        for( PyObject * module : modules )
        {
            // Looked up again: a module removed meanwhile has had its
            // function's reference given back.
            auto found = m_scriptListeners.find( module );

            if( found != m_scriptListeners.end() )
            {
                m_scriptBridge->callFunction( found->second, text.c_str() );
            }
        }
    }

    bool ResourceManager::directResourceCompile( const std::string & _name )
    {
        // The reference taken by getResource stays held on success, although the caller sees only
        // a bool. directResourceRelease gives one back.
        return this->getResource( _name ) != nullptr;
    }

    void ResourceManager::directResourceRelease( const std::string & _name )
    {
        TMapResource::iterator found = m_resources.find( _name );

        if( found != m_resources.end() )
        {
            // Lowers the count without telling listeners, unlike releaseResource, even when it
            // reaches 0.
            found->second->decrementReference();
        }
    }

    void ResourceManager::directResourceUnload( const std::string & _name )
    {
        TMapResource::iterator found = m_resources.find( _name );

        if( found == m_resources.end() )
        {
            return;
        }

        // Drops every reference, whoever took it, so pointers from earlier getResource calls no
        // longer keep the resource loaded. The count is tested first, so a resource at 0 is not
        // decremented.
        while( found->second->countReference() != 0 )
        {
            found->second->decrementReference();
        }
    }

    void ResourceManager::directResourceFileCompile( const std::string & _group )
    {
        // Names first: a listener told of a compile may register resources.
        std::vector<std::string> names;

        for( const TMapResource::value_type & entry : m_resources )
        {
            if( entry.second->getFactoryParams().group == _group )
            {
                names.push_back( entry.first );
            }
        }

        for( const std::string & name : names )
        {
            // Each resource that compiles gains one reference. Going by name means that one
            // unregistered since the list was made is only logged by getResource and passed over.
            this->getResource( name );
        }
    }

    void ResourceManager::directResourceFileRelease( const std::string & _group )
    {
        for( TMapResource::value_type & entry : m_resources )
        {
            if( entry.second->getFactoryParams().group == _group )
            {
                // One reference per resource of the group, the counterpart of a single
                // directResourceFileCompile.
                entry.second->decrementReference();
            }
        }
    }

    void ResourceManager::directResourceFileUnload( const std::string & _group )
    {
        for( TMapResource::value_type & entry : m_resources )
        {
            if( entry.second->getFactoryParams().group == _group )
            {
                while( entry.second->decrementReference() != 0 )
                {
                }
            }
        }
    }

    void ResourceManager::setScriptBridge( ResourceScriptBridge * _bridge )
    {
        // The bridge is not owned: the destructor uses it but does not delete it. Modules added
        // before it is set are ignored, not remembered.
        m_scriptBridge = _bridge;
    }

    void ResourceManager::addListener( PyObject * _module )
    {
        if( m_scriptBridge == nullptr || _module == nullptr )
        {
            return;
        }

        // Adding a module again changes nothing, so one removeListener is enough however often it
        // was added.
        if( m_scriptListeners.find( _module ) != m_scriptListeners.end() )
        {
            return;
        }

        // The entry keeps the function's reference and gives it back on removal. A module without
        // this function is not registered, and no reference to it is taken.
        PyObject * function = m_scriptBridge->getModuleFunction( _module, "onHandleResourceLoaded" );

        if( function == nullptr )
        {
            return;
        }

        // The module is the entry's key: held while it is registered, no
        // other object can come to stand at its address.
        m_scriptBridge->incref( _module );
        m_scriptListeners.insert( std::make_pair( _module, function ) );
    }

    void ResourceManager::removeListener( PyObject * _module )
    {
        auto found = m_scriptListeners.find( _module );

        if( found == m_scriptListeners.end() )
        {
            return;
        }

        // Both pointers are copied out because erase invalidates the iterator. The entry goes
        // before the references do, since dropping the last reference to a Python object can run
        // script code that calls back into this manager.
        PyObject * module = found->first;
        PyObject * function = found->second;
        m_scriptListeners.erase( found );

        if( m_scriptBridge != nullptr )
        {
            m_scriptBridge->decref( function );
            m_scriptBridge->decref( module );
        }
    }

    void ResourceManager::addListener( ResourceManagerListener * _listener )
    {
        // Not owned and not checked for duplicates: a listener added twice is told twice, and one
        // removeListener call takes out both entries.
        m_listeners.push_back( _listener );
    }

    void ResourceManager::removeListener( ResourceManagerListener * _listener )
    {
        m_listeners.remove( _listener );
    }

    void ResourceManager::visitResources( ResourceVisitor * _visitor, const std::string & _file )
    {
        for( TMapResource::value_type & entry : m_resources )
        {
            if( entry.second->getFactoryParams().file == _file )
            {
                // Called inside the loop over the live map, so a visitor must not unregister the
                // resource it is visiting. Resources are visited whether or not they are compiled.
                entry.second->accept( _visitor );
            }
        }
    }
}
