/*
 * Runs the embedded Python interpreter and turns script classes into entities, arrows and scenes.
 * init must come before anything that reaches Python; when the start fails, m_interpreterFailed
 * makes later calls do nothing or return null or false. importModule fills one module cache, which
 * entity registration and the calls by module name rely on. A type is registered first;
 * createEntity then makes an instance, has m_module adopt it, loads the type's description and
 * calls "onLoader".
 */
#include "script/ScriptEngine.h"

#include "script/ScriptClassWrapperFactory.h"
#include "script/ScriptModuleInterface.h"

#include "engine/FileEngine.h"
#include "engine/XmlEngine.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "pyshim/class.h"
#include "pyshim/class_core.h"
#include "pyshim/type_cast.h"

namespace Tovik
{
    ScriptEngine::ScriptEngine()
        : m_globals( nullptr )
        , m_module( nullptr )
        , m_initialized( false )
        , m_interpreterFailed( false )
    {
        Holder<ScriptEngine>::set( this );
    }

    ScriptEngine::~ScriptEngine()
    {
        // Finalizing can still run script code, so the Holder is cleared only further down. The
        // maps hold plain pointers and bytes, so clearing them after the interpreter has gone
        // touches no Python object.
        if( m_interpreterFailed == false )
        {
            pyshim::finalize();
        }
        m_globals = nullptr;

        m_modules.clear();
        m_entityXml.clear();
        m_entityModules.clear();

        // Another engine may have taken the Holder since; its entry must stay.
        if( Holder<ScriptEngine>::get() == this )
        {
            Holder<ScriptEngine>::clear();
        }
    }

    void ScriptEngine::setModule( ScriptModuleInterface * _module )
    {
        m_module = _module;
    }

    void ScriptEngine::init()
    {
        if( m_initialized == true )
        {
            return;
        }
        // Set before the start is tried, so a failed start is not repeated by a second call.
        m_initialized = true;

        if( this->_startInterpreter() == false )
        {
            LoggerOperator( __FILE__, 0 )( "Error: the script interpreter failed to start" );
            m_interpreterFailed = true;
            return;
        }

        // The dictionary of "__main__" is what exec runs its source in; without this module exec
        // does nothing.
        if( PyObject * main = this->initModule( "__main__" ) )
        {
            m_globals = pyshim::module_dict( main );
        }

        PyObject * tovik = this->initModule( "Tovik" );
        if( tovik != nullptr )
        {
            // Every registration that names no module lands in "Tovik".
            pyshim::set_currentmodule( tovik );
            if( m_module != nullptr )
            {
                m_module->registerModule();
            }
        }

        // Python's print calls write on the stream, and flush when asked to, so the logger offers
        // these two.
        pyshim::class_<ScriptLogger>( "ScriptLogger" )
            .def( "write", &ScriptLogger::write )
            .def( "flush", &ScriptLogger::flush );

        // One holder of the logger, which it does not own, as both streams.
        PyObject * logger = pyshim::ptr<ScriptLogger *>( &m_logger );
        pyshim::setStdErrorHandle( logger );
        pyshim::setStdOutHandle( logger );
        pyshim::decref( logger );
        pyshim::check_error();
    }

    bool ScriptEngine::_startInterpreter()
    {
        // Isolated from the machine's Python, without its site module and
        // at optimisation level 1: pyshim's start.
        return pyshim::initialize();
    }

    PyObject * ScriptEngine::initModule( const std::string & _name )
    {
        if( m_interpreterFailed == true )
        {
            return nullptr;
        }
        LoggerOperator( __FILE__, 2 )( "init module \"%s\"", _name.c_str() );
        // Whatever is thrown in here goes to exception_filter and ends as null, so callers have
        // only null to test for.
        try
        {
            PyObject * module = pyshim::module_init( _name.c_str() );
            pyshim::check_error();
            return module;
        }
        catch( ... )
        {
            pyshim::exception_filter();
        }
        return nullptr;
    }

    // Each name is imported once and then answered from m_modules. A failed import is not
    // remembered, so the next call tries again. The pointer is handed out without an extra
    // reference, so a caller must not decref it.
    PyObject * ScriptEngine::importModule( const std::string & _name )
    {
        if( m_interpreterFailed == true )
        {
            return nullptr;
        }
        LoggerOperator( __FILE__, 2 )( "import module \"%s\"", _name.c_str() );

        std::map<std::string, PyObject *>::const_iterator cached = m_modules.find( _name );
        if( cached != m_modules.end() )
        {
            return cached->second;
        }

        try
        {
            PyObject * module = pyshim::module_import( _name.c_str() );
            if( module == nullptr )
            {
                return nullptr;
            }
            m_modules.insert( std::make_pair( _name, module ) );
            return module;
        }
        catch( ... )
        {
            pyshim::exception_filter();
        }
        return nullptr;
    }

