/*
 * Holds the handler a trap's input goes to, null until set; dispatch_ passes over a null one.
 */
#include "scene/MousePickerTrap.h"

namespace Tovik
{
    MousePickerTrap::MousePickerTrap()
        : m_handler( nullptr )
    {
    }

    void MousePickerTrap::setHandler( InputHandler * _handler )
    {
        m_handler = _handler;
    }

    InputHandler * MousePickerTrap::handler() const
    {
        return m_handler;
    }
}
