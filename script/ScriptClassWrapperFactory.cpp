/*
 * Keeps one process-wide map from type name to wrapper and lets the wrapper found there build the
 * script object.
 */
#include "script/ScriptClassWrapperFactory.h"

#include <map>

namespace Tovik
{
    namespace
    {
        typedef std::map<std::string, ScriptClassWrapper *> TMapWrapper;

        // Made on first use, so registrations from static initialisers of
        // other files find it ready.
        TMapWrapper & getMapWrapper()
        {
            static TMapWrapper s_mapWrapper;
            return s_mapWrapper;
        }
    }

    void ScriptClassWrapperFactory::regWrapping( const std::string & _type, ScriptClassWrapper * _wrapper )
    {
        // insert leaves an existing entry alone and reports nothing to the caller.
        getMapWrapper().insert( std::make_pair( _type, _wrapper ) );
    }

    PyObject * ScriptClassWrapperFactory::wrap( const std::string & _type, Node * _node )
    {
        TMapWrapper & wrappers = getMapWrapper();
        TMapWrapper::iterator it = wrappers.find( _type );
        // A null wrapper can be registered; it is answered like an unknown name.
        if( it == wrappers.end() || it->second == nullptr )
        {
            return nullptr;
        }
        return it->second->wrap( _node );
    }
}
