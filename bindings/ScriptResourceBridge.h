#pragma once

#include "resources/ResourceScriptBridge.h"

namespace Tovik
{
    // The script engine as the resource manager's listeners need it. The
    // resource and script layers stand side by side, so the bridge between
    // them lives here, above both.
    class ScriptResourceBridge final
        : public ResourceScriptBridge
    {
    public:
        PyObject * getModuleFunction( PyObject * _module, const char * _name ) override;
        void callFunction( PyObject * _function, const char * _text ) override;
        void incref( PyObject * _object ) override;
        void decref( PyObject * _object ) override;
        // Scripts receive names as str, which is text, so the UTF-8 name is
        // handed over as it is.
        std::string utf8ToAnsi( const std::string & _text ) override;
    };
}
