#pragma once

#include "foundation/Factory.h"

#include "resources/ResourceScriptBridge.h"

#include <list>
#include <map>
#include <string>

class XmlElement;

namespace Tovik
{
    class ResourceReference;
    class ResourceManagerListener;
    class ResourceVisitor;

    // The one registry of resources by unique name. It reads resource packs
    // (root DataBlock, entries Resource Name Type), makes each declared
    // resource through its factory of kinds, owns it for the whole run, and
    // is the only way in and out of a resource: getResource adds a reference
    // (compiling on the first), releaseResource gives one back (releasing on
    // the last). Reached through Holder<ResourceManager>; main thread only.
    class ResourceManager
    {
    public:
        ResourceManager();
        // Releases every resource (releaseAll), then deletes them all.
        ~ResourceManager();

        ResourceManager( const ResourceManager & ) = delete;
        ResourceManager & operator = ( const ResourceManager & ) = delete;

    public:
        // The creator takes a ResourceFactoryParam* and answers a
        // ResourceReference* as void*; the first registration of a name stays.
        void registrationType( const std::string & _type, Factory::TGenFunc _creator );

        // Reads the pack file. The three strings stay as the current ones
        // for every later createResource, also long after the packs.
        void loadResource( const std::string & _category, const std::string & _group, const std::string & _file );

        // The pack's root: a DataBlock has its content read as Resource entries.
        void loaderDataBlock( XmlElement * _element );

        // One Resource element: made, registered and given its content.
        void loaderResource( XmlElement * _element );

        // A new resource of the kind from the name and the current strings;
        // not registered, loader not called; null for an unknown kind.
        ResourceReference * createResource( const std::string & _name, const std::string & _type );

        // The text's Resource elements read as inside a DataBlock; answers
        // the resource registered from the last of them (without a
        // reference), or null with one log line.
        ResourceReference * createResourceFromXml( const std::string & _xml );

        // Takes ownership. False for null, and for a name already taken: the
        // object passed in is then deleted.
        bool registerResource( ResourceReference * _resource );

        // Removes the entry without deleting the object.
        void unregisterResource( ResourceReference * _resource );

        // The resource with one more reference; null when the name is not
        // registered or the first reference failed to compile it (it stays
        // registered, and the next call tries again).
        ResourceReference * getResource( const std::string & _name );

        // As getResource, for a resource of the kind T; a resource of
        // another kind is given back at once and null answered.
        template<class T>
        T * getResourceT( const std::string & _name )
        {
            ResourceReference * resource = this->getResource( _name );
            T * typed = dynamic_cast<T *>( resource );

            if( resource != nullptr && typed == nullptr )
            {
                this->releaseResource( resource );
            }

            return typed;
        }

        // Gives back one reference; null and unregistered objects are ignored.
        void releaseResource( ResourceReference * _resource );

        // Releases every compiled resource in name order, whatever its count,
        // for shut-down: releasing writes and gives back what resources hold
        // (cached images saved, decoders closed), so it must run while the
        // codecs and the engines are still there. Counts are left as they
        // are: a reference taken afterwards does not compile anything again.
        void releaseAll();

    public:
        // The script interface's direct operations, by name or by group
        // (pack); group operations run in name order.
        bool directResourceCompile( const std::string & _name );
        void directResourceRelease( const std::string & _name );
        void directResourceUnload( const std::string & _name );
        void directResourceFileCompile( const std::string & _group );
        void directResourceFileRelease( const std::string & _group );
        void directResourceFileUnload( const std::string & _group );

    public:
        // Script modules told "onHandleResourceLoaded" with the name when a
        // resource's count goes from 0 to 1. A module without that function
        // is not added; one added twice is called once.
        void setScriptBridge( ResourceScriptBridge * _bridge );
        void addListener( PyObject * _module );
        void removeListener( PyObject * _module );

        // Native listeners, not owned.
        void addListener( ResourceManagerListener * _listener );
        void removeListener( ResourceManagerListener * _listener );

        // accept on every resource declared by the pack file, in name order.
        void visitResources( ResourceVisitor * _visitor, const std::string & _file );

    private:
        friend class XmlResourceLoaderListener;

        // loaderResource's work; answers the resource it registered, or null.
        ResourceReference * loadResourceElement_( XmlElement * _element );

        // Tells the native, then the script listeners of a count gone to 1.
        void notifyLoaded_( const std::string & _name );

    private:
        typedef std::map<std::string, ResourceReference *> TMapResource;

        std::string m_currentCategory;
        std::string m_currentGroup;
        std::string m_currentFile;

        TMapResource m_resources;

        std::list<ResourceManagerListener *> m_listeners;

        // Module to its "onHandleResourceLoaded", one reference held on each
        // function; ordered by the module object's identity.
        std::map<PyObject *, PyObject *> m_scriptListeners;
        ResourceScriptBridge * m_scriptBridge;

        Factory m_factory;
    };
}
