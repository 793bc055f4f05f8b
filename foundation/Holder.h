#pragma once

namespace Tovik
{
    // The process-wide registry slot of a service: one static pointer per
    // class. Application fills a slot right after creating the service and
    // empties it after deleting it; the slot never owns what it points to.
    template<class T>
    class Holder
    {
    public:
        static void set( T * _instance )
        {
            s_instance = _instance;
        }

        static T * get()
        {
            return s_instance;
        }

        static void clear()
        {
            s_instance = nullptr;
        }

    private:
        static T * s_instance;
    };

    template<class T>
    T * Holder<T>::s_instance = nullptr;
}
