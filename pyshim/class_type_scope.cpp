#include "pyshim/class_type_scope.h"

#include "pyshim/class_core.h"
#include "pyshim/constructor.h"
#include "pyshim/method_type_scope.h"

#include <cstddef>
#include <cstdio>

namespace pyshim
{
    static const char * s_class_doc = "Embedding class from cpp";

    namespace detail
    {
        static PyObject * instance_get_dict( PyObject * _obj, void * )
        {
            py_class_type * self = reinterpret_cast<py_class_type *>( _obj );
            Py_INCREF( self->dict );
            return self->dict;
        }

        // The attribute hooks rely on every object always having a dictionary.
        static int instance_set_dict( PyObject * _obj, PyObject * _value, void * )
        {
            if( _value == nullptr )
            {
                PyErr_SetString( PyExc_TypeError, "__dict__ cannot be deleted" );
                return -1;
            }
            if( PyDict_Check( _value ) == 0 )
            {
                PyErr_Format( PyExc_TypeError, "__dict__ must be set to a dictionary, not a '%.200s'", Py_TYPE( _value )->tp_name );
                return -1;
            }
            py_class_type * self = reinterpret_cast<py_class_type *>( _obj );
            Py_INCREF( _value );
            Py_SETREF( self->dict, _value );
            return 0;
        }

        static PyGetSetDef instance_getsets[] = {
            { "__dict__", &instance_get_dict, &instance_set_dict, nullptr, nullptr },
            { nullptr, nullptr, nullptr, nullptr, nullptr }
        };

        // Instance dictionary first, so a bound engine method shadows a method
        // of the same name that a script subclass defines.
        PyObject * class_getattro( PyObject * _obj, PyObject * _name )
        {
            py_class_type * self = reinterpret_cast<py_class_type *>( _obj );
            PyObject * value = PyDict_GetItemWithError( self->dict, _name );
            if( value != nullptr )
            {
                Py_INCREF( value );
                return value;
            }
            if( PyErr_Occurred() != nullptr )
            {
                return nullptr;
            }

            value = PyObject_GenericGetAttr( _obj, _name );
            if( value != nullptr )
            {
                return value;
            }

            PyObject * hook = PyDict_GetItemString( self->dict, "__getattr__" );
            if( hook == nullptr )
            {
                return nullptr;
            }
            Py_INCREF( hook );
            PyObject * answer = ask_ne( hook, "(O)", _name );
            Py_DECREF( hook );
            if( answer != nullptr && answer != Py_None )
            {
                return answer;
            }
            Py_XDECREF( answer );
            PyErr_Format( PyExc_AttributeError, "'%.200s' object has no attribute '%U'", Py_TYPE( _obj )->tp_name, _name );
            return nullptr;
        }

        // The store comes first; a "__setattr__" entry only observes it.
        static int class_setattro( PyObject * _obj, PyObject * _name, PyObject * _value )
        {
            py_class_type * self = reinterpret_cast<py_class_type *>( _obj );
            if( _value == nullptr )
            {
                if( PyDict_DelItem( self->dict, _name ) < 0 )
                {
                    if( PyErr_ExceptionMatches( PyExc_KeyError ) )
                    {
                        PyErr_Clear();
                        PyErr_Format( PyExc_AttributeError, "'%.200s' object has no attribute '%U'", Py_TYPE( _obj )->tp_name, _name );
                    }
                    return -1;
                }
                return 0;
            }

            if( PyDict_SetItem( self->dict, _name, _value ) < 0 )
            {
                check_error();
                PyErr_Format( PyExc_AttributeError, "cannot store the attribute '%U'", _name );
                return -1;
            }

            PyObject * hook = PyDict_GetItemString( self->dict, "__setattr__" );
            if( hook != nullptr )
            {
                Py_INCREF( hook );
                call( hook, "(OO)", _name, _value );
                Py_DECREF( hook );
            }
            return 0;
        }

        static PyObject * class_call( PyObject * _obj, PyObject * _args, PyObject * _kwds )
        {
            py_class_type * self = reinterpret_cast<py_class_type *>( _obj );
            PyObject * hook = PyDict_GetItemString( self->dict, "__call__" );
            if( hook == nullptr )
            {
                PyErr_SetString( PyExc_TypeError, "Object is not defined" );
                return nullptr;
            }
            Py_INCREF( hook );
            PyObject * answer = _kwds != nullptr
                ? ask( hook, "(OOO)", _obj, _args, _kwds )
                : ask( hook, "(OO)", _obj, _args );
            Py_DECREF( hook );
            if( answer == nullptr )
            {
                // ask printed the entry's own error.
                PyErr_SetString( PyExc_RuntimeError, "the object's __call__ entry failed" );
            }
            return answer;
        }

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

