#pragma once

#include "interfaces/InputSystemInterface.h"

#include <set>
#include <vector>

namespace TovikTest
{
    // An input system driven by the test. It records what the engine asks
    // of it, keeps key and button state the test sets, owns a mouse only
    // between captureMouse and the update after releaseMouse (as the real
    // one does; without a mouse the mouse getters answer 0 or false), and
    // delivers key, button and move events to the registered handler.
    class FakeInputSystem final
        : public Tovik::InputSystemInterface
    {
    public:
        struct Capture
        {
            float x;
            float y;
            float width;
            float height;
        };

    public:
        bool initialize( void * _windowHandle ) override;
        bool captureMouse( float _x, float _y, float _width, float _height ) override;
        void releaseMouse() override;
        void update() override;
        void destroy() override;
        void regHandle( Tovik::InputSystemHandler * _handler ) override;
        bool isKeyDown( int _key ) override;
        bool isModifierDown( int _modifier ) override;
        float getMouseX() override;
        float getMouseY() override;
        int getMouseWhell() override;
        bool isAnyButtonDown() override;
        bool isButtonDown( int _button ) override;

    public:
        // State the test sets.
        void setKeyDown( int _key, bool _down );
        void setModifierDown( int _modifier, bool _down );
        void setButtonDown( int _button, bool _down );
        // The captured mouse's absolute position and wheel.
        void setMouseState( float _x, float _y, int _wheel );

        // Events to the handler, as the back-end raises them during update.
        // A button event is followed by its end event. False without a handler.
        bool sendKey( unsigned int _key, unsigned int _character, bool _isDown );
        bool sendMouseButton( unsigned int _button, bool _isDown );
        bool sendMouseMove( float _dx, float _dy, int _wheel );

        // Whether a mouse is held (captured and not yet dropped).
        bool hasMouse() const;

    public:
        // Switch set by the test.
        bool initializeAnswer = true;

        // What the engine passed.
        std::vector<void *> windowHandles;
        std::vector<Capture> captures;
        int releaseCount = 0;
        int updateCount = 0;
        int destroyCount = 0;
        Tovik::InputSystemHandler * handler = nullptr;

    private:
        std::set<int> m_keys;
        std::set<int> m_modifiers;
        std::set<int> m_buttons;
        float m_mouseX = 0.f;
        float m_mouseY = 0.f;
        int m_wheel = 0;
        bool m_mouse = false;
        bool m_mouseReleasePending = false;
    };
}
