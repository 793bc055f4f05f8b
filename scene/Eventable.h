#pragma once

#include "scene/EEventName.h"

#include "pyshim/pyshim.h"

#include <map>
#include <string>

namespace Tovik
{
    // The script callables that handle an object's events, one per event
    // number, each held with one reference. The first registration of an
    // event stays until removeAllEvent: later ones are refused.
    class Eventable
    {
    public:
        Eventable();
        ~Eventable();

        Eventable( const Eventable & ) = delete;
        Eventable & operator = ( const Eventable & ) = delete;

    public:
        // The object's attribute of that name (an instance's bound method);
        // false when the event is taken, the object is null or it lacks the
        // attribute.
        bool registerEvent( EEventName _event, const std::string & _method, PyObject * _object );
        // False when the event is taken or the callable is null.
        bool registerEvent( EEventName _event, PyObject * _callable );

        // Calls the event's callable, when there is one, with the arguments
        // the format builds; the result is dropped and a script error is
        // printed and cleared.
        void callEvent( EEventName _event, const char * _format, ... );

        // Asks the event's callable for a True or False answer: _handled
        // becomes the answer and it is returned. No callable, a script error
        // or None (which is logged) answer false and leave _handled alone;
        // anything but True, False included, sets it false.
        bool askEvent( bool & _handled, EEventName _event, const char * _format, ... );

        // The event's callable without a new reference, or null.
        PyObject * getEvent( EEventName _event ) const;

        void removeAllEvent();

    private:
        typedef std::map<EEventName, PyObject *> TMapEvent;
        TMapEvent m_mapEvent;
    };
}
