#include "pyshim/class_type_scope.h"

#include "pyshim/class_attributes.h"
#include "pyshim/class_core.h"
#include "pyshim/constructor.h"
#include "pyshim/method_type_scope.h"

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace pyshim
{
    static const char * s_class_doc = "Embedding class from cpp";

    namespace detail
    {
        struct py_class_owner
        {
            PyObject_HEAD
            void * impl;
            pydestroy_type destroy;
        };

        static void owner_dealloc( PyObject * _obj )
        {
            py_class_owner * owner = reinterpret_cast<py_class_owner *>( _obj );
            if( owner->impl != nullptr )
            {
                owner->destroy( owner->impl );
            }
            Py_TYPE( _obj )->tp_free( _obj );
        }

        static PyTypeObject * ownerType_()
        {
            static PyTypeObject s_type = make_empty_type();
            if( s_type.tp_name == nullptr )
            {
                s_type.tp_name = "engine object";
                s_type.tp_basicsize = sizeof( py_class_owner );
                s_type.tp_flags = Py_TPFLAGS_DEFAULT;
                s_type.tp_dealloc = &owner_dealloc;
                if( PyType_Ready( &s_type ) < 0 )
                {
                    s_type.tp_name = nullptr;
                    return nullptr;
                }
            }
            return &s_type;
        }

        PyObject * make_owner( void * _impl, pydestroy_type _destroy )
        {
            PyTypeObject * type = ownerType_();
            if( type == nullptr )
            {
                return nullptr;
            }
            py_class_owner * owner = PyObject_New( py_class_owner, type );
            if( owner == nullptr )
            {
                return nullptr;
            }
            owner->impl = _impl;
            owner->destroy = _destroy;
            return reinterpret_cast<PyObject *>( owner );
        }

        void release_owner( PyObject * _owner )
        {
            reinterpret_cast<py_class_owner *>( _owner )->impl = nullptr;
        }

        // Once a script's call of a bound class has made the object, and
        // before its __init__ runs: a kind with an adopt hook takes its new
        // engine object over, and the object stops owning it. The engine
        // object so knows its script object from the start, and one that
        // __init__ destroys disarms it. True when it was adopted.
        static bool adoptNewObject_( PyObject * _obj )
        {
            if( is_class_object( _obj ) == false )
            {
                return false;
            }
            py_class_type * self = reinterpret_cast<py_class_type *>( _obj );
            class_type_scope * scope = self->scope;
            if( scope == nullptr || scope->adopt == nullptr || self->owner == nullptr || self->impl == nullptr )
            {
                return false;
            }
            if( reinterpret_cast<py_class_owner *>( self->owner )->impl != self->impl )
            {
                return false;
            }
            if( scope->adopt( _obj, self->impl ) == false )
            {
                return false;
            }
            release_owner( self->owner );
            return true;
        }

        // A construction whose __init__ failed disposes of the engine object
        // it adopted, unless __init__ already destroyed it (disarming the
        // object), and disarms the object, which a traceback may keep.
        static void discardAdopted_( PyObject * _obj )
        {
            py_class_type * self = reinterpret_cast<py_class_type *>( _obj );
            if( self->impl != nullptr && self->scope != nullptr && self->scope->discard != nullptr )
            {
                self->scope->discard( self->impl );
            }
            if( self->impl != nullptr )
            {
                class_core::wrap_holder( _obj, nullptr );
            }
        }

        // The interpreter's own type call, with the adoption between the new
        // object and its __init__.
        static PyObject * meta_call( PyObject * _type, PyObject * _args, PyObject * _kwds )
        {
            PyTypeObject * type = reinterpret_cast<PyTypeObject *>( _type );
            if( type->tp_new == nullptr )
            {
                return PyType_Type.tp_call( _type, _args, _kwds );
            }
            PyObject * obj = type->tp_new( type, _args, _kwds );
            if( obj == nullptr || PyObject_TypeCheck( obj, type ) == 0 )
            {
                return obj;
            }
            const bool adopted = adoptNewObject_( obj );
            initproc init = Py_TYPE( obj )->tp_init;
            if( init != nullptr && init( obj, _args, _kwds ) < 0 )
            {
                if( adopted == true )
                {
                    discardAdopted_( obj );
                }
                Py_DECREF( obj );
                return nullptr;
            }
            return obj;
        }

        PyObject * meta_call_vector( PyObject * _type, PyObject * const * _args, size_t _nargsf, PyObject * _kwnames )
        {
            const Py_ssize_t nargs = PyVectorcall_NARGS( _nargsf );
            PyObject * args = tuple_from_array( _args, nargs );
            if( args == nullptr )
            {
                return nullptr;
            }
            PyObject * kwds = nullptr;
            const Py_ssize_t nkw = _kwnames != nullptr ? PyTuple_GET_SIZE( _kwnames ) : 0;
            if( nkw != 0 )
            {
                kwds = PyDict_New();
                for( Py_ssize_t i = 0; kwds != nullptr && i != nkw; ++i )
                {
                    if( PyDict_SetItem( kwds, PyTuple_GET_ITEM( _kwnames, i ), _args[nargs + i] ) < 0 )
                    {
                        Py_CLEAR( kwds );
                    }
                }
                if( kwds == nullptr )
                {
                    Py_DECREF( args );
                    return nullptr;
                }
            }
            PyObject * obj = meta_call( _type, args, kwds );
            Py_XDECREF( kwds );
            Py_DECREF( args );
            return obj;
        }

        void track_with_dict( PyObject * _obj )
        {
            if( PyObject_IS_GC( _obj ) && PyObject_GC_IsTracked( _obj ) == 0 )
            {
                PyObject_GC_Track( _obj );
            }
        }

        // A script class derived from a bound class.
        static PyObject * meta_new( PyTypeObject * _meta, PyObject * _args, PyObject * _kwds )
        {
            PyObject * type = PyType_Type.tp_new( _meta, _args, _kwds );
            if( type != nullptr && PyType_Check( type ) && bind_engine_methods( reinterpret_cast<PyTypeObject *>( type ) ) == false )
            {
                Py_CLEAR( type );
            }
            return type;
        }

        // The type of every bound class's type object (and so of the script
        // classes derived from them): the interpreter's own, with a call that
        // lets the new object's engine object be adopted before __init__,
        // and script classes that hold the engine's methods as their own.
        PyTypeObject * class_meta_type()
        {
            static PyTypeObject s_type = make_empty_type();
            if( s_type.tp_name == nullptr )
            {
                s_type.tp_name = "engine_class";
                s_type.tp_doc = "The type of embedding classes";
                s_type.tp_base = &PyType_Type;
                // A bound class whose type object has a vector call of its
                // own is called through it, with no argument tuple; script
                // subclasses have none and take meta_call.
                s_type.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HAVE_VECTORCALL;
                s_type.tp_call = &meta_call;
                s_type.tp_new = &meta_new;
                if( PyType_Ready( &s_type ) < 0 )
                {
                    std::printf( "invalid embedding class type\n" );
                    PyErr_Clear();
                    s_type.tp_name = nullptr;
                    return nullptr;
                }
            }
            return &s_type;
        }

        static int _pyinitproc( PyObject *, PyObject *, PyObject * )
        {
            return 0;
        }

        // Holders never own their engine object.
        static void py_dealloc( PyObject * _obj )
        {
            class_core::dealloc_impl( _obj );
        }
    }

    class_type_scope::class_type_scope()
        : pyconstructor( nullptr )
        , type_name( nullptr )
        , pytype( detail::make_empty_type() )
        , pytypeholder( detail::make_empty_type() )
        , module( nullptr )
        , destroy( nullptr )
        , adopt( nullptr )
        , discard( nullptr )
        , value_offset( 0 )
        , constructor_builds( nullptr )
    {
    }

    class_type_scope::~class_type_scope()
    {
        delete pyconstructor;
        baseScopes.clear();
        methods.clear();
    }

    void class_type_scope::setup( const char * _name, const char * _type_name, PyObject * _module, newfunc _new, destructor _dealloc
        , std::size_t _value_size, std::size_t _value_align )
    {
        type_name = _type_name;
        module = _module != nullptr ? _module : get_currentmodule();

        pytype.tp_name = _name;
        pytype.tp_basicsize = sizeof( py_class_type );
        pytype.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HAVE_GC;
        pytype.tp_traverse = &detail::class_traverse;
        pytype.tp_clear = &detail::class_clear;
        pytype.tp_doc = s_class_doc;
        pytype.tp_new = _new;
        pytype.tp_init = &detail::_pyinitproc;
        pytype.tp_dealloc = _dealloc;
        pytype.tp_getset = detail::instance_getsets;
        // The interpreter's own lookup, which it can take short cuts through
        // to the methods on the type, until an object holds a "__getattr__".
        pytype.tp_getattro = &PyObject_GenericGetAttr;
        pytype.tp_setattro = &detail::class_setattro;
        pytype.tp_call = &detail::class_call;
        // Script subclasses then keep their attributes in the same dictionary
        // instead of making a second one of their own.
        pytype.tp_dictoffset = offsetof( py_class_type, dict );

        if( PyTypeObject * meta = detail::class_meta_type() )
        {
            Py_SET_TYPE( &pytype, meta );
        }

        if( _value_size != 0 )
        {
            const std::size_t align = _value_align != 0 ? _value_align : alignof( std::max_align_t );
            const std::size_t offset = ( sizeof( py_class_type ) + align - 1 ) / align * align;
            value_offset = static_cast<Py_ssize_t>( offset );
            pytype.tp_basicsize = static_cast<Py_ssize_t>( offset + _value_size );
        }

        pytypeholder = pytype;
        // Holders refer to engine values elsewhere.
        pytypeholder.tp_basicsize = sizeof( py_class_type );
        pytypeholder.tp_new = nullptr;
        pytypeholder.tp_dealloc = &detail::py_dealloc;

        if( PyType_Ready( &pytype ) < 0 )
        {
            std::printf( "invalid embedding class '%s' \n", _name );
            PyErr_Clear();
        }
        if( PyType_Ready( &pytypeholder ) < 0 )
        {
            std::printf( "invalid embedding class holder '%s' \n", _name );
            PyErr_Clear();
        }

        class_scope::reg_class_type( &pytype );

        if( module != nullptr )
        {
            // The module takes over the type's initial reference.
            if( PyModule_AddObject( module, _name, reinterpret_cast<PyObject *>( &pytype ) ) < 0 )
            {
                PyErr_Clear();
            }
        }
    }

    const char * class_type_scope::getName() const
    {
        return type_name;
    }

    void class_type_scope::set_module( PyObject * _module )
    {
        module = _module;
    }

    void * class_type_scope::construct( PyObject * _args )
    {
        if( pyconstructor == nullptr )
        {
            return nullptr;
        }
        return pyconstructor->call( _args );
    }

    void * class_type_scope::construct_vector( PyObject * const * _args, Py_ssize_t _nargs, void * _storage )
    {
        if( pyconstructor == nullptr )
        {
            return nullptr;
        }
        return pyconstructor->call_vector( _args, _nargs, _storage );
    }

    void class_type_scope::def_init( constructor * _ctr )
    {
        delete pyconstructor;
        pyconstructor = _ctr;
        constructor_builds = _ctr != nullptr ? _ctr->built_type() : nullptr;
    }

    void class_type_scope::add_method( const char * _name, method_proxy_interface * _proxy, int _arity )
    {
        m_ownMethods.emplace_back();
        method_type_scope & record = m_ownMethods.back();
        record.setup( &pytype, _name, _proxy, _arity );
        methods.push_back( &record );
        install_method_( &record );
    }

    void class_type_scope::add_method_from_scope( class_type_scope * _base )
    {
        // A copy of the base's list: the base may be this class again.
        const std::vector<method_type_scope *> inherited = _base->methods;
        for( method_type_scope * record : inherited )
        {
            methods.push_back( record );
            install_method_( record );
        }
    }

    void class_type_scope::install_method_( method_type_scope * _record )
    {
        for( PyTypeObject * type : { &pytype, &pytypeholder } )
        {
            if( type->tp_dict == nullptr )
            {
                continue;
            }
            PyObject * method = _record->descriptor( type );
            if( method == nullptr || PyDict_SetItemString( type->tp_dict, _record->name, method ) < 0 )
            {
                std::printf( "invalid embedding method '%s' \n", _record->name );
                PyErr_Clear();
            }
            Py_XDECREF( method );
            PyType_Modified( type );
        }
    }

    namespace
    {
        // Counts the bases added: a path found before another was added may
        // no longer be the first one.
        unsigned int s_baseGeneration = 1;
    }

    void class_type_scope::add_base( const char * _ptr_name, class_type_scope * _base, pycast_type _cast )
    {
        baseScopes[_ptr_name] = std::make_pair( _base, _cast );
        ++s_baseGeneration;
    }

    bool class_type_scope::find_cast_path_( const char * _ptr_name, std::vector<pycast_type> & _path ) const
    {
        auto it = baseScopes.find( std::string_view( _ptr_name ) );
        if( it != baseScopes.end() )
        {
            _path.push_back( it->second.second );
            return true;
        }
        for( const auto & base : baseScopes )
        {
            _path.push_back( base.second.second );
            if( base.second.first->find_cast_path_( _ptr_name, _path ) == true )
            {
                return true;
            }
            _path.pop_back();
        }
        return false;
    }

    void * class_type_scope::metacast( const char * _ptr_name, void * _impl )
    {
        if( _impl == nullptr )
        {
            return nullptr;
        }
        if( m_lastCast.ptr_name != _ptr_name || m_lastCast.generation != s_baseGeneration )
        {
            m_lastCast.ptr_name = _ptr_name;
            m_lastCast.generation = s_baseGeneration;
            m_lastCast.casts.clear();
            m_lastCast.found = find_cast_path_( _ptr_name, m_lastCast.casts );
        }
        if( m_lastCast.found == false )
        {
            return nullptr;
        }
        void * cast = _impl;
        for( pycast_type step : m_lastCast.casts )
        {
            cast = step( cast );
        }
        return cast;
    }

    void class_type_scope::update_method_self( py_class_type * _object, void * _impl )
    {
        _object->impl = _impl;
    }

    PyObject * class_type_scope::create_object( PyTypeObject * _type, void * _impl, pydestroy_type _destroy )
    {
        // An object of a value kind's own type refers to nothing until it
        // gets a dictionary: the collector need not track it till then.
        const bool value = value_offset != 0 && _type == &pytype;
        PyObject * object = nullptr;
        if( value == true && m_recycled != nullptr )
        {
            object = m_recycled;
            m_recycled = static_cast<PyObject *>( reinterpret_cast<py_class_type *>( object )->impl );
            --m_recycledCount;
            PyObject_Init( object, _type );
        }
        else
        {
            object = value == true
                ? reinterpret_cast<PyObject *>( PyObject_GC_New( py_class_type, _type ) )
                : _type->tp_alloc( _type, 0 );
        }
        if( object == nullptr )
        {
            return nullptr;
        }
        py_class_type * self = reinterpret_cast<py_class_type *>( object );
        self->scope = this;
        self->impl = _impl;
        self->dict = nullptr;
        self->owner = nullptr;
        // Made at once, though empty: the interpreter's short cut to a
        // method on the type needs the object to have a dictionary, and
        // every empty one shares the same keys, so one short cut serves all
        // objects that hold no attribute. A value kind without methods
        // makes it when a script first stores or asks for one.
        if( value == false || methods.empty() == false )
        {
            self->dict = PyDict_New();
            if( self->dict == nullptr )
            {
                self->impl = nullptr;
                Py_DECREF( object );
                return nullptr;
            }
            if( value == true )
            {
                PyObject_GC_Track( object );
            }
        }
        if( _destroy != nullptr && _impl != nullptr )
        {
            self->owner = detail::make_owner( _impl, _destroy );
            if( self->owner == nullptr )
            {
                self->impl = nullptr;
                Py_DECREF( object );
                return nullptr;
            }
        }
        return object;
    }

    namespace
    {
        // Enough for the values a frame's script makes and drops one by one.
        constexpr unsigned int s_recycledMax = 64;
        bool s_recycling = false;
    }

    bool class_type_scope::recycle( PyObject * _obj )
    {
        if( s_recycling == false || value_offset == 0 || Py_TYPE( _obj ) != &pytype || m_recycledCount == s_recycledMax )
        {
            return false;
        }
        reinterpret_cast<py_class_type *>( _obj )->impl = m_recycled;
        m_recycled = _obj;
        ++m_recycledCount;
        return true;
    }

    void class_type_scope::release_recycled()
    {
        while( m_recycled != nullptr )
        {
            PyObject * object = m_recycled;
            m_recycled = static_cast<PyObject *>( reinterpret_cast<py_class_type *>( object )->impl );
            PyObject_GC_Del( object );
        }
        m_recycledCount = 0;
    }

    void class_type_scope::set_recycling( bool _on )
    {
        s_recycling = _on;
    }

    PyObject * class_type_scope::create_impl( void * _impl )
    {
        return create_object( &pytype, _impl, destroy );
    }

    PyObject * class_type_scope::create_holder( void * _impl )
    {
        return create_object( &pytypeholder, _impl, nullptr );
    }
}
