#pragma once

namespace Tovik
{
    class HotSpot;
    class InputHandler;

    // What the mouse picker picks: something that can overlap the cursor's
    // hot spot and that notes whether the cursor is in it. Its input goes
    // to its handler (a hot spot is its own).
    class MousePickerTrap
    {
    public:
        MousePickerTrap();

    public:
        virtual bool pick( HotSpot * _cursor ) = 0;
        virtual bool isPicked() = 0;
        virtual void onLeave() = 0;
        virtual void onEnter() = 0;
        // Whether the trap takes part in picking now.
        virtual bool _pickerActive() = 0;

    public:
        void setHandler( InputHandler * _handler );
        InputHandler * handler() const;

    protected:
        ~MousePickerTrap() = default;

    private:
        InputHandler * m_handler;
    };
}
