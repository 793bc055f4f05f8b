#pragma once

#include <vector>

namespace Tovik
{
    class HotSpot;
    class MousePickerTrap;

    // Decides which traps lie under the cursor and hands them the input
    // nobody else took, in the order they registered. Registrations are
    // queued and applied at the start of the next update or dispatch. A
    // trap that leaves (unregTrap, a deactivation) stays in the picked list
    // until the next update, which tells it onLeave; meanwhile it gets no
    // input. A trap that is about to be deleted must go with removeTrap,
    // after which it is never called again.
    class MousePickerSystem
    {
    public:
        MousePickerSystem();
        ~MousePickerSystem();

        MousePickerSystem( const MousePickerSystem & ) = delete;
        MousePickerSystem & operator = ( const MousePickerSystem & ) = delete;

    public:
        void regTrap( MousePickerTrap * _trap );
        void unregTrap( MousePickerTrap * _trap );
        // For a trap that is being deleted: it leaves the registered, queued
        // and picked lists at once, without onLeave, also in the middle of
        // a walk.
        void removeTrap( MousePickerTrap * _trap );

        // Picks anew against the cursor's hot spot: traps no longer picked
        // get onLeave, then newly picked ones onEnter, each in order.
        void update( HotSpot * _cursor );

        // The first picked, active trap whose handler answers true takes it.
        bool handleKeyEvent( HotSpot * _cursor, unsigned int _key, unsigned int _char, bool _isDown );
        bool handleMouseButtonEvent( HotSpot * _cursor, unsigned int _button, bool _isDown );
        bool handleMouseMove( HotSpot * _cursor, float _x, float _y, int _whell );

        // Forgets what was picked without telling the traps.
        void reset();
        void clear();

        const std::vector<MousePickerTrap *> & getTraps() const;
        const std::vector<MousePickerTrap *> & getPicked() const;

    private:
        struct TRegEvent
        {
            MousePickerTrap * trap;
            bool add;
        };

        void applyRegistrations_();
        // Whether the trap left (or went) during the walks that are running.
        bool leftDuringWalk_( MousePickerTrap * _trap ) const;
        bool removedDuringWalk_( MousePickerTrap * _trap ) const;
        template<class F>
        bool dispatch_( F _handle );

    private:
        std::vector<MousePickerTrap *> m_traps;
        std::vector<MousePickerTrap *> m_picked;
        std::vector<TRegEvent> m_registrations;

        // The depth of the update or dispatch walks running; the traps that
        // left meanwhile, which are neither entered nor served by them; and
        // those removed meanwhile, which may be gone and are not called at
        // all. The walks go over copies of the lists, so removeTrap can edit
        // the lists themselves at once.
        unsigned int m_walking;
        std::vector<MousePickerTrap *> m_left;
        std::vector<MousePickerTrap *> m_removed;
    };
}