        // The type of every bound class's type object (and so of the script
        // classes derived from them): the interpreter's own, with a call that
        // lets the new object's engine object be adopted before __init__.
        PyTypeObject * class_meta_type()
        {
            static PyTypeObject s_type = make_empty_type();
            if( s_type.tp_name == nullptr )
            {
                s_type.tp_name = "engine_class";
                s_type.tp_doc = "The type of embedding classes";
                s_type.tp_base = &PyType_Type;
                s_type.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
                s_type.tp_call = &meta_call;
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
    {
    }

    class_type_scope::~class_type_scope()
    {
        delete pyconstructor;
        baseScopes.clear();
        methods.clear();
    }

    void class_type_scope::setup( const char * _name, const char * _type_name, PyObject * _module, newfunc _new, destructor _dealloc )
    {
        type_name = _type_name;
        module = _module != nullptr ? _module : get_currentmodule();

        pytype.tp_name = _name;
        pytype.tp_basicsize = sizeof( py_class_type );
        pytype.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
        pytype.tp_doc = s_class_doc;
        pytype.tp_new = _new;
        pytype.tp_init = &detail::_pyinitproc;
        pytype.tp_dealloc = _dealloc;
        pytype.tp_getset = detail::instance_getsets;
        pytype.tp_getattro = &detail::class_getattro;
        pytype.tp_setattro = &detail::class_setattro;
        pytype.tp_call = &detail::class_call;
        // Script subclasses then keep their attributes in the same dictionary
        // instead of making a second one of their own.
        pytype.tp_dictoffset = offsetof( py_class_type, dict );

        if( PyTypeObject * meta = detail::class_meta_type() )
        {
            Py_SET_TYPE( &pytype, meta );
        }

        pytypeholder = pytype;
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

    void class_type_scope::def_init( constructor * _ctr )
    {
        delete pyconstructor;
        pyconstructor = _ctr;
    }

    void class_type_scope::add_method( const char * _name, method_proxy_interface * _proxy, int _arity )
    {
        m_ownMethods.emplace_back();
        method_type_scope & record = m_ownMethods.back();
        PyCFunction entry = _arity != 0 ? &method_call_callback1
            : reinterpret_cast<PyCFunction>( reinterpret_cast<void ( * )()>( &method_call_callback0 ) );
        record.setup( &pytype, _name, _proxy, entry, _arity );
        methods.push_back( &record );
    }

    void class_type_scope::add_method_from_scope( class_type_scope * _base )
    {
        methods.insert( methods.end(), _base->methods.begin(), _base->methods.end() );
    }

    void class_type_scope::add_base( const char * _ptr_name, class_type_scope * _base, pycast_type _cast )
    {
        baseScopes[_ptr_name] = std::make_pair( _base, _cast );
    }

    void * class_type_scope::metacast( const char * _ptr_name, void * _impl )
    {
        if( _impl == nullptr )
        {
            return nullptr;
        }
        auto it = baseScopes.find( _ptr_name );
        if( it != baseScopes.end() )
        {
            return it->second.second( _impl );
        }
        for( auto & base : baseScopes )
        {
            void * cast = base.second.first->metacast( _ptr_name, base.second.second( _impl ) );
            if( cast != nullptr )
            {
                return cast;
            }
        }
        return nullptr;
    }

    void class_type_scope::setup_method( py_class_type * _object )
    {
        _object->dict = PyDict_New();
        PyObject * object = reinterpret_cast<PyObject *>( _object );
        for( method_type_scope * record : methods )
        {
            PyObject * method = record->instance( _object );
            if( method == nullptr )
            {
                check_error();
                continue;
            }
            // Through the object's own store hook, so a script subclass that
            // defines one sees the bindings too.
            if( PyObject_SetAttrString( object, record->name, method ) < 0 )
            {
                check_error();
            }
            Py_DECREF( method );
        }
    }

    void class_type_scope::update_method_self( py_class_type * _object, void * _impl )
    {
        PyObject * object = reinterpret_cast<PyObject *>( _object );
        for( method_type_scope * record : methods )
        {
            PyObject * method = PyObject_GetAttrString( object, record->name );
            if( method == nullptr )
            {
                PyErr_Clear();
                continue;
            }
            // Only our own bound methods: a script may have stored something
            // else under the name.
            if( PyCFunction_Check( method ) && PyCFunction_GET_FUNCTION( method ) == record->method_def.ml_meth )
            {
                PyObject * self = PyCFunction_GET_SELF( method );
                if( self != nullptr && Py_TYPE( self ) == &record->self_type )
                {
                    reinterpret_cast<py_method_self *>( self )->impl = _impl;
                }
            }
            Py_DECREF( method );
        }
    }

    PyObject * class_type_scope::create_object( PyTypeObject * _type, void * _impl, pydestroy_type _destroy )
    {
        PyObject * object = _type->tp_alloc( _type, 0 );
        if( object == nullptr )
        {
            return nullptr;
        }
        py_class_type * self = reinterpret_cast<py_class_type *>( object );
        self->scope = this;
        self->impl = _impl;
        self->dict = nullptr;
        self->owner = nullptr;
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
        setup_method( self );
        if( self->dict == nullptr )
        {
            if( self->owner != nullptr )
            {
                detail::release_owner( self->owner );
            }
            self->impl = nullptr;
            Py_DECREF( object );
            return nullptr;
        }
        return object;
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
