/*
 * Keeps the registered traps in serving order, works out at each update which of them the cursor
 * overlaps, and offers input to their handlers until one takes it. regTrap and unregTrap only
 * queue; update and dispatch_ apply that queue first and then walk a copy of m_traps, as the traps
 * and handlers they call may come back into this object. While m_walking is not zero, m_left and
 * m_removed name the traps the running walks must pass over. Input goes by each trap's own
 * isPicked, not by m_picked, which serves to tell who enters and who leaves.
 */
#include "scene/MousePickerSystem.h"

#include "scene/MousePickerTrap.h"

#include "scene/InputHandler.h"

#include <algorithm>

namespace Tovik
{
    namespace
    {
        bool s_contains( const std::vector<MousePickerTrap *> & _list, MousePickerTrap * _trap )
        {
            return std::find( _list.begin(), _list.end(), _trap ) != _list.end();
        }

        // Takes out every entry of the trap and keeps the order of the rest, which is the order
        // they are served in.
        void s_eraseAll( std::vector<MousePickerTrap *> & _list, MousePickerTrap * _trap )
        {
            _list.erase( std::remove( _list.begin(), _list.end(), _trap ), _list.end() );
        }

        // Ends a walk however the walk returns. Walks nest (a handler may
        // lead to another dispatch); the traps that left or went are
        // forgotten only when the outermost one ends.
        class WalkGuard
        {
        public:
            WalkGuard( unsigned int & _walking, std::vector<MousePickerTrap *> & _left, std::vector<MousePickerTrap *> & _removed )
                : m_walking( _walking )
                , m_left( _left )
                , m_removed( _removed )
            {
                ++m_walking;
            }

            ~WalkGuard()
            {
                // A handler called at depth 1 that dispatches again runs at depth 2; the inner end
                // brings the count back to 1 and keeps both lists, which the outer walk still
                // needs, and the outer end brings it to 0 and clears them.
                if( --m_walking == 0 )
                {
                    m_left.clear();
                    m_removed.clear();
                }
            }

        private:
            unsigned int & m_walking;
            std::vector<MousePickerTrap *> & m_left;
            std::vector<MousePickerTrap *> & m_removed;
        };
    }

    MousePickerSystem::MousePickerSystem()
        : m_walking( 0 )
    {
        m_traps.reserve( 100 );
    }

    MousePickerSystem::~MousePickerSystem()
    {
    }

    void MousePickerSystem::regTrap( MousePickerTrap * _trap )
    {
        m_registrations.push_back( TRegEvent{ _trap, true } );
    }

    void MousePickerSystem::unregTrap( MousePickerTrap * _trap )
    {
        m_registrations.push_back( TRegEvent{ _trap, false } );

        // It stays picked until the next update tells it onLeave; the walks
        // running now neither enter nor serve it.
        if( m_walking != 0 )
        {
            // Registering again does not take this mark back: the trap is passed over until the
            // outermost walk ends.
            m_left.push_back( _trap );
        }
    }

    void MousePickerSystem::removeTrap( MousePickerTrap * _trap )
    {
        s_eraseAll( m_traps, _trap );
        s_eraseAll( m_picked, _trap );
        // A queued registration left behind would put the pointer back into m_traps at the next
        // update or dispatch.
        m_registrations.erase( std::remove_if( m_registrations.begin(), m_registrations.end()
            , [_trap]( const TRegEvent & _event ) { return _event.trap == _trap; } ), m_registrations.end() );

        if( m_walking != 0 )
        {
            // The copies being walked still hold the pointer, and this mark is what keeps them
            // from calling it.
            m_removed.push_back( _trap );
        }
    }

    void MousePickerSystem::applyRegistrations_()
    {
        if( m_registrations.empty() == true )
        {
            return;
        }
        // A registration made while the queue is applied waits for the next time.
        std::vector<TRegEvent> registrations;
        registrations.swap( m_registrations );
        // Applied in the order queued: with A, B registered, taking A out and adding it again
        // gives B, A, so B is then served first.
        for( const TRegEvent & event : registrations )
        {
            if( event.add == true )
            {
                m_traps.push_back( event.trap );
                continue;
            }
            // Only the first entry goes, and a trap that is not registered is ignored.
            std::vector<MousePickerTrap *>::iterator it = std::find( m_traps.begin(), m_traps.end(), event.trap );
            if( it != m_traps.end() )
            {
                m_traps.erase( it );
            }
        }
    }

    bool MousePickerSystem::leftDuringWalk_( MousePickerTrap * _trap ) const
    {
        return s_contains( m_left, _trap );
    }

    bool MousePickerSystem::removedDuringWalk_( MousePickerTrap * _trap ) const
    {
        return s_contains( m_removed, _trap );
    }