    void ScriptEngine::setModulePath( const std::list<std::string> & _paths )
    {
        if( m_interpreterFailed == true )
        {
            return;
        }
        // Every entry followed by ";": the last, empty piece is the working
        // folder.
        std::string path;
        // The entries "data" and "lib" give "data;lib;".
        for( const std::string & entry : _paths )
        {
            path += entry;
            path += ';';
        }
        pyshim::set_syspath( path.c_str() );
        pyshim::check_error();
    }

    // The type's name serves as both the module's name and the name of the class inside it. False
    // does not always mean the type is unknown: once the class is found the type is recorded, and
    // a description that can't be read makes the result false while isEntityType already answers
    // true.
    bool ScriptEngine::registerEntityType( const std::string & _type )
    {
        LoggerOperator( __FILE__, 2 )( "register entity type \"%s\"", _type.c_str() );

        PyObject * module = this->importModule( _type );
        if( module == nullptr )
        {
            LoggerOperator( __FILE__, 2 )( "failed" );
            return false;
        }

        bool isClass = false;
        try
        {
            if( pyshim::has_attr( module, _type.c_str() ) == true )
            {
                PyObject * attribute = pyshim::get_attr( module, _type.c_str() );
                if( attribute != nullptr )
                {
                    // The module may hold a function or a value under that name; only a class can
                    // be called to make instances.
                    isClass = pyshim::check_type( attribute );
                    // Given back before check_error, so an exception from there does not leave the
                    // reference behind.
                    pyshim::decref( attribute );
                }
                pyshim::check_error();
            }
        }
        catch( ... )
        {
            pyshim::exception_filter();
            return false;
        }

        if( isClass == false )
        {
            LoggerOperator( __FILE__, 2 )( "failed" );
            return false;
        }

        LoggerOperator( __FILE__, 2 )( "successful" );
        m_entityModules.insert( std::make_pair( _type, module ) );

        FileEngine * files = Holder<FileEngine>::get();
        if( m_module == nullptr || files == nullptr )
        {
            return false;
        }
        // The bytes read, not the size the file claims.
        const std::pair<void *, int> buffer = files->getFileBuffer( m_module->getEntityFile( _type ) );
        if( buffer.first == nullptr )
        {
            return false;
        }
        const char * begin = static_cast<const char *>( buffer.first );
        // The bytes are copied, so the file buffer is not needed afterwards. Registering the type
        // again replaces them. A file of 0 bytes leaves an empty vector, which createEntity treats
        // as no description.
        m_entityXml[_type].assign( begin, begin + buffer.second );
        return true;
    }

    bool ScriptEngine::isEntityType( const std::string & _type ) const
    {
        return m_entityModules.find( _type ) != m_entityModules.end();
    }

    PyObject * ScriptEngine::getEntityModule( const std::string & _type ) const
    {
        std::map<std::string, PyObject *>::const_iterator it = m_entityModules.find( _type );
        return it != m_entityModules.end() ? it->second : nullptr;
    }

    // The pointer leads into the map and stays valid while other types are registered, since map
    // nodes do not move. Registering the same type again changes the bytes behind it.
    const std::vector<char> * ScriptEngine::getEntityXML( const std::string & _type ) const
    {
        std::map<std::string, std::vector<char>>::const_iterator it = m_entityXml.find( _type );
        return it != m_entityXml.end() ? &it->second : nullptr;
    }

    // Makes the script instance and the entity that goes with it. _instance is written only on
    // success and carries no reference of its own for the caller: the entity holds it, so the
    // pointer is good only as long as the entity keeps it.
    Entity * ScriptEngine::createEntity_( const std::string & _type, PyObject ** _instance )
    {
        PyObject * module = this->getEntityModule( _type );
        if( module == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Can't create entity \"%s\"", _type.c_str() );
            return nullptr;
        }

        // Calls the class with no arguments, so its constructor must do without any.
        PyObject * instance = pyshim::ask_method( module, _type.c_str(), "()" );
        if( instance == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Can't create entity \"%s\" (invalid constructor)", _type.c_str() );
            return nullptr;
        }

        // The entity takes the instance's reference over; without one the
        // instance goes.
        Entity * entity = nullptr;
        if( m_module != nullptr )
        {
            entity = m_module->adoptEntity( instance, _type );
        }
        else
        {
            pyshim::decref( instance );
        }

        if( entity == nullptr )
        {
            LoggerOperator( __FILE__, 0 )( "Can't create entity \"%s\" (invalid cast)", _type.c_str() );
            return nullptr;
        }

        *_instance = instance;
        return entity;
    }

