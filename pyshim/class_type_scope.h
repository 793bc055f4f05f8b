#pragma once

// The library's record of one bound engine class, and the record of every
// script object of a bound class.

#include "pyshim/pyshim.h"

#include <cstddef>
#include <list>
#include <map>
#include <typeinfo>
#include <string>
#include <utility>
#include <vector>

namespace pyshim
{
    class constructor;
    class method_proxy_interface;
    class method_type_scope;
    class class_type_scope;

    typedef void * (*pycast_type)( void * );

    namespace detail
    {
        // The attribute store of every script type made here, which also
        // tells those types apart from all others.
        int class_setattro( PyObject * _obj, PyObject * _name, PyObject * _value );
    }

    // Every object of a class's script type or holder type; a script subclass
    // puts the interpreter's own fields after it.
    struct py_class_type
    {
        PyObject_HEAD
        // The engine object, as a pointer to the class of scope; may be null.
        void * impl;
        // One reference, owned: every attribute a script stores on the
        // object (the methods are on the type).
        PyObject * dict;
        // The class whose methods the object answers (for a script subclass,
        // the bound engine class it derives from).
        class_type_scope * scope;
        // When the object owns its engine object: the owner that deletes it.
        PyObject * owner;
    };

    typedef void (*pydestroy_type)( void * );
    // Takes a new script object's engine object over once the script's call
    // of the class has made it; true when it did.
    typedef bool (*pyadopt_type)( PyObject * _obj, void * _impl );

    namespace detail
    {
        // A new owner of an engine object (deleted with _destroy when the
        // owner goes); null with the memory error pending.
        PyObject * make_owner( void * _impl, pydestroy_type _destroy );
        // Gives the engine object back without deleting it.
        void release_owner( PyObject * _owner );
        // The type of the bound classes' type objects; null when it could not
        // be readied.
        PyTypeObject * class_meta_type();
        // The call of a bound class as its type object answers it, from the
        // arguments of a vector call.
        PyObject * meta_call_vector( PyObject * _type, PyObject * const * _args, size_t _nargsf, PyObject * _kwnames );
        // Makes the object tracked by the collector once it holds a
        // dictionary (an object of a value kind starts without one).
        void track_with_dict( PyObject * _obj );
    }

    class class_type_scope
    {
    public:
        class_type_scope();
        ~class_type_scope();
        class_type_scope( const class_type_scope & ) = delete;
        class_type_scope & operator = ( const class_type_scope & ) = delete;

        // A value kind (_value_size not 0) keeps its engine value inside
        // each object of its script type, aligned to _value_align.
        void setup( const char * _name, const char * _type_name, PyObject * _module, newfunc _new, destructor _dealloc
            , std::size_t _value_size = 0, std::size_t _value_align = 0 );
        const char * getName() const;
        void set_module( PyObject * _module );

        // The constructor in force builds the engine object; null when there
        // is none or it refuses the arguments.
        void * construct( PyObject * _args );
        // The same from a vector call's arguments; a value kind's constructor
        // builds into _storage (see constructor::call_vector).
        void * construct_vector( PyObject * const * _args, Py_ssize_t _nargs, void * _storage );
        // Deletes the constructor in force; the last installed wins.
        void def_init( constructor * _ctr );

        void add_method( const char * _name, method_proxy_interface * _proxy, int _arity );
        // Inherits every record the base holds at this moment.
        void add_method_from_scope( class_type_scope * _base );
        void add_base( const char * _ptr_name, class_type_scope * _base, pycast_type _cast );

        // impl as a pointer to the class named by _ptr_name, through the
        // registered bases, depth first; null when no path leads there.
        void * metacast( const char * _ptr_name, void * _impl );

        // Points the object, and so every method taken from it, at _impl:
        // methods read the engine object when they are called.
        void update_method_self( py_class_type * _object, void * _impl );

        // An object of the class's own type (it owns _impl when the kind
        // deletes its engine objects) and a holder (never owns it).
        PyObject * create_impl( void * _impl );
        PyObject * create_holder( void * _impl );
        // A new, fully bound object of _type (this class's script type, its
        // holder type or a script subclass) that owns _impl when _destroy is
        // given; null when it cannot be made, and then _impl still belongs to
        // the caller.
        PyObject * create_object( PyTypeObject * _type, void * _impl, pydestroy_type _destroy );

        // Where an object of this class (or of a script subclass) keeps
        // its engine value; null when the class is no value kind.
        void * value_storage( PyObject * _obj ) const
        {
            return value_offset != 0 ? reinterpret_cast<char *>( _obj ) + value_offset : nullptr;
        }

        // Keeps the memory of a value kind's object of its own type, once
        // it has been released, for the next one made; false (then the
        // caller frees it) for any other object, or when enough are kept.
        bool recycle( PyObject * _obj );
        // Frees every object kept so.
        void release_recycled();
        // Whether objects are kept: off while the interpreter is not
        // running, so none outlives it.
        static void set_recycling( bool _on );

    public:
        // In binding order: the bases' records as they were when this class
        // was declared, then the class's own. A name may occur twice; the
        // later record is the one the class's types hold.
        std::vector<method_type_scope *> methods;
        std::map<std::string, std::pair<class_type_scope *, pycast_type>, std::less<>> baseScopes;
        constructor * pyconstructor;
        const char * type_name;
        PyTypeObject pytype;
        // Refers to existing engine objects without owning them; scripts
        // cannot instantiate it.
        PyTypeObject pytypeholder;
        PyObject * module;
        // Set by kinds whose objects delete their engine object.
        pydestroy_type destroy;
        // Set for a kind whose engine objects something else takes over:
        // an object that a script's call of the class made gives its new
        // engine object to adopt before __init__; until then it owns it and,
        // never adopted, disposes of it with discard, as a failed __init__
        // does with an adopted one.
        pyadopt_type adopt;
        pydestroy_type discard;
        // Of a value kind: the offset of the engine value inside each object;
        // 0 for every other kind.
        Py_ssize_t value_offset;
        // What the constructor in force can build in place (its
        // built_type()); null when there is none.
        const std::type_info * constructor_builds;

    private:
        // Makes the record a method of the script type and the holder type.
        void install_method_( method_type_scope * _record );

        // The casts from this class to the one _ptr_name names, in the order
        // metacast applies them, added to _path; false, with _path as it
        // was, when no path leads there.
        bool find_cast_path_( const char * _ptr_name, std::vector<pycast_type> & _path ) const;

        std::list<method_type_scope> m_ownMethods;

        // Released objects of a value kind, linked through their impl.
        PyObject * m_recycled = nullptr;
        unsigned int m_recycledCount = 0;

        // The path the last metacast took: the same one every time while no
        // class gains a base, since every cast of an engine object gives one.
        struct cast_path
        {
            const char * ptr_name = nullptr;
            unsigned int generation = 0;
            bool found = false;
            std::vector<pycast_type> casts;
        };
        cast_path m_lastCast;
    };
}
