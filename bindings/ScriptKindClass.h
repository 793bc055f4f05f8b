#pragma once

#include "pyshim/class.h"
#include "scene/Node.h"

namespace Tovik
{
    // The script class of a node kind. The engine owns every node, so a
    // script object never deletes its node; one that a script's call of the
    // class (or of a class derived from it) makes is the new node's script
    // object from then on, under the kind's type name, so the node reaches
    // scripts as that very object. A construction that fails destroys the
    // node it made. The kind's pointer converter is the embedding's
    // (registerScriptKind), so the class registers none of its own.
    template<class T, class Bases = pyshim::bases<>>
    class ScriptKindClass
        : public pyshim::proxy_<T, Bases>
    {
    public:
        explicit ScriptKindClass( const char * _name )
            : pyshim::proxy_<T, Bases>( _name, false )
        {
            this->adopt( &adopt_, &discard_ );
        }

    private:
        static bool adopt_( PyObject * _obj, void * _impl )
        {
            T * node = static_cast<T *>( _impl );
            pyshim::class_type_scope * scope = pyshim::base_<T, Bases>::scope();
            node->setType( scope->pytype.tp_name );
            pyshim::incref( _obj );
            node->setEmbedding( _obj );
            return true;
        }

        static void discard_( void * _impl )
        {
            static_cast<T *>( _impl )->destroy();
        }
    };
}
