#pragma once

#include "pyshim/pyshim.h"

#include <string>

namespace Tovik
{
    // Ties an engine object to its one script object. The object owns one
    // reference to it from the moment it is made (lazily, by _embedded) or
    // given (setEmbedding) until the object is destroyed, so every
    // conversion of the object into a script value yields the same script
    // object. Destroyed, it points the script object (and so every method
    // taken from it) at nothing, so that a script that kept them gets an
    // error, not freed memory.
    class Scriptable
    {
    public:
        Scriptable();
        virtual ~Scriptable();

        Scriptable( const Scriptable & ) = delete;
        Scriptable & operator = ( const Scriptable & ) = delete;

    public:
        // The script object with a new reference for the caller, made first
        // when there is none; null when _embedded makes none (then the next
        // call tries again).
        PyObject * getEmbedding();

        // Takes over the caller's reference; the script engine calls it for
        // objects made from script classes, before anyone asked for one.
        void setEmbedding( PyObject * _embedding );

        // Whether the object is this one's script object; makes none.
        bool isEmbedding( PyObject * _object ) const;

        // Calls the script object's attribute of that name, when both exist,
        // with the arguments the format builds; the result is dropped and a
        // script error is printed and cleared.
        void callMethod( const std::string & _method, const char * _format, ... );

    protected:
        // How this kind's script object is made: a new reference, or null.
        virtual PyObject * _embedded() = 0;

        // Points the script object at nothing and drops it; an object under
        // destruction does this before it lets go of anything else, so that
        // script code run by what it lets go of cannot reach it.
        void disarmEmbedding();

    private:
        PyObject * m_embedding;
    };
}
