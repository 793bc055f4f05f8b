#pragma once

// The registries of bound classes and the operations the declaration
// templates (class.h) and the converters use on them.

#include "pyshim/class_type_scope.h"

#include <cstddef>
#include <typeinfo>

namespace pyshim
{
    class constructor;
    class method_proxy_interface;

    namespace class_core
    {
        // A new record, set up and registered under the type's identity.
        class_type_scope * create_new_type_scope( const std::type_info & _info, const char * _name, PyObject * _module, newfunc _new, destructor _dealloc
            , std::size_t _value_size = 0, std::size_t _value_align = 0 );
        void def_init( class_type_scope * _scope, constructor * _ctr );
        void * construct( class_type_scope * _scope, PyObject * _args );
        void add_base_to_scope( class_type_scope * _scope, const char * _base_ptr_name, class_type_scope * _base, pycast_type _cast );
        void add_method_from_scope( class_type_scope * _scope, class_type_scope * _base );
        void * meta_cast( void * _impl, class_type_scope * _scope, const char * _ptr_name );
        // An object of _type (possibly a script subclass) for the class whose
        // record is _scope (null: the class was never declared).
        PyObject * new_impl( PyTypeObject * _type, class_type_scope * _scope, void * _impl );
        // Releases the dictionary and the owner (which deletes an owned engine
        // object), frees the object
        // through its type's free slot (script subclasses are
        // garbage-collected types) and gives the former engine pointer.
        void * dealloc_impl( PyObject * _obj );
        // Null when the class has no record.
        PyObject * create_holder( const std::type_info & _info, void * _impl );
        PyObject * create_impl( const std::type_info & _info, void * _impl );
        void wrap_holder( PyObject * _obj, void * _impl );
        // Points a bound-class object and every method taken from it at no
        // engine object, so that calls through them fail instead of reaching
        // an engine object that is gone; anything else is left alone.
        void disarm( PyObject * _obj );
        void set_module( class_type_scope * _scope, PyObject * _module );
        void def_method( const char * _name, method_proxy_interface * _proxy, int _arity, const std::type_info & _info );
        // Value objects are kept for reuse only while the interpreter runs:
        // on once it has started; off, and every kept one freed, before it
        // stops.
        void start_recycling();
        void stop_recycling();
    }

    namespace class_scope
    {
        class_type_scope * get_class_scope( const std::type_info & _info );
        // The registry entry of a type; it never moves, and a later
        // declaration replaces the record inside it. Null when none exists.
        class_type_scope * const * find_class_slot( const std::type_info & _info );
        void reg_class_scope( const std::type_info & _info, class_type_scope * _scope );
        void reg_class_type( PyTypeObject * _type );
        bool has_class_scope( const std::type_info & _info );
        // The record whose script type _type is; null for any other type.
        class_type_scope * find_scope_of_type( PyTypeObject * _type );
        // The first registered script type that is a subtype of _type.
        PyTypeObject * find_sub_type( PyTypeObject * _type );
        // Whether _obj is the class's script type or a script class derived
        // from it. Every class is a type in Python 3, so this, not
        // check_type, tells an engine-derived script class from a plain one.
        bool is_subtype( PyObject * _obj, const std::type_info & _info );
    }

    namespace detail
    {
        // Whether _obj is of a script type or holder type made here, or of a
        // script class derived from one.
        bool is_class_object( PyObject * _obj );
        void * get_class( PyObject * _obj );
        class_type_scope * get_class_scope( PyObject * _obj );
        // The object's impl when it is of the class's script type or a
        // subtype of it (a holder is not), else null.
        void * check_registred_class( PyObject * _obj, const std::type_info & _info );
    }
}
