#pragma once

#include "pyshim/pyshim.h"

#include <list>

namespace Tovik
{
    // Runs script callables after a time. A schedule calls its callable
    // once when its time has run out; a timer calls it then and again, in
    // the same frame, while the frame's remaining time exceeds its time.
    // Entries are numbered from 1 across both kinds. Whatever a callable
    // does to the manager only sets flags or appends entries: ended entries
    // are removed at the end of the update, and entries made during an
    // update wait for the next one. Times in milliseconds.
    class ScheduleManager
    {
    public:
        ScheduleManager();
        // Gives back every callable still held.
        ~ScheduleManager();

        ScheduleManager( const ScheduleManager & ) = delete;
        ScheduleManager & operator = ( const ScheduleManager & ) = delete;

    public:
        // Both take a reference to the callable and answer the new id. A new
        // schedule starts frozen while the manager is paused; a timer never.
        unsigned int schedule( float _timing, PyObject * _callable );
        unsigned int timerSchedule( float _timing, PyObject * _callable );

        // The first schedule with the id, else the first timer with it.
        void remove( unsigned int _id );
        void removeAll();
        void freeze( unsigned int _id, bool _freeze );
        // Pauses (false) or resumes (true) every schedule, frozen ones
        // included; timers run on.
        void setUpdatable( bool _updatable );

        void update( float _timing );

        // Entries not yet removed, ended ones included.
        size_t countSchedules() const;
        size_t countTimers() const;

    private:
        struct ScheduleEvent
        {
            bool dead;
            bool updating;
            bool freeze;
            unsigned int id;
            float timing;
            PyObject * script;
        };

        typedef std::list<ScheduleEvent> TListSchedules;

        unsigned int append_( TListSchedules & _list, float _timing, PyObject * _callable, bool _freeze );
        ScheduleEvent * find_( unsigned int _id );
        void updateSchedules_( float _timing );
        void updateTimers_( float _timing );
        void call_( ScheduleEvent & _event );
        void removeDead_( TListSchedules & _list );

    private:
        bool m_updating;
        bool m_updatable;
        unsigned int m_enumerator;
        TListSchedules m_schedules;
        TListSchedules m_timers;
    };
}
