#pragma once

#include "script/ScriptClassWrapper.h"
#include "script/ScriptClassWrapperFactory.h"

#include "pyshim/class.h"
#include "scene/Node.h"

namespace Tovik
{
    // The embedding wrapper of one node kind: a holder of the node typed as
    // the kind, which carries every method of the kind's script class. A
    // node that is not of the kind, or a kind without a bound class, gets
    // nothing.
    template<class T>
    class ScriptClassWrapperKind final
        : public ScriptClassWrapper
    {
    public:
        explicit ScriptClassWrapperKind( const char * _type )
        {
            ScriptClassWrapperFactory::regWrapping( _type, this );
        }

        PyObject * wrap( Node * _node ) override
        {
            T * node = dynamic_cast<T *>( _node );
            if( node == nullptr )
            {
                return nullptr;
            }
            return pyshim::class_holder<T>( node );
        }
    };

    // Every bound method and module function that hands out a pointer of
    // the kind hands out the node's one script object; the way back to the
    // engine is the library's.
    template<class T>
    class ScriptKindPtrExtract final
        : public pyshim::extract_class_type_ptr<T>
    {
    public:
        PyObject * wrap( T * _node ) override
        {
            if( _node == nullptr )
            {
                return nullptr;
            }
            return _node->getEmbedding();
        }
    };

    // The wrapper, then the converter, of a kind, once per process: a second
    // call registers nothing.
    template<class T>
    void registerScriptKind( const char * _type )
    {
        static ScriptClassWrapperKind<T> s_wrapper( _type );
        static ScriptKindPtrExtract<T> s_extract;
        (void)s_wrapper;
        (void)s_extract;
    }
}
