#pragma once

#include "script/ScriptLogger.h"

#include "pyshim/pyshim.h"

#include <cstdarg>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Tovik
{
    class Arrow;
    class Entity;
    class Node;
    class Scene;
    class ScriptModuleInterface;

    // The engine's one door into the embedded interpreter. Engine code calls
    // scripts only through here: every script error a call raises is printed
    // (to the interpreter's standard error, which becomes the log) and
    // cleared before control returns, so callers see a null answer or
    // nothing. Ask operations answer a new reference that the caller owns;
    // call operations release the result themselves. Main thread only.
    // Reached through Holder<ScriptEngine>.
    class ScriptEngine
    {
    public:
        // Registers itself in Holder<ScriptEngine>; no interpreter is started.
        ScriptEngine();
        // Finalises the interpreter, then forgets the modules and entity
        // types without releasing them (the interpreter reclaimed them), and
        // empties the holder slot when it still points here.
        virtual ~ScriptEngine();

        ScriptEngine( const ScriptEngine & ) = delete;
        ScriptEngine & operator = ( const ScriptEngine & ) = delete;

    public:
        // The layer that fills the engine module and takes the nodes that
        // script classes make; set before init, not owned. Without one the
        // module stays empty and no entity, arrow or scene can be made.
        void setModule( ScriptModuleInterface * _module );

        // Starts the interpreter (isolated, without its site module,
        // optimised), makes "__main__" and the engine module "Tovik", has the
        // script interface bound into "Tovik", and makes the script logger
        // the interpreter's standard error and output. Once; a second call
        // does nothing. When the interpreter fails to start, every later
        // operation answers as its own failure does (null, false, nothing)
        // without reaching the interpreter.
        void init();

        // The module of that name (borrowed), made empty or the existing one;
        // null after a printed error.
        PyObject * initModule( const std::string & _name );

        // The module from the import cache, imported on its first request; a
        // dotted name gives the submodule itself. The cache owns it: the
        // caller must not release it. Null after a printed import error, and
        // then nothing is cached, so the next request imports again.
        PyObject * importModule( const std::string & _name );

        // The interpreter's module search path becomes the folders in order,
        // then one empty entry (the working folder), then the standard
        // library.
        void setModulePath( const std::list<std::string> & _paths );

    public:
        // Registers the class named like the type in the module named like
        // it, and reads the type's description into memory. False when the
        // module or class is missing ("failed"), and also when the
        // description cannot be read: the type is registered then all the
        // same, without one. A type keeps its first module; a second
        // registration reads the description again.
        bool registerEntityType( const std::string & _type );
        // Also true for a type registered without a description.
        bool isEntityType( const std::string & _type ) const;
        // Borrowed; null for an unregistered type.
        PyObject * getEntityModule( const std::string & _type ) const;
        // The description's bytes; null when none was read.
        const std::vector<char> * getEntityXML( const std::string & _type ) const;

        // A new entity of a registered type, made from its script class, with
        // the type's description loaded and "onLoader" called when that
        // loaded; null (and one log line) when it cannot be made or when its
        // type's description is loading (it would hold itself without end),
        // and null when its "onLoader" destroyed it. The caller owns the entity: it
        // puts it into the scene graph or destroys it.
        Entity * createEntity( const std::string & _type );
        // The same with a description given as text in place of the stored one.
        Entity * createEntityWithXml( const std::string & _type, const std::string & _xml );
        // The class "Arrow" or "Scene" of the module (imported first), made
        // and typed; null, without a log line, when it cannot be made.
        Arrow * createArrow( const std::string & _module );
        Scene * createScene( const std::string & _module );

        // The script object for a node, made by the wrapper registered for
        // the node's type name (a new reference); null when there is none.
        PyObject * wrap( const std::string & _type, Node * _node );

    public:
        // Calls the callable (never null) with the arguments that the format
        // builds, by the interpreter's value-building rules ("()", "(O)",
        // "(Ob)"...); the result is dropped.
        void callFunction( PyObject * _callable, const char * _format, ... );
        void callFunction( PyObject * _callable, const char * _format, va_list _va );

        // As callFunction, but answers the result exactly as the script gave
        // it (None included), or null after a script error.
        PyObject * askFunction( PyObject * _callable, const char * _format, ... );
        PyObject * askFunction( PyObject * _callable, const char * _format, va_list _va );

        // The named attribute of a module or any script object, called.
        // Missing attribute: nothing is called; the ask form answers None (a
        // new reference). Null after a script error.
        PyObject * askModuleFunction( PyObject * _module, const std::string & _name, const char * _format, ... );
        void callModuleFunction( PyObject * _module, const std::string & _name, const char * _format, ... );
        // The same on a module of the import cache, by name; nothing when
        // that module was never imported (no import is made).
        void callModuleFunction( const std::string & _module, const std::string & _name, const char * _format, ... );

        // The attribute as a new reference, or null with the lookup error
        // pending: test with hasModuleFunction first.
        PyObject * getModuleFunction( PyObject * _module, const std::string & _name );
        // Whether the object (not null) has the attribute; an empty name is
        // never found.
        bool hasModuleFunction( PyObject * _module, const std::string & _name );

        // The named method of a node's script object; nothing when there is
        // no object or no such method. The script layer lies below the nodes,
        // so the node's caller hands its script object (Scriptable's
        // embedding), not the node.
        void callMethod( PyObject * _embedding, const std::string & _name, const char * _format, ... );
        bool hasMethod( PyObject * _embedding, const std::string & _name );

        // True or False; an integer that is not zero; a float whose value
        // truncated toward zero is not zero. Anything else (None, and null,
        // which a call that raised answers) is logged and answers false.
        bool parseBool( PyObject * _object );

        // One reference of a non-null script object; decref destroys the
        // object when its count reaches zero.
        void incref( PyObject * _object );
        void decref( PyObject * _object );

    public:
        // The module that bindings naming none land in.
        void setCurrentModule( PyObject * _module );
        // Inside a handler: the native exception being handled becomes a
        // printed script error.
        void handleException();
        // Runs statements in the globals of "__main__"; a script error is
        // printed and cleared.
        void exec( const std::string & _source );
        // A new instance of the module's class of that name, re-pointed at
        // the engine object (a new reference); null
        // after a printed error, or when the class is not an engine class.
        PyObject * proxy( PyObject * _module, const std::string & _name, void * _object );

    protected:
        // Starts the interpreter; false when it failed to start.
        virtual bool _startInterpreter();

    private:
        void callModuleFunction_( PyObject * _module, const std::string & _name, const char * _format, va_list _va );
        // The entity and, borrowed, its script object; null (one log line)
        // when the type is not registered or its class makes no entity.
        Entity * createEntity_( const std::string & _type, PyObject ** _instance );
        // A new instance of the module's class (imported first), or null
        // after a printed error; null too without the module layer.
        PyObject * makeInstance_( const std::string & _module, const char * _class );
        // "onLoader" when the description loaded into the entity. False when
        // "onLoader" destroyed the entity.
        bool loadEntity_( const std::string & _type, Entity * _entity, PyObject * _instance, const std::vector<char> * _bytes, const std::string * _text );

    private:
        // Borrowed: the interpreter owns the dictionary of "__main__".
        PyObject * m_globals;
        ScriptLogger m_logger;
        ScriptModuleInterface * m_module;
        bool m_initialized;
        // init found that the interpreter would not start: nothing reaches
        // it from then on.
        bool m_interpreterFailed;

        // The pointers are the import cache's; no reference of their own.
        std::map<std::string, PyObject *> m_entityModules;
        std::map<std::string, std::vector<char>> m_entityXml;
        // One reference each, kept until the interpreter is finalised.
        std::map<std::string, PyObject *> m_modules;
        // The types whose stored description is being loaded.
        std::set<std::string> m_loadingEntities;
    };
}
