/*
 * Keeps the process-wide records of bound engine classes and forwards declaration, construction
 * and wrapping requests to them. Declaring a class appends a record to a list, sets it up, which
 * also enters its script type in a second list, and then maps the C++ type name to the record.
 * Later calls either receive that record directly or look it up by type_info, and a failed lookup
 * mostly comes back as null rather than as an error. The lower helpers read the engine pointer and
 * record straight out of a script object, so their callers must already know the object is of a
 * bound class.
 */
#include "pyshim/class_core.h"

#include "pyshim/class_attributes.h"
#include "pyshim/method_type_scope.h"

#include <list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pyshim
{
    // Records never move: type objects inside them are referenced by the
    // interpreter until the process exits.
    static std::list<class_type_scope> s_listClassType;
    // The transparent comparator lets find_class_slot search with a string_view, without building
    // a std::string for each lookup.
    static std::map<std::string, class_type_scope *, std::less<>> s_mapTypeScope;
    static std::vector<PyTypeObject *> s_listTypeDef;

    namespace class_scope
    {
        class_type_scope * get_class_scope( const std::type_info & _info )
        {
            class_type_scope * const * slot = find_class_slot( _info );
            return slot != nullptr ? *slot : nullptr;
        }

        // Callers may keep the returned address: inserting into a std::map leaves existing nodes
        // in place, so the slot stays valid while other classes are declared.
        class_type_scope * const * find_class_slot( const std::type_info & _info )
        {
            auto it = s_mapTypeScope.find( std::string_view( _info.name() ) );
            return it != s_mapTypeScope.end() ? &it->second : nullptr;
        }

        // Declaring the same type again overwrites the pointer; the earlier record stays in
        // s_listClassType, so objects already made from it still have a valid scope.
        void reg_class_scope( const std::type_info & _info, class_type_scope * _scope )
        {
            s_mapTypeScope[_info.name()] = _scope;
        }

        void reg_class_type( PyTypeObject * _type )
        {
            s_listTypeDef.push_back( _type );
        }

        bool has_class_scope( const std::type_info & _info )
        {
            return get_class_scope( _info ) != nullptr;
        }

        class_type_scope * find_scope_of_type( PyTypeObject * _type )
        {
            for( class_type_scope & scope : s_listClassType )
            {
                if( &scope.pytype == _type )
                {
                    return &scope;
                }
            }
            return nullptr;
        }

        // A type counts as its own subtype, so a registered _type can be returned itself. Ties go
        // to registration order: passing the interpreter's base object type gives the first class
        // ever declared.
        PyTypeObject * find_sub_type( PyTypeObject * _type )
        {
            for( PyTypeObject * type : s_listTypeDef )
            {
                if( PyType_IsSubtype( type, _type ) )
                {
                    return type;
                }
            }
            return nullptr;
        }

        bool is_subtype( PyObject * _obj, const std::type_info & _info )
        {
            class_type_scope * scope = get_class_scope( _info );
            // The object must itself be a type, not an instance, before the cast below is valid.
            if( scope == nullptr || PyType_Check( _obj ) == 0 )
            {
                return false;
            }
            return PyType_IsSubtype( reinterpret_cast<PyTypeObject *>( _obj ), &scope->pytype ) != 0;
        }
    }

    namespace class_core
    {
        class_type_scope * create_new_type_scope( const std::type_info & _info, const char * _name, PyObject * _module, newfunc _new, destructor _dealloc
            , std::size_t _value_size, std::size_t _value_align )
        {
            // Built in place because the record cannot be copied, and setup hands out the
            // addresses of the type objects inside it.
            s_listClassType.emplace_back();
            class_type_scope * scope = &s_listClassType.back();
            scope->setup( _name, _info.name(), _module, _new, _dealloc, _value_size, _value_align );
            class_scope::reg_class_scope( _info, scope );
            return scope;
        }

        void def_init( class_type_scope * _scope, constructor * _ctr )
        {
            _scope->def_init( _ctr );
        }

        void * construct( class_type_scope * _scope, PyObject * _args )
        {
            return _scope->construct( _args );
        }

        void add_base_to_scope( class_type_scope * _scope, const char * _base_ptr_name, class_type_scope * _base, pycast_type _cast )
        {
            _scope->add_base( _base_ptr_name, _base, _cast );
        }

        void add_method_from_scope( class_type_scope * _scope, class_type_scope * _base )
        {
            if( _scope == nullptr || _base == nullptr )
            {
                return;
            }
            _scope->add_method_from_scope( _base );
        }

        void * meta_cast( void * _impl, class_type_scope * _scope, const char * _ptr_name )
        {
            return _scope->metacast( _ptr_name, _impl );
        }

        PyObject * new_impl( PyTypeObject * _type, class_type_scope * _scope, void * _impl )
        {
            class_type_scope * scope = _scope;
            if( scope == nullptr )
            {
                PyErr_Format( PyExc_TypeError, "'%.200s' is not a declared class", _type->tp_name );
                return nullptr;
            }
            // A kind whose engine objects are adopted owns a new one until then.
            pydestroy_type destroy = scope->destroy != nullptr ? scope->destroy : scope->discard;
            // With neither function set, destroy is null and create_object makes no owner, so the
            // script object merely refers to _impl.
            return scope->create_object( _type, _impl, destroy );
        }

        void * dealloc_impl( PyObject * _obj )
        {
            py_class_type * self = reinterpret_cast<py_class_type *>( _obj );
            // Read first, because recycle reuses the impl field as the link of its list of kept
            // objects.
            void * impl = self->impl;
            // The collector must stop seeing the object before its references are dropped, since
            // clearing them can run other code. An object of a value kind may never have been
            // tracked, which this call tolerates.
            PyObject_GC_UnTrack( _obj );
            Py_CLEAR( self->dict );
            // Dropping the last reference to the owner deletes an owned engine object, so the
            // pointer returned below may then serve only as an identity.
            Py_CLEAR( self->owner );
            // When recycle accepts the object, its memory now belongs to the record's list and
            // must not be freed here.
            if( self->scope == nullptr || self->scope->recycle( _obj ) == false )
            {
                Py_TYPE( _obj )->tp_free( _obj );
            }
            return impl;
        }

        // Without a record the result is null with no Python error set, unlike new_impl, which
        // raises a TypeError.
        PyObject * create_holder( const std::type_info & _info, void * _impl )
        {
            class_type_scope * scope = class_scope::get_class_scope( _info );
            return scope != nullptr ? scope->create_holder( _impl ) : nullptr;
        }

        PyObject * create_impl( const std::type_info & _info, void * _impl )
        {
            class_type_scope * scope = class_scope::get_class_scope( _info );
            return scope != nullptr ? scope->create_impl( _impl ) : nullptr;
        }

        // Requires a bound-class object with a scope, as neither is checked. Just impl changes: an
        // owner keeps its own pointer and still deletes the engine object it holds.
        void wrap_holder( PyObject * _obj, void * _impl )
        {
            py_class_type * self = reinterpret_cast<py_class_type *>( _obj );
            self->scope->update_method_self( self, _impl );
        }

        void disarm( PyObject * _obj )
        {
            if( _obj != nullptr && detail::is_class_object( _obj ) )
            {
                wrap_holder( _obj, nullptr );
            }
        }

        void set_module( class_type_scope * _scope, PyObject * _module )
        {
            _scope->set_module( _module );
        }

        void start_recycling()
        {
            class_type_scope::set_recycling( true );
        }

        void stop_recycling()
        {
            // Switched off before the lists are drained, so that an object released from here on
            // is freed at once instead of joining a list already emptied.
            class_type_scope::set_recycling( false );
            for( class_type_scope & scope : s_listClassType )
            {
                scope.release_recycled();
            }
        }

        void def_method( const char * _name, method_proxy_interface * _proxy, int _arity, const std::type_info & _info )
        {
            class_type_scope * scope = class_scope::get_class_scope( _info );
            // A method for an undeclared class is dropped silently, so the class has to be
            // declared first.
            if( scope != nullptr )
            {
                scope->add_method( _name, _proxy, _arity );
            }
        }
    }

    namespace detail
    {
        bool is_class_object( PyObject * _obj )
        {
            return bound_base( Py_TYPE( _obj ) ) != nullptr;
        }

        void * get_class( PyObject * _obj )
        {
            return reinterpret_cast<py_class_type *>( _obj )->impl;
        }

        class_type_scope * get_class_scope( PyObject * _obj )
        {
            return reinterpret_cast<py_class_type *>( _obj )->scope;
        }

        // Null can mean an undeclared class, an object of another type, or a matching object whose
        // impl has been disarmed.
        void * check_registred_class( PyObject * _obj, const std::type_info & _info )
        {
            class_type_scope * scope = class_scope::get_class_scope( _info );
            if( scope == nullptr )
            {
                return nullptr;
            }
            if( Py_TYPE( _obj ) == &scope->pytype || PyType_IsSubtype( Py_TYPE( _obj ), &scope->pytype ) )
            {
                return get_class( _obj );
            }
            return nullptr;
        }
    }
}