    // False means one thing: the entity was destroyed during "onLoader" and must not be touched.
    // With no parser, no loader or a failed parse the result is true, the entity stays as it is
    // and "onLoader" is not called. One of _bytes and _text must be given, and _bytes goes first.
    // m_module needs no check, since createEntity_ yields an entity only when there is one.
    bool ScriptEngine::loadEntity_( const std::string & _type, Entity * _entity, PyObject * _instance, const std::vector<char> * _bytes, const std::string * _text )
    {
        XmlEngine * xml = Holder<XmlEngine>::get();
        XmlElementListener * loader = xml != nullptr ? m_module->makeEntityLoader( _entity ) : nullptr;
        if( loader == nullptr )
        {
            return true;
        }

        // The parser owns the loader from here. While the type's own
        // description loads, an entity of the type inside it is refused: it
        // would load the same description again, without end.
        bool loaded = false;
        if( _bytes != nullptr )
        {
            // The mark also stops longer circles: if the description of "A" holds a "B" and that
            // of "B" holds an "A", the inner "A" is refused because the outer one is still
            // loading. It goes right after the parse, so "onLoader" may create entities of this
            // type.
            m_loadingEntities.insert( _type );
            loaded = xml->parseXmlBuffer( *_bytes, loader );
            m_loadingEntities.erase( _type );
        }
        else
        {
            loaded = xml->parseXmlString( *_text, loader );
        }
        if( loaded == false )
        {
            return true;
        }

        // "onLoader" may destroy the entity, which releases the instance and
        // points it at nothing: our own reference keeps it readable.
        pyshim::incref( _instance );
        this->callModuleFunction( _instance, "onLoader", "()" );
        // An engine class's object with no engine object behind it means the entity has gone. The
        // kind is tested first because get_class is meant for such objects only; an instance of
        // another kind can't tell, and counts as alive.
        const bool alive = pyshim::detail::is_class_object( _instance ) == false
            || pyshim::detail::get_class( _instance ) != nullptr;
        pyshim::decref( _instance );
        return alive;
    }

    Entity * ScriptEngine::createEntity( const std::string & _type )
    {
        // Tested before the instance is made, so a refused entity runs no script constructor.
        if( m_loadingEntities.count( _type ) != 0 )
        {
            LoggerOperator( __FILE__, 0 )( "Can't create entity \"%s\" (its description holds its own type)", _type.c_str() );
            return nullptr;
        }

        PyObject * instance = nullptr;
        Entity * entity = this->createEntity_( _type, &instance );
        if( entity == nullptr )
        {
            return nullptr;
        }

        const std::vector<char> * bytes = this->getEntityXML( _type );
        // Without a description, or with an empty one, the entity is returned as constructed and
        // "onLoader" is not called.
        if( bytes != nullptr && bytes->empty() == false
            && this->loadEntity_( _type, entity, instance, bytes, nullptr ) == false )
        {
            return nullptr;
        }
        return entity;
    }

    // Loads the entity from the given text in place of the type's registered description. The text
    // is parsed even when empty. As in createEntity, null can also mean that the entity destroyed
    // itself in "onLoader".
    Entity * ScriptEngine::createEntityWithXml( const std::string & _type, const std::string & _xml )
    {
        PyObject * instance = nullptr;
        Entity * entity = this->createEntity_( _type, &instance );
        if( entity == nullptr )
        {
            return nullptr;
        }

        if( this->loadEntity_( _type, entity, instance, nullptr, &_xml ) == false )
        {
            return nullptr;
        }
        return entity;
    }

    PyObject * ScriptEngine::makeInstance_( const std::string & _module, const char * _class )
    {
        PyObject * module = this->importModule( _module );
        // Checked before the instance is made, because without m_module nothing could adopt it.
        // This also lets createArrow and createScene use m_module unchecked once they have an
        // instance.
        if( module == nullptr || m_module == nullptr )
        {
            return nullptr;
        }
        return pyshim::ask_method( module, _class, "()" );
    }

    // The module is imported on demand and need not be registered as an entity type; its class
    // must be named "Arrow".
    Arrow * ScriptEngine::createArrow( const std::string & _module )
    {
        PyObject * instance = this->makeInstance_( _module, "Arrow" );
        return instance != nullptr ? m_module->adoptArrow( instance ) : nullptr;
    }

