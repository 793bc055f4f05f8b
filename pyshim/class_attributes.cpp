/*
 * Script objects of bound classes keep their attributes in a dictionary of their own, and the code
 * here stores, looks up, calls and collects through it. A store writes the dictionary first, then
 * lets a "__setattr__" entry watch; storing a "__getattr__" entry also switches the object's types
 * to a lookup that asks this entry when the usual one fails. For a new script class,
 * bind_engine_methods copies the engine methods onto it and, where the script's definitions would
 * change what its objects answer, installs shadowingGetattribute_. Hooking, shadowing and binding
 * all start from bound_base, which recognises a bound type by its store slot.
 */
#include "pyshim/class_attributes.h"

#include "pyshim/class_core.h"
#include "pyshim/class_type_scope.h"
#include "pyshim/method_type_scope.h"

namespace pyshim
{
    namespace detail
    {
        namespace
        {
            // Borrowed, and possibly null: class_clear leaves the field empty until ensureDict_
            // fills it again.
            PyObject * objectDict_( PyObject * _obj )
            {
                return reinterpret_cast<py_class_type *>( _obj )->dict;
            }

            // The dictionary: made with the object, and made again when the
            // collector has cleared it.
            PyObject * ensureDict_( PyObject * _obj )
            {
                py_class_type * self = reinterpret_cast<py_class_type *>( _obj );
                if( self->dict == nullptr )
                {
                    self->dict = PyDict_New();
                    if( self->dict != nullptr )
                    {
                        track_with_dict( _obj );
                    }
                }
                return self->dict;
            }

            // An entry of the object's dictionary, borrowed; null when there
            // is no dictionary or no such entry.
            PyObject * dictEntry_( PyObject * _obj, const char * _name )
            {
                PyObject * dict = objectDict_( _obj );
                // PyDict_GetItemString keeps its own lookup errors to itself and leaves an
                // exception that was already pending in place; class_getattro_hooked relies on the
                // latter.
                return dict != nullptr ? PyDict_GetItemString( dict, _name ) : nullptr;
            }

            PyObject * instance_get_dict( PyObject * _obj, void * )
            {
                PyObject * dict = ensureDict_( _obj );
                // A getter returns a new reference. The dictionary is null only when PyDict_New
                // failed, and its error is then pending.
                Py_XINCREF( dict );
                return dict;
            }

            // The hooks rely on a dictionary being a dictionary.
            int instance_set_dict( PyObject * _obj, PyObject * _value, void * )
            {
                // The interpreter passes a null value for a deletion.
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
                // The reference is taken before the old dictionary is let go, and Py_XSETREF
                // updates the field before it releases the old one, since that release can run
                // script code that reaches this object.
                Py_INCREF( _value );
                Py_XSETREF( self->dict, _value );
                track_with_dict( _obj );
                return 0;
            }

            // From now on the type and the types it derives from, up to its
            // bound script type, consult an object's "__getattr__" entry.
            // Until then they keep the interpreter's own lookup, which the
            // interpreter can take short cuts through.
            void hookGetattr_( PyTypeObject * _type )
            {
                PyTypeObject * bound = bound_base( _type );
                for( PyTypeObject * type = _type; type != nullptr; type = type->tp_base )
                {
                    // A type with a different lookup, such as one given a "__getattribute__", is
                    // left as it is; shadowingGetattribute_ still reaches the hook through the
                    // bound type's slot.
                    if( type->tp_getattro == &PyObject_GenericGetAttr )
                    {
                        type->tp_getattro = &class_getattro_hooked;
                        // Lookups the interpreter has cached for the type and its subtypes must be
                        // dropped once the slot changes.
                        PyType_Modified( type );
                    }
                    // The walk ends with the bound type. Its base, object, also uses
                    // PyObject_GenericGetAttr, and changing it there would affect types that have
                    // nothing to do with this code.
                    if( type == bound )
                    {
                        break;
                    }
                }
            }

            // Judged by the kind of object alone: a built-in method descriptor or an instance
            // method counts, while a function, property or plain value from a script does not.
            // Null counts as no.
            bool isEngineMethod_( PyObject * _value )
            {
                return _value != nullptr && ( Py_IS_TYPE( _value, &PyMethodDescr_Type ) || PyInstanceMethod_Check( _value ) );
            }

