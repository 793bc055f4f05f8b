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

        // Ends a walk however the walk returns. Walks nest (a handler may
        // lead to another dispatch); the traps that left are forgotten only
        // when the outermost one ends.
        class WalkGuard
        {
        public:
            WalkGuard( unsigned int & _walking, std::vector<MousePickerTrap *> & _left )
                : m_walking( _walking )
                , m_left( _left )
            {
                ++m_walking;
            }

            ~WalkGuard()
            {
                if( --m_walking == 0 )
                {
                    m_left.clear();
                }
            }

        private:
            unsigned int & m_walking;
            std::vector<MousePickerTrap *> & m_left;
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

        // A trap that leaves may be deleted before the next update: it must
        // not be told it was left then.
        m_picked.erase( std::remove( m_picked.begin(), m_picked.end(), _trap ), m_picked.end() );
        if( m_walking != 0 )
        {
            m_left.push_back( _trap );
        }
    }

    void MousePickerSystem::applyRegistrations_()
    {
        if( m_registrations.empty() == true )
        {
            return;
        }
        for( const TRegEvent & event : m_registrations )
        {
            if( event.add == true )
            {
                m_traps.push_back( event.trap );
                continue;
            }
            std::vector<MousePickerTrap *>::iterator it = std::find( m_traps.begin(), m_traps.end(), event.trap );
            if( it != m_traps.end() )
            {
                m_traps.erase( it );
            }
        }
        m_registrations.clear();
    }

    bool MousePickerSystem::leftDuringWalk_( MousePickerTrap * _trap ) const
    {
        return s_contains( m_left, _trap );
    }

    void MousePickerSystem::update( HotSpot * _cursor )
    {
        applyRegistrations_();

        std::vector<MousePickerTrap *> picked;
        {
            WalkGuard guard( m_walking, m_left );
            for( size_t i = 0; i != m_traps.size(); ++i )
            {
                MousePickerTrap * trap = m_traps[i];
                if( leftDuringWalk_( trap ) == true )
                {
                    continue;
                }
                if( trap->_pickerActive() == true && trap->pick( _cursor ) == true )
                {
                    picked.push_back( trap );
                }
            }
            // Traps that left while they were asked are not picked.
            picked.erase( std::remove_if( picked.begin(), picked.end()
                , [this]( MousePickerTrap * _trap ) { return leftDuringWalk_( _trap ); } ), picked.end() );
        }

        // From here on unregTrap edits the new list, so a trap that leaves
        // during onLeave or onEnter is neither kept nor called.
        std::vector<MousePickerTrap *> old;
        old.swap( m_picked );
        m_picked = picked;

        WalkGuard guard( m_walking, m_left );
        for( MousePickerTrap * trap : old )
        {
            if( s_contains( picked, trap ) == false && leftDuringWalk_( trap ) == false )
            {
                trap->onLeave();
            }
        }
        for( MousePickerTrap * trap : picked )
        {
            if( s_contains( old, trap ) == false && leftDuringWalk_( trap ) == false )
            {
                trap->onEnter();
            }
        }
    }

    template<class F>
    bool MousePickerSystem::dispatch_( F _handle )
    {
        applyRegistrations_();

        WalkGuard guard( m_walking, m_left );
        // By index: a nested dispatch applies the queue to this list.
        for( size_t i = 0; i != m_traps.size(); ++i )
        {
            MousePickerTrap * trap = m_traps[i];
            if( leftDuringWalk_( trap ) == true )
            {
                continue;
            }
            if( trap->isPicked() == false || trap->_pickerActive() == false )
            {
                continue;
            }
            InputHandler * handler = trap->handler();
            if( handler != nullptr && _handle( handler ) == true )
            {
                return true;
            }
        }
        return false;
    }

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

    void MousePickerSystem::reset()
    {
        m_picked.clear();
    }

    void MousePickerSystem::clear()
    {
        m_traps.clear();
    }

    const std::vector<MousePickerTrap *> & MousePickerSystem::getTraps() const
    {
        return m_traps;
    }

    const std::vector<MousePickerTrap *> & MousePickerSystem::getPicked() const
    {
        return m_picked;
    }
}