    Scene * ScriptEngine::createScene( const std::string & _module )
    {
        PyObject * instance = this->makeInstance_( _module, "Scene" );
        return instance != nullptr ? m_module->adoptScene( instance ) : nullptr;
    }

    PyObject * ScriptEngine::wrap( const std::string & _type, Node * _node )
    {
        if( m_interpreterFailed == true )
        {
            return nullptr;
        }
        return ScriptClassWrapperFactory::wrap( _type, _node );
    }

    void ScriptEngine::callFunction( PyObject * _callable, const char * _format, ... )
    {
        if( m_interpreterFailed == true )
        {
            return;
        }
        va_list va;
        va_start( va, _format );
        pyshim::call_va( _callable, _format, va );
        va_end( va );
    }

    // The caller started the list and must end it. Once it has been passed on, its position is no
    // longer defined, so the caller can't read arguments from it again.
    void ScriptEngine::callFunction( PyObject * _callable, const char * _format, va_list _va )
    {
        if( m_interpreterFailed == true )
        {
            return;
        }
        pyshim::call_va( _callable, _format, _va );
    }

    PyObject * ScriptEngine::askFunction( PyObject * _callable, const char * _format, ... )
    {
        if( m_interpreterFailed == true )
        {
            return nullptr;
        }
        va_list va;
        va_start( va, _format );
        // Held in a local so that va_end runs before the return.
        PyObject * result = pyshim::ask_va( _callable, _format, va );
        va_end( va );
        return result;
    }

    PyObject * ScriptEngine::askFunction( PyObject * _callable, const char * _format, va_list _va )
    {
        if( m_interpreterFailed == true )
        {
            return nullptr;
        }
        return pyshim::ask_va( _callable, _format, _va );
    }

    // Two kinds of "nothing" come back: Python's None when the function does not exist, and null
    // when the interpreter failed to start. A caller that wants a value must test for both.
    PyObject * ScriptEngine::askModuleFunction( PyObject * _module, const std::string & _name, const char * _format, ... )
    {
        if( m_interpreterFailed == true )
        {
            return nullptr;
        }
        // A missing function is not a script error: nothing is printed.
        if( hasModuleFunction( _module, _name ) == false )
        {
            return pyshim::ret_none();
        }
        va_list va;
        va_start( va, _format );
        PyObject * result = pyshim::ask_method_va( _module, _name.c_str(), _format, va );
        va_end( va );
        return result;
    }

    // The common end of both callModuleFunction forms. It may return without reading the list,
    // which is why starting and ending it is left to them.
    void ScriptEngine::callModuleFunction_( PyObject * _module, const std::string & _name, const char * _format, va_list _va )
    {
        if( m_interpreterFailed == true )
        {
            return;
        }
        if( hasModuleFunction( _module, _name ) == false )
        {
            return;
        }
        pyshim::call_method_va( _module, _name.c_str(), _format, _va );
    }

    void ScriptEngine::callModuleFunction( PyObject * _module, const std::string & _name, const char * _format, ... )
    {
        va_list va;
        va_start( va, _format );
        this->callModuleFunction_( _module, _name, _format, va );
        va_end( va );
    }

    void ScriptEngine::callModuleFunction( const std::string & _module, const std::string & _name, const char * _format, ... )
    {
        // Only looks in the cache and imports nothing: a call to a module that importModule has
        // not loaded is passed over silently.
        std::map<std::string, PyObject *>::const_iterator it = m_modules.find( _module );
        if( it == m_modules.end() )
        {
            return;
        }
        va_list va;
        va_start( va, _format );
        this->callModuleFunction_( it->second, _name, _format, va );
        va_end( va );
    }

    // Does not ask hasModuleFunction first, unlike the calling methods, so a missing or empty name
    // goes straight to get_attr.
    PyObject * ScriptEngine::getModuleFunction( PyObject * _module, const std::string & _name )
    {
        if( m_interpreterFailed == true )
        {
            return nullptr;
        }
        return pyshim::get_attr( _module, _name.c_str() );
    }

    // Tells whether the attribute exists, not whether it can be called. An empty name counts as
    // missing, so a caller may pass one to mean that there is nothing to call.
    bool ScriptEngine::hasModuleFunction( PyObject * _module, const std::string & _name )
    {
        if( m_interpreterFailed == true )
        {
            return false;
        }
        if( _name.empty() )
        {
            return false;
        }
        return pyshim::has_attr( _module, _name.c_str() );
    }

