#pragma once

namespace Tovik
{
    class InputSystemInterface;
    class InputSystemHandler;
    class InputEngineHost;

    // The engine's door to keyboard and mouse state. Events reach the game
    // through the handler registered with the system; this facade binds the
    // system to the window, pumps it once a frame, answers state queries and
    // switches the mouse between free (the position is the engine's own copy,
    // fed from the window's messages) and bounded (the system owns the mouse,
    // confined to the current resolution). One instance, reached through
    // Holder<InputEngine>.
    class InputEngine
    {
    public:
        // The system is not owned. The mouse starts free at (-1, -1).
        explicit InputEngine( InputSystemInterface * _system );

        InputEngine( const InputEngine & ) = delete;
        InputEngine & operator = ( const InputEngine & ) = delete;

    public:
        // Not owned; null removes it.
        void setHost( InputEngineHost * _host );

        bool initialize( void * _windowHandle );
        void update();

        // Key codes are the input library's, passed through unchanged.
        bool isKeyDown( int _key );
        bool isModifierDown( int _modifier );

        // Bounded: the system's mouse; free: the stored position.
        float getMouseX();
        float getMouseY();

        int getMouseWhell();

        // Buttons 0 left, 1 right, 2 middle.
        bool isAnyButtonDown();
        bool isButtonDown( int _button );

        // The one receiver of the system's events; not owned.
        void regHandle( InputSystemHandler * _handler );

        // Stores the position whatever the mode; a bounded mouse answers
        // with it only once it is freed.
        void setMousePos( float _x, float _y );

        // Binding captures the mouse at the stored position inside the
        // current resolution; freeing releases it and puts the player's
        // arrow, when there is one, at the stored position.
        void setMouseBounded( bool _bounded );
        bool getMouseBounded() const;

    private:
        float m_mouseX;
        float m_mouseY;
        InputSystemInterface * m_interface;
        bool m_mouseBounded;
        InputEngineHost * m_host;
    };
}