            // The "__getattribute__" of a script class whose objects must
            // answer otherwise than the interpreter's lookup would: the
            // object's own entries first (as for an object of a bound class,
            // whose types hold no data descriptor of a script's), then the
            // engine method, then the usual lookup.
            PyObject * shadowingGetattribute_( PyObject * _obj, PyObject * _name )
            {
                PyTypeObject * bound = bound_base( Py_TYPE( _obj ) );
                if( bound == nullptr )
                {
                    return PyObject_GenericGetAttr( _obj, _name );
                }
                PyObject * dict = objectDict_( _obj );
                PyObject * own = dict != nullptr ? PyDict_GetItemWithError( dict, _name ) : nullptr;
                if( own != nullptr )
                {
                    // The entry is handed back as stored, without binding, so a plain function
                    // kept on the object does not receive the object as its first argument.
                    Py_INCREF( own );
                    return own;
                }
                // A null from PyDict_GetItemWithError means either no entry or a failed lookup,
                // and only the pending error tells them apart.
                if( PyErr_Occurred() != nullptr )
                {
                    return nullptr;
                }
                PyObject * engine = PyDict_GetItemWithError( bound->tp_dict, _name );
                if( isEngineMethod_( engine ) == true )
                {
                    // Binds the method to the object as an ordinary attribute access would; both
                    // kinds isEngineMethod_ accepts have this slot.
                    return Py_TYPE( engine )->tp_descr_get( engine, _obj, reinterpret_cast<PyObject *>( Py_TYPE( _obj ) ) );
                }
                if( PyErr_Occurred() != nullptr )
                {
                    return nullptr;
                }
                // Goes through the bound type's slot, not straight to PyObject_GenericGetAttr, so
                // that an object's "__getattr__" entry is still asked once hookGetattr_ has
                // changed that slot.
                return bound->tp_getattro( _obj, _name );
            }

            // 1 when a script class between _type (included) and its bound
            // type defines _name, other than as an engine method; 0 when none
            // does; -1 with the error pending.
            int scriptDefines_( PyTypeObject * _type, PyTypeObject * _bound, PyObject * _name )
            {
                PyObject * mro = _type->tp_mro;
                const Py_ssize_t count = mro != nullptr ? PyTuple_GET_SIZE( mro ) : 0;
                for( Py_ssize_t i = 0; i != count; ++i )
                {
                    PyTypeObject * type = reinterpret_cast<PyTypeObject *>( PyTuple_GET_ITEM( mro, i ) );
                    // Classes after the bound type in the resolution order do not matter, since
                    // the bound type's methods are found before theirs. A mixin listed ahead of it
                    // is examined.
                    if( type == _bound )
                    {
                        break;
                    }
                    PyObject * own = type->tp_dict != nullptr ? PyDict_GetItemWithError( type->tp_dict, _name ) : nullptr;
                    // A parent script class may hold engine methods that bind_engine_methods put
                    // there; counting them as the script's would make a subclass look as if it
                    // shadowed them.
                    if( own != nullptr && isEngineMethod_( own ) == false )
                    {
                        return 1;
                    }
                    if( PyErr_Occurred() != nullptr )
                    {
                        return -1;
                    }
                }
                return 0;
            }

            // Whether a script class in _type's lineage holds a data
            // descriptor (a property, a slot): the interpreter's lookup puts
            // it before the object's own entry of that name, which a store
            // has written.
            bool scriptHoldsDataDescriptor_( PyTypeObject * _type )
            {
                // class_setattro writes to the object's dictionary without consulting the type.
                // With a property x on the class, obj.x = 5 leaves 5 in the dictionary, yet the
                // interpreter's lookup would still answer with the property.
                PyObject * mro = _type->tp_mro;
                const Py_ssize_t count = mro != nullptr ? PyTuple_GET_SIZE( mro ) : 0;
                for( Py_ssize_t i = 0; i != count; ++i )
                {
                    PyTypeObject * type = reinterpret_cast<PyTypeObject *>( PyTuple_GET_ITEM( mro, i ) );
                    // Unlike scriptDefines_, this goes through the whole resolution order, because
                    // a data descriptor wins from any place in it. Static types, the bound type
                    // among them, are passed over.
                    if( ( type->tp_flags & Py_TPFLAGS_HEAPTYPE ) == 0 || type->tp_dict == nullptr )
                    {
                        continue;
                    }
                    Py_ssize_t pos = 0;
                    PyObject * key = nullptr;
                    PyObject * value = nullptr;
                    while( PyDict_Next( type->tp_dict, &pos, &key, &value ) != 0 )
                    {
                        // The interpreter's own "__weakref__" entry is one too.
                        if( Py_TYPE( value )->tp_descr_set != nullptr && Py_IS_TYPE( value, &PyGetSetDescr_Type ) == 0 )
                        {
                            return true;
                        }
                    }
                }
                return false;
            }