    // A null object or a missing method is passed over silently. Exceptions end here, so va_end is
    // reached on that path too; callModuleFunction has no such catch of its own.
    void ScriptEngine::callMethod( PyObject * _embedding, const std::string & _name, const char * _format, ... )
    {
        if( hasMethod( _embedding, _name ) == false )
        {
            return;
        }
        va_list va;
        va_start( va, _format );
        try
        {
            pyshim::call_method_va( _embedding, _name.c_str(), _format, va );
        }
        catch( ... )
        {
            pyshim::exception_filter();
        }
        va_end( va );
    }

    bool ScriptEngine::hasMethod( PyObject * _embedding, const std::string & _name )
    {
        if( _embedding == nullptr )
        {
            return false;
        }
        // The same attribute lookup serves modules and instances, since both are Python objects.
        return hasModuleFunction( _embedding, _name );
    }

    // False stands for a real false as well as for a refused value; only the log line tells them
    // apart.
    bool ScriptEngine::parseBool( PyObject * _object )
    {
        // The conversion throws for what it refuses; no exception may leave
        // an engine interface, so the refusal becomes false and one line.
        if( _object != nullptr && m_interpreterFailed == false )
        {
            try
            {
                return pyshim::extract<bool>( _object );
            }
            catch( const pyshim::bad_extract & )
            {
            }
        }
        LoggerOperator( __FILE__, 0 )( "Error: script value is not a bool value" );
        return false;
    }

    // After a failed start incref and decref both do nothing, so paired calls stay balanced.
    void ScriptEngine::incref( PyObject * _object )
    {
        if( m_interpreterFailed == true )
        {
            return;
        }
        pyshim::incref( _object );
    }

    void ScriptEngine::decref( PyObject * _object )
    {
        if( m_interpreterFailed == true )
        {
            return;
        }
        pyshim::decref( _object );
    }

    // init leaves "Tovik" as the current module. After a change here, registrations that name no
    // module go to the new one until it is set back.
    void ScriptEngine::setCurrentModule( PyObject * _module )
    {
        if( m_interpreterFailed == true )
        {
            return;
        }
        pyshim::set_currentmodule( _module );
    }

    void ScriptEngine::handleException()
    {
        if( m_interpreterFailed == true )
        {
            return;
        }
        pyshim::exception_filter();
    }

    void ScriptEngine::exec( const std::string & _source )
    {
        if( m_interpreterFailed == true )
        {
            return;
        }
        if( m_globals == nullptr )
        {
            return;
        }
        // The same dictionary serves as globals and locals, so names outlive the call: after "x =
        // 1", a later source can read x.
        PyObject * result = pyshim::exec( _source.c_str(), m_globals, m_globals );
        if( result != nullptr )
        {
            pyshim::decref( result );
        }
        // Drops an error that is still set, so it does not surface in a later, unrelated Python
        // call.
        PyErr_Clear();
    }

    // Makes an instance of a script class and points it at an engine object that already exists.
    // The instance's reference passes to the caller; on refusal it is given back here and the
    // result is null.
    PyObject * ScriptEngine::proxy( PyObject * _module, const std::string & _name, void * _object )
    {
        if( m_interpreterFailed == true )
        {
            return nullptr;
        }
        PyObject * instance = pyshim::ask_method( _module, _name.c_str(), "()" );
        if( instance == nullptr )
        {
            return nullptr;
        }
        // Re-pointing anything but an engine class's object would write into
        // an object of another layout.
        if( pyshim::detail::is_class_object( instance ) == false )
        {
            LoggerOperator( __FILE__, 0 )( "Error: \"%s\" is not an engine class, it can't proxy an engine object", _name.c_str() );
            pyshim::decref( instance );
            return nullptr;
        }
        // A kind whose engine objects the engine takes over (a node kind)
        // made one for this instance, which nothing else holds: it goes, so
        // the instance stands for the given object alone. One made without
        // the class's call is the instance's own still: the instance gives
        // it up first, so that it goes once.
        pyshim::class_type_scope * scope = pyshim::detail::get_class_scope( instance );
        void * made = pyshim::detail::get_class( instance );
        // When the instance already stands for _object there is nothing to throw away, and
        // discarding would destroy the very object that was passed in.
        if( made != nullptr && made != _object && scope != nullptr && scope->adopt != nullptr && scope->discard != nullptr )
        {
            PyObject * owner = reinterpret_cast<pyshim::py_class_type *>( instance )->owner;
            if( owner != nullptr )
            {
                pyshim::detail::release_owner( owner );
            }
            scope->discard( made );
        }
        pyshim::class_core::wrap_holder( instance, _object );
        return instance;
    }
}