    void MousePickerSystem::update( HotSpot * _cursor )
    {
        applyRegistrations_();

        std::vector<MousePickerTrap *> picked;
        {
            WalkGuard guard( m_walking, m_left, m_removed );
            const std::vector<MousePickerTrap *> traps = m_traps;
            for( MousePickerTrap * trap : traps )
            {
                if( leftDuringWalk_( trap ) == true || removedDuringWalk_( trap ) == true )
                {
                    continue;
                }
                // An inactive trap is not asked to pick; if it was picked before, it drops out of
                // the new list and gets its onLeave below.
                if( trap->_pickerActive() == true && trap->pick( _cursor ) == true )
                {
                    picked.push_back( trap );
                }
            }
        }

        // From here on removeTrap edits the new list too.
        std::vector<MousePickerTrap *> old;
        old.swap( m_picked );
        m_picked = picked;

        WalkGuard guard( m_walking, m_left, m_removed );

        // A trap that stayed under the cursor but says it is not picked left
        // and came back since the last update (deactivated and activated
        // again): it is owed its onLeave, and then enters anew.
        std::vector<MousePickerTrap *> returned;
        // With A, B picked before and B, C now, A gets onLeave, B hears nothing and C gets
        // onEnter; if B answers that it is not picked, it gets onLeave here and onEnter in the
        // second loop.
        for( MousePickerTrap * trap : old )
        {
            if( removedDuringWalk_( trap ) == true )
            {
                continue;
            }
            const bool stays = s_contains( picked, trap );
            // One that unregistered during the walk is left alone here: it stays in m_picked, and
            // the next update, which no longer finds it in m_traps, sends the onLeave.
            if( stays == true && ( leftDuringWalk_( trap ) == true || trap->isPicked() == true ) )
            {
                continue;
            }
            if( stays == true )
            {
                returned.push_back( trap );
            }
            trap->onLeave();
        }
        for( MousePickerTrap * trap : picked )
        {
            if( removedDuringWalk_( trap ) == true )
            {
                continue;
            }
            if( s_contains( old, trap ) == true && s_contains( returned, trap ) == false )
            {
                continue;
            }
            if( leftDuringWalk_( trap ) == true )
            {
                // Never told it entered, so it is not kept to be left.
                s_eraseAll( m_picked, trap );
                continue;
            }
            trap->onEnter();
        }
    }

    // The walk shared by the three input calls; _handle passes the event to one handler and
    // answers whether it was taken. False means nobody took it.
    template<class F>
    bool MousePickerSystem::dispatch_( F _handle )
    {
        applyRegistrations_();

        WalkGuard guard( m_walking, m_left, m_removed );
        const std::vector<MousePickerTrap *> traps = m_traps;
        for( MousePickerTrap * trap : traps )
        {
            if( leftDuringWalk_( trap ) == true || removedDuringWalk_( trap ) == true )
            {
                continue;
            }
            // Asked when the trap's turn comes, so one that an earlier handler deactivated gets
            // nothing.
            if( trap->isPicked() == false || trap->_pickerActive() == false )
            {
                continue;
            }
            // A picked trap without a handler does not stop the input; the next one is tried.
            InputHandler * handler = trap->handler();
            if( handler != nullptr && _handle( handler ) == true )
            {
                return true;
            }
        }
        return false;
    }

    // The cursor is not tested again: the event goes to the traps that still say they are picked.
    bool MousePickerSystem::handleKeyEvent( HotSpot * _cursor, unsigned int _key, unsigned int _char, bool _isDown )
    {
        (void)_cursor;
        return dispatch_( [=]( InputHandler * _handler ) { return _handler->handleKeyEvent( _key, _char, _isDown ); } );
    }

    bool MousePickerSystem::handleMouseButtonEvent( HotSpot * _cursor, unsigned int _button, bool _isDown )
    {
        (void)_cursor;
        return dispatch_( [=]( InputHandler * _handler ) { return _handler->handleMouseButtonEvent( _button, _isDown ); } );
    }

    bool MousePickerSystem::handleMouseMove( HotSpot * _cursor, float _x, float _y, int _whell )
    {
        (void)_cursor;
        return dispatch_( [=]( InputHandler * _handler ) { return _handler->handleMouseMove( _x, _y, _whell ); } );
    }

    // The traps' own picked state stays as it is, so they can still be served; one still under the
    // cursor gets onEnter at the next update, with no onLeave before it.
    void MousePickerSystem::reset()
    {
        m_picked.clear();
    }

    // Queued registrations stay and are applied later, and picked traps get their onLeave at the
    // next update.
    void MousePickerSystem::clear()
    {
        m_traps.clear();
    }

    // The live list: queued registrations are not in it yet, and an update, a dispatch or
    // removeTrap may change it under a caller who is iterating.
    const std::vector<MousePickerTrap *> & MousePickerSystem::getTraps() const
    {
        return m_traps;
    }

    const std::vector<MousePickerTrap *> & MousePickerSystem::getPicked() const
    {
        return m_picked;
    }
}