            // The descriptor made from this record keeps a pointer to it, so it has to outlive the
            // classes that use it.
            PyMethodDef s_shadowingGetattribute = { "__getattribute__", &shadowingGetattribute_, METH_O, "Engine methods first" };
        }

        // The row of nulls ends the table.
        PyGetSetDef instance_getsets[] = {
            { "__dict__", &instance_get_dict, &instance_set_dict, nullptr, nullptr },
            { nullptr, nullptr, nullptr, nullptr, nullptr }
        };

        PyObject * class_getattro_hooked( PyObject * _obj, PyObject * _name )
        {
            PyObject * value = PyObject_GenericGetAttr( _obj, _name );
            if( value != nullptr || PyErr_ExceptionMatches( PyExc_AttributeError ) == 0 )
            {
                return value;
            }
            PyObject * hook = dictEntry_( _obj, "__getattr__" );
            if( hook == nullptr )
            {
                // The AttributeError from the usual lookup is still pending and goes to the caller
                // unchanged.
                return nullptr;
            }
            // The entry must not be called with an exception pending.
            PyErr_Clear();
            // The entry is borrowed from the dictionary and could remove itself from there while
            // it runs.
            Py_INCREF( hook );
            PyObject * answer = ask_ne( hook, "(O)", _name );
            Py_DECREF( hook );
            if( answer != nullptr && answer != Py_None )
            {
                return answer;
            }
            // None and a failed call both count as "no such attribute", so an entry cannot supply
            // None as a value. The AttributeError set here replaces any error still pending.
            Py_XDECREF( answer );
            PyErr_Format( PyExc_AttributeError, "'%.200s' object has no attribute '%U'", Py_TYPE( _obj )->tp_name, _name );
            return nullptr;
        }

        // The store comes first; a "__setattr__" entry only observes it.
        int class_setattro( PyObject * _obj, PyObject * _name, PyObject * _value )
        {
            // A null value is a deletion. It does not reach a "__setattr__" entry, and removing
            // "__getattr__" leaves the types hooked: class_getattro_hooked then finds no entry and
            // passes on the usual error.
            if( _value == nullptr )
            {
                PyObject * dict = objectDict_( _obj );
                if( dict == nullptr || PyDict_DelItem( dict, _name ) < 0 )
                {
                    // A missing key becomes the AttributeError scripts expect from a deletion;
                    // other dictionary errors, such as an unhashable key, stay as they are.
                    if( dict == nullptr || PyErr_ExceptionMatches( PyExc_KeyError ) )
                    {
                        PyErr_Clear();
                        PyErr_Format( PyExc_AttributeError, "'%.200s' object has no attribute '%U'", Py_TYPE( _obj )->tp_name, _name );
                    }
                    return -1;
                }
                return 0;
            }

            PyObject * dict = ensureDict_( _obj );
            if( dict == nullptr || PyDict_SetItem( dict, _name, _value ) < 0 )
            {
                check_error();
                PyErr_Format( PyExc_AttributeError, "cannot store the attribute '%U'", _name );
                return -1;
            }
            // The types are switched only after the entry is in the dictionary. The string check
            // comes first because the comparison requires a str.
            if( PyUnicode_Check( _name ) && PyUnicode_CompareWithASCIIString( _name, "__getattr__" ) == 0 )
            {
                hookGetattr_( Py_TYPE( _obj ) );
            }

            // Looked up after the store, so storing "__setattr__" itself already calls the new
            // entry, with its own name and value.
            PyObject * hook = dictEntry_( _obj, "__setattr__" );
            if( hook != nullptr )
            {
                Py_INCREF( hook );
                call( hook, "(OO)", _name, _value );
                Py_DECREF( hook );
            }
            // The value is stored by now, so the entry's outcome does not change the result.
            return 0;
        }

        PyObject * class_call( PyObject * _obj, PyObject * _args, PyObject * _kwds )
        {
            PyObject * hook = dictEntry_( _obj, "__call__" );
            if( hook == nullptr )
            {
                PyErr_SetString( PyExc_TypeError, "Object is not defined" );
                return nullptr;
            }
            Py_INCREF( hook );
            // The arguments go over as one tuple, not spread out: obj(1, 2) calls the entry with
            // obj and (1, 2), and obj(1, k=2) adds {'k': 2} as a third argument.
            PyObject * answer = _kwds != nullptr
                ? ask( hook, "(OOO)", _obj, _args, _kwds )
                : ask( hook, "(OO)", _obj, _args );
            Py_DECREF( hook );
            // A null result needs an exception pending, or the interpreter raises a SystemError of
            // its own.
            if( answer == nullptr )
            {
                // ask printed the entry's own error.
                PyErr_SetString( PyExc_RuntimeError, "the object's __call__ entry failed" );
            }
            return answer;
        }

