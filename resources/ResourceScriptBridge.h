#pragma once

#include <string>

struct _object;
typedef _object PyObject;

namespace Tovik
{
    // What the resource manager needs of the script engine to tell script
    // modules that a resource has been compiled. The script bridge
    // implements it and hands it to ResourceManager::setScriptBridge; until
    // then script listeners cannot be added and nobody is called.
    class ResourceScriptBridge
    {
    public:
        // The module's attribute of that name as a new reference, or null
        // when it has none.
        virtual PyObject * getModuleFunction( PyObject * _module, const char * _name ) = 0;

        // Calls the function with the one string argument (format "(s)"); a
        // script error is printed to the log and cleared here.
        virtual void callFunction( PyObject * _function, const char * _text ) = 0;

        // Takes and gives back one reference of a non-null object.
        virtual void incref( PyObject * _object ) = 0;
        virtual void decref( PyObject * _object ) = 0;

        // UTF-8 text in the code page that scripts receive file names in.
        virtual std::string utf8ToAnsi( const std::string & _text ) = 0;

    protected:
        ~ResourceScriptBridge() = default;
    };
}
