/*
 * Counts down the time left in each entry and calls its script callable once a frame's step
 * exceeds it. An update runs the schedules, then the timers, then sweeps ended entries from both
 * lists. Until that sweep an ended entry is only flagged, so list nodes and their callables stay
 * valid while scripts run. Each entry holds one reference to its callable, given back by the sweep
 * or the destructor.
 */
#include "scene/ScheduleManager.h"

#include "foundation/Holder.h"
#include "script/ScriptEngine.h"

namespace Tovik
{
    ScheduleManager::ScheduleManager()
        : m_updating( false )
        , m_updatable( true )
        , m_enumerator( 0 )
    {
    }

    ScheduleManager::~ScheduleManager()
    {
        for( TListSchedules * list : { &m_schedules, &m_timers } )
        {
            for( ScheduleEvent & event : *list )
            {
                pyshim::decref( event.script );
            }
            list->clear();
        }
    }

    unsigned int ScheduleManager::schedule( float _timing, PyObject * _callable )
    {
        return append_( m_schedules, _timing, _callable, m_updatable == false );
    }

    unsigned int ScheduleManager::timerSchedule( float _timing, PyObject * _callable )
    {
        return append_( m_timers, _timing, _callable, false );
    }

    unsigned int ScheduleManager::append_( TListSchedules & _list, float _timing, PyObject * _callable, bool _freeze )
    {
        ScheduleEvent event;
        event.dead = false;
        // Stamped true when a callable adds the entry in the middle of an update. The loops then
        // skip it, so it does not lose time for a frame that began before it existed; removeDead_
        // clears the stamp.
        event.updating = m_updating;
        event.freeze = _freeze;
        // Incremented before use, so the first id is 1. Both lists draw on the same counter, which
        // lets find_ search them with a bare id.
        event.id = ++m_enumerator;
        event.timing = _timing;
        event.script = _callable;
        pyshim::incref( _callable );
        _list.push_back( event );
        return event.id;
    }

    ScheduleManager::ScheduleEvent * ScheduleManager::find_( unsigned int _id )
    {
        for( TListSchedules * list : { &m_schedules, &m_timers } )
        {
            for( ScheduleEvent & event : *list )
            {
                if( event.id == _id )
                {
                    // The address stays good after later appends, because a std::list does not
                    // move its elements; it ends when removeDead_ erases the entry.
                    return &event;
                }
            }
        }
        return nullptr;
    }

    void ScheduleManager::remove( unsigned int _id )
    {
        ScheduleEvent * event = find_( _id );
        if( event != nullptr )
        {
            event->dead = true;
        }
    }

    void ScheduleManager::removeAll()
    {
        for( TListSchedules * list : { &m_schedules, &m_timers } )
        {
            for( ScheduleEvent & event : *list )
            {
                event.dead = true;
            }
        }
    }

    void ScheduleManager::freeze( unsigned int _id, bool _freeze )
    {
        ScheduleEvent * event = find_( _id );
        if( event != nullptr )
        {
            event->freeze = _freeze;
        }
    }

    void ScheduleManager::setUpdatable( bool _updatable )
    {
        m_updatable = _updatable;
        for( ScheduleEvent & event : m_schedules )
        {
            // Overwrites what freeze set for single entries, so resuming also thaws a schedule
            // that was frozen by its own id.
            event.freeze = _updatable == false;
        }
    }

    void ScheduleManager::update( float _timing )
    {
        m_updating = true;
        updateSchedules_( _timing );
        // Timers come second, so a timer removed by a schedule's callable no longer fires in this
        // update.
        updateTimers_( _timing );
        // Cleared before the sweep, since releasing a callable may run script code that appends.
        // Were it still true, a schedule added while the timers are swept would keep its stamp and
        // miss the next update.
        m_updating = false;

        removeDead_( m_schedules );
        removeDead_( m_timers );
    }

    void ScheduleManager::updateSchedules_( float _timing )
    {
        // Callables may append: list iterators stay valid, and the new
        // entries are passed over by their flag.
        for( ScheduleEvent & event : m_schedules )
        {
            if( event.dead == true || event.updating == true || event.freeze == true )
            {
                continue;
            }
            // Strictly greater: with 25 left and steps of 10, the entry goes to 15, then 5, and
            // fires on the third step. A step equal to the time left brings it to 0 and it waits
            // for the next positive step.
            if( _timing > event.timing )
            {
                event.dead = true;
                call_( event );
            }
            else
            {
                event.timing -= _timing;
            }
        }
    }

    void ScheduleManager::updateTimers_( float _timing )
    {
        for( ScheduleEvent & event : m_timers )
        {
            if( event.dead == true || event.updating == true )
            {
                continue;
            }
            if( _timing <= event.timing )
            {
                event.timing -= _timing;
                continue;
            }
            // A timer without time left would be called again and again in
            // this frame without the frame's time running down: it fires
            // once. (A step of 0 leaves a timer of 0 waiting, above.)
            if( event.timing <= 0.f )
            {
                call_( event );
                event.dead = true;
                continue;
            }
            float rest = _timing;
            do
            {
                call_( event );
                rest -= event.timing;
            }
            while( event.dead == false && rest > event.timing );
            event.dead = true;
        }
    }

    void ScheduleManager::call_( ScheduleEvent & _event )
    {
        ScriptEngine * engine = Holder<ScriptEngine>::get();
        // Without an engine the call is skipped, yet the callers still end the entry.
        if( engine != nullptr )
        {
            engine->callFunction( _event.script, "()" );
        }
    }

    void ScheduleManager::removeDead_( TListSchedules & _list )
    {
        for( TListSchedules::iterator it = _list.begin(); it != _list.end(); )
        {
            if( it->dead == true )
            {
                // The entry leaves the list before its callable goes, which
                // may run a script's finaliser.
                PyObject * script = it->script;
                it = _list.erase( it );
                pyshim::decref( script );
                continue;
            }
            it->updating = false;
            ++it;
        }
    }

    size_t ScheduleManager::countSchedules() const
    {
        return m_schedules.size();
    }

    size_t ScheduleManager::countTimers() const
    {
        return m_timers.size();
    }
}