        int class_traverse( PyObject * _obj, visitproc _visit, void * _arg )
        {
            PyObject * dict = objectDict_( _obj );
            return dict != nullptr ? _visit( dict, _arg ) : 0;
        }

        int class_clear( PyObject * _obj )
        {
            // Py_CLEAR empties the field before releasing the dictionary, so script code run by
            // that release finds null and not a dying dictionary.
            Py_CLEAR( reinterpret_cast<py_class_type *>( _obj )->dict );
            return 0;
        }

        PyTypeObject * bound_base( PyTypeObject * _type )
        {
            // Our types derive from object only, and a script subclass keeps
            // one of them as its layout base.
            for( PyTypeObject * type = _type; type != nullptr; type = type->tp_base )
            {
                // Script subclasses inherit the store slot but are heap types, so both tests are
                // needed. A bound type set up with a different tp_setattro would not be
                // recognised, and its subclasses would get no engine methods.
                if( ( type->tp_flags & Py_TPFLAGS_HEAPTYPE ) == 0 && type->tp_setattro == &class_setattro )
                {
                    return type;
                }
            }
            return nullptr;
        }

        bool bind_engine_methods( PyTypeObject * _type )
        {
            PyTypeObject * bound = bound_base( _type );
            class_type_scope * scope = bound != nullptr && bound != _type ? class_scope::find_scope_of_type( bound ) : nullptr;
            // A class with no bound base, a bound type itself, or one without a record has nothing
            // to copy, which counts as success.
            if( scope == nullptr )
            {
                return true;
            }
            bool shadows = false;
            // Take engine methods a and b and a script class defining only b: a is copied onto the
            // class, b stays the script's and sets shadows. An object's b is then the engine's,
            // while b read from the class is the script's.
            for( method_type_scope * record : scope->methods )
            {
                PyObject * name = PyUnicode_InternFromString( record->name );
                const int defined = name != nullptr ? scriptDefines_( _type, bound, name ) : -1;
                if( defined == 1 )
                {
                    shadows = true;
                }
                PyObject * method = defined == 0 ? record->descriptor( _type ) : nullptr;
                // Stored through the type's own attribute store, not into tp_dict directly, so
                // that the interpreter's caches and slots follow.
                const int stored = method != nullptr ? PyObject_SetAttr( reinterpret_cast<PyObject *>( _type ), name, method ) : 0;
                Py_XDECREF( method );
                Py_XDECREF( name );
                // Each step above is skipped once an earlier one fails, so both references are
                // released in one place and this test covers every failure. A method the script
                // defines has a null method and stored at 0, and passes.
                if( defined < 0 || ( defined == 0 && method == nullptr ) || stored < 0 )
                {
                    return false;
                }
            }
            // With neither case present, the usual lookup already answers correctly: copied
            // methods are not data descriptors, so an object's own entries come before them. The
            // class then keeps the interpreter's faster path.
            if( shadows == false && scriptHoldsDataDescriptor_( _type ) == false )
            {
                return true;
            }
            // A lookup of the script's own, or of a mixin's, is left alone.
            PyObject * getattribute = PyUnicode_InternFromString( "__getattribute__" );
            // A parent's shadowing lookup is a method descriptor, which scriptDefines_ does not
            // count, so a subclass gets one of its own.
            const int own = getattribute != nullptr ? scriptDefines_( _type, bound, getattribute ) : -1;
            Py_XDECREF( getattribute );
            if( own != 0 )
            {
                // Here 1 means the script's lookup stays and the class is complete; -1 means the
                // search failed with its error pending.
                return own == 1;
            }
            PyObject * lookup = PyDescr_NewMethod( _type, &s_shadowingGetattribute );
            if( lookup == nullptr )
            {
                return false;
            }
            // Through the type's own store, which points its lookup slot at it.
            const int stored = PyObject_SetAttrString( reinterpret_cast<PyObject *>( _type ), "__getattribute__", lookup );
            Py_DECREF( lookup );
            return stored == 0;
        }
    }
}
